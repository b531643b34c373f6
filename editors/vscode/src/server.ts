// What the extension hands the language client, kept free of the editor's API so that a
// plain Node test can start the same server with the same options.
import type { Executable, LanguageClientOptions } from 'vscode-languageclient/node';

export type Target = 'nanocad' | 'bricscad' | 'both';

// The warning kinds that can be turned off, as vantrel-check's -Wno-global and the others.
export interface Warnings {
  global: boolean;
  unused: boolean;
  redefined: boolean;
  unknown: boolean;
}

export interface Settings {
  target: Target;
  // Empty: the server reads the lists from the folder that holds it.
  referenceFolder: string;
  // How files without a byte-order mark are read, as vantrel-check's --encoding names it;
  // empty: UTF-16 when the zero bytes say so, else the system's code page.
  encoding: string;
  warnings: Warnings;
}

// The server is found on PATH, as the command-line tools are; on Windows the name
// resolves to vantrel-lsp.exe.
export function serverOptions(): Executable {
  return { command: 'vantrel-lsp', args: [] };
}

// The settings as the server reads them from initializationOptions and from
// workspace/didChangeConfiguration. Every key is sent, an empty one too: the server takes
// an empty or missing value for its default, so clearing a setting reaches it.
export function serverSettings(settings: Settings): Record<string, unknown> {
  return {
    target: settings.target,
    referenceFolder: settings.referenceFolder.trim(),
    encoding: settings.encoding.trim(),
    warnings: { ...settings.warnings },
  };
}

export function clientOptions(settings: Settings): LanguageClientOptions {
  return {
    // By file name, not language id: any extension that colours AutoLISP may own the
    // language of a .lsp file.
    documentSelector: [{ scheme: 'file', pattern: '**/*.lsp' }],
    initializationOptions: serverSettings(settings),
  };
}
