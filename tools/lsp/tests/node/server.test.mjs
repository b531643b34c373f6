// vantrel-lsp driven by the JSON-RPC and protocol libraries VS Code's language client is
// built on: every request the server answers, incremental changes, files changed on disk,
// cancellation and the two ways to end.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  StreamMessageReader,
  StreamMessageWriter,
  createMessageConnection,
} from 'vscode-jsonrpc/node.js';
import {
  CompletionRequest,
  DefinitionRequest,
  DidChangeConfigurationNotification,
  DidChangeTextDocumentNotification,
  DidChangeWatchedFilesNotification,
  DidOpenTextDocumentNotification,
  DocumentSymbolRequest,
  HoverRequest,
  InitializeRequest,
  InitializedNotification,
  PublishDiagnosticsNotification,
  ReferencesRequest,
  SignatureHelpRequest,
  WorkspaceSymbolRequest,
} from 'vscode-languageserver-protocol';
import {
  Workspace,
  initializeParams,
  mainDiagnostics,
  mainText,
  nextMatching,
  startServer,
  uriOf,
} from './fixture.mjs';

function connect(child) {
  const connection = createMessageConnection(
    new StreamMessageReader(child.stdout),
    new StreamMessageWriter(child.stdin),
  );
  const published = [];
  const listeners = new Set();
  connection.onNotification(PublishDiagnosticsNotification.type, (params) => {
    published.push(params);
    for (const listener of listeners) listener(params);
  });
  connection.listen();
  const onPublish = (listener) => {
    listeners.add(listener);
    return { dispose: () => listeners.delete(listener) };
  };
  // The next diagnostics published for uri; from is how many were published before
  // the message that causes them, so one that came already is not missed.
  const diagnosticsFor = (uri, from) => {
    const earlier = published.slice(from).find((p) => p.uri === uri);
    if (earlier) return Promise.resolve(earlier);
    return nextMatching(onPublish, (p) => p.uri === uri, `diagnostics for ${uri}`);
  };
  return { connection, published, diagnosticsFor };
}

const range = (line, start, end) => ({
  start: { line, character: start },
  end: { line, character: end },
});

