import * as vscode from 'vscode';
import { DidChangeConfigurationNotification, LanguageClient } from 'vscode-languageclient/node';
import { Settings, Target, clientOptions, serverOptions, serverSettings } from './server';

let client: LanguageClient | undefined;

function readSettings(): Settings {
  const config = vscode.workspace.getConfiguration('vantrel');
  return {
    target: config.get<Target>('target', 'both'),
    referenceFolder: config.get<string>('referenceFolder', ''),
    encoding: config.get<string>('encoding', ''),
    warnings: {
      global: config.get<boolean>('warnings.global', true),
      unused: config.get<boolean>('warnings.unused', true),
      redefined: config.get<boolean>('warnings.redefined', true),
      unknown: config.get<boolean>('warnings.unknown', true),
    },
  };
}

export async function activate(context: vscode.ExtensionContext): Promise<void> {
  const options = clientOptions(readSettings());
  // Files that are not open count for definitions; the server hears of changes on disk.
  options.synchronize = { fileEvents: vscode.workspace.createFileSystemWatcher('**/*.lsp') };
  client = new LanguageClient('vantrel', 'Vantrel', serverOptions(), options);
  context.subscriptions.push(
    vscode.workspace.onDidChangeConfiguration((event) => {
      if (client !== undefined && event.affectsConfiguration('vantrel')) {
        void client.sendNotification(DidChangeConfigurationNotification.type, {
          settings: serverSettings(readSettings()),
        });
      }
    }),
  );
  await client.start();
}

export async function deactivate(): Promise<void> {
  if (client !== undefined) {
    await client.stop();
    client = undefined;
  }
}
