// The folder tools beyond the editor: export to an mbox file, import of
// message files in batches, compacting, running the rules on a folder, the
// subscriptions list, favourites and the mailbox quota. Each run reports its
// own result key; a run in progress cannot be dismissed.

import { escapeHtml } from '@voldrane/ui-socle/keys';
import { agentErrorText } from '../host/agent-caller.ts';
import type { AgentClient } from '../host/agent-client.ts';
import { formatSize } from '../mail/sizes.ts';
import {
  mapLocalFolders,
  MBOX_MAX_BYTES,
  readMbox,
  writeMbox,
  type MboxMessage,
} from '../mail/message-files.ts';

export type T = (key: string, params?: Record<string, string | number>) => string;

// The size format is shared with the other screens; the folder's callers read it here.
export { formatSize };

/** A batch for `depositMessages`: at most this many messages… */
export const DEPOSIT_BATCH_MESSAGES = 25;
/** …and at most this many bytes (a batch always holds one message). */
export const DEPOSIT_BATCH_BYTES = 8 * 1024 * 1024;
/** Picked files and exports above this size are refused. */
export const FILE_MAX_BYTES = MBOX_MAX_BYTES;
export const FAVORITES_MAX = 50;

// ------------------------------------------------------------------ quota

export interface Quota {
  storage?: { usedBytes: number; limitBytes: number };
  messages?: { used: number; limit: number };
}

export type QuotaLevel = 'ok' | 'warning' | 'full';

export function readQuota(answer: unknown): Quota | null {
  const a = (answer ?? {}) as Record<string, Record<string, unknown> | undefined>;
  const num = (v: unknown) => (typeof v === 'number' && Number.isFinite(v) && v >= 0 ? v : null);
  const used = num(a.storage?.usedBytes);
  const limit = num(a.storage?.limitBytes);
  if (used !== null && limit !== null && limit > 0)
    return { storage: { usedBytes: used, limitBytes: limit } };
  const n = num(a.messages?.used);
  const max = num(a.messages?.limit);
  if (n !== null && max !== null && max > 0) return { messages: { used: n, limit: max } };
  return null;
}

export function quotaRatio(quota: Quota): number {
  if (quota.storage) return quota.storage.usedBytes / quota.storage.limitBytes;
  if (quota.messages) return quota.messages.used / quota.messages.limit;
  return 0;
}

export function quotaLevel(ratio: number): QuotaLevel {
  return ratio >= 0.95 ? 'full' : ratio >= 0.8 ? 'warning' : 'ok';
}

export function renderQuota(quota: Quota | null, t: T, locale: string): string {
  if (!quota) return '';
  const ratio = quotaRatio(quota);
  const level = quotaLevel(ratio);
  const percent = Math.max(0, Math.min(100, Math.round(ratio * 100)));
  const number = new Intl.NumberFormat(locale);
  const text = quota.storage
    ? t('folders.quota.storage', {
        used: formatSize(quota.storage.usedBytes, locale, t),
        limit: formatSize(quota.storage.limitBytes, locale, t),
      })
    : t('folders.quota.messages', {
        used: number.format(quota.messages!.used),
        limit: number.format(quota.messages!.limit),
      });
  return (
    `<div data-role="mailbox-quota" data-level="${level}">` +
    `<meter min="0" max="100" low="80" high="95" optimum="0" value="${percent}" aria-label="${escapeHtml(text)}"></meter>` +
    `<p><span>${escapeHtml(text)}</span> <span data-role="quota-percent">${escapeHtml(new Intl.NumberFormat(locale, { style: 'percent' }).format(percent / 100))}</span></p>` +
    (level === 'full'
      ? `<p role="alert" data-role="quota-full">${escapeHtml(t('folders.quota.full'))}</p>`
      : '') +
    '</div>'
  );
}

// ----------------------------------------------------------------- export