describe('vantrel-lsp through vscode-jsonrpc', () => {
  const workspace = new Workspace();
  const { child, exited } = startServer();
  const { connection, published, diagnosticsFor } = connect(child);
  let version = 1;

  const change = async (contentChanges) => {
    const from = published.length;
    version += 1;
    await connection.sendNotification(DidChangeTextDocumentNotification.type, {
      textDocument: { uri: workspace.mainUri, version },
      contentChanges,
    });
    return (await diagnosticsFor(workspace.mainUri, from)).diagnostics;
  };
  const at = (line, character) => ({
    textDocument: { uri: workspace.mainUri },
    position: { line, character },
  });

  before(async () => {
    const result = await connection.sendRequest(InitializeRequest.type, initializeParams(workspace));
    assert.equal(result.capabilities.textDocumentSync.change ?? result.capabilities.textDocumentSync, 2);
    await connection.sendNotification(InitializedNotification.type, {});
  });

  after(async () => {
    connection.dispose();
    child.kill();
    await exited;
    workspace.remove();
  });

  test('diagnostics on open, with my-join from the file that is not open', async () => {
    const from = published.length;
    await connection.sendNotification(DidOpenTextDocumentNotification.type, {
      textDocument: { uri: workspace.mainUri, languageId: 'autolisp', version, text: mainText },
    });
    const params = await diagnosticsFor(workspace.mainUri, from);
    assert.deepEqual(params.diagnostics, mainDiagnostics);
  });

  test('diagnostics follow incremental changes', async () => {
    // The missing call replaced by one both lists have: only the warning is left.
    assert.deepEqual(
      await change([{ range: range(2, 3, 19), text: 'vl-string-search' }]),
      [mainDiagnostics[1]],
    );
    // A call only BricsCAD has, typed on a new line after lm:getattr.
    assert.deepEqual(await change([{ range: range(3, 17, 17), text: '\n  (ceiling 1.5)' }]), [
      mainDiagnostics[1],
      {
        range: range(4, 3, 10),
        severity: 1,
        source: 'vantrel',
        code: 'missing',
        message: "ceiling is not in nanoCAD's function list (BricsCAD has it)",
      },
    ]);
  });

  // The text from here on:
  //   0 (defun c:go (/ pt)
  //   1   (setq pt (my-join "a" "b" ","))
  //   2   (vl-string-search "," pt)
  //   3   (lm:getattr pt)
  //   4   (ceiling 1.5)
  //   5   (acet-dxf 0 pt))

  test('hover on a built-in and on an own function', async () => {
    const builtIn = await connection.sendRequest(HoverRequest.type, at(5, 5));
    assert.deepEqual(builtIn.contents, {
      kind: 'plaintext',
      value: 'nanoCAD ✓ · BricsCAD ✗ (nanoCAD only)',
    });
    assert.deepEqual(builtIn.range, range(5, 3, 11));

    const own = await connection.sendRequest(HoverRequest.type, at(1, 14));
    assert.deepEqual(own.contents, {
      kind: 'plaintext',
      value: [
        '(my-join a b sep / out)',
        'lib.lsp:3',
        ';; Joins two strings with a separator between them.',
        ';; The commands of main.lsp use it.',
      ].join('\n'),
    });
  });

  test('completion in a list head', async () => {
    const answer = await connection.sendRequest(CompletionRequest.type, at(4, 3));
    const items = Array.isArray(answer) ? answer : answer.items;
    const item = (label) => {
      const found = items.find((i) => i.label === label);
      assert.ok(found, `no completion item ${label}`);
      return found;
    };
    // In both lists; only BricsCAD's (missing from the target, so deprecated and last);
    // only nanoCAD's (the target has it).
    assert.equal(item('strcat').detail, 'nanoCAD ✓ · BricsCAD ✓ (both)');
    assert.equal(item('strcat').tags, undefined);
    assert.equal(item('ceiling').detail, 'nanoCAD ✗ · BricsCAD ✓ (BricsCAD only)');
    assert.deepEqual(item('ceiling').tags, [1]);
    assert.equal(item('acet-dxf').tags, undefined);
    assert.ok(item('strcat').sortText < item('ceiling').sortText);
    assert.ok(item('acet-dxf').sortText < item('ceiling').sortText);
    // The program's own function, the local in scope, a COM constant.
    assert.equal(item('my-join').detail, 'own function, lib.lsp:3');
    assert.equal(item('pt').detail, 'local of c:go');
    assert.equal(item('acRed').detail, 'AcColor = 1');
    // my-join's parameters are not in scope in c:go.
    assert.equal(items.find((i) => i.label === 'sep'), undefined);
  });

  test('definition and references of an own function across the workspace', async () => {
    const definition = await connection.sendRequest(DefinitionRequest.type, at(1, 14));
    const locations = Array.isArray(definition) ? definition : [definition];
    assert.deepEqual(locations, [{ uri: workspace.libUri, range: range(2, 7, 14) }]);

    const references = await connection.sendRequest(ReferencesRequest.type, {
      ...at(1, 14),
      context: { includeDeclaration: true },
    });
    const key = (l) => `${l.uri}:${l.range.start.line}:${l.range.start.character}`;
    assert.deepEqual(references.map(key).sort(), [
      `${workspace.libUri}:2:7`,
      `${workspace.mainUri}:1:12`,
    ]);
  });

  test('document and workspace symbols', async () => {
    const symbols = await connection.sendRequest(DocumentSymbolRequest.type, {
      textDocument: { uri: workspace.mainUri },
    });
    assert.deepEqual(
      symbols.map((s) => s.name),
      ['c:go'],
    );
    const found = await connection.sendRequest(WorkspaceSymbolRequest.type, { query: 'my-j' });
    assert.deepEqual(
      found.map((s) => [s.name, s.location.uri, s.location.range?.start.line]),
      [['my-join', workspace.libUri, 2]],
    );
  });

  test('signature help names the parameters of an own function', async () => {
    // On the second argument of (my-join "a" "b" ","): the second parameter is active.
    const help = await connection.sendRequest(SignatureHelpRequest.type, at(1, 24));
    assert.equal(help.signatures.length, 1);
    const [signature] = help.signatures;
    assert.deepEqual(
      signature.parameters.map((p) =>
        typeof p.label === 'string' ? p.label : signature.label.slice(...p.label),
      ),
      ['a', 'b', 'sep'],
    );
    assert.equal(help.activeParameter ?? signature.activeParameter, 1);
  });

  test('a file written on disk brings its definitions in', async () => {
    const path = join(workspace.dir, 'attrs.lsp');
    writeFileSync(path, '(defun lm:getattr (blk) (car blk))\n');
    const from = published.length;
    await connection.sendNotification(DidChangeWatchedFilesNotification.type, {
      changes: [{ uri: uriOf(path), type: 1 }],
    });
    const params = await diagnosticsFor(workspace.mainUri, from);
    assert.deepEqual(params.diagnostics, [
      {
        range: range(4, 3, 10),
        severity: 1,
        source: 'vantrel',
        code: 'missing',
        message: "ceiling is not in nanoCAD's function list (BricsCAD has it)",
      },
    ]);
  });

  test('a new target from didChangeConfiguration holds for the next diagnostics', async () => {
    await connection.sendNotification(DidChangeConfigurationNotification.type, {
      settings: { target: 'bricscad' },
    });
    // An edit that changes nothing, for the diagnostics to be made afresh.
    assert.deepEqual(await change([{ range: range(0, 0, 0), text: '' }]), [
      {
        range: range(5, 3, 11),
        severity: 1,
        source: 'vantrel',
        code: 'missing',
        message: "acet-dxf is not in BricsCAD's function list (nanoCAD has it)",
      },
    ]);
  });
});
