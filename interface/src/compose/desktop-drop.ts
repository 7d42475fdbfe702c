// What a drop on the editor attaches. Files the engine hands over come as
// they are; a drop from the desktop comes as addresses of files the engine
// keeps from the page, which the shell then gives for that drop only. A
// file's address is never written into the message: the recipient would
// read the sender's own folders.

import { base64ToBytes } from '@voldrane/contract/base64';

/** A file to attach, its bytes read when attached. */
export interface DroppedFile {
  name: string;
  type: string;
  bytes: () => Promise<Uint8Array>;
}

/** Why the shell did not hand a dropped file over (the catalogue's word for it). */
export type DropRefusal = 'tooLarge' | 'tooMuch' | 'notAFile' | 'unreadable' | 'tooMany';

export interface DropOutcome {
  files: DroppedFile[];
  refused: { name: string; why: DropRefusal }[];
}

// The shell's words for its refusals.
const REFUSALS: Readonly<Record<string, DropRefusal>> = {
  'too-large': 'tooLarge',
  'too-much': 'tooMuch',
  'not-a-file': 'notAFile',
  unreadable: 'unreadable',
  'too-many': 'tooMany',
};

/** Files picked or handed over by the engine, read when attached. */
export function listedFiles(list: FileList): DroppedFile[] {
  return [...list].map((file) => ({
    name: file.name,
    type: file.type,
    bytes: async () => new Uint8Array(await file.arrayBuffer()),
  }));
}

/** Whether a drag may bring files: the editor then takes the drop. */
export function mayBringFiles(types: readonly string[]): boolean {
  return types.includes('Files') || types.includes('text/uri-list');
}

/**
 * What the drop attaches, or null when it is no drop of files (a web link,
 * text: the editor writes it as usual). `take` asks the shell for the files
 * of the drop the user just made.
 */
export function filesOfDrop(
  data: Pick<DataTransfer, 'files' | 'types' | 'getData'>,
  take: (() => Promise<unknown>) | null,
): Promise<DropOutcome> | null {
  if (data.files.length > 0)
    return Promise.resolve({ files: listedFiles(data.files), refused: [] });
  if (!data.types.includes('text/uri-list')) return null;
  // The engine hides a file's address from the page (the list reads empty); a web link shows.
  const addresses = data
    .getData('text/uri-list')
    .split(/\r?\n/)
    .map((line) => line.trim())
    .filter((line) => line && !line.startsWith('#'));
  if (addresses.length > 0 && addresses.every((a) => !/^file:/i.test(a))) return null;
  if (!take) return Promise.resolve({ files: [], refused: [] });
  return take().then(readTaken, () => ({ files: [], refused: [] }));
}

/** The shell's answer: each file with its bytes, or its name and why it was refused. */
function readTaken(answer: unknown): DropOutcome {
  const outcome: DropOutcome = { files: [], refused: [] };
  for (const entry of Array.isArray(answer) ? answer : []) {
    if (typeof entry !== 'object' || entry === null) continue;
    const { name, type, dataBase64, refused } = entry as Record<string, unknown>;
    if (typeof name !== 'string') continue;
    if (typeof dataBase64 === 'string')
      outcome.files.push({
        name,
        type: typeof type === 'string' ? type : '',
        bytes: async () => base64ToBytes(dataBase64),
      });
    else
      outcome.refused.push({
        name,
        why:
          (typeof refused === 'string' && Object.hasOwn(REFUSALS, refused) && REFUSALS[refused]) ||
          'unreadable',
      });
  }
  return outcome;
}
