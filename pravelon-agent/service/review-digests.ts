/**
 * The digests and the review of an account: the mail rebuilt for the engine,
 * grouped, digested through the grounding guard and decorated, each step kept
 * until what it rests on is written again.
 */

import {
  buildReviewInSteps,
  byAttention,
  DIGEST_STEP,
  groupBySender,
  groupEntities,
  groupInSteps,
  groupMessages,
  isSteps,
  languagePack,
  packPatterns,
  patientMention,
  runSteps,
  verifyDigest,
  withSummaryAttention,
  type BuildDigestOptions,
  type Digest,
  type Group,
  type GroupKind,
  type MessageKind,
  type MessagesById,
  type NormalizedMessage,
  type PatientMention,
  type Steps,
} from '@voldrane/pravelon-core';
import type {
  EntityLinks,
  Kinds,
  MessageKeyPageEnd,
  Reviews,
  Settings,
  StoredMessage,
  Store,
} from '@voldrane/pravelon-store';
import type { OutsidePolicy } from './outside-policy.ts';
import { rebuildMessagesKeeping, type KeptMessage, type RebuiltMessage } from './rebuild.ts';
import type { Repository } from './repository.ts';
import { ReviewWatch } from './review-watch.ts';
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
  /** Logical id → store key, read through `itemOf`. */
  readonly storeKeyOf: { get(id: string): string | undefined };
  /** Logical id → rebuilt message (the last one when an id repeats). */
  readonly itemOf: ReadonlyMap<string, RebuiltMessage>;
  /** Logical id → normalised form, read through `itemOf`: no second index of the whole account. */
  readonly normalizedById: MessagesById;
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

/**
 * How many messages a slice reads or classifies before it may leave the
 * event loop: a slice of 100 held it 40 ms or more at 100,000 messages.
 */
const SLICE = 50;
/**
 * How many store keys a slice lists or gathers, or a step of grouping
 * handles: listing reads each key's row for its deletion mark, and a page
 * of 5,000 held the event loop for 70 ms or more.
 */
const KEY_PAGE = 1000;

/** A line like those the patterns are run on, to run each ahead of the first digest. */
const WARM_LINE = 'Conclusion : normale, à revoir le 12/03.';
/** Patterns already run ahead in this process. */
const warmed = new WeakSet<RegExp>();

/**
 * Runs each pattern of the messages' languages twice, one pattern a step:
 * otherwise the first digest runs them all for the first time, about 150 ms
 * in one piece.
 */
