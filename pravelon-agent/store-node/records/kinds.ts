/**
 * Sorting rules learned from the user's corrections. A rule the user made is
 * never replaced by learning; one contradiction cancels what was learned.
 */

import { randomUUID } from 'node:crypto';
import { classifyMessage, type Classification, type MessageKind } from '@voldrane/pravelon-core';
import type { Store } from '../store.ts';

export type RuleScope = 'message' | 'sender' | 'domain';
export type RuleSource = 'user' | 'learned';

export interface KindRule {
  readonly id: string;
  readonly accountId: string;
  readonly scope: RuleScope;
  readonly key: string;
  readonly kind: MessageKind;
  readonly source: RuleSource;
  readonly sender?: string;
  readonly decidedAt: string;
}

/** Agreeing corrections of one sender before its rule is learned: three, not two. */
export const LEARNING_THRESHOLD = 3;
/** Distinct agreeing senders of one domain before the domain's rule is learned. */
export const DOMAIN_LEARNING_THRESHOLD = 3;
const MEMO_LIMIT = 50_000;

/** What classification needs of a message. */
export interface ClassifiableMessage {
  readonly id: string;
  readonly from: { readonly address: string };
  readonly subject?: string;
  readonly text: string;
  readonly language: string;
}

export interface CorrectOptions {
  readonly applyToSender?: boolean;
  readonly noLearning?: boolean;
}

function ruleOf(r: Record<string, unknown>): KindRule {
  return {
    id: String(r['id']),
    accountId: String(r['account_id']),
    scope: String(r['scope']) as RuleScope,
    key: String(r['key']),
    kind: String(r['kind']) as MessageKind,
    source: String(r['source']) as RuleSource,
    ...(r['sender'] !== null && r['sender'] !== undefined ? { sender: String(r['sender']) } : {}),
    decidedAt: String(r['decided_at']),
  };
}

interface VocabularyAnswer {
  readonly language: string;
  readonly domains: string;
  readonly subject: string | undefined;
  text: string;
  readonly result: Classification;
}

export function domainOf(address: string): string | undefined {
  const at = address.lastIndexOf('@');
  if (at < 0 || at === address.length - 1) return undefined;
  return address.slice(at + 1).toLowerCase();
}

export class Kinds {
  readonly store: Store;
  /**
   * The vocabulary's last answer for each message id, with what it was given:
   * compared field by field, since a key made of the whole text cost about
   * as much to build and hash as the classification it saved.
   */
  readonly #memo = new Map<string, VocabularyAnswer>();

  constructor(store: Store) {
    this.store = store;
  }

  private find(accountId: string, scope: RuleScope, key: string): KindRule | undefined {
    const row = this.store.db
      .prepare('SELECT * FROM kind_rules WHERE account_id = ? AND scope = ? AND key = ?')
      .get(accountId, scope, key.toLowerCase());
    return row ? ruleOf(row) : undefined;
  }

  private write(
    accountId: string,
    scope: RuleScope,
    key: string,
    kind: MessageKind,
    source: RuleSource,
    sender?: string,
  ): KindRule {
    this.store.db
      .prepare(
        `INSERT INTO kind_rules (id, account_id, scope, key, kind, sender, source, decided_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)
         ON CONFLICT(account_id, scope, key) DO UPDATE SET kind = excluded.kind, sender = excluded.sender,
           source = excluded.source, decided_at = excluded.decided_at`,
      )
      .run(
        randomUUID(),
        accountId,
        scope,
        key.toLowerCase(),
        kind,
        sender ?? null,
        source,
        new Date().toISOString(),
      );
    return this.find(accountId, scope, key)!;
  }

  private forgetLearned(accountId: string, scope: RuleScope, key: string): boolean {
    const result = this.store.db
      .prepare(
        "DELETE FROM kind_rules WHERE account_id = ? AND scope = ? AND key = ? AND source = 'learned'",
      )
      .run(accountId, scope, key.toLowerCase());
    return Number(result.changes) > 0;
  }

  correct(
    accountId: string,
    message: ClassifiableMessage,
    kind: MessageKind,
    options: CorrectOptions = {},
    rowId?: string,
  ): KindRule[] {
    return this.store.transaction(() => {
      const sender = message.from.address.trim().toLowerCase();
      const written = [
        this.write(accountId, 'message', rowId ?? message.id, kind, 'user', sender || undefined),
      ];
      if (options.applyToSender && sender !== '') {
        written.push(this.write(accountId, 'sender', sender, kind, 'user'));
        const domainRule = this.learnDomain(accountId, sender);
        if (domainRule) written.push(domainRule);
        return written;
      }
      if (!options.noLearning && sender !== '') {
        const learned = this.learnSender(accountId, sender);
        if (learned.rule) written.push(learned.rule);
        if (learned.changed) {
          const domainRule = this.learnDomain(accountId, sender);
          if (domainRule) written.push(domainRule);
        }
      }
      return written;
    });
  }

