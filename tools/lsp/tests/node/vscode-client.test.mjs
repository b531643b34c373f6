// The VS Code extension's server and client options, as its compiled module builds them,
// start the real server and carry the settings to it. VS Code itself does not run here:
// the process is started as the language client starts an Executable (spawn with pipes).
//
//   VANTREL_VSCODE_OUT  the extension's compiled out/ folder
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { delimiter, dirname, join } from 'node:path';
import { after, test } from 'node:test';
import {
  StreamMessageReader,
  StreamMessageWriter,
  createMessageConnection,
} from 'vscode-jsonrpc/node.js';
import {
  DidOpenTextDocumentNotification,
  ExitNotification,
  InitializeRequest,
  InitializedNotification,
  PublishDiagnosticsNotification,
  ShutdownRequest,
} from 'vscode-languageserver-protocol';
import { Workspace, mainDiagnostics, mainText, nextMatching, server } from './fixture.mjs';

const out = process.env.VANTREL_VSCODE_OUT;
assert.ok(out, 'VANTREL_VSCODE_OUT must name the extension\'s out/ folder');
const extension = createRequire(import.meta.url)(join(out, 'server.js'));

const workspace = new Workspace();
after(() => workspace.remove());

// The diagnostics published for main.lsp by the server the extension's options start.
async function diagnosticsWith(settings) {
  const executable = extension.serverOptions();
  const clientOptions = extension.clientOptions(settings);
  // The program is found on PATH, as the extension expects it.
  const env = { ...process.env, PATH: `${dirname(server)}${delimiter}${process.env.PATH}` };
  const child = spawn(executable.command, executable.args, { env, stdio: ['pipe', 'pipe', 'inherit'] });
  const exited = new Promise((resolve) => child.on('exit', (code) => resolve(code)));
  const connection = createMessageConnection(
    new StreamMessageReader(child.stdout),
    new StreamMessageWriter(child.stdin),
  );
  const published = nextMatching(
    (listener) => connection.onNotification(PublishDiagnosticsNotification.type, listener),
    (params) => params.uri === workspace.mainUri,
    'diagnostics for main.lsp',
  );
  connection.listen();
  await connection.sendRequest(InitializeRequest.type, {
    processId: process.pid,
    rootUri: workspace.uri,
    workspaceFolders: [{ uri: workspace.uri, name: 'fixture' }],
    capabilities: {},
    initializationOptions: clientOptions.initializationOptions,
  });
  await connection.sendNotification(InitializedNotification.type, {});
  await connection.sendNotification(DidOpenTextDocumentNotification.type, {
    textDocument: { uri: workspace.mainUri, languageId: 'autolisp', version: 1, text: mainText },
  });
  const { diagnostics } = await published;
  await connection.sendRequest(ShutdownRequest.type);
  await connection.sendNotification(ExitNotification.type);
  assert.equal(await exited, 0);
  connection.dispose();
  return diagnostics;
}

const allWarnings = { global: true, unused: true, redefined: true, unknown: true };

// The extension's settings with the defaults VS Code gives, and those given.
function settings(given) {
  return { target: 'both', referenceFolder: '', encoding: '', warnings: allWarnings, ...given };
}

test('the client options select .lsp files by name and pass every setting on, empty ones too', () => {
  assert.deepEqual(extension.clientOptions(settings({ target: 'nanocad', referenceFolder: ' ' })), {
    documentSelector: [{ scheme: 'file', pattern: '**/*.lsp' }],
    initializationOptions: { target: 'nanocad', referenceFolder: '', encoding: '', warnings: allWarnings },
  });
  assert.deepEqual(
    extension.serverSettings(
      settings({ referenceFolder: '/opt/lists', encoding: '932', warnings: { ...allWarnings, global: false } }),
    ),
    {
      target: 'both',
      referenceFolder: '/opt/lists',
      encoding: '932',
      warnings: { global: false, unused: true, redefined: true, unknown: true },
    },
  );
});

test('the server options start vantrel-lsp, which checks for the target nanoCAD', async () => {
  assert.deepEqual(await diagnosticsWith(settings({ target: 'nanocad' })), mainDiagnostics);
});

test('a warning kind turned off reaches the server', async () => {
  const warnings = { ...allWarnings, unknown: false };
  const diagnostics = await diagnosticsWith(settings({ target: 'nanocad', warnings }));
  assert.deepEqual(
    diagnostics,
    mainDiagnostics.filter((d) => d.code !== 'unknown'),
  );
});

test('the target and the reference folder reach the server', async () => {
  // Lists of their own, in which vle-string-split is nanoCAD's and acet-dxf BricsCAD's.
  const lists = join(workspace.dir, 'lists');
  mkdirSync(lists);
  writeFileSync(join(lists, 'NcadFuncList.txt'), 'DEFUN\nSETQ\nSTRCAT\nVLE-STRING-SPLIT\n');
  writeFileSync(join(lists, 'BcadAtomsFamily.txt'), '("DEFUN" "SETQ" "STRCAT" "ACET-DXF")');
  const diagnostics = await diagnosticsWith(settings({ target: 'bricscad', referenceFolder: lists }));
  assert.deepEqual(
    diagnostics.map((d) => [d.range.start.line, d.severity, d.code, d.message]),
    [
      [2, 1, 'missing', "vle-string-split is not in BricsCAD's function list (nanoCAD has it)"],
      [3, 2, 'unknown', 'lm:getattr is in neither function list and not defined in the checked files'],
    ],
  );
});