/** The export's file name: unsafe characters blanked, 80 characters at most, ".mbox". */
export function exportFileName(folderName: string): string {
  const cleaned = folderName
    .replace(/[\\/:*?"<>|\u0000-\u001f\u007f]/g, ' ')
    .replace(/\s+/g, ' ')
    .slice(0, 80)
    .replace(/^[.\s]+|[.\s]+$/g, '');
  return `${cleaned || 'folder'}.mbox`;
}

export type ExportOutcome =
  | { kind: 'saved'; exported: number; failed: number; filename: string }
  | { kind: 'tooLarge' }
  | { kind: 'failed'; detail: string };

export interface ExportDeps {
  agent: Pick<AgentClient, 'listMessages' | 'getRawMessage'>;
  accountId: string;
  folder: string;
  folderName: string;
  save(bytes: Uint8Array, filename: string): Promise<void>;
  maxBytes?: number;
  onProgress?(done: number, total: number): void;
  /** The catalogue, for a failed listing; absent, a text shows as its key. */
  t?: (key: string) => string;
}

const PAGE = 500;

const fromBase64 = (text: string): Uint8Array => {
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i += 1) bytes[i] = binary.charCodeAt(i);
  return bytes;
};

/** Every message of the folder, oldest first, raw in one mbox file saved through the shell. */
export async function exportFolder(deps: ExportDeps): Promise<ExportOutcome> {
  const max = deps.maxBytes ?? FILE_MAX_BYTES;
  const summaries: { id: string; date: string; seen: boolean }[] = [];
  try {
    let cursor: string | undefined;
    for (;;) {
      const page = await deps.agent.listMessages({
        accountId: deps.accountId,
        folder: deps.folder,
        options: { limit: PAGE, ...(cursor ? { cursor } : {}) },
      });
      for (const m of page)
        summaries.push({
          id: m.id,
          date: typeof m.date === 'string' ? m.date : '',
          seen: m.seen !== false,
        });
      if (page.length < PAGE) break;
      cursor = page.at(-1)!.id;
    }
  } catch (error) {
    return { kind: 'failed', detail: agentErrorText(error, deps.t) };
  }
  // The list comes newest first; the file keeps the mailbox's order.
  summaries.reverse();
  const messages: MboxMessage[] = [];
  let size = 0;
  let failed = 0;
  for (const [index, m] of summaries.entries()) {
    try {
      const { dataBase64 } = await deps.agent.getRawMessage({
        accountId: deps.accountId,
        messageId: m.id,
      });
      const raw = fromBase64(dataBase64);
      size += raw.length;
      if (size > max) return { kind: 'tooLarge' };
      messages.push({ raw, seen: m.seen, ...(m.date ? { date: m.date } : {}) });
    } catch {
      failed += 1;
    }
    deps.onProgress?.(index + 1, summaries.length);
  }
  const file = writeMbox(messages);
  if (file.length > max) return { kind: 'tooLarge' };
  const filename = exportFileName(deps.folderName);
  await deps.save(file, filename);
  return { kind: 'saved', exported: messages.length, failed, filename };
}

// ----------------------------------------------------------------- import

/** A picked file, read only when its turn comes. */
export interface ImportFile {
  name: string;
  size: number;
  read(): Promise<Uint8Array>;
}

export interface ImportOutcome {
  deposited: number;
  failed: number;
  skipped: number;
  /** Files above the size limit, not read. */
  tooLarge: string[];
}

/** Groups messages into batches of at most 25 messages and 8 MiB (one message at least). */
export function depositBatches<M extends { raw: Uint8Array }>(
  messages: readonly M[],
  maxCount = DEPOSIT_BATCH_MESSAGES,
  maxBytes = DEPOSIT_BATCH_BYTES,
): M[][] {
  const batches: M[][] = [];
  let batch: M[] = [];
  let bytes = 0;
  for (const message of messages) {
    const size = message.raw.length;
    if (batch.length > 0 && (batch.length >= maxCount || bytes + size > maxBytes)) {
      batches.push(batch);
      batch = [];
      bytes = 0;
    }
    batch.push(message);
    bytes += size;
  }
  if (batch.length > 0) batches.push(batch);
  return batches;
}

const toBase64 = (bytes: Uint8Array): string => {
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x8000)
    binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(binary);
};

