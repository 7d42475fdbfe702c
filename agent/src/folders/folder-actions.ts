import type { MailSession } from '../sessions/mail-session.ts';
import { AccountOfflineError } from '../sessions/errors.ts';
import {
  SpecialFolderProtectedError,
  checkFolderName,
  namespaceOf,
  type FolderRecord,
} from './folder-tree.ts';
import { FolderSynchronizer } from './folder-tree-sync.ts';
import { readMbox } from './mbox.ts';
import { tagKeyword } from '@voldrane/contract/tag-keywords';

export class InvalidFolderLocationError extends Error {
  override name = 'InvalidFolderLocationError';
  constructor() {
    super('Emplacement de dossier invalide.');
  }
}

export class FolderNameTakenError extends Error {
  override name = 'FolderNameTakenError';
  constructor() {
    super('Un dossier de ce nom existe déjà.');
  }
}

export class NoTrashForFolderContentError extends Error {
  override name = 'NoTrashForFolderContentError';
  constructor() {
    super('Aucune corbeille où placer le contenu du dossier : suppression refusée.');
  }
}

/**
 * Checks that the user's other work does not depend on folders about to
 * change: queued actions and sorting rules answer through these.
 */
export interface FolderGuards {
  /** Throws when a waiting action concerns one of the paths. */
  assertNoPendingActions?: (paths: string[]) => void;
  /** Throws when a local rule moves into one of the paths. */
  assertNoRuleTargets?: (paths: string[]) => void;
}

function folders(session: MailSession): FolderSynchronizer {
  const connection = session.connection;
  if (!connection) throw new AccountOfflineError(session.accountId);
  return new FolderSynchronizer(session.accountId, connection);
}

function forgetCached(session: MailSession, list: FolderRecord[]): void {
  for (const f of list) session.cache.forgetFolder(f.id);
}

export async function createFolder(
  session: MailSession,
  name: unknown,
  parentPath: string | null,
): Promise<{ path: string }> {
  const tree = session.tree;
  const sync = folders(session);
  const checked = checkFolderName(name, tree.delimiters());
  if (parentPath !== null && !tree.get(parentPath)) {
    const archiveRoot = sync.namespaces.archive.some(
      (e) => e.prefix === parentPath + e.delimiter || e.prefix === parentPath,
    );
    if (!archiveRoot) tree.require(parentPath);
  }
  const existing = tree.children(parentPath).find((f) => f.name === checked);
  if (existing) return { path: existing.path };
  const record = await sync.createFolder(tree, parentPath, checked);
  session.cache.replaceFolders(tree.list());
  return { path: record.path };
}

export async function renameFolder(
  session: MailSession,
  path: string,
  name: unknown,
  parentPath: string | null | undefined,
  guards: FolderGuards = {},
): Promise<{ path: string }> {
  const tree = session.tree;
  const folder = tree.require(path);
  const checked = checkFolderName(name, tree.delimiters());
  const parent = parentPath === undefined ? folder.parentPath : parentPath;
  if (checked === folder.name && parent === folder.parentPath) return { path };
  const sync = folders(session);
  if (folder.specialUse !== null) throw new SpecialFolderProtectedError(path);
  const subtree = [folder, ...tree.descendantsOf(path)];
  if (parent !== null) {
    const target = tree.get(parent);
    if (
      target?.specialUse === 'all' ||
      target?.specialUse === 'flagged' ||
      subtree.some((f) => f.path === parent)
    )
      throw new InvalidFolderLocationError();
  }
  if (tree.children(parent).some((f) => f.name === checked && f.path !== path))
    throw new FolderNameTakenError();
  guards.assertNoPendingActions?.(subtree.map((f) => f.path));
  const newPath = await sync.renameFolder(tree, path, checked, parent);
  forgetCached(session, subtree);
  session.cache.replaceFolders(tree.list());
  for (const f of [tree.get(newPath), ...tree.descendantsOf(newPath)]) {
    if (f) await session.syncFolder(f.path).catch(() => undefined);
  }
  return { path: newPath };
}

