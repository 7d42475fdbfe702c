// The file chooser of a message import.

import { MESSAGE_IMPORT_ACCEPT } from '../mail/message-files.ts';
import type { ImportFile } from './folder-operations.ts';

/**
 * Picked message files, each read only when the import reaches it; a picked
 * directory (a "Local Folders" one) names its files by their path inside it.
 */
export function pickImportFiles(doc: Document, directory: boolean): Promise<ImportFile[]> {
  return new Promise((resolve) => {
    const input = doc.createElement('input');
    input.type = 'file';
    input.multiple = true;
    if (directory) input.webkitdirectory = true;
    else input.accept = MESSAGE_IMPORT_ACCEPT;
    input.hidden = true;
    const finish = (): void => {
      const files = [...(input.files ?? [])];
      input.remove();
      resolve(
        files.map((file) => ({
          name: (directory && file.webkitRelativePath) || file.name,
          size: file.size,
          read: async () => new Uint8Array(await file.arrayBuffer()),
        })),
      );
    };
    input.addEventListener('change', finish, { once: true });
    input.addEventListener('cancel', finish, { once: true });
    doc.body.append(input);
    input.click();
  });
}
