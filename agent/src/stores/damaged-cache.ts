import { existsSync, renameSync } from 'node:fs';
import { basename } from 'node:path';
import { DamagedStoreError, openEncrypted, type Db, type LogLine } from './database.ts';
import { SqlCipherOfflineStore } from './offline.ts';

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
    return { actions: actionsOf(db), uncertain: uncertainSendsOf(db) };
  } catch {
    return { actions: [], uncertain: 'unknown' };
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

function actionsOf(db: Db): ActionRow[] {
  const columns = 'rowid AS n, id, type, created_at, attempts, payload_json';
  try {
    return db.prepare(`SELECT ${columns} FROM deferred_actions`).all() as ActionRow[];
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
    return rows;
  }
}

function setAside(path: string): string {
  const stamp = new Date().toISOString().replace(/[:.]/g, '-');
  const aside = `${path}.endommage-${stamp}`;
  // The log and shared-memory files go with it: together they are what was on disk.
  for (const suffix of ['-wal', '-shm', '']) {
    if (existsSync(path + suffix)) renameSync(path + suffix, aside + suffix);
  }
  return aside;
}

/**
 * Opens an account's offline cache. A damaged file holds only what the server
 * has, plus the waiting actions: it is set aside under a new name (never
 * deleted), a new cache starts empty and is filled again from the server, and
 * the actions that could still be read wait in it as before.
 */
export function openOfflineCache(
  path: string,
  key: string,
  log: LogLine,
  accountId: string,
  /** The damage a statement met in the file while it was open. */
  damaged?: string,
): SqlCipherOfflineStore {
  // Damage shows at the open when it touches the file's header or schema,
  // else at the first statement that reads the damaged page: reading every
  // page at each open would hold the agent up seconds for a large cache.
  let damage: unknown = damaged;
  if (damage === undefined) {
    try {
      return new SqlCipherOfflineStore(path, key, log);
    } catch (error) {
      if (!isDamage(error)) throw error;
      damage = error;
    }
  }
  const { actions, uncertain } = readableActions(path, key);
  const aside = setAside(path);
  const store = new SqlCipherOfflineStore(path, key, log);
  const insert = store.database.statement(
    'INSERT OR IGNORE INTO deferred_actions (id, type, created_at, attempts, payload_json) VALUES (?, ?, ?, ?, ?)',
  );
  const mark = store.database.statement(
    'INSERT OR IGNORE INTO uncertain_sends (action_id) VALUES (?)',
  );
  let kept = 0;
  store.database.transaction(() => {
    for (const a of actions) {
      if (typeof a.id !== 'string' || typeof a.payload_json !== 'string') continue;
      try {
        JSON.parse(a.payload_json);
      } catch {
        continue;
      }
      insert.run(a.id, a.type, a.created_at, a.attempts ?? 0, a.payload_json);
      // Without the list of uncertain sends, none is sent again blindly.
      if (a.type === 'send' && (uncertain === 'unknown' || uncertain.has(a.id))) mark.run(a.id);
      kept++;
    }
  });
  const reason = damage instanceof Error ? damage.message : String(damage);
  log(
    `[magasin] cache hors ligne du compte "${accountId}" endommagé (${reason}) : mis de côté sous « ${basename(aside)} », reconstruit depuis le serveur, ${kept} action(s) en attente reprise(s)`,
  );
  return store;
}