/** Deposits one file's messages in batches; a refused batch counts its messages as failed. */
async function depositAll(
  messages: readonly MboxMessage[],
  agent: Pick<AgentClient, 'depositMessages'>,
  accountId: string,
  folder: string,
): Promise<{ deposited: number; failed: number }> {
  let deposited = 0;
  let failed = 0;
  for (const batch of depositBatches(messages)) {
    try {
      const answer = await agent.depositMessages({
        accountId,
        folder,
        messages: batch.map((m) => ({ dataBase64: toBase64(m.raw), seen: m.seen })),
      });
      deposited += answer?.deposited ?? 0;
      failed += answer?.failed ?? 0;
    } catch {
      failed += batch.length;
    }
  }
  return { deposited, failed };
}

export interface ImportDeps {
  agent: Pick<AgentClient, 'depositMessages'>;
  accountId: string;
  folder: string;
  onProgress?(done: number, total: number): void;
}

/** Reads one file at a time, splits it into messages, deposits them in batches. */
export async function importFiles(
  files: readonly ImportFile[],
  deps: ImportDeps,
): Promise<ImportOutcome> {
  const outcome: ImportOutcome = { deposited: 0, failed: 0, skipped: 0, tooLarge: [] };
  for (const [index, file] of files.entries()) {
    if (file.size > FILE_MAX_BYTES) {
      outcome.tooLarge.push(file.name);
      continue;
    }
    let messages: MboxMessage[];
    try {
      messages = readMbox(await file.read());
    } catch {
      messages = [];
    }
    if (messages.length === 0) {
      outcome.skipped += 1;
      deps.onProgress?.(index + 1, files.length);
      continue;
    }
    const part = await depositAll(messages, deps.agent, deps.accountId, deps.folder);
    outcome.deposited += part.deposited;
    outcome.failed += part.failed;
    deps.onProgress?.(index + 1, files.length);
  }
  return outcome;
}

/** A folder of the account as the local-folders import matches it. */
export interface KnownFolder {
  path: string;
  name: string;
  parentPath?: string | null;
  specialUse?: string | null;
}

export interface LocalFoldersDeps {
  agent: Pick<AgentClient, 'depositMessages' | 'createFolder'>;
  accountId: string;
  /** The account's folders before the import. */
  folders: readonly KnownFolder[];
  onProgress?(done: number, total: number): void;
}

export interface LocalFoldersOutcome extends ImportOutcome {
  /** Files that are not mail folders (summaries, settings, hidden files). */
  ignored: string[];
  /** Folder paths (as mapped) that could not be created. */
  notCreated: string[];
}

/**
 * Imports a picked "Local Folders" directory: each mail file mapped to a
 * folder path, missing folders created one level at a time, then each file
 * read (one at a time) and deposited in batches into its folder. A folder
 * that cannot be created counts its messages as failed.
 */
export async function importLocalFolders(
  files: readonly ImportFile[],
  deps: LocalFoldersDeps,
): Promise<LocalFoldersOutcome> {
  const mapped = mapLocalFolders(files.map((f) => f.name));
  const outcome: LocalFoldersOutcome = {
    deposited: 0,
    failed: 0,
    skipped: 0,
    tooLarge: [],
    ignored: mapped.ignored.map((i) => files[i]!.name),
    notCreated: [],
  };
  // Mapped path ("A/B") → the server's path, filled as folders are found or created.
  const known = new Map<string, string | null>();
  const inbox = deps.folders.find(
    (f) => f.specialUse === 'inbox' || f.path.toUpperCase() === 'INBOX',
  );
  const childNamed = (parent: string | null, name: string): KnownFolder | undefined =>
    parent === null && name === 'INBOX' && inbox
      ? inbox
      : deps.folders.find(
          (f) => (f.parentPath ?? null) === parent && f.name.toLowerCase() === name.toLowerCase(),
        );
  const ensure = async (mappedPath: string): Promise<string | null> => {
    const segments = mappedPath.split('/');
    let parent: string | null = null;
    for (let i = 0; i < segments.length; i += 1) {
      const key = segments.slice(0, i + 1).join('/');
      if (known.has(key)) {
        parent = known.get(key)!;
        if (parent === null) return null;
        continue;
      }
      const found = childNamed(parent, segments[i]!);
      let path: string | null = found?.path ?? null;
      if (!found) {
        try {
          path = (
            await deps.agent.createFolder({
              accountId: deps.accountId,
              name: segments[i]!,
              parentPath: parent,
            })
          ).path;
        } catch {
          path = null;
        }
      }
      known.set(key, path);
      if (path === null) return null;
      parent = path;
    }
    return parent;
  };
  const total = files.length - mapped.ignored.length;
  let done = 0;
  for (const group of mapped.folders) {
    // A folder whose every file is too large is not created for nothing.
    const wanted = group.files.some((i) => files[i]!.size <= FILE_MAX_BYTES);
    const target = wanted ? await ensure(group.path) : null;
    if (wanted && target === null) outcome.notCreated.push(group.path);
    for (const index of group.files) {
      const file = files[index]!;
      done += 1;
      if (file.size > FILE_MAX_BYTES) {
        outcome.tooLarge.push(file.name);
        deps.onProgress?.(done, total);
        continue;
      }
      let messages: MboxMessage[];
      try {
        messages = readMbox(await file.read());
      } catch {
        messages = [];
      }
      if (messages.length === 0) outcome.skipped += 1;
      else if (target === null) outcome.failed += messages.length;
      else {
        const part = await depositAll(messages, deps.agent, deps.accountId, target);
        outcome.deposited += part.deposited;
        outcome.failed += part.failed;
      }
      deps.onProgress?.(done, total);
    }
  }
  return outcome;
}

