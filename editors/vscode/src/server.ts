// What the extension hands the language client, kept free of the editor's API so that a
// plain Node test can start the same server with the same options.
import type { Executable, LanguageClientOptions } from 'vscode-languageclient/node';

export type Target = 'nanocad' | 'bricscad' | 'both';

export interface Settings {
  target: Target;
  // Empty: the server reads the lists from the folder that holds it.
  referenceFolder: string;
}

// The server is found on PATH, as the command-line tools are; on Windows the name
// resolves to vantrel-lsp.exe.
export function serverOptions(): Executable {
  return { command: 'vantrel-lsp', args: [] };
}

// The settings as the server reads them from initializationOptions and from
// workspace/didChangeConfiguration; an empty folder is left out so the default holds.
export function serverSettings(settings: Settings): Record<string, string> {
  const result: Record<string, string> = { target: settings.target };
  if (settings.referenceFolder.trim() !== '') {
    result.referenceFolder = settings.referenceFolder;
  }
  return result;
}

export function clientOptions(settings: Settings): LanguageClientOptions {
  return {
    // By file name, not language id: any extension that colours AutoLISP may own the
    // language of a .lsp file.
    documentSelector: [{ scheme: 'file', pattern: '**/*.lsp' }],
    initializationOptions: serverSettings(settings),
  };
}
