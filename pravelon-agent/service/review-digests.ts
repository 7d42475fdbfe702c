/**
 * The digests and the review of an account: the mail rebuilt for the engine,
 * grouped, digested through the grounding guard and decorated, each step kept
 * until what it rests on is written again.
 */

import {
  buildReview,
  byAttention,
  groupBySender,
  groupEntities,
  groupMessages,
  patientMention,
  preparePoints,
  verifyDigest,
  withSummaryAttention,
  type BuildDigestOptions,
  type Digest,
  type Group,
  type GroupKind,
  type MessageKind,
  type NormalizedMessage,
  type PatientMention,
} from '@voldrane/pravelon-core';
import type {
  EntityLinks,
  Kinds,
  Reviews,
  Settings,
  StoredMessage,
  Store,
} from '@voldrane/pravelon-store';
import type { OutsidePolicy } from './outside-policy.ts';
import { rebuildMessagesKeeping, type KeptMessage, type RebuiltMessage } from './rebuild.ts';
import type { Repository } from './repository.ts';
import { ReviewWatch, type ChangesMark } from './review-watch.ts';
import type {
  DigestBuilder,
  DigestQuery,
  DigestView,
  ReviewEntry,
  SummaryPending,
} from './service-records.ts';
import type { SummaryPoint } from './summaries.ts';
import type { WrittenSummaries } from './written-summaries.ts';

export interface RebuiltAccount {
  readonly account: string;
  readonly items: readonly RebuiltMessage[];
  readonly normalized: readonly NormalizedMessage[];
  /** Logical id → store key. */
  readonly storeKeyOf: ReadonlyMap<string, string>;
  /** Logical id → rebuilt message (the last one when an id repeats). */
  readonly itemOf: ReadonlyMap<string, RebuiltMessage>;
}

/** What the review draws from the mail, kept until the mail, the rules or the settings change. */
interface DigestedAccount {
  stamp: string;
  readonly rebuilt: RebuiltAccount;
  readonly digests: readonly Digest[];
  readonly excluded: number;
  readonly unresolvedKeys: readonly string[];
  readonly kindsByMessage: ReadonlyMap<string, MessageKind>;
  /** Filled as entries are shown: a settled entry never costs its decorations. */
  readonly decorations: Map<string, Decorations>;
}

type Decorations = Pick<DigestView, 'summary' | 'patients' | 'summaryPending'>;

interface KeptDigest {
  readonly group: Group;
  readonly noMerge: boolean;
  /** Undefined: the guard withheld it. */
  readonly digest: Digest | undefined;
}

/** The same group: same kind, key and label, and the very same message objects in the same order. */
function sameGroup(a: Group, b: Group): boolean {
  return (
    a.kind === b.kind &&
    a.key === b.key &&
    a.label === b.label &&
    a.messages.length === b.messages.length &&
    a.messages.every((m, i) => m === b.messages[i])
  );
}

/** The messages of an account as last rebuilt, by store key. */
interface KeptItems {
  readonly seq: number;
  readonly version: string;
  readonly byKey: ReadonlyMap<string, RebuiltMessage>;
}

/** How many messages a slice of catching up reads before it leaves the event loop. */
const CATCH_UP_SLICE = 250;

interface CachedReview {
  readonly stamp: string;
  readonly items: readonly ReviewEntry[];
  readonly excluded: number;
  readonly query: DigestQuery;
}

/** What the review is built from: the store's records and the parts of the service it asks. */
export interface ReviewParts {
  readonly store: Store;
  readonly repo: Repository;
  readonly settings: Settings;
  readonly kinds: Kinds;
  readonly reviews: Reviews;
  readonly entityLinks: EntityLinks;
  readonly policy: OutsidePolicy;
  readonly summaries: WrittenSummaries;
  readonly build: DigestBuilder;
  readonly journal: (line: string) => void;
  readonly now: () => Date;
  /** What catching up awaits between slices: by default the next turn of the event loop. */
  readonly pause?: () => Promise<void>;
}