// ------------------------------------------------------------- favourites

export interface FavoriteFolder {
  accountId: string;
  path: string;
}

export function readFavorites(value: unknown): FavoriteFolder[] {
  if (!Array.isArray(value)) return [];
  return value.flatMap((v): FavoriteFolder[] => {
    const f = (v ?? {}) as Record<string, unknown>;
    return typeof f.accountId === 'string' &&
      typeof f.path === 'string' &&
      f.path.length >= 1 &&
      f.path.length <= 1024
      ? [{ accountId: f.accountId, path: f.path }]
      : [];
  });
}

/** Adds or removes a favourite; null with the error key when the list is full. */
export function toggleFavorite(
  list: readonly FavoriteFolder[],
  entry: FavoriteFolder,
): { list: FavoriteFolder[] } | { error: 'folders.favorites.error.full' } {
  const same = (f: FavoriteFolder) => f.accountId === entry.accountId && f.path === entry.path;
  if (list.some(same)) return { list: list.filter((f) => !same(f)) };
  if (list.length >= FAVORITES_MAX) return { error: 'folders.favorites.error.full' };
  return { list: [...list, entry] };
}

// ------------------------------------------------------------ result panel

/** The result of a folder tool, shown under the toolbar until dismissed. */
export interface FolderResult {
  tool: 'export' | 'import' | 'compact' | 'runRules' | 'subscriptions' | 'favorite';
  pending: boolean;
  /** The keys shown, with their values. */
  lines: { key: string; params?: Record<string, string | number>; alert?: boolean }[];
  progress?: { done: number; total: number };
}

export function renderFolderResult(
  result: FolderResult | null,
  t: T,
  locale: string,
  body = '',
): string {
  if (!result) return '';
  // A `size` in bytes is written in the language's units.
  const params = (p?: Record<string, string | number>) =>
    p && typeof p.size === 'number' ? { ...p, size: formatSize(p.size, locale, t) } : p;
  const lines = result.lines
    .map(
      (l) =>
        `<p${l.alert ? ' role="alert"' : ''} data-key="${escapeHtml(l.key)}">${escapeHtml(t(l.key, params(l.params)))}</p>`,
    )
    .join('');
  const progress = result.progress
    ? `<progress max="${result.progress.total}" value="${result.progress.done}"></progress>`
    : '';
  return (
    `<div data-role="folder-result" data-tool="${result.tool}" role="status"${result.pending ? ' aria-busy="true"' : ''}>` +
    lines +
    progress +
    body +
    `<button type="button" data-action="folder.result.dismiss"${result.pending ? ' disabled' : ''}>${escapeHtml(t('folders.manage.dismiss'))}</button>` +
    '</div>'
  );
}
