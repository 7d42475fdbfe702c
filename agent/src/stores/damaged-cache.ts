import { existsSync, renameSync } from 'node:fs';
import { basename } from 'node:path';
import {
  DamagedStoreError,
  openEncrypted,
  type Db,
  type LogLine,
  type SqlCipherDatabase,
} from './database.ts';
import { isDiskFull } from './disk-full.ts';
import { removeStaleTemporaries } from './durable-file.ts';
import { noteSetAside } from './set-aside-notices.ts';
import { SqlCipherOfflineStore } from './offline.ts';
import {
  readSendJournal,
  SendJournal,
  sendJournalPath,
  sendMarksPath,
  type JournalSend,
} from './send-journal.ts';

const DAMAGE_CODES = /^SQLITE_(CORRUPT|NOTADB)/;

/** Whether an error says the file's bytes are damaged, as opposed to a refused access or a full disk. */
export function isDamage(error: unknown): boolean {
  if (error instanceof DamagedStoreError) return true;
  const code = (error as { code?: unknown } | null)?.code;
  return typeof code === 'string' && DAMAGE_CODES.test(code);
}

interface ActionRow {
  id: string;
  type: string;
  created_at: string;
  attempts: number;
  payload_json: string;
}

const ROW_STEPS_PAST_DAMAGE = 1_000;

/**
 * The waiting actions that can still be read from a damaged file. A table
 * scan stops at the first bad page; walking by row id steps over it.
 */
function readableActions(path: string, key: string): Salvage {
  let db: Db | undefined;
  try {
    db = openEncrypted(path, key);
    const { rows, whole } = actionsOf(db);
    return { actions: rows, uncertain: uncertainSendsOf(db), whole };
  } catch {
    return { actions: [], uncertain: 'unknown', whole: false };
  } finally {
    try {
      db?.close();
    } catch {
      // nothing more to read from it
    }
  }
}

interface Salvage {
  actions: ActionRow[];
  /** The sends an attempt may have delivered; unknown when their list could not be read. */
  uncertain: Set<string> | 'unknown';
  /** Every waiting action was read: none can be missing. */
  whole: boolean;
}

function uncertainSendsOf(db: Db): Set<string> | 'unknown' {
  try {
    const rows = db.prepare('SELECT action_id FROM uncertain_sends').all() as {
      action_id: unknown;
    }[];
    return new Set(rows.flatMap((r) => (typeof r.action_id === 'string' ? [r.action_id] : [])));
  } catch (error) {
    // A cache from before the list kept the mark in the payloads.
    if (/no such table/.test(String((error as Error | null)?.message))) return new Set();
    return 'unknown';
  }
}

function actionsOf(db: Db): { rows: ActionRow[]; whole: boolean } {
  const columns = 'rowid AS n, id, type, created_at, attempts, payload_json';
  try {
    return {
      rows: db.prepare(`SELECT ${columns} FROM deferred_actions`).all() as ActionRow[],
      whole: true,
    };
  } catch {
    const next = db.prepare(
      `SELECT ${columns} FROM deferred_actions WHERE rowid > ? ORDER BY rowid LIMIT 1`,
    );
    const rows: ActionRow[] = [];
    let after = 0;
    let misses = 0;
    while (misses < ROW_STEPS_PAST_DAMAGE) {
      try {
        const row = next.get(after) as (ActionRow & { n: number }) | undefined;
        if (!row) break;
        rows.push(row);
        after = row.n;
        misses = 0;
      } catch {
        after++;
        misses++;
      }
    }
    return { rows, whole: false };
  }
}

/**
 * Moves a damaged store out of the way under a name that says so, never
 * deleting it. Its notice is written first, so that the user is told even if
 * the agent stops before the window reads it; an account's offline cache
 * names its account.
 */
export function setAside(path: string, account?: string): string {
  const stamp = new Date().toISOString().replace(/[:.]/g, '-');
  const aside = `${path}.endommage-${stamp}`;
  try {
    noteSetAside(path, aside, account);
  } catch {
    // Told at least for as long as this agent runs: the store is set aside all the same.
  }
  // The log and shared-memory files go with it: together they are what was on disk.
  for (const suffix of ['-wal', '-shm', '']) {
    if (existsSync(path + suffix)) renameSync(path + suffix, aside + suffix);
  }
  return aside;
}

/** The sends waiting in a cache that opens, as its journal keeps them. */
function waitingSends(db: SqlCipherDatabase): JournalSend[] {
  const rows = db.all<{
    id: string;
    created_at: string;
    attempts: number;
    payload_json: string;
    uncertain: number;
  }>(
    `SELECT id, created_at, attempts, payload_json,
       EXISTS (SELECT 1 FROM uncertain_sends WHERE action_id = id) AS uncertain
     FROM deferred_actions WHERE type = 'send' ORDER BY created_at, id`,
  );
  return rows.flatMap((r) => {
    let payload: Record<string, unknown>;
    try {
      payload = JSON.parse(r.payload_json) as Record<string, unknown>;
    } catch {
      return [];
    }
    return [
      {
        id: r.id,
        createdAt: r.created_at,
        attempts: r.attempts,
        // A payload written by an earlier version may carry the mark itself.
        uncertain: r.uncertain === 1 || payload.uncertain === true,
        payload,
      },
    ];
  });
}