export class ReviewDigests {
  readonly #repo: Repository;
  readonly #settings: Settings;
  readonly #kinds: Kinds;
  readonly #reviews: Reviews;
  readonly #entityLinks: EntityLinks;
  readonly #policy: OutsidePolicy;
  readonly #summaries: WrittenSummaries;
  readonly #build: DigestBuilder;
  readonly #journal: (line: string) => void;
  readonly #now: () => Date;
  readonly #watch: ReviewWatch;
  readonly #reviewCache = new Map<string, CachedReview>();
  readonly #digested = new Map<string, DigestedAccount>();
  readonly #rebuilt = new Map<string, { stamp: string; rebuilt: RebuiltAccount }>();
  /** Per account, each message's last normalised form, reused while its raw form is the same. */
  readonly #kept = new Map<string, ReadonlyMap<string, KeptMessage>>();
  /** Per account, each message as last rebuilt, and where the journal of changes stood then. */
  readonly #items = new Map<string, KeptItems>();
  /** Per account, the catching up under way. */
  readonly #catchingUp = new Map<string, Promise<void>>();
  readonly #pause: () => Promise<void>;
  /** Per account and query, each group's last digest, reused while the group holds the very same messages. */
  readonly #groupDigests = new Map<string, Map<string, KeptDigest>>();
  /** Each message's last kind, reused while the account's rules and the domains are the same. */
  readonly #kindOf = new WeakMap<
    NormalizedMessage,
    { readonly rules: string; readonly kind?: MessageKind }
  >();

  constructor(parts: ReviewParts) {
    this.#repo = parts.repo;
    this.#settings = parts.settings;
    this.#kinds = parts.kinds;
    this.#reviews = parts.reviews;
    this.#entityLinks = parts.entityLinks;
    this.#policy = parts.policy;
    this.#summaries = parts.summaries;
    this.#build = parts.build;
    this.#journal = parts.journal;
    this.#now = parts.now;
    this.#watch = new ReviewWatch(parts.store);
    this.#pause = parts.pause ?? (() => new Promise((resolve) => setImmediate(resolve)));
  }

  /**
   * Every folder but the trash, with no count limit, attachments in one grouped
   * query; kept until something the review reads is written.
   */
  rebuildAccount(accountId: string): RebuiltAccount {
    const stamp = this.#watch.contentStamp();
    const known = this.#rebuilt.get(accountId);
    if (known && known.stamp === stamp) return known.rebuilt;
    const rebuilt = this.#rebuild(accountId);
    this.#rebuilt.set(accountId, { stamp, rebuilt });
    return rebuilt;
  }

