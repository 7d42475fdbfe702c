/** Drafts and the send queue. Only drafts can be edited or queued. */

import { randomUUID } from 'node:crypto';
import { type Participant, PravelonError } from '@voldrane/pravelon-core';
import { jsonList, readLimit, type StoredMessage } from '../mail-rows.ts';
import type { Store } from '../store.ts';

export type OutboxStatus = 'draft' | 'queued' | 'sending' | 'sent' | 'failed';

export interface Draft {
  readonly id: string;
  readonly accountId: string;
  readonly to: readonly Participant[];
  readonly cc: readonly Participant[];
  readonly bcc: readonly Participant[];
  readonly subject: string;
  readonly bodyText: string;
  readonly inReplyTo?: string;
  readonly references: readonly string[];
  readonly threadId?: string;
  readonly status: OutboxStatus;
  readonly attempts: number;
  readonly lastError?: string;
  readonly createdAt: string;
  readonly updatedAt: string;
  readonly sentAt?: string;
  readonly sentMessageId?: string;
}

export interface DraftInput {
  readonly accountId: string;
  readonly to: readonly Participant[];
  readonly cc?: readonly Participant[];
  readonly bcc?: readonly Participant[];
  readonly subject?: string;
  readonly bodyText?: string;
  readonly inReplyTo?: string;
  readonly references?: readonly string[];
  readonly threadId?: string;
}

export const STALE_SENDING_MS = 300_000;

const now = () => new Date().toISOString();

function draftOf(r: Record<string, unknown>): Draft {
  const opt = (key: string) =>
    r[key] === null || r[key] === undefined ? undefined : String(r[key]);
  const inReplyTo = opt('in_reply_to');
  const threadId = opt('thread_id');
  const lastError = opt('last_error');
  const sentAt = opt('sent_at');
  const sentMessageId = opt('sent_message_id');
  return {
    id: String(r['id']),
    accountId: String(r['account_id']),
    to: jsonList<Participant>(r['to_json']),
    cc: jsonList<Participant>(r['cc_json']),
    bcc: jsonList<Participant>(r['bcc_json']),
    subject: String(r['subject']),
    bodyText: String(r['body_text']),
    ...(inReplyTo !== undefined ? { inReplyTo } : {}),
    references: jsonList<string>(r['refs']),
    ...(threadId !== undefined ? { threadId } : {}),
    status: String(r['status']) as OutboxStatus,
    attempts: Number(r['attempts']),
    ...(lastError !== undefined ? { lastError } : {}),
    createdAt: String(r['created_at']),
    updatedAt: String(r['updated_at']),
    ...(sentAt !== undefined ? { sentAt } : {}),
    ...(sentMessageId !== undefined ? { sentMessageId } : {}),
  };
}

const REPLY_PREFIX = /^\s*re\s*:/i;

export class Outbox {
  readonly store: Store;

  constructor(store: Store) {
    this.store = store;
  }

  /** The draft of a reply; with `all`, the other recipients once each, never oneself or the sender. */
  replyTo(message: StoredMessage, options: { all?: boolean; self: string }): DraftInput {
    const self = options.self.trim().toLowerCase();
    const sender = message.from.address.trim().toLowerCase();
    const cc: Participant[] = [];
    if (options.all) {
      const seen = new Set([self, sender]);
      for (const p of [...message.to, ...message.cc]) {
        const key = p.address.trim().toLowerCase();
        if (seen.has(key)) continue;
        seen.add(key);
        cc.push(p);
      }
    }
    const subject = message.subject ?? '';
    return {
      accountId: message.accountId,
      to: [message.from],
      cc,
      subject: REPLY_PREFIX.test(subject) ? subject : `Re: ${subject}`,
      bodyText: '',
      ...(message.messageId !== undefined ? { inReplyTo: message.messageId } : {}),
      references: [
        ...message.references,
        ...(message.messageId !== undefined ? [message.messageId] : []),
      ],
      threadId: message.threadId,
    };
  }

  createDraft(input: DraftInput): Draft {
    const id = randomUUID();
    const at = now();
    this.store.db
      .prepare(
        `INSERT INTO outbox (id, account_id, to_json, cc_json, bcc_json, subject, body_text, in_reply_to, refs,
           thread_id, status, attempts, created_at, updated_at)
         VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'draft', 0, ?, ?)`,
      )
      .run(
        id,
        input.accountId,
        JSON.stringify(input.to ?? []),
        JSON.stringify(input.cc ?? []),
        JSON.stringify(input.bcc ?? []),
        input.subject ?? '',
        input.bodyText ?? '',
        input.inReplyTo ?? null,
        JSON.stringify(input.references ?? []),
        input.threadId ?? null,
        at,
        at,
      );
    return this.draft(id)!;
  }