function keepJournal(
  store: SqlCipherOfflineStore,
  path: string,
  key: string,
  lostAt: string | null,
  log: LogLine,
  accountId: string,
): void {
  const journal = new SendJournal(sendJournalPath(path), key);
  try {
    journal.reset(waitingSends(store.database), lostAt);
  } catch (error) {
    // The cache holds the queue: with no room the copy stays as the last
    // change wrote it, and the next send that comes or goes writes it whole.
    if (!isDiskFull(error)) throw error;
    log(
      `[magasin] compte "${accountId}" : disque plein, journal des envois laissé tel quel, réécrit au prochain envoi`,
    );
  }
  store.sends = journal;
}

/**
 * Opens an account's offline cache. A damaged file holds only what the server
 * has, plus the waiting actions: it is set aside under a new name (never
 * deleted), a new cache starts empty and is filled again from the server, and
 * the actions that could still be read wait in it as before. The waiting
 * sends are also kept in a journal beside the file, so that a send survives
 * damage that leaves the file unreadable; when neither holds them whole, the
 * user is told a send may be lost (`lostAt`).
 */
export function openOfflineCache(
  path: string,
  key: string,
  log: LogLine,
  accountId: string,
  /** The damage a statement met in the file while it was open. */
  damaged?: string,
  /** Told where the damaged file went, when it is set aside. */
  onSetAside?: (aside: string) => void,
): SqlCipherOfflineStore {
  // Damage shows at the open when it touches the file's header or schema,
  // else at the first statement that reads the damaged page: reading every
  // page at each open would hold the agent up seconds for a large cache.
  let damage: unknown = damaged;
  // A kill while the journal was rewritten leaves a sealed copy of the sends beside it.
  const journalPath = sendJournalPath(path);
  const stale = [journalPath, sendMarksPath(journalPath)].flatMap(removeStaleTemporaries);
  if (stale.length)
    log(
      `[magasin] compte "${accountId}" : ${stale.length} copie(s) temporaire(s) du journal des envois laissée(s) par un arrêt brutal, supprimée(s)`,
    );
  if (damage === undefined) {
    let opened: SqlCipherOfflineStore | undefined;
    try {
      opened = new SqlCipherOfflineStore(path, key, log);
      const before = readSendJournal(sendJournalPath(path), key);
      if (before.state === 'unreadable')
        log(
          `[magasin] compte "${accountId}" : journal des envois illisible, réécrit depuis la file du cache (aucun envoi perdu)`,
        );
      // The cache opened: its queue is the truth; a notice not yet read stays.
      keepJournal(
        opened,
        path,
        key,
        before.state === 'read' ? before.lostAt : null,
        log,
        accountId,
      );
      return opened;
    } catch (error) {
      opened?.close();
      if (!isDamage(error)) throw error;
      damage = error;
    }
  }
  const { actions, uncertain, whole } = readableActions(path, key);
  const journal = readSendJournal(sendJournalPath(path), key);
  const journaled = new Map(journal.state === 'read' ? journal.sends.map((s) => [s.id, s]) : []);
  const aside = setAside(path, accountId);
  onSetAside?.(aside);
  const store = new SqlCipherOfflineStore(path, key, log);
  const insert = (...values: unknown[]) =>
    store.database.run(
      'INSERT OR IGNORE INTO deferred_actions (id, type, created_at, attempts, payload_json) VALUES (?, ?, ?, ?, ?)',
      ...values,
    );
  const mark = (id: string) =>
    store.database.run('INSERT OR IGNORE INTO uncertain_sends (action_id) VALUES (?)', id);
  const kept = new Set<string>();
  let fromJournal = 0;
  store.database.transaction(() => {
    for (const a of actions) {
      if (typeof a.id !== 'string' || typeof a.payload_json !== 'string') continue;
      try {
        JSON.parse(a.payload_json);
      } catch {
        continue;
      }
      insert(a.id, a.type, a.created_at, a.attempts ?? 0, a.payload_json);
      // The file's own list of uncertain sends first; without it the
      // journal's, written with it; without both none is sent again blindly.
      if (
        a.type === 'send' &&
        (uncertain === 'unknown' ? (journaled.get(a.id)?.uncertain ?? true) : uncertain.has(a.id))
      )
        mark(a.id);
      kept.add(a.id);
    }
    for (const send of journaled.values()) {
      if (kept.has(send.id)) continue;
      insert(send.id, 'send', send.createdAt, send.attempts, JSON.stringify(send.payload));
      if (send.uncertain) mark(send.id);
      kept.add(send.id);
      fromJournal++;
    }
  });
  const lost = journal.state === 'unreadable' || (journal.state === 'absent' && !whole);
  keepJournal(
    store,
    path,
    key,
    lost ? new Date().toISOString() : journal.state === 'read' ? journal.lostAt : null,
    log,
    accountId,
  );
  const reason = damage instanceof Error ? damage.message : String(damage);
  log(
    `[magasin] cache hors ligne du compte "${accountId}" endommagé (${reason}) : mis de côté sous « ${basename(aside)} », reconstruit depuis le serveur, ${kept.size} action(s) en attente reprise(s)`,
  );
  if (fromJournal > 0)
    log(
      `[magasin] compte "${accountId}" : ${fromJournal} envoi(s) en attente repris du journal des envois`,
    );
  if (lost)
    log(
      `[magasin] compte "${accountId}" : journal des envois ${journal.state === 'absent' ? 'absent' : 'illisible'}, un envoi en attente a pu être perdu (l'utilisateur est prévenu)`,
    );
  return store;
}
