// Where the maker's desktop hub says how to reach it, and what that file may
// name: a local channel only, never a network address.

import { readFile } from 'node:fs/promises';
import { join } from 'node:path';

export const HUB_PROTOCOL = 'hestramo-hub';
export const HUB_VERSION = 1;

/** The descriptor's place on this system; none on Linux without a private runtime folder. */
export function hubDescriptorPath(
  env: NodeJS.ProcessEnv,
  platform: NodeJS.Platform,
  home: string,
): string | undefined {
  if (platform === 'darwin')
    return join(home, 'Library', 'Application Support', 'Hestramo', 'hub.json');
  if (platform === 'win32') {
    const local = env.LOCALAPPDATA || join(home, 'AppData', 'Local');
    return join(local, 'Hestramo', 'hub.json');
  }
  return env.XDG_RUNTIME_DIR ? join(env.XDG_RUNTIME_DIR, 'hestramo', 'hub.json') : undefined;
}

const isSocketPath = (canal: string) => canal.startsWith('/') && !canal.includes('://');
const isNamedPipe = (canal: string) => /^\\\\[.?]\\pipe\\[^\\]+/.test(canal);

/** The channel this system can open: named pipes on Windows, Unix sockets elsewhere. */
export const channelOpensHere = (canal: string, platform: NodeJS.Platform) =>
  platform === 'win32' ? isNamedPipe(canal) : isSocketPath(canal);

export type DescriptorReading = { canal: string } | { raison: string };

/** Reads and checks the descriptor; the reason is the text the interface shows. */
export async function readHubDescriptor(path: string | undefined): Promise<DescriptorReading> {
  if (!path) return { raison: 'pas de dossier privé pour le descripteur' };
  let value: unknown;
  try {
    value = JSON.parse(await readFile(path, 'utf8'));
  } catch {
    return { raison: 'pas de descripteur lisible' };
  }
  if (typeof value !== 'object' || value === null || Array.isArray(value))
    return { raison: 'pas de descripteur lisible' };
  const d = value as Record<string, unknown>;
  if (d.protocole !== HUB_PROTOCOL || d.version !== HUB_VERSION)
    return { raison: 'descripteur d un autre protocole' };
  if (typeof d.canal !== 'string' || !(isSocketPath(d.canal) || isNamedPipe(d.canal)))
    return { raison: 'canal non local refusé' };
  return { canal: d.canal };
}