  private learnSender(accountId: string, sender: string): { rule?: KindRule; changed: boolean } {
    const existing = this.find(accountId, 'sender', sender);
    if (existing?.source === 'user') return { changed: false };
    const counts = this.store.db
      .prepare(
        `SELECT kind, count(*) AS n FROM kind_rules
          WHERE account_id = ? AND scope = 'message' AND source = 'user' AND sender = ? GROUP BY kind`,
      )
      .all(accountId, sender);
    if (counts.length !== 1) {
      return { changed: this.forgetLearned(accountId, 'sender', sender) };
    }
    const kind = String(counts[0]!['kind']) as MessageKind;
    if (Number(counts[0]!['n']) < LEARNING_THRESHOLD) return { changed: false };
    if (existing?.kind === kind) return { changed: false };
    return { rule: this.write(accountId, 'sender', sender, kind, 'learned'), changed: true };
  }

  /** Recomputed from scratch at each sender rule, so it unlearns by itself. */
  private learnDomain(accountId: string, sender: string): KindRule | undefined {
    const domain = domainOf(sender);
    if (!domain) return undefined;
    const existing = this.find(accountId, 'domain', domain);
    if (existing?.source === 'user') return undefined;
    const rules = this.store.db
      .prepare("SELECT key, kind FROM kind_rules WHERE account_id = ? AND scope = 'sender'")
      .all(accountId)
      .filter((r) => String(r['key']).endsWith(`@${domain}`));
    const kinds = new Set(rules.map((r) => String(r['kind'])));
    if (kinds.size !== 1) {
      this.forgetLearned(accountId, 'domain', domain);
      return undefined;
    }
    if (rules.length < DOMAIN_LEARNING_THRESHOLD) return undefined;
    const [kind] = kinds as Set<MessageKind>;
    if (existing?.kind === kind) return undefined;
    return this.write(accountId, 'domain', domain, kind!, 'learned');
  }

  private rulesMap(accountId: string): Map<string, KindRule> {
    const out = new Map<string, KindRule>();
    for (const r of this.store.db
      .prepare('SELECT * FROM kind_rules WHERE account_id = ?')
      .all(accountId)) {
      const rule = ruleOf(r);
      out.set(`${rule.scope}|${rule.key}`, rule);
    }
    return out;
  }

  private vocabulary(message: ClassifiableMessage, domains: readonly string[]): Classification {
    const domainList = domains.join(',');
    const known = this.#memo.get(message.id);
    if (
      known &&
      known.language === message.language &&
      known.domains === domainList &&
      known.subject === message.subject &&
      known.text === message.text
    ) {
      // Hold the text the caller holds now, not an equal copy read earlier.
      known.text = message.text;
      return known.result;
    }
    if (!known && this.#memo.size >= MEMO_LIMIT) this.#memo.clear();
    const result = classifyMessage(message, { domains });
    this.#memo.set(message.id, {
      language: message.language,
      domains: domainList,
      subject: message.subject,
      text: message.text,
      result,
    });
    return result;
  }

  private classifyWith(
    rules: Map<string, KindRule>,
    message: ClassifiableMessage,
    domains: readonly string[],
    rowId?: string,
  ): Classification {
    const own = rules.get(`message|${(rowId ?? message.id).toLowerCase()}`);
    if (own) return { kind: own.kind, confidence: 'sure', basis: 'user', decidedAt: own.decidedAt };
    const sender = message.from.address.trim().toLowerCase();
    const bySender = rules.get(`sender|${sender}`);
    const domain = domainOf(sender);
    const byDomain = domain ? rules.get(`domain|${domain}`) : undefined;
    const rule = bySender ?? byDomain;
    if (rule) {
      return {
        kind: rule.kind,
        confidence: rule.source === 'user' ? 'sure' : 'probable',
        basis: 'learned',
        decidedAt: rule.decidedAt,
      };
    }
    return this.vocabulary(message, domains);
  }

  classify(
    accountId: string,
    message: ClassifiableMessage,
    options: { domains?: readonly string[] } = {},
    rowId?: string,
  ): Classification {
    return this.classifyWith(this.rulesMap(accountId), message, options.domains ?? [], rowId);
  }

  classifyBatch(
    accountId: string,
    messages: readonly ClassifiableMessage[],
    options: { domains?: readonly string[] } = {},
    rowIdOf?: (message: ClassifiableMessage) => string | undefined,
  ): Map<string, Classification> {
    const rules = this.rulesMap(accountId);
    const out = new Map<string, Classification>();
    for (const m of messages)
      out.set(m.id, this.classifyWith(rules, m, options.domains ?? [], rowIdOf?.(m)));
    return out;
  }

  forget(id: string): boolean {
    return Number(this.store.db.prepare('DELETE FROM kind_rules WHERE id = ?').run(id).changes) > 0;
  }

  ruleAccount(id: string): string | undefined {
    const row = this.store.db.prepare('SELECT account_id FROM kind_rules WHERE id = ?').get(id);
    return row ? String(row['account_id']) : undefined;
  }

  rules(accountId: string): KindRule[] {
    return this.store.db
      .prepare('SELECT * FROM kind_rules WHERE account_id = ? ORDER BY decided_at DESC, rowid DESC')
      .all(accountId)
      .map(ruleOf);
  }
}
