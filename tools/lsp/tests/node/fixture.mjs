// A small program in a temporary workspace and a vantrel-lsp process to ask about it.
//
//   VANTREL_LSP           the server program (required)
//   VANTREL_LSP_LAUNCHER  a program that runs it, such as scripts/wine-run.sh for the
//                         Windows build; paths then go to the server as Wine's Z: drive
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

export const server = process.env.VANTREL_LSP;
const launcher = process.env.VANTREL_LSP_LAUNCHER ?? '';
if (!server) {
  throw new Error('VANTREL_LSP must name the vantrel-lsp program');
}

// lib.lsp is never opened: its definition of my-join counts all the same.
export const libText = [
  ';; Joins two strings with a separator between them.',
  ';; The commands of main.lsp use it.',
  '(defun my-join (a b sep / out)',
  '  (setq out (strcat a sep b))',
  '  out)',
  '',
].join('\n');

export const mainText = [
  '(defun c:go (/ pt)',
  '  (setq pt (my-join "a" "b" ","))',
  '  (vle-string-split "," pt)',
  '  (lm:getattr pt)',
  '  (acet-dxf 0 pt))',
  '',
].join('\n');

// What the server publishes for mainText with the target nanoCAD, in the order it sorts
// them (by position).
export const mainDiagnostics = [
  {
    range: { start: { line: 2, character: 3 }, end: { line: 2, character: 19 } },
    severity: 1,
    source: 'vantrel',
    code: 'missing',
    message: "vle-string-split is not in nanoCAD's function list (BricsCAD has it)",
  },
  {
    range: { start: { line: 3, character: 3 }, end: { line: 3, character: 13 } },
    severity: 2,
    source: 'vantrel',
    code: 'unknown',
    message: 'lm:getattr is in neither function list and not defined in the checked files',
  },
];

export function uriOf(path) {
  if (launcher !== '') {
    return `file:///Z:${path.split('/').map(encodeURIComponent).join('/')}`;
  }
  return pathToFileURL(path).href;
}

export class Workspace {
  constructor() {
    this.dir = mkdtempSync(join(tmpdir(), 'vantrel-lsp-'));
    this.uri = uriOf(this.dir);
    this.mainUri = uriOf(join(this.dir, 'main.lsp'));
    this.libUri = uriOf(join(this.dir, 'lib.lsp'));
    writeFileSync(join(this.dir, 'lib.lsp'), libText);
    writeFileSync(join(this.dir, 'main.lsp'), mainText);
  }

  remove() {
    rmSync(this.dir, { recursive: true, force: true });
  }
}

// The server with its standard streams as pipes; exited resolves to its exit status.
export function startServer() {
  const [command, args] = launcher !== '' ? [launcher, [server]] : [server, []];
  const child = spawn(command, args, { stdio: ['pipe', 'pipe', 'inherit'] });
  const exited = new Promise((resolve, reject) => {
    child.on('error', reject);
    child.on('exit', (code, signal) => resolve(signal ?? code));
  });
  return { child, exited };
}

export function initializeParams(workspace, capabilities = {}) {
  return {
    processId: process.pid,
    rootUri: workspace.uri,
    workspaceFolders: [{ uri: workspace.uri, name: 'fixture' }],
    capabilities,
    initializationOptions: { target: 'nanocad' },
  };
}

// Resolves with the next value that satisfies pred from an event source, with a bounded wait
// so that a server that never answers fails the test instead of hanging it.
export function nextMatching(subscribe, pred, what, limitMs = 60000) {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`no ${what} within ${limitMs} ms`)), limitMs);
    const disposable = subscribe((value) => {
      if (pred(value)) {
        clearTimeout(timer);
        disposable.dispose();
        resolve(value);
      }
    });
  });
}