function* warmPatterns(messages: readonly NormalizedMessage[]): Steps<void> {
  const languages = new Set<string>();
  for (const m of messages) languages.add(m.language);
  for (const language of languages)
    for (const p of packPatterns(languagePack(language))) {
      if (warmed.has(p)) continue;
      warmed.add(p);
      const lastIndex = p.lastIndex;
      for (let run = 0; run < 2; run++) {
        p.lastIndex = 0;
        p.test(WARM_LINE);
      }
      p.lastIndex = lastIndex;
      yield;
    }
}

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
  /** What work done in slices awaits between them: by default the next turn of the event loop. */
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
  readonly #kept = new Map<string, Map<string, KeptMessage>>();
  /** Per account, each message as last read, by store key. */
  readonly #byKey = new Map<string, Map<string, RebuiltMessage>>();
  /** How far the journal of changed messages was read, and the store's version then. */
  #seq = 0;
  #version = '';
  readonly #pause: () => Promise<void>;
  /** Per account and query, each group's last digest, reused while the group holds the very same messages. */
  readonly #groupDigests = new Map<string, Map<string, KeptDigest>>();
  /** Each digest's decorations, and what they rested on besides its messages. */
  readonly #decorated = new WeakMap<
    Digest,
    { readonly stamp: string; readonly decorations: Decorations }
  >();
  /** Each message's last kind, reused while the account's rules and the domains are the same. */
  readonly #kindOf = new WeakMap<
    NormalizedMessage,
    { readonly rules: string; readonly kind?: MessageKind }
  >();
  /** The values of `#kindOf` under the last rules, by kind. */
  #marks: {
    readonly rules: string;
    readonly byKind: Map<MessageKind | undefined, { rules: string; kind?: MessageKind }>;
  } = { rules: '', byKind: new Map() };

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
    return runSteps(this.#rebuildSteps(accountId));
  }

  *#rebuildSteps(accountId: string): Steps<RebuiltAccount> {
    const stamp = this.#watch.contentStamp();
    const known = this.#rebuilt.get(accountId);
    if (known && known.stamp === stamp) return known.rebuilt;
    yield* this.#consumeChanges();
    let byKey = this.#byKey.get(accountId);
    if (!byKey) this.#byKey.set(accountId, (byKey = new Map()));
    let keys: string[];
    if (byKey.size === 0) keys = yield* this.#readAll(accountId, byKey);
    else {
      keys = yield* this.#keys(accountId);
      const missing = keys.filter((k) => !byKey.has(k));
      for (let at = 0; at < missing.length; at += SLICE) {
        for (const item of this.#read(accountId, missing.slice(at, at + SLICE)))
          byKey.set(item.storeKey, item);
        if (at + SLICE < missing.length) yield;
      }
    }
    // The account's forms are gathered by pages too: at 100,000 messages each
    // pass over them holds the event loop for a noticeable time.
    const items: RebuiltMessage[] = [];
    const normalized: NormalizedMessage[] = [];
    const itemOf = new Map<string, RebuiltMessage>();
    for (let at = 0; at < keys.length; at += KEY_PAGE) {
      for (let i = at; i < Math.min(at + KEY_PAGE, keys.length); i++) {
        const item = byKey.get(keys[i]!);
        if (!item) continue;
        items.push(item);
        normalized.push(item.normalized);
        itemOf.set(item.normalized.id, item);
      }
      yield;
    }
    // Messages gone, or moved to the trash, are let go.
    if (byKey.size > items.length) {
      const listed = new Map(items.map((i) => [i.storeKey, i]));
      this.#byKey.set(accountId, listed);
      const kept = this.#kept.get(accountId);
      if (kept) for (const key of kept.keys()) if (!listed.has(key)) kept.delete(key);
    }
    const rebuilt: RebuiltAccount = {
      account: accountId,
      items,
      normalized,
      storeKeyOf: { get: (id) => itemOf.get(id)?.storeKey },
      itemOf,
      normalizedById: { get: (id) => itemOf.get(id)?.normalized },
    };
    this.#rebuilt.set(accountId, { stamp, rebuilt });
    return rebuilt;
  }

  /**
   * Reads again the messages this connection changed since the last look at
   * the journal, for the accounts already read. A write by another connection
   * cannot be told apart: then every account is read afresh.
   */
  *#consumeChanges(): Steps<RebuiltMessage[]> {
    const read: RebuiltMessage[] = [];
    const mark = this.#watch.changesMark();
    if (mark.version !== this.#version) {
      for (const byKey of this.#byKey.values()) byKey.clear();
      this.#version = mark.version;
      this.#seq = Math.max(this.#seq, mark.seq);
      yield* this.#forgetChanges(this.#seq);
      return read;
    }
    // Nothing read yet: the first build reads every message anyway.
    const changed = this.#byKey.size > 0 ? [...this.#watch.changedSince(this.#seq)] : [];
    for (let at = 0; at < changed.length; at += SLICE) {
      const slice = changed.slice(at, at + SLICE);
      const found = this.#repo.messages.messagesByKeys(slice);
      const byAccount = new Map<string, string[]>();
      for (const key of slice) {
        const message = found.get(key);
        if (!message) {
          for (const byKey of this.#byKey.values()) byKey.delete(key);
          continue;
        }
        if (!this.#byKey.has(message.accountId)) continue;
        const list = byAccount.get(message.accountId) ?? [];
        list.push(key);
        byAccount.set(message.accountId, list);
      }
      for (const [accountId, keys] of byAccount) {
        const byKey = this.#byKey.get(accountId);
        if (!byKey) continue;
        for (const item of this.#read(accountId, keys, found)) {
          byKey.set(item.storeKey, item);
          read.push(item);
        }
      }
      if (at + SLICE < changed.length) yield;
    }
    if (mark.seq > this.#seq) {
      this.#seq = mark.seq;
      yield* this.#forgetChanges(mark.seq);
    }
    return read;
  }

  /** Lets the journal of changed messages go up to `seq`, by pages. */
  *#forgetChanges(seq: number): Steps<void> {
    while (this.#watch.forgetChanges(seq, KEY_PAGE)) yield;
  }

  /**
   * Each page of the account's messages, every folder but the trash, in the
   * listing's order, handed to `use`; the thread is given back between pages.
   */
  *#eachPage<Page extends { readonly end?: MessageKeyPageEnd }>(
    accountId: string,
    read: (folderId: string, from?: MessageKeyPageEnd) => Page,
    use: (page: Page) => Steps<void>,
  ): Steps<void> {
    for (const folder of this.#repo.folders.folders(accountId)) {
      if (folder.role === 'trash') continue;
      let page = read(folder.id);
      for (;;) {
        yield* use(page);
        if (!page.end) break;
        yield;
        page = read(folder.id, page.end);
      }
    }
  }

  /** The store keys of the account's messages, every folder but the trash, in the listing's order. */
  *#keys(accountId: string): Steps<string[]> {
    const keys: string[] = [];
    const messages = this.#repo.messages;
    yield* this.#eachPage(
      accountId,
      (folderId, from) => messages.messageKeyPage(folderId, KEY_PAGE, from),
      function* (page) {
        for (const key of page.keys) keys.push(key);
      },
    );
    return keys;
  }

  /**
   * As `#keys`, reading and normalising every message listed on the way into
   * `byKey`, when none is read yet: the listing reads each row anyway, and
   * reading them again by key would cost as much once more.
   */
  *#readAll(accountId: string, byKey: Map<string, RebuiltMessage>): Steps<string[]> {
    const keys: string[] = [];
    const messages = this.#repo.messages;
    let kept = this.#kept.get(accountId);
    if (!kept) this.#kept.set(accountId, (kept = new Map()));
    const keptHere = kept;
    yield* this.#eachPage(
      accountId,
      (folderId, from) => messages.messageContentPage(folderId, KEY_PAGE, from),
      function* ({ messages: listed }) {
        for (const m of listed) keys.push(m.id);
        const attachments = messages.attachmentsByMessageIds(listed.map((m) => m.id));
        for (let at = 0; at < listed.length; at += SLICE) {
          const slice = listed.slice(at, at + SLICE);
          for (const item of rebuildMessagesKeeping(slice, attachments, keptHere))
            byKey.set(item.storeKey, item);
          if (at + SLICE < listed.length) yield;
        }
      },
    );
    return keys;
  }

  /** Reads and normalises these messages, a normalised form kept while its raw form is the same. */
  #read(
    accountId: string,
    keys: readonly string[],
    found = this.#repo.messages.messagesByKeys(keys),
  ): RebuiltMessage[] {
    const stored = keys.map((k) => found.get(k)).filter((m) => m !== undefined);
    const attachments = this.#repo.messages.attachmentsByMessageIds(stored.map((m) => m.id));
    let kept = this.#kept.get(accountId);
    if (!kept) this.#kept.set(accountId, (kept = new Map()));
    return rebuildMessagesKeeping(stored, attachments, kept);
  }

  /** Runs steps to their end, leaving the event loop between each. */
  async #sliced<T>(steps: Steps<T>): Promise<T> {
    for (;;) {
      const step = steps.next();
      if (step.done) return step.value;
      await this.#pause();
    }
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
  *#guarded(
    group: Group,
    rebuilt: RebuiltAccount,
    options: BuildDigestOptions,
  ): Steps<Digest | undefined> {
    const built = this.#build(group, options);
    const digest = isSteps(built) ? yield* built : built;
    const violations = verifyDigest(digest, rebuilt.normalizedById);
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

  *#groups(
    accountId: string,
    rebuilt: RebuiltAccount,
    by: GroupKind,
  ): Steps<{ groups: { group: Group; noMerge: boolean }[]; unattached: Set<string> }> {
    if (by !== 'entity') {
      const groups = yield* groupInSteps(by, rebuilt.normalized, KEY_PAGE);
      return { groups: groups.map((group) => ({ group, noMerge: true })), unattached: new Set() };
    }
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
      const digest = runSteps(
        this.#guarded(group, rebuilt, {
          maxPoints: q.maxPoints,
          domains: q.domains,
          ...(noMerge ? { dedupe: false } : {}),
        }),
      );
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

  /** What decorations rest on besides the messages of their entry. */
  #besidesMessages(accountId: string): string {
    const hour = this.#policy.summariesWanted(accountId)
      ? Math.floor(this.#now().getTime() / 3_600_000)
      : '';
    return `${this.#watch.besidesMessagesStamp()}|${this.#summaries.lastFailure(accountId) ?? ''}|${hour}`;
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
    const { items, excluded } = runSteps(this.#computeSteps(accountId, query));
    // The stamp is taken after computing: the review reads, it never writes,
    // except where summaries out of date are dropped, which the result already leaves out.
    this.#reviewCache.set(key, { stamp: this.#stamp(accountId), items, excluded, query });
    onExcluded?.(excluded);
    return [...items];
  }

  /**
   * As `review`, built in slices that leave the event loop between them:
   * other requests are answered meanwhile.
   */
  async reviewSoon(
    accountId: string,
    query: DigestQuery = {},
    onExcluded?: (count: number) => void,
  ): Promise<ReviewEntry[]> {
    const key = `${accountId}\n${JSON.stringify(query)}`;
    const stamp = this.#stamp(accountId);
    const cached = this.#reviewCache.get(key);
    if (cached && cached.stamp === stamp) {
      onExcluded?.(cached.excluded);
      return [...cached.items];
    }
    const { items, excluded } = await this.#sliced(
      this.#computeSteps(accountId, query, this.#stamp(accountId, true)),
    );
    // Written meanwhile, by another request or by dropping summaries out of
    // date: kept under the stamp it started from, so that the next review looks again.
    this.#reviewCache.set(key, { stamp, items, excluded, query });
    onExcluded?.(excluded);
    return [...items];
  }

  /** The digests of an account for one query, rebuilt only when what they rest on changed. */
  *#digestedSteps(accountId: string, q: Required<DigestQuery>): Steps<DigestedAccount> {
    const key = `${accountId}\n${JSON.stringify(q)}`;
    const known = this.#digested.get(key);
    if (known && known.stamp === this.#stamp(accountId, true)) return known;
    const rebuilt = yield* this.#rebuildSteps(accountId);
    const { groups, unattached } = yield* this.#groups(accountId, rebuilt, q.by);
    yield* warmPatterns(rebuilt.normalized);
    yield;
    // New mail changes a few groups: the others keep their digest, already guarded.
    const before = this.#groupDigests.get(key) ?? new Map<string, KeptDigest>();
    const now = new Map<string, KeptDigest>();
    const digests: Digest[] = [];
    let excluded = 0;
    let work = 0;
    for (const { group, noMerge } of groups) {
      const id = `${noMerge}\n${group.kind}\n${group.key}`;
      const kept = before.get(id);
      let digest: Digest | undefined;
      if (kept && kept.noMerge === noMerge && sameGroup(kept.group, group)) digest = kept.digest;
      else {
        digest = yield* this.#guarded(group, rebuilt, {
          maxPoints: q.maxPoints,
          domains: q.domains,
          ...(noMerge ? { dedupe: false } : {}),
        });
        work += group.messages.length;
      }
      now.set(id, { group, noMerge, digest });
      if (digest) digests.push(digest);
      else excluded++;
      // Small groups are digested several to a step, as a large one is in steps of its own.
      if (work >= DIGEST_STEP) {
        work = 0;
        yield;
      }
    }
    this.#groupDigests.set(key, now);
    work = 0;
    const rules = JSON.stringify([this.#kinds.rules(accountId), q.domains]);
    for (let at = 0; at < rebuilt.items.length; at += SLICE) {
      const slice = rebuilt.items.slice(at, at + SLICE);
      work += this.#classifyFresh(accountId, slice, q.domains, rules);
      if (work >= SLICE) {
        work = 0;
        yield;
      }
    }
    const kindsByMessage = yield* this.#kindsOf(accountId, rebuilt, q.domains);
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
  *#kindsOf(
    accountId: string,
    rebuilt: RebuiltAccount,
    domains: readonly string[],
  ): Steps<Map<string, MessageKind>> {
    const kindsByMessage = new Map<string, MessageKind>();
    for (let at = 0; at < rebuilt.items.length; at += KEY_PAGE) {
      const page = rebuilt.items.slice(at, at + KEY_PAGE);
      this.#classifyFresh(accountId, page, domains);
      for (const item of page) {
        const kind = this.#kindOf.get(item.normalized)?.kind;
        if (kind && kind !== 'inconnu') kindsByMessage.set(item.normalized.id, kind);
      }
      yield;
    }
    return kindsByMessage;
  }

  /** What `#kindOf` holds for a rules and a kind, one object each: the messages share them. */
  #kindMark(rules: string, kind: MessageKind | undefined): { rules: string; kind?: MessageKind } {
    if (this.#marks.rules !== rules) this.#marks = { rules, byKind: new Map() };
    let mark = this.#marks.byKind.get(kind);
    if (!mark)
      this.#marks.byKind.set(kind, (mark = { rules, ...(kind !== undefined ? { kind } : {}) }));
    return mark;
  }

  /** Classifies those not yet classified under the current rules; says how many it classified. */
  #classifyFresh(
    accountId: string,
    items: readonly RebuiltMessage[],
    domains: readonly string[],
    rules = JSON.stringify([this.#kinds.rules(accountId), domains]),
  ): number {
    const fresh = items.filter((i) => this.#kindOf.get(i.normalized)?.rules !== rules);
    if (fresh.length === 0) return 0;
    const classified = this.#kinds.classifyBatch(
      accountId,
      // What classifying reads, by store key: no copy of every field of each message.
      fresh.map(({ storeKey, normalized: n }) => ({
        id: storeKey,
        from: n.from,
        subject: n.subject,
        text: n.text,
        language: n.language,
      })),
      { domains },
      (m) => m.id,
    );
    for (const item of fresh) {
      const kind = classified.get(item.storeKey)?.kind;
      this.#kindOf.set(item.normalized, this.#kindMark(rules, kind));
    }
    return fresh.length;
  }

  /**
   * The review's entries. `started`, given when built in slices, is the stamp
   * the digests rest on at the start: anything written meanwhile is looked at
   * by the next review. Built at once, the stamp is taken at the end.
   */
  *#computeSteps(
    accountId: string,
    query: DigestQuery,
    started?: string,
  ): Steps<{ items: ReviewEntry[]; excluded: number }> {
    const q = this.query(accountId, query);
    const digested = yield* this.#digestedSteps(accountId, q);
    const besides = this.#besidesMessages(accountId);
    const items: ReviewEntry[] = [];
    let work = 0;
    const reviewed = yield* buildReviewInSteps(
      digested.digests,
      this.#reviews.acknowledgements(accountId),
      { unresolvedKeys: digested.unresolvedKeys, kindsByMessage: digested.kindsByMessage },
    );
    for (const item of reviewed) {
      let extra = digested.decorations.get(item.digest.key);
      if (!extra) {
        // A digest kept from before, with nothing else it rests on written since, keeps its decorations.
        const kept = this.#decorated.get(item.digest);
        if (kept && kept.stamp === besides) extra = kept.decorations;
        else {
          extra = this.#decorations(accountId, item.digest, digested.rebuilt);
          this.#decorated.set(item.digest, { stamp: besides, decorations: extra });
          work += item.digest.sources.length;
        }
        digested.decorations.set(item.digest.key, extra);
      }
      const withAttention = extra.summary
        ? withSummaryAttention(item, extra.summary, q.domains)
        : item;
      items.push({ ...withAttention, ...extra } as ReviewEntry);
      if (work >= SLICE) {
        work = 0;
        yield;
      }
    }
    // Taken last: dropping summaries out of date is a write the digests already account for.
    digested.stamp = started ?? this.#stamp(accountId, true);
    return { items: items.sort(byAttention), excluded: digested.excluded };
  }

  /** Recomputes every cached query of the account that is out of date, so the screen's next request is served at once. */
  warmReviews(accountId: string): number {
    let n = 0;
    for (const [key, entry] of [...this.#reviewCache]) {
      if (!key.startsWith(`${accountId}\n`)) continue;
      if (entry.stamp === this.#stamp(accountId)) continue;
      const { items, excluded } = runSteps(this.#computeSteps(accountId, entry.query));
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

  /** As `warmReviews`, each review built in slices. */
  async warmReviewsSoon(accountId: string): Promise<number> {
    let n = 0;
    for (const [key, entry] of [...this.#reviewCache]) {
      if (!key.startsWith(`${accountId}\n`)) continue;
      if (entry.stamp === this.#stamp(accountId)) continue;
      await this.reviewSoon(accountId, entry.query);
      n++;
    }
    return n;
  }

  #decorations(accountId: string, digest: Digest, rebuilt: RebuiltAccount): Decorations {
    // Newest first, each date read once rather than at each comparison.
    const sources = digest.sources
      .map((source) => ({ source, time: Date.parse(source.date) }))
      .sort((a, b) => b.time - a.time)
      .map((s) => s.source);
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
    const items = sources.map((s) => byId.get(s.messageId)).filter((i) => i !== undefined);
    const summary = this.#summaries.pointsOf(items, patients, rebuilt.normalizedById);
    if (summary.length > 0) out.summary = summary;
    const pending = this.#summaries.pendingOf(accountId, items);
    if (pending) out.summaryPending = pending;
    return out;
  }
}