export async function deleteFolder(
  session: MailSession,
  path: string,
  guards: FolderGuards = {},
): Promise<void> {
  const tree = session.tree;
  const folder = tree.require(path);
  if (folder.specialUse !== null) throw new SpecialFolderProtectedError(path);
  const sync = folders(session);
  const subtree = [folder, ...tree.descendantsOf(path)].sort(
    (a, b) => b.path.length - a.path.length,
  );
  const paths = subtree.map((f) => f.path);
  guards.assertNoRuleTargets?.(paths);
  guards.assertNoPendingActions?.(paths);
  const trash = tree.getBySpecialUse('trash');
  for (const f of subtree) {
    if (f.selectable === false) continue;
    await session.syncFolder(f.path);
    const uids = [...session.cache.cachedUids(f.id).keys()];
    if (!uids.length) continue;
    if (!trash || paths.includes(trash.path)) throw new NoTrashForFolderContentError();
    await sync.moveMessages(f.path, uids, trash.path);
  }
  for (const f of subtree) {
    await sync.connection.deleteMailbox(f.path);
    tree.removeByPath(f.path);
    session.cache.forgetFolder(f.id);
    session.cache.replaceFolders(tree.list());
  }
  if (trash) await session.syncFolder(trash.path).catch(() => undefined);
}

export async function setFolderSubscription(
  session: MailSession,
  path: string,
  subscribed: boolean,
  guards: FolderGuards = {},
): Promise<void> {
  const tree = session.tree;
  const folder = tree.require(path);
  if (folder.subscribed === subscribed) return;
  if (!subscribed) guards.assertNoPendingActions?.([path]);
  const changed = await folders(session).setFolderSubscription(tree, path, subscribed);
  if (!changed) return;
  session.cache.replaceFolders(tree.list());
  if (subscribed) await session.syncFolder(path);
  else session.cache.forgetFolder(folder.id);
}

export async function compactFolders(session: MailSession): Promise<{
  folders: number;
  purged: number;
  failed: number;
  reclaimedBytes: number;
}> {
  const sync = folders(session);
  let tried = 0;
  let purged = 0;
  let failed = 0;
  const changed: string[] = [];
  for (const f of session.tree.list()) {
    if (f.subscribed === false || f.selectable === false) continue;
    tried++;
    try {
      const n = await sync.compactFolder(f.path);
      if (n > 0) {
        purged += n;
        changed.push(f.path);
      }
    } catch {
      failed++;
    }
  }
  for (const path of changed) await session.syncFolder(path).catch(() => undefined);
  const reclaimedBytes = session.cache.reclaimSpace();
  for (const path of changed) session.notifyWatchers(path);
  return { folders: tried, purged, failed, reclaimedBytes };
}

export interface DepositEntry {
  raw: Buffer;
  seen: boolean;
  flagged: boolean;
  tags: string[];
}

/** The entries of `depositMessages` as the interface sends them. */
export function depositEntries(messages: unknown): DepositEntry[] {
  if (!Array.isArray(messages)) throw new TypeError('Import : liste de messages attendue.');
  return messages.map((m) => {
    const e = (typeof m === 'object' && m !== null ? m : {}) as Record<string, unknown>;
    const tags = Array.isArray(e.tags)
      ? e.tags
          .map(tagKeyword)
          .filter((t): t is string => t !== null)
          .slice(0, 55)
      : [];
    return {
      raw: typeof e.dataBase64 === 'string' ? Buffer.from(e.dataBase64, 'base64') : Buffer.alloc(0),
      seen: e.seen === true,
      flagged: e.flagged === true,
      tags,
    };
  });
}

export async function depositMessages(
  session: MailSession,
  path: string,
  entries: DepositEntry[],
): Promise<{ deposited: number; failed: number }> {
  const folder = session.tree.require(path);
  const sync = folders(session);
  const isDrafts = folder.specialUse === 'drafts';
  return session.whileImporting(path, async () => {
    let deposited = 0;
    let failed = 0;
    for (const entry of entries) {
      const found = readMbox(entry.raw);
      if (found.length !== 1) {
        failed++;
        continue;
      }
      try {
        await sync.appendMessage(path, found[0]!.raw, {
          seen: entry.seen,
          flagged: entry.flagged,
          tags: entry.tags,
          draft: isDrafts || found[0]!.unsent,
        });
        deposited++;
      } catch {
        failed++;
      }
    }
    if (deposited) await session.syncFolder(path).catch(() => undefined);
    return { deposited, failed };
  });
}

export { namespaceOf };
