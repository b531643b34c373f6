// Cancellation of a queued request, and the exit status after exit with and without shutdown.
import assert from 'node:assert/strict';
import { after, test } from 'node:test';
import {
  StreamMessageReader,
  StreamMessageWriter,
  createMessageConnection,
} from 'vscode-jsonrpc/node.js';
import {
  ExitNotification,
  InitializeRequest,
  InitializedNotification,
  ShutdownRequest,
} from 'vscode-languageserver-protocol';
import { Workspace, initializeParams, mainText, nextMatching, startServer } from './fixture.mjs';

const workspace = new Workspace();
after(() => workspace.remove());

function frame(message) {
  const body = Buffer.from(JSON.stringify({ jsonrpc: '2.0', ...message }), 'utf8');
  return Buffer.concat([Buffer.from(`Content-Length: ${body.length}\r\n\r\n`, 'ascii'), body]);
}

test('a $/cancelRequest for a queued request is answered with RequestCancelled', async () => {
  const { child, exited } = startServer();
  const completions = Array.from({ length: 20 }, (_, i) => 10 + i);
  const hover = 40;
  const shutdown = 50;
  // All of it in one write, which completes only once the server has read all but the last
  // pipe's worth: the padding after the cancel makes sure the cancel is in the server's queue
  // by then. Until then nothing of the output is read, so the server is held writing its
  // first completion answers (each far larger than the pipe) while the hover still waits in
  // its queue behind the others.
  const input = Buffer.concat([
    frame({ id: 1, method: 'initialize', params: initializeParams(workspace) }),
    frame({ method: 'initialized', params: {} }),
    frame({
      method: 'textDocument/didOpen',
      params: {
        textDocument: { uri: workspace.mainUri, languageId: 'autolisp', version: 1, text: mainText },
      },
    }),
    ...completions.map((id) =>
      frame({
        id,
        method: 'textDocument/completion',
        params: { textDocument: { uri: workspace.mainUri }, position: { line: 2, character: 3 } },
      }),
    ),
    frame({
      id: hover,
      method: 'textDocument/hover',
      params: { textDocument: { uri: workspace.mainUri }, position: { line: 4, character: 5 } },
    }),
    frame({ method: '$/cancelRequest', params: { id: hover } }),
    frame({ method: '$/vantrel-test/padding', params: { text: 'x'.repeat(1 << 21) } }),
    frame({ id: shutdown, method: 'shutdown' }),
  ]);
  await new Promise((resolve, reject) => child.stdin.write(input, (e) => (e ? reject(e) : resolve())));

  const responses = new Map();
  const reader = new StreamMessageReader(child.stdout);
  const done = nextMatching(
    (listener) => reader.listen(listener),
    (message) => {
      if (message.id !== undefined && message.method === undefined) {
        assert.ok(!responses.has(message.id), `a second response to ${message.id}`);
        responses.set(message.id, message);
      }
      return message.id === shutdown;
    },
    'answer to shutdown',
  );
  await done;
  assert.deepEqual(
    completions.map((id) => Array.isArray(responses.get(id)?.result?.items ?? responses.get(id)?.result)),
    completions.map(() => true),
  );
  assert.deepEqual(responses.get(hover).error, { code: -32800, message: 'request cancelled' });
  assert.equal(responses.get(shutdown).result, null);
  child.stdin.end(frame({ method: 'exit' }));
  assert.equal(await exited, 0);
});

test('exit without shutdown ends with status 1', async () => {
  const { child, exited } = startServer();
  const connection = createMessageConnection(
    new StreamMessageReader(child.stdout),
    new StreamMessageWriter(child.stdin),
  );
  connection.listen();
  await connection.sendRequest(InitializeRequest.type, initializeParams(workspace));
  await connection.sendNotification(InitializedNotification.type, {});
  await connection.sendNotification(ExitNotification.type);
  assert.equal(await exited, 1);
  connection.dispose();
});

test('shutdown and then exit ends with status 0', async () => {
  const { child, exited } = startServer();
  const connection = createMessageConnection(
    new StreamMessageReader(child.stdout),
    new StreamMessageWriter(child.stdin),
  );
  connection.listen();
  await connection.sendRequest(InitializeRequest.type, initializeParams(workspace));
  await connection.sendNotification(InitializedNotification.type, {});
  assert.equal(await connection.sendRequest(ShutdownRequest.type), null);
  await connection.sendNotification(ExitNotification.type);
  assert.equal(await exited, 0);
  connection.dispose();
});