  /** The store keys of the account's messages, every folder but the trash, in the listing's order. */
  #keys(accountId: string): string[] {
    let keys: string[] = [];
    for (const folder of this.#repo.folders.folders(accountId)) {
      if (folder.role === 'trash') continue;
      // Concatenated, not spread into push: a folder can hold more messages than a call takes arguments.
      keys = keys.concat(
        this.#repo.messages.listMessageKeys(folder.id, { limit: Number.MAX_SAFE_INTEGER }),
      );
    }
    return keys;
  }

  /**
   * What must be read again: messages never rebuilt, and those this connection
   * changed since. A write by another connection cannot be told apart: then all.
   */
  #toRead(accountId: string, keys: readonly string[], mark: ChangesMark): string[] {
    const known = this.#items.get(accountId);
    if (!known || known.version !== mark.version) return [...keys];
    const changed = this.#watch.changedSince(known.seq);
    return keys.filter((k) => changed.has(k) || !known.byKey.has(k));
  }

  /** Reads and normalises these messages, a normalised form kept while its raw form is the same. */
  #read(accountId: string, keys: readonly string[]): RebuiltMessage[] {
    const found = this.#repo.messages.messagesByKeys(keys);
    const stored = keys.map((k) => found.get(k)).filter((m) => m !== undefined);
    const attachments = this.#repo.messages.attachmentsByMessageIds(stored.map((m) => m.id));
    const previous = this.#kept.get(accountId) ?? new Map<string, KeptMessage>();
    const { items, kept } = rebuildMessagesKeeping(stored, attachments, previous);
    const merged = new Map(previous);
    for (const [key, value] of kept) merged.set(key, value);
    this.#kept.set(accountId, merged);
    return items;
  }

  /** Keeps what was read, for the keys still listed, and notes where the journal stood before reading. */
  #keep(
    accountId: string,
    keys: readonly string[],
    read: readonly RebuiltMessage[],
    mark: ChangesMark,
  ): RebuiltMessage[] {
    const known = this.#items.get(accountId);
    const fresh = new Map(read.map((i) => [i.storeKey, i]));
    const byKey = new Map<string, RebuiltMessage>();
    const items: RebuiltMessage[] = [];
    for (const key of keys) {
      const item =
        fresh.get(key) ?? (known?.version === mark.version ? known.byKey.get(key) : undefined);
      if (!item) continue;
      byKey.set(key, item);
      items.push(item);
    }
    this.#items.set(accountId, { seq: mark.seq, version: mark.version, byKey });
    const kept = this.#kept.get(accountId);
    if (kept && kept.size > byKey.size)
      this.#kept.set(accountId, new Map([...kept].filter(([key]) => byKey.has(key))));
    this.#forgetChanges();
    return items;
  }

  /** The journal of changes is kept only as far back as the oldest account's last rebuild. */
  #forgetChanges(): void {
    let oldest = Infinity;
    for (const known of this.#items.values()) oldest = Math.min(oldest, known.seq);
    if (Number.isFinite(oldest)) this.#watch.forgetChanges(oldest);
  }

  /**
   * Reads what changed since the last rebuild, in slices that leave the event
   * loop between them, so that the next rebuild only has the rest to read.
   */
  catchUp(accountId: string, query: DigestQuery = {}): Promise<void> {
    let running = this.#catchingUp.get(accountId);
    if (!running) {
      running = this.#catchUpSlices(accountId, this.query(accountId, query)).finally(() =>
        this.#catchingUp.delete(accountId),
      );
      this.#catchingUp.set(accountId, running);
    }
    return running;
  }

  async #catchUpSlices(accountId: string, q: Required<DigestQuery>): Promise<void> {
    const mark = this.#watch.changesMark();
    const keys = this.#keys(accountId);
    const wanted = this.#toRead(accountId, keys, mark);
    const read: RebuiltMessage[] = [];
    for (let at = 0; at < wanted.length; at += CATCH_UP_SLICE) {
      await this.#pause();
      const slice = this.#read(accountId, wanted.slice(at, at + CATCH_UP_SLICE));
      for (const item of slice) {
        preparePoints(item.normalized, q.domains);
        read.push(item);
      }
      this.#classifyFresh(accountId, slice, q.domains);
    }
    // Written meanwhile by another connection: what was read may be stale, read it all again next time.
    if (this.#watch.changesMark().version !== mark.version) return;
    this.#keep(accountId, keys, read, mark);
  }

  #rebuild(accountId: string): RebuiltAccount {
    const mark = this.#watch.changesMark();
    const keys = this.#keys(accountId);
    const items = this.#keep(
      accountId,
      keys,
      this.#read(accountId, this.#toRead(accountId, keys, mark)),
      mark,
    );
    return {
      account: accountId,
      items,
      normalized: items.map((i) => i.normalized),
      storeKeyOf: new Map(items.map((i) => [i.normalized.id, i.storeKey])),
      itemOf: new Map(items.map((i) => [i.normalized.id, i])),
    };
  }

  query(accountId: string, query: DigestQuery): Required<DigestQuery> {
    const effective = this.#settings.effective(accountId);
    return {
      by: query.by ?? effective.groupBy,
      domains: query.domains ?? effective.domains,
      maxPoints: query.maxPoints ?? effective.maxPoints,
    };
  }

  /** Builds one digest through the guard; a failure withholds it and is journalled without content. */
  #guarded(group: Group, rebuilt: RebuiltAccount, options: BuildDigestOptions): Digest | undefined {
    const digest = this.#build(group, options);
    const violations = verifyDigest(digest, rebuilt.normalized);
    if (violations.length === 0) return digest;
    const kinds = [...new Set(violations.map((v) => v.kind))].join(', ');
    const parts = violations.map((v) => {
      const keys = v.messageIds.map((id) => rebuilt.storeKeyOf.get(id) ?? '?');
      return `point ${v.pointIndex} (ligne(s) ${keys.length > 0 ? keys.join(', ') : 'aucune'})`;
    });
    this.#journal(
      `[pravelon] entrée écartée par le garde-fou d'ancrage : ${kinds} — ${parts.join(' ; ')}`,
    );
    return undefined;
  }

  #groups(
    accountId: string,
    rebuilt: RebuiltAccount,
    by: GroupKind,
  ): { groups: { group: Group; noMerge: boolean }[]; unattached: Set<string> } {
    if (by !== 'entity')
      return {
        groups: groupMessages(rebuilt.normalized, by).map((group) => ({ group, noMerge: true })),
        unattached: new Set(),
      };
    const grouping = groupEntities(rebuilt.normalized, this.#entityLinks.overridesFor(accountId));
    const unattached = grouping.unresolved.map((u) => u.message);
    // Without a business connector little attaches: a review that silently
    // left those messages out would be believed complete.
    return {
      groups: [
        ...grouping.groups.map((group) => ({ group, noMerge: false })),
        ...groupBySender(unattached).map((group) => ({ group, noMerge: true })),
      ],
      unattached: new Set(unattached.map((m) => m.id)),
    };
  }

  digests(accountId: string, query: DigestQuery = {}): DigestView[] {
    const q = this.query(accountId, query);
    const rebuilt = this.rebuildAccount(accountId);
    const groups =
      q.by === 'entity'
        ? groupEntities(rebuilt.normalized, this.#entityLinks.overridesFor(accountId)).groups.map(
            (group) => ({ group, noMerge: false }),
          )
        : groupMessages(rebuilt.normalized, q.by).map((group) => ({ group, noMerge: true }));
    const out: DigestView[] = [];
    for (const { group, noMerge } of groups) {
      const digest = this.#guarded(group, rebuilt, {
        maxPoints: q.maxPoints,
        domains: q.domains,
        ...(noMerge ? { dedupe: false } : {}),
      });
      if (!digest) continue;
      out.push({ digest, violations: [], ...this.#decorations(accountId, digest, rebuilt) });
    }
    return out;
  }

  /**
   * What a cached review rests on: the writes that can change it, the last
   * summary failure, and, while written summaries are wanted, the hour (an
   * entry's "summary pending" note depends on the message's age).
   */
  #stamp(accountId: string, content = false): string {
    const writes = content ? this.#watch.contentStamp() : this.#watch.stamp();
    const hour = this.#policy.summariesWanted(accountId)
      ? Math.floor(this.#now().getTime() / 3_600_000)
      : '';
    return `${writes}|${this.#summaries.lastFailure(accountId) ?? ''}|${hour}`;
  }

  review(
    accountId: string,
    query: DigestQuery = {},
    onExcluded?: (count: number) => void,
  ): ReviewEntry[] {
    const key = `${accountId}\n${JSON.stringify(query)}`;
    const stamp = this.#stamp(accountId);
    const cached = this.#reviewCache.get(key);
    if (cached && cached.stamp === stamp) {
      onExcluded?.(cached.excluded);
      return [...cached.items];
    }
    const { items, excluded } = this.#computeReview(accountId, query);
    // The stamp is taken after computing: the review reads, it never writes,
    // except where summaries out of date are dropped, which the result already leaves out.
    this.#reviewCache.set(key, { stamp: this.#stamp(accountId), items, excluded, query });
    onExcluded?.(excluded);
    return [...items];
  }

  /** The digests of an account for one query, rebuilt only when what they rest on changed. */
  #digestedFor(accountId: string, q: Required<DigestQuery>): DigestedAccount {
    const key = `${accountId}\n${JSON.stringify(q)}`;
    const known = this.#digested.get(key);
    if (known && known.stamp === this.#stamp(accountId, true)) return known;
    const rebuilt = this.rebuildAccount(accountId);
    const { groups, unattached } = this.#groups(accountId, rebuilt, q.by);
    // New mail changes a few groups: the others keep their digest, already guarded.
    const before = this.#groupDigests.get(key) ?? new Map<string, KeptDigest>();
    const now = new Map<string, KeptDigest>();
    const digests: Digest[] = [];
    let excluded = 0;
    for (const { group, noMerge } of groups) {
      const id = `${noMerge}\n${group.kind}\n${group.key}`;
      const kept = before.get(id);
      const digest =
        kept && kept.noMerge === noMerge && sameGroup(kept.group, group)
          ? kept.digest
          : this.#guarded(group, rebuilt, {
              maxPoints: q.maxPoints,
              domains: q.domains,
              ...(noMerge ? { dedupe: false } : {}),
            });
      now.set(id, { group, noMerge, digest });
      if (digest) digests.push(digest);
      else excluded++;
    }
    this.#groupDigests.set(key, now);
    const kindsByMessage = this.#kindsOf(accountId, rebuilt, q.domains);
    const unresolvedKeys = digests
      .filter((d) => d.sources.some((s) => unattached.has(s.messageId)))
      .map((d) => d.key);
    const digested: DigestedAccount = {
      stamp: '',
      rebuilt,
      digests,
      excluded,
      unresolvedKeys,
      kindsByMessage,
      decorations: new Map(),
    };
    this.#digested.set(key, digested);
    return digested;
  }

  /** The kind of each message by its logical id; only messages not classified under the same rules are classified. */
  #kindsOf(
    accountId: string,
    rebuilt: RebuiltAccount,
    domains: readonly string[],
  ): Map<string, MessageKind> {
    this.#classifyFresh(accountId, rebuilt.items, domains);
    const kindsByMessage = new Map<string, MessageKind>();
    for (const item of rebuilt.items) {
      const kind = this.#kindOf.get(item.normalized)?.kind;
      if (kind && kind !== 'inconnu') kindsByMessage.set(item.normalized.id, kind);
    }
    return kindsByMessage;
  }

  #classifyFresh(
    accountId: string,
    items: readonly RebuiltMessage[],
    domains: readonly string[],
  ): void {
    const rules = JSON.stringify([this.#kinds.rules(accountId), domains]);
    const fresh = items.filter((i) => this.#kindOf.get(i.normalized)?.rules !== rules);
    const classified = this.#kinds.classifyBatch(
      accountId,
      fresh.map((i) => ({ ...i.normalized, id: i.storeKey })),
      { domains },
      (m) => m.id,
    );
    for (const item of fresh) {
      const kind = classified.get(item.storeKey)?.kind;
      this.#kindOf.set(item.normalized, { rules, ...(kind !== undefined ? { kind } : {}) });
    }
  }

  #computeReview(
    accountId: string,
    query: DigestQuery,
  ): { items: ReviewEntry[]; excluded: number } {
    const q = this.query(accountId, query);
    const digested = this.#digestedFor(accountId, q);
    const items = buildReview(digested.digests, this.#reviews.acknowledgements(accountId), {
      unresolvedKeys: digested.unresolvedKeys,
      kindsByMessage: digested.kindsByMessage,
    }).map((item) => {
      let extra = digested.decorations.get(item.digest.key);
      if (!extra) {
        extra = this.#decorations(accountId, item.digest, digested.rebuilt);
        digested.decorations.set(item.digest.key, extra);
      }
      const withAttention = extra.summary
        ? withSummaryAttention(item, extra.summary, q.domains)
        : item;
      return { ...withAttention, ...extra } as ReviewEntry;
    });
    // Taken last: dropping summaries out of date is a write the digests already account for.
    digested.stamp = this.#stamp(accountId, true);
    return { items: items.sort(byAttention), excluded: digested.excluded };
  }

  /** Recomputes every cached query of the account that is out of date, so the screen's next request is served at once. */
  warmReviews(accountId: string): number {
    let n = 0;
    for (const [key, entry] of [...this.#reviewCache]) {
      if (!key.startsWith(`${accountId}\n`)) continue;
      if (entry.stamp === this.#stamp(accountId)) continue;
      const { items, excluded } = this.#computeReview(accountId, entry.query);
      this.#reviewCache.set(key, {
        stamp: this.#stamp(accountId),
        items,
        excluded,
        query: entry.query,
      });
      n++;
    }
    return n;
  }

  #decorations(accountId: string, digest: Digest, rebuilt: RebuiltAccount): Decorations {
    const sources = [...digest.sources].sort((a, b) => Date.parse(b.date) - Date.parse(a.date));
    const byId = rebuilt.itemOf;
    const patients: Record<string, PatientMention> = {};
    for (const s of sources) {
      const item = byId.get(s.messageId);
      const mention = item ? patientMention(item.normalized) : undefined;
      if (mention) patients[s.messageId] = mention;
    }
    const out: {
      summary?: SummaryPoint[];
      patients?: Record<string, PatientMention>;
      summaryPending?: SummaryPending;
    } = {};
    if (Object.keys(patients).length > 0) out.patients = patients;
    const summary = this.#summaries.pointsOf(
      sources.map((s) => byId.get(s.messageId)).filter((i) => i !== undefined),
      patients,
      rebuilt.normalized,
    );
    if (summary.length > 0) out.summary = summary;
    const pending = this.#summaries.pendingOf(
      accountId,
      sources.map((s) => byId.get(s.messageId)).filter((i) => i !== undefined),
    );
    if (pending) out.summaryPending = pending;
    return out;
  }
}
