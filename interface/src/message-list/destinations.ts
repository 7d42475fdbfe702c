// Where an operation sends a message: the account's trash, junk, inbox and
// archive (with its year or month sub-folders, created once each).

import type { AgentClient } from '../host/agent-client.ts';
import { archivePath, type ArchiveLayout } from '../mail/message-files.ts';

export interface FolderInfo {
  path: string;
  name?: string;
  parentPath?: string | null;
  delimiter?: string | null;
  specialUse?: string | null;
}

export type SpecialRole = 'inbox' | 'sent' | 'drafts' | 'archive' | 'junk' | 'trash' | 'all';

/** The account's folder for a role: the account record's override first, then the special use. */
export function specialFolder(
  folders: readonly FolderInfo[],
  role: SpecialRole,
  overrides: Partial<Record<SpecialRole, string>> = {},
): FolderInfo | null {
  const chosen = overrides[role];
  if (chosen) {
    const found = folders.find((f) => f.path === chosen);
    if (found) return found;
  }
  const byUse = folders.find((f) => f.specialUse === role);
  if (byUse) return byUse;
  if (role === 'inbox') return folders.find((f) => f.path.toUpperCase() === 'INBOX') ?? null;
  return null;
}

/** The path of the account's inbox; one that no folder names is still `INBOX`. */
export function inboxPath(
  folders: readonly FolderInfo[],
  overrides?: Partial<Record<SpecialRole, string>>,
): string {
  return specialFolder(folders, 'inbox', overrides)?.path ?? 'INBOX';
}

/** The archive root: the archive folder, else an all-mail folder directly under [Gmail]. */
export function archiveRoot(
  folders: readonly FolderInfo[],
  overrides: Partial<Record<SpecialRole, string>> = {},
): FolderInfo | null {
  const archive = specialFolder(folders, 'archive', overrides);
  if (archive) return archive;
  const all = folders.find((f) => f.specialUse === 'all');
  if (!all) return null;
  const parent =
    all.parentPath ??
    (all.delimiter ? all.path.slice(0, Math.max(0, all.path.lastIndexOf(all.delimiter))) : '');
  return parent === '[Gmail]' || parent === '[Google Mail]' ? all : null;
}

/** Junk outside the junk folder goes to junk; "not junk" inside it goes to the inbox. */
export function junkDestination(
  folders: readonly FolderInfo[],
  sourceFolder: string,
  operation: 'junk' | 'notJunk',
  overrides: Partial<Record<SpecialRole, string>> = {},
): string | null {
  const junk = specialFolder(folders, 'junk', overrides);
  const inJunk = !!junk && junk.path === sourceFolder;
  if (operation === 'junk') return junk && !inJunk ? junk.path : null;
  return inJunk ? inboxPath(folders, overrides) : null;
}

/** The trash when the message can be moved there; null means delete for good after asking. */
export function trashDestination(
  folders: readonly FolderInfo[],
  sourceFolder: string,
  canMove: boolean,
  overrides: Partial<Record<SpecialRole, string>> = {},
): string | null {
  const trash = specialFolder(folders, 'trash', overrides);
  return canMove && trash && trash.path !== sourceFolder ? trash.path : null;
}

/**
 * Archive folders per account: works out the target of a message and creates
 * the missing sub-folders first, one at a time, each path once while the page
 * runs; a failed creation falls back to the archive root.
 */
export class ArchiveFolders {
  readonly #agent: AgentClient;
  readonly #created = new Map<string, Promise<boolean>>();
  #tail: Promise<unknown> = Promise.resolve();

  constructor(agent: AgentClient) {
    this.#agent = agent;
  }

  async target(
    accountId: string,
    folders: readonly FolderInfo[],
    message: { folder: string; date?: string },
    layout: Partial<ArchiveLayout> | null,
    overrides: Partial<Record<SpecialRole, string>> = {},
  ): Promise<string | null> {
    const root = archiveRoot(folders, overrides);
    if (!root) return null;
    if (message.folder === root.path) return null;
    const inbox = inboxPath(folders, overrides);
    const placement = archivePath({
      archiveRoot: {
        path: root.path,
        delimiter: root.delimiter ?? '/',
        specialUse: root.specialUse ?? null,
      },
      date: new Date(message.date ?? NaN),
      sourcePath: message.folder,
      inboxPath: inbox,
      existingPaths: folders.map((f) => f.path),
      layout,
    });
    if (placement.path === message.folder) return null;
    for (const missing of placement.missing) {
      const ok = await this.#create(accountId, missing.parentPath, missing.name, missing.path);
      if (!ok) return root.path;
    }
    return placement.path;
  }

  #create(accountId: string, parentPath: string, name: string, path: string): Promise<boolean> {
    const key = `${accountId}\u0000${path}`;
    const known = this.#created.get(key);
    if (known) return known;
    const job = this.#tail.then(async () => {
      try {
        await this.#agent.createFolder({ accountId, name, parentPath });
        return true;
      } catch {
        this.#created.delete(key);
        return false;
      }
    });
    this.#tail = job;
    this.#created.set(key, job);
    return job;
  }
}
