// Applying an account's rules to cached messages: flag changes and moves go
// through the queue of changes made offline, so the server gets them later.

import { plannedActions, type MailRule } from '@voldrane/contract/mail-rules';
import { isBuiltInTag, tagKeyword, type CustomTag } from '@voldrane/contract/tag-keywords';
import type { DeferredQueue } from '../deferred/deferred-actions.ts';
import type { FolderRecord, FolderTree } from '../folders/folder-tree.ts';
import type { MessageFlags } from '../mail/keywords.ts';
import { parseJson, type SqlCipherDatabase } from '../stores/database.ts';
import { readCachedBody } from '../messages/search-text.ts';
import { cachedBody } from '../cache/body-store.ts';
import { conditionHolds, type TestedMessage } from '@voldrane/contract/message-classifier';

export class UnknownFolderForRuleError extends Error {
  override name = 'UnknownFolderForRuleError';
  constructor(folderId: string) {
    super(
      `Impossible d'appliquer la règle : dossier local "${folderId}" introuvable (resynchronisez l'arbre des dossiers).`,
    );
  }
}

export interface RuleMessageRow {
  id: string;
  folder_id: string;
  uid: number | null;
  subject: string;
  from_json: string;
  to_json: string;
  /** The raw message as stored: bytes, or text written by an earlier build. */
  body: unknown;
  preview: string | null;
  header_signals: string | null;
  flags_json: string;
  labels_json: string;
}

const COLUMNS =
  'id, folder_id, uid, subject, from_json, to_json, preview, header_signals, flags_json, labels_json';

export interface RuleTarget {
  db: SqlCipherDatabase;
  queue: DeferredQueue;
  tree: FolderTree;
  /** The user's custom tags (the five built-in ones always count). */
  customTags: readonly CustomTag[];
}

export function ruleMatches(rule: MailRule, message: TestedMessage): boolean {
  if (!rule.enabled || !rule.conditions.length) return false;
  return rule.match === 'all'
    ? rule.conditions.every((c) => conditionHolds(c, message))
    : rule.conditions.some((c) => conditionHolds(c, message));
}

/** What the conditions read of a cached row; the body is its readable text, not its source. */
export function testedMessage(row: RuleMessageRow): TestedMessage {
  const from = parseJson<string[]>(row.from_json, []);
  return {
    subject: row.subject ?? '',
    body: readCachedBody(row.body)?.text ?? '',
    preview: row.preview ?? '',
    sender: from[0] ?? '',
    from,
    to: parseJson<string[]>(row.to_json, []),
    signals: parseJson<string[]>(row.header_signals, []),
  };
}

/** The outcome for one message: whether it changed, and the folder (and the copy's id) it was moved to. */
export interface RuleOutcome {
  changed: boolean;
  movedTo: FolderRecord | null;
  movedId?: string;
}

/** Applies the rules (ascending order) to one cached message. */
export function applyRulesToMessage(
  target: RuleTarget,
  rules: readonly MailRule[],
  messageId: string,
): RuleOutcome {
  const columns = target.db.get<Omit<RuleMessageRow, 'body'>>(
    `SELECT ${COLUMNS} FROM messages WHERE id = ?`,
    messageId,
  );
  const outcome: RuleOutcome = { changed: false, movedTo: null };
  if (!columns) return outcome;
  const row: RuleMessageRow = { ...columns, body: cachedBody(target.db, messageId) };
  const message = testedMessage(row);
  const actions = plannedActions(rules.filter((r) => ruleMatches(r, message)));
  if (!actions.length) return outcome;
  const folders = target.tree.list();
  const folder = folders.find((f) => f.id === row.folder_id);
  if (!folder) return outcome;
  // The target is checked first, so a rule that cannot finish changes nothing.
  const move = actions.find((a) => a.kind === 'move');
  const destination = move ? folders.find((f) => f.id === move.destFolderId) : undefined;
  if (move && !destination) throw new UnknownFolderForRuleError(move.destFolderId);
  const flags = parseJson<Partial<MessageFlags>>(row.flags_json, {});
  const labels = parseJson<string[]>(row.labels_json, []);
  const custom = new Set(target.customTags.map((t) => t.keyword.toLowerCase()));
  const setLocally = () => {
    target.db.run(
      'UPDATE messages SET flags_json = ?, labels_json = ? WHERE id = ?',
      JSON.stringify(flags),
      JSON.stringify(labels),
      row.id,
    );
  };
  for (const action of actions) {
    if (action.kind === 'markRead' || action.kind === 'flag') {
      const key = action.kind === 'markRead' ? 'seen' : 'flagged';
      if (flags[key]) continue;
      flags[key] = true;
      if (row.uid !== null) target.queue.setFlagsOffline(folder, row.uid, { [key]: true });
      else setLocally();
      outcome.changed = true;
    } else if (action.kind === 'addLabel') {
      const keyword = tagKeyword(action.label);
      const has = (l: string) => labels.some((x) => x.toLowerCase() === l.toLowerCase());
      if (
        keyword &&
        (isBuiltInTag(keyword) || custom.has(keyword.toLowerCase())) &&
        row.uid !== null
      ) {
        if (has(keyword)) continue;
        labels.push(keyword);
        target.queue.setFlagsOffline(folder, row.uid, { tags: { [keyword]: true } });
      } else {
        if (has(action.label)) continue;
        labels.push(action.label);
        setLocally();
      }
      outcome.changed = true;
    } else if (action.kind === 'move' && destination && row.uid !== null) {
      if (destination.id === folder.id) continue;
      outcome.movedId = target.queue.moveOffline(folder, row.uid, destination);
      outcome.changed = true;
      outcome.movedTo = destination;
    }
  }
  return outcome;
}

/** The ids of a folder's cached messages. */
export function folderMessageIds(db: SqlCipherDatabase, folderId: string): string[] {
  return db
    .all<{ id: string }>('SELECT id FROM messages WHERE folder_id = ? ORDER BY date, id', folderId)
    .map((r) => r.id);
}