  draft(id: string): Draft | undefined {
    const row = this.store.db.prepare('SELECT * FROM outbox WHERE id = ?').get(id);
    return row ? draftOf(row) : undefined;
  }

  private existing(id: string): Draft {
    const draft = this.draft(id);
    if (!draft) throw new PravelonError('introuvable', `brouillon inconnu : ${id}`);
    return draft;
  }

  updateDraft(id: string, patch: Partial<Omit<DraftInput, 'accountId'>>): Draft {
    const current = this.existing(id);
    if (current.status !== 'draft') {
      throw new PravelonError(
        'deja-decide',
        `brouillon « ${id} » déjà ${current.status} : il ne se modifie plus`,
      );
    }
    const next = { ...current, ...patch };
    this.store.db
      .prepare(
        `UPDATE outbox SET to_json = ?, cc_json = ?, bcc_json = ?, subject = ?, body_text = ?, in_reply_to = ?,
           refs = ?, thread_id = ?, updated_at = ? WHERE id = ? AND status = 'draft'`,
      )
      .run(
        JSON.stringify(next.to),
        JSON.stringify(next.cc),
        JSON.stringify(next.bcc),
        next.subject,
        next.bodyText,
        next.inReplyTo ?? null,
        JSON.stringify(next.references),
        next.threadId ?? null,
        now(),
        id,
      );
    return this.existing(id);
  }

  list(accountId: string, status?: OutboxStatus): Draft[] {
    const rows =
      status === undefined
        ? this.store.db
            .prepare(
              'SELECT * FROM outbox WHERE account_id = ? ORDER BY updated_at DESC, rowid DESC',
            )
            .all(accountId)
        : this.store.db
            .prepare(
              'SELECT * FROM outbox WHERE account_id = ? AND status = ? ORDER BY updated_at DESC, rowid DESC',
            )
            .all(accountId, status);
    return rows.map(draftOf);
  }

  queue(id: string): Draft {
    const current = this.existing(id);
    if (current.status !== 'draft') {
      throw new PravelonError(
        'deja-decide',
        `brouillon « ${id} » déjà ${current.status} : remise en file refusée`,
      );
    }
    if (current.to.length + current.cc.length + current.bcc.length === 0) {
      throw new PravelonError('saisie-incomplete', 'envoi sans destinataire : refusé');
    }
    this.store.db
      .prepare(
        "UPDATE outbox SET status = 'queued', updated_at = ? WHERE id = ? AND status = 'draft'",
      )
      .run(now(), id);
    return this.existing(id);
  }

  /** Queued, failed and left-over sending rows (only a crash leaves one), oldest first. */
  pending(accountId: string, limit = 10): Draft[] {
    return this.store.db
      .prepare(
        `SELECT * FROM outbox WHERE account_id = ? AND status IN ('queued', 'failed', 'sending')
          ORDER BY updated_at ASC, rowid ASC LIMIT ?`,
      )
      .all(accountId, readLimit(limit, 10))
      .map(draftOf);
  }

  /** One conditional update: two senders can never both claim a row. */
  claimForSending(id: string, staleAfterMs = STALE_SENDING_MS): boolean {
    const at = new Date();
    const staleBefore = new Date(at.getTime() - staleAfterMs).toISOString();
    const result = this.store.db
      .prepare(
        `UPDATE outbox SET status = 'sending', updated_at = ?
          WHERE id = ? AND (status IN ('queued', 'failed') OR (status = 'sending' AND updated_at < ?))`,
      )
      .run(at.toISOString(), id, staleBefore);
    return Number(result.changes) === 1;
  }

  markSending(id: string): void {
    this.store.db
      .prepare("UPDATE outbox SET status = 'sending', updated_at = ? WHERE id = ?")
      .run(now(), id);
  }

  markSent(id: string, sentMessageId: string): void {
    const at = now();
    this.store.db
      .prepare(
        "UPDATE outbox SET status = 'sent', sent_at = ?, sent_message_id = ?, last_error = NULL, updated_at = ? WHERE id = ?",
      )
      .run(at, sentMessageId, at, id);
  }

  markFailed(id: string, error: string): void {
    this.store.db
      .prepare(
        "UPDATE outbox SET status = 'failed', attempts = attempts + 1, last_error = ?, updated_at = ? WHERE id = ?",
      )
      .run(error.slice(0, 500), now(), id);
  }

  discard(id: string): boolean {
    return Number(this.store.db.prepare('DELETE FROM outbox WHERE id = ?').run(id).changes) > 0;
  }
}
