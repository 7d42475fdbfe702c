// Who listens where a connection to 127.0.0.1:<port> lands: the
// workstation's own process (or the child it started), nobody, or another
// program (another user's, or a stranger's), which is sent nothing.

import { readFileSync, readdirSync, readlinkSync } from 'node:fs';

/**
 * The local addresses, as Linux writes them in `/proc/net/tcp{,6}`, of a
 * listener that answers 127.0.0.1: itself, the IPv4 wildcard, the IPv6
 * wildcard (dual-stack unless the program said otherwise) and 127.0.0.1
 * mapped into IPv6.
 */
const ANSWERING_127_0_0_1 = new Set([
  '0100007F',
  '00000000',
  '00000000000000000000000000000000',
  '0000000000000000FFFF00000100007F',
]);

const LISTENER_TABLES: readonly string[] = ['/proc/net/tcp', '/proc/net/tcp6'];

/** The inodes of the sockets listening where 127.0.0.1:<port> lands (Linux `/proc/net/tcp{,6}`). */
export function listeningInodes(port: number, tables = LISTENER_TABLES): string[] {
  const hexPort = port.toString(16).toUpperCase().padStart(4, '0');
  const inodes: string[] = [];
  for (const table of tables) {
    let text: string;
    try {
      text = readFileSync(table, 'utf8');
    } catch {
      continue;
    }
    for (const line of text.split('\n').slice(1)) {
      const fields = line.trim().split(/\s+/);
      // local_address, rem_address, st (0A = LISTEN), ..., inode at index 9
      const [address, localPort] = (fields[1] ?? '').split(':');
      if (
        localPort === hexPort &&
        ANSWERING_127_0_0_1.has(address ?? '') &&
        fields[3] === '0A' &&
        fields[9]
      )
        inodes.push(fields[9]);
    }
  }
  return inodes;
}

/** Whether one of those sockets is among the open files of the process. */
export function socketOwnedBy(pid: number, inodes: readonly string[]): boolean {
  const wanted = new Set(inodes.map((i) => `socket:[${i}]`));
  let fds: string[];
  try {
    fds = readdirSync(`/proc/${pid}/fd`);
  } catch {
    return false;
  }
  return fds.some((fd) => {
    try {
      return wanted.has(readlinkSync(`/proc/${pid}/fd/${fd}`));
    } catch {
      return false;
    }
  });
}

export type PeerVerdict = 'ours' | 'nobody' | 'stranger';

export function peerOf(port: number, childPid: number | undefined): PeerVerdict {
  const inodes = listeningInodes(port);
  if (inodes.length === 0) return 'nobody';
  return childPid !== undefined && socketOwnedBy(childPid, inodes) ? 'ours' : 'stranger';
}
