/**
 * Everything the PRAVELON agent knows how to do, whatever asks for it: one
 * instance per process, on the open store. It rebuilds messages for the
 * engine, serves grounded digests and the review, keeps written summaries,
 * and applies the outside-service policy before any AI engine is called.
 */

import {
  MESSAGE_KINDS,
  buildDigest,
  buildReview,
  byAttention,
  computeReviewNotification,
  evaluateEgress,
  groundSummary,
  groupBySender,
  groupEntities,
  groupMessages,
  normalizeEmailAddress,
  parseSummaryResponse,
  patientMention,
  summaryLines,
  validKindSuggestion,
  verifyDigest,
  withSummaryAttention,
  SUMMARY_PROMPT_VERSION,
  assistDigest,
  condenseAcrossMessages,
  suggestEntityLinks,
  type Assistance,
  type BuildDigestOptions,
  type Classification,
  type Digest,
  type DigestPoint,
  type Disposition,
  type Group,
  type GroupKind,
  type MessageKind,
  type NormalizedMessage,
  type PatientMention,
  type ReviewItem,
  type ReviewSnapshot,
} from '@voldrane/pravelon-core';
import {
  EntityLinks,
  Kinds,
  Outbox,
  Reviews,
  Settings,
  type Account,
  type EffectiveSettings,
  type Folder,
  type ListOptions,
  type StoredAttachment,
  type StoredMessage,
  type Store,
} from '@voldrane/pravelon-store';
import {
  restingFentrum,
  restingQuarnel,
  type FentrumCoupling,
  type QuarnelCoupling,
} from './couplings.ts';
import type { ChatAction, ChatReply, ChatTurn, HestramoEngines } from './engines.ts';
import {
  RELEVE_AU_REPOS,
  releveAccountState,
  releveView,
  type ReleveAccountState,
  type ReleveStatus,
  type ReleveView,
} from './releve.ts';
import { ClinicalValidation, type SegurConfig } from './clinical-validation.ts';
import {
  rebuildMessages,
  rebuildMessagesKeeping,
  type KeptMessage,
  type RebuiltMessage,
} from './rebuild.ts';
import { Repository } from './repository.ts';
import { ReviewWatch } from './review-watch.ts';
import {
  SUMMARY_BATCH,
  SUMMARY_FALLBACK_MAX,
  SUMMARY_HEALTH_MIN,
  SUMMARY_PARK_AFTER,
  SUMMARY_PAUSE_MIN_MS,
  SUMMARY_WINDOW_DAYS,
  TRANSIENT_CAUSES,
  mergeSummaryPoints,
  nextPause,
  sourceFingerprint,
  summaryAttempt,
  summaryFailureCause,
  type SummaryAttempt,
  type SummaryPoint,
} from './summaries.ts';

/** Re-reads the unread attachments of one message: texts by file name. */
export type RereadPort = (
  message: StoredMessage,
  wanted: readonly string[],
) => Promise<
  ReadonlyMap<string, { readonly text: string; readonly source: 'native' | 'ocr' }> | undefined
>;

export type DigestBuilder = (group: Group, options: BuildDigestOptions) => Digest;

export interface AgentOptions {
  /** Absent: everything stays extractive. */
  readonly hestramo?: HestramoEngines;
  /** The clinical chain's wiring; absent, every report waits in the queue. */
  readonly segur?: SegurConfig;
  readonly fentrum?: FentrumCoupling;
  readonly quarnel?: QuarnelCoupling;
  /** Replaceable so that the grounding guard can be shown to run on the real path. */
  readonly digestBuilder?: DigestBuilder;
  readonly rereadAttachments?: RereadPort;
  /** Where journal lines go (standard error by default); never content. */
  readonly journal?: (line: string) => void;
  readonly now?: () => Date;
}

export interface DigestQuery {
  readonly by?: GroupKind;
  readonly domains?: readonly string[];
  readonly maxPoints?: number;
}

export interface SummaryPending {
  readonly cause: string | null;
}

export interface DigestView {
  readonly digest: Digest;
  readonly violations: readonly never[];
  readonly summary?: readonly SummaryPoint[];
  readonly patients?: Readonly<Record<string, PatientMention>>;
  readonly summaryPending?: SummaryPending;
}

export type ReviewEntry = ReviewItem & {
  readonly summary?: readonly SummaryPoint[];
  readonly patients?: Readonly<Record<string, PatientMention>>;
  readonly summaryPending?: SummaryPending;
};

export interface UnresolvedView {
  readonly messageId: string;
  readonly subject?: string;
  readonly date: string;
  readonly reasonCode: 'ambiguous' | 'none';
  readonly candidates?: readonly string[];
}

export interface SummaryHealth {
  readonly day: string;
  readonly messages: number;
  readonly summarized: number;
  readonly fallback: number;
  readonly problem: 'fallback-high' | null;
}

export interface SummaryPassResult {
  readonly summarized: number;
  readonly kept: number;
  readonly rejected: number;
  readonly invalid: number;
  readonly failed: number;
  readonly causes: Record<string, number>;
  readonly attempts: readonly SummaryAttempt[];
  readonly parked: Record<string, number>;
}

export interface SetupProblem {
  readonly code: 'misconfigured';
  readonly detail: string;
}

interface RebuiltAccount {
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

interface CachedReview {
  readonly stamp: string;
  readonly items: readonly ReviewEntry[];
  readonly excluded: number;
  readonly query: DigestQuery;
}

const EMPTY_PASS: SummaryPassResult = {
  summarized: 0,
  kept: 0,
  rejected: 0,
  invalid: 0,
  failed: 0,
  causes: {},
  attempts: [],
  parked: {},
};

const DAY_MS = 86_400_000;

export class AgentService {
  readonly store: Store;
  readonly repo: Repository;
  readonly drafts: Outbox;
  readonly kinds: Kinds;
  readonly reviews: Reviews;
  readonly settings: Settings;
  readonly entityLinks: EntityLinks;
  readonly clinical: ClinicalValidation;
  readonly fentrum: FentrumCoupling;
  readonly quarnel: QuarnelCoupling;
  readonly engines: HestramoEngines;

  readonly #build: DigestBuilder;
  readonly #reread: RereadPort | undefined;
  readonly #journal: (line: string) => void;
  readonly #now: () => Date;
  readonly #releves = new Map<string, ReleveStatus>();
  #setupProblem: SetupProblem | null = null;
  readonly #snapshots = new Map<string, ReviewSnapshot>();
  readonly #reviewCache = new Map<string, CachedReview>();
  readonly #digested = new Map<string, DigestedAccount>();
  readonly #rebuilt = new Map<string, { stamp: string; rebuilt: RebuiltAccount }>();
  /** Per account, each message's last normalised form, reused while its raw form is the same. */
  readonly #kept = new Map<string, ReadonlyMap<string, KeptMessage>>();
  /** Per account and query, each group's last digest, reused while the group holds the very same messages. */
  readonly #groupDigests = new Map<string, Map<string, KeptDigest>>();
  /** Each message's last kind, reused while the account's rules and the domains are the same. */
  readonly #kinds = new WeakMap<
    NormalizedMessage,
    { readonly rules: string; readonly kind?: MessageKind }
  >();
  readonly #watch: ReviewWatch;
  readonly #summaryRunning = new Set<string>();
  readonly #lastFailure = new Map<string, string>();
  readonly #failures = new Map<string, { cause: string; source: string; count: number }>();
  readonly #parked = new Map<string, string>();
  #pause = { until: 0, length: 0 };
  readonly #rereads = new Map<string, Promise<void>>();

  constructor(store: Store, options: AgentOptions = {}) {
    this.store = store;
    this.repo = new Repository(store);
    this.drafts = new Outbox(store);
    this.kinds = new Kinds(store);
    this.reviews = new Reviews(store);
    this.settings = new Settings(store);
    this.entityLinks = new EntityLinks(store);
    this.clinical = new ClinicalValidation(store, options.segur);
    this.fentrum = options.fentrum ?? restingFentrum;
    this.quarnel = options.quarnel ?? restingQuarnel;
    this.engines = options.hestramo ?? {};
    this.#build = options.digestBuilder ?? buildDigest;
    this.#reread = options.rereadAttachments;
    this.#journal = options.journal ?? ((line) => process.stderr.write(`${line}\n`));
    this.#now = options.now ?? (() => new Date());
    this.#watch = new ReviewWatch(store);
  }

  // Reading

  accounts(ownerId?: string): Account[] {
    return this.repo.accounts.accounts(ownerId);
  }

  account(accountId: string): Account | undefined {
    return this.repo.accounts.accounts().find((a) => a.id === accountId);
  }

  folders(accountId: string): (Folder & { unread: number })[] {
    const unread = this.repo.folders.unreadCountsByAccount(accountId);
    return this.repo.folders
      .folders(accountId)
      .map((f) => ({ ...f, unread: unread.get(f.id) ?? 0 }));
  }

  messages(folderId: string, options: ListOptions = {}) {
    return this.repo.messages.listMessages(folderId, options);
  }

  /** By store key, or with an account by its Message-ID within that account only. */
  message(
    id: string,
    accountId?: string,
  ): (StoredMessage & { attachments: StoredAttachment[] }) | null {
    const found =
      accountId === undefined
        ? this.repo.messages.message(id)
        : this.repo.messages.messageByLogicalId(accountId, id);
    if (!found || (accountId !== undefined && found.accountId !== accountId)) return null;
    return { ...found, attachments: this.repo.messages.attachments(found.id) };
  }

  /** Opening never fails because of a re-read: an attachment simply stays unread. */
  async openMessage(id: string, accountId?: string) {
    const first = this.message(id, accountId);
    if (!first || !this.#reread) return first;
    const unread = first.attachments.filter((a) => a.text === undefined);
    if (unread.length === 0) return first;
    let running = this.#rereads.get(first.id);
    if (!running) {
      const port = this.#reread;
      running = (async () => {
        try {
          const texts = await port(
            first,
            unread.map((a) => a.filename),
          );
          for (const a of unread) {
            const read = texts?.get(a.filename);
            if (read && read.text.trim() !== '')
              this.repo.messages.setAttachmentText(a.id, read.text, read.source);
          }
        } catch {
          // The attachment stays unread.
        }
      })().finally(() => this.#rereads.delete(first.id));
      this.#rereads.set(first.id, running);
    }
    await running;
    return this.message(first.id);
  }

  // Rebuilding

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

  #rebuild(accountId: string): RebuiltAccount {
    let stored: StoredMessage[] = [];
    for (const folder of this.repo.folders.folders(accountId)) {
      if (folder.role === 'trash') continue;
      // Concatenated, not spread into push: a folder can hold more messages than a call takes arguments.
      stored = stored.concat(
        this.repo.messages.listFullMessages(folder.id, { limit: Number.MAX_SAFE_INTEGER }),
      );
    }
    const attachments = this.repo.messages.attachmentsByMessageIds(stored.map((m) => m.id));
    const { items, kept } = rebuildMessagesKeeping(
      stored,
      attachments,
      this.#kept.get(accountId) ?? new Map(),
    );
    this.#kept.set(accountId, kept);
    return {
      account: accountId,
      items,
      normalized: items.map((i) => i.normalized),
      storeKeyOf: new Map(items.map((i) => [i.normalized.id, i.storeKey])),
      itemOf: new Map(items.map((i) => [i.normalized.id, i])),
    };
  }

  #query(accountId: string, query: DigestQuery): Required<DigestQuery> {
    const effective = this.settings.effective(accountId);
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
    const grouping = groupEntities(rebuilt.normalized, this.entityLinks.overridesFor(accountId));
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

  thread(threadId: string, ownerId?: string): StoredMessage[] {
    const owned = this.accounts(ownerId).map((a) => a.id);
    const accountId = this.repo.threads.threadAccount(threadId, owned);
    return accountId === undefined ? [] : this.repo.threads.threadMessages(accountId, threadId);
  }

  threads(accountId: string, options: ListOptions = {}) {
    return this.repo.threads.threads(accountId, options);
  }

  search(accountId: string, query: string, limit = 30) {
    return this.repo.search.search(accountId, query, limit);
  }

  documents(accountId: string, options: ListOptions = {}) {
    return this.repo.search.documents(accountId, options);
  }

  searchDocuments(accountId: string, query: string, limit = 30) {
    return this.repo.search.searchDocuments(accountId, query, limit);
  }

  setFlags(messageId: string, patch: Parameters<Repository['messages']['setFlags']>[1]): void {
    this.repo.messages.setFlags(messageId, patch);
  }

  purgeSender(accountId: string, address: string): number {
    return this.repo.erasure.purgeSender(accountId, address);
  }

  purgeSenderMessages(accountId: string, address: string, ids: readonly string[]): number {
    return this.repo.erasure.purgeSenderMessages(accountId, address, ids);
  }

  accountOfThread(threadId: string, ownerId?: string): string | undefined {
    return this.repo.threads.threadAccount(
      threadId,
      this.accounts(ownerId).map((a) => a.id),
    );
  }

  // Drafts: they serve the sending routes; nothing in the agent sends.

  createDraft(input: Parameters<Outbox['createDraft']>[0]) {
    return this.drafts.createDraft(input);
  }

  reply(id: string, options: { all?: boolean } = {}) {
    const message = this.repo.messages.message(id);
    const account = message ? this.account(message.accountId) : undefined;
    if (!message || !account) return null;
    return this.drafts.createDraft(
      this.drafts.replyTo(message, { ...options, self: account.address }),
    );
  }

  updateDraft(id: string, patch: Parameters<Outbox['updateDraft']>[1]) {
    return this.drafts.updateDraft(id, patch);
  }

  queueDraft(id: string) {
    return this.drafts.queue(id);
  }

  discardDraft(id: string): boolean {
    return this.drafts.discard(id);
  }

  draftsOf(accountId: string) {
    return this.drafts.list(accountId);
  }

  accountOfDraft(id: string): string | undefined {
    return this.drafts.draft(id)?.accountId;
  }

  // Digests and review

  digests(accountId: string, query: DigestQuery = {}): DigestView[] {
    const q = this.#query(accountId, query);
    const rebuilt = this.rebuildAccount(accountId);
    const groups =
      q.by === 'entity'
        ? groupEntities(rebuilt.normalized, this.entityLinks.overridesFor(accountId)).groups.map(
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
    const hour = this.#summariesWanted(accountId)
      ? Math.floor(this.#now().getTime() / 3_600_000)
      : '';
    return `${writes}|${this.#lastFailure.get(accountId) ?? ''}|${hour}`;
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
    const rules = JSON.stringify([this.kinds.rules(accountId), domains]);
    const fresh = rebuilt.items.filter((i) => this.#kinds.get(i.normalized)?.rules !== rules);
    const classified = this.kinds.classifyBatch(
      accountId,
      fresh.map((i) => ({ ...i.normalized, id: i.storeKey })),
      { domains },
      (m) => m.id,
    );
    for (const item of fresh) {
      const kind = classified.get(item.storeKey)?.kind;
      this.#kinds.set(item.normalized, { rules, ...(kind !== undefined ? { kind } : {}) });
    }
    const kindsByMessage = new Map<string, MessageKind>();
    for (const item of rebuilt.items) {
      const kind = this.#kinds.get(item.normalized)?.kind;
      if (kind && kind !== 'inconnu') kindsByMessage.set(item.normalized.id, kind);
    }
    return kindsByMessage;
  }

  #computeReview(
    accountId: string,
    query: DigestQuery,
  ): { items: ReviewEntry[]; excluded: number } {
    const q = this.#query(accountId, query);
    const digested = this.#digestedFor(accountId, q);
    const items = buildReview(digested.digests, this.reviews.acknowledgements(accountId), {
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

  reviewNotifications(accountId: string, query: DigestQuery = {}) {
    const items = this.review(accountId, query);
    const result = computeReviewNotification(this.#snapshots.get(accountId), items);
    this.#snapshots.set(accountId, result.snapshot);
    return result.summary ?? { newEntries: 0, toVerify: 0 };
  }

  acknowledge(accountId: string, key: string, disposition: Disposition, query: DigestQuery = {}) {
    const entry = this.review(accountId, query).find((i) => i.digest.key === key);
    if (!entry) return null;
    const acknowledgement = this.reviews.acknowledge(accountId, entry.digest, disposition);
    if (disposition !== 'deleted') {
      const by = this.#query(accountId, query).by;
      const rebuiltKeys = this.#storeKeysOf(accountId, entry.digest);
      const fileKey =
        by === 'entity' && !entry.attention.reasons.some((r) => r.code === 'unresolved')
          ? entry.digest.key
          : undefined;
      void this.fentrum.depositMessages(accountId, rebuiltKeys, fileKey).catch(() => undefined);
    }
    return acknowledgement;
  }

  #storeKeysOf(accountId: string, digest: Digest): string[] {
    const ids = [...new Set(digest.sources.map((s) => s.messageId))];
    const found = this.repo.messages.messagesByLogicalIds(accountId, ids);
    return ids.map((id) => found.get(id)?.id).filter((k): k is string => k !== undefined);
  }

  reopen(accountId: string, key: string): boolean {
    return this.reviews.reopen(accountId, key);
  }

  lastVisit(accountId: string): string | undefined {
    return this.reviews.lastVisit(accountId);
  }

  markVisit(accountId: string): void {
    this.reviews.markVisit(accountId, this.#now().toISOString());
  }

  unresolved(accountId: string): UnresolvedView[] {
    const rebuilt = this.rebuildAccount(accountId);
    const grouping = groupEntities(rebuilt.normalized, this.entityLinks.overridesFor(accountId));
    return grouping.unresolved.map((u) => {
      const ambiguous = u.resolution.status === 'ambiguous';
      const candidates =
        u.resolution.status === 'ambiguous'
          ? (
              u.resolution as {
                candidates?: readonly { entity?: { label: string }; label?: string }[];
              }
            ).candidates
              ?.map((c) => c.entity?.label ?? c.label ?? '')
              .filter((l) => l !== '')
          : undefined;
      return {
        messageId: rebuilt.storeKeyOf.get(u.message.id) ?? u.message.id,
        ...(u.message.subject !== undefined ? { subject: u.message.subject } : {}),
        date: u.message.date,
        reasonCode: ambiguous ? 'ambiguous' : 'none',
        ...(ambiguous && candidates ? { candidates } : {}),
      };
    });
  }

  // The outside-service policy

  /** A consent posed by the user, never the store's default. */
  #consentPosed(accountId: string): boolean {
    const rows = this.settings.all(accountId).filter((r) => r.key === 'summaryConsent');
    const own =
      rows.find((r) => r.accountId === accountId) ?? rows.find((r) => r.accountId === undefined);
    return own?.value === 'true';
  }

  #allowed(
    accountId: string,
    engine: Assistance | undefined,
    consents: readonly string[] = [],
  ): boolean {
    if (!engine) return false;
    const status = this.settings.effective(accountId).clientStatus;
    return evaluateEgress(
      status,
      { id: engine.engine, location: engine.location, operator: engine.operator, purpose: 'llm' },
      consents,
    ).allowed;
  }

  /** Mail content goes to a remote vendor engine only on a posed consent. */
  #contentMayLeave(accountId: string, engine: Assistance | undefined): boolean {
    if (!engine) return false;
    if (
      engine.location === 'remote' &&
      engine.operator !== 'user' &&
      !this.#consentPosed(accountId)
    )
      return false;
    return this.#allowed(accountId, engine, this.#consentPosed(accountId) ? [engine.engine] : []);
  }

  // Assistance

  async digestAssisted(accountId: string, key: string, query: DigestQuery = {}) {
    const entry = this.review(accountId, query).find((i) => i.digest.key === key);
    if (!entry) return null;
    const engine = this.engines.rank;
    if (!engine || !this.#allowed(accountId, engine))
      return { digest: entry.digest, violations: [] };
    try {
      const rebuilt = this.rebuildAccount(accountId);
      return {
        digest: await assistDigest(entry.digest, rebuilt.normalized, engine),
        violations: [],
      };
    } catch {
      return { digest: entry.digest, violations: [] };
    }
  }

  async condenseAssisted(
    accountId: string,
    key: string,
    indexes: readonly number[],
    query: DigestQuery = {},
  ) {
    const entry = this.review(accountId, query).find((i) => i.digest.key === key);
    if (!entry) return null;
    const engine = this.engines.condense;
    if (!engine || !this.#allowed(accountId, engine))
      return { digest: entry.digest, violations: [] };
    try {
      const rebuilt = this.rebuildAccount(accountId);
      const digest = await condenseAcrossMessages(
        entry.digest,
        indexes,
        rebuilt.normalized,
        engine,
      );
      return { digest, violations: [] };
    } catch {
      return { digest: entry.digest, violations: [] };
    }
  }

  /** Mail content in the turns: a remote vendor engine needs a posed consent. */
  async assistantChat(
    accountId: string,
    turns: readonly ChatTurn[],
    actions: readonly ChatAction[] = [],
  ): Promise<ChatReply | null> {
    const engine = this.engines.assistantChat;
    if (!engine || !this.#contentMayLeave(accountId, engine)) return null;
    try {
      const reply = await engine.chat(turns, actions);
      const offered = new Set(actions.map((a) => a.id));
      return reply.command !== undefined && !offered.has(reply.command)
        ? { text: reply.text }
        : reply;
    } catch {
      return null;
    }
  }

  async entityLinkSuggestions(accountId: string) {
    const engine = this.engines.entityLinks;
    if (!engine || !this.#allowed(accountId, engine)) return [];
    try {
      const rebuilt = this.rebuildAccount(accountId);
      return await suggestEntityLinks(
        groupEntities(rebuilt.normalized, this.entityLinks.overridesFor(accountId)),
        engine,
      );
    } catch {
      return [];
    }
  }

  async translateAssisted(accountId: string, text: string, target: string): Promise<string | null> {
    const engine = this.engines.translate;
    if (!engine || !this.#contentMayLeave(accountId, engine)) return null;
    try {
      return await engine.translate(text, target);
    } catch {
      return null;
    }
  }

  confirmEntityLink(accountId: string, messageId: string, key: string, label: string) {
    const message =
      this.repo.messages.message(messageId) ??
      this.repo.messages.messageByLogicalId(accountId, messageId);
    if (!message || message.accountId !== accountId)
      throw new Error(`message hors compte : ${messageId}`);
    return this.entityLinks.confirm(accountId, message.messageId ?? message.id, key, label);
  }

  entityLinkList(accountId: string) {
    return this.entityLinks.list(accountId);
  }

  forgetEntityLink(id: string): boolean {
    return this.entityLinks.forget(id);
  }

  // Kinds

  #classifiable(message: StoredMessage) {
    const attachments = this.repo.messages.attachments(message.id);
    const [rebuilt] = rebuildMessages([message], new Map([[message.id, attachments]]));
    return { ...rebuilt!.normalized, id: message.id };
  }

  classify(id: string, domains?: readonly string[]): Classification | null {
    const message = this.repo.messages.message(id);
    if (!message) return null;
    const chosen = domains ?? this.settings.effective(message.accountId).domains;
    return this.kinds.classify(
      message.accountId,
      this.#classifiable(message),
      { domains: chosen },
      message.id,
    );
  }

  async suggestKind(id: string): Promise<MessageKind | null> {
    const engine = this.engines.kindSuggest;
    const message = this.repo.messages.message(id);
    if (!engine || !message || !this.#contentMayLeave(message.accountId, engine)) return null;
    const current = this.classify(id);
    if (!current || current.kind !== 'inconnu' || current.basis !== 'vocabulary') return null;
    const normalized = this.#classifiable(message);
    const kinds = [...MESSAGE_KINDS];
    try {
      const answer = await engine.suggestKind({
        subject: message.subject ?? '',
        excerpt: normalized.text.slice(0, 600),
        kinds,
      });
      return validKindSuggestion(answer, kinds) ? answer : null;
    } catch {
      return null;
    }
  }

  applyKindSuggestion(
    id: string,
    kind: MessageKind,
    options: { confirmed: boolean; author: string },
  ) {
    const message = this.repo.messages.message(id);
    if (!message) return null;
    const action = {
      accountId: message.accountId,
      action: 'kind-suggestion',
      messageId: message.id,
      proposed: kind,
      author: options.author,
    };
    if (!options.confirmed) {
      this.repo.journal.logAiAction({ ...action, outcome: 'refused-unconfirmed' });
      throw new Error('suggestion non appliquée : confirmation humaine requise');
    }
    const rules = this.kinds.correct(
      message.accountId,
      this.#classifiable(message),
      kind,
      { noLearning: true },
      message.id,
    );
    this.repo.journal.logAiAction({ ...action, outcome: 'applied' });
    return rules;
  }

  correctKind(id: string, kind: MessageKind, options: { applyToSender?: boolean } = {}) {
    const message = this.repo.messages.message(id);
    if (!message) return null;
    return this.kinds.correct(
      message.accountId,
      this.#classifiable(message),
      kind,
      options,
      message.id,
    );
  }

  kindRules(accountId: string) {
    return this.kinds.rules(accountId);
  }

  forgetKindRule(id: string): boolean {
    return this.kinds.forget(id);
  }

  aiActions(accountId: string) {
    return this.repo.journal.aiActions(accountId);
  }

  // Settings

  settingsOf(accountId?: string): {
    posed: ReturnType<Settings['all']>;
    effective: EffectiveSettings;
  } {
    return { posed: this.settings.all(accountId), effective: this.settings.effective(accountId) };
  }

  setSetting(key: string, value: string, accountId?: string): void {
    this.settings.set(key, value, accountId);
  }

  clearSetting(key: string, accountId?: string): void {
    this.settings.clear(key, accountId);
  }

  /** The host informs, the user decides: only when the account has no declaration yet. */
  declareProvisionedDomains(accountId: string, domains: readonly string[]): boolean {
    const list = domains.map((d) => d.trim()).filter((d) => d !== '');
    if (list.length === 0) return false;
    if (this.settings.all(accountId).some((r) => r.accountId === accountId && r.key === 'domains'))
      return false;
    this.settings.set('domains', list.join(','), accountId);
    return true;
  }

  // Written summaries

  #summaryTag(): string | undefined {
    const engine = this.engines.summarize;
    return engine ? `${engine.engine}#v${SUMMARY_PROMPT_VERSION}` : undefined;
  }

  #summariesWanted(accountId: string): boolean {
    const engine = this.engines.summarize;
    if (!engine || !this.#consentPosed(accountId)) return false;
    return this.#allowed(accountId, engine, [engine.engine]);
  }

  async summarizePending(accountId: string): Promise<SummaryPassResult> {
    const engine = this.engines.summarize;
    const tag = this.#summaryTag();
    if (!engine || !tag || this.#summaryRunning.has(accountId)) return EMPTY_PASS;
    if (this.#now().getTime() < this.#pause.until) return EMPTY_PASS;
    if (!this.#summariesWanted(accountId)) return EMPTY_PASS;
    this.#summaryRunning.add(accountId);
    try {
      const since = new Date(this.#now().getTime() - SUMMARY_WINDOW_DAYS * DAY_MS).toISOString();
      const keys = this.repo.summaries.messagesToSummarize(accountId, since, SUMMARY_BATCH, tag);
      const result = {
        summarized: 0,
        kept: 0,
        rejected: 0,
        invalid: 0,
        failed: 0,
        causes: {} as Record<string, number>,
        attempts: [] as SummaryAttempt[],
        parked: {} as Record<string, number>,
      };
      for (const key of keys) {
        const stored = this.repo.messages.message(key);
        if (!stored) continue;
        const [rebuilt] = rebuildMessages(
          [stored],
          new Map([[key, this.repo.messages.attachments(key)]]),
        );
        const message = rebuilt!.normalized;
        const source = sourceFingerprint(message.text);
        const lines = summaryLines(message);
        if (lines.length === 0) {
          this.#storeSummary(key, accountId, tag, [], 0, source);
          continue;
        }
        const started = performance.now();
        try {
          const answer = await engine.summarize(lines);
          this.#pause.length = 0;
          const sentences =
            answer === undefined
              ? undefined
              : (parseSummaryResponse({ sentences: answer }) ?? undefined);
          if (!sentences) {
            this.#storeSummary(key, accountId, tag, [], 0, source);
            result.invalid++;
            continue;
          }
          const grounded = groundSummary(message, lines, sentences);
          this.#storeSummary(key, accountId, tag, grounded.points, grounded.rejected, source);
          result.summarized++;
          result.kept += grounded.points.length;
          result.rejected += grounded.rejected;
        } catch (error) {
          const cause = summaryFailureCause(error);
          result.attempts.push(summaryAttempt(error, performance.now() - started));
          result.causes[cause] = (result.causes[cause] ?? 0) + 1;
          result.failed++;
          if (TRANSIENT_CAUSES.includes(cause)) {
            this.#pause.length = nextPause(this.#pause.length || SUMMARY_PAUSE_MIN_MS / 2);
            this.#pause.until = this.#now().getTime() + this.#pause.length;
            break;
          }
          const previous = this.#failures.get(key);
          const count =
            previous && previous.cause === cause && previous.source === source
              ? previous.count + 1
              : 1;
          this.#failures.set(key, { cause, source, count });
          if (count >= SUMMARY_PARK_AFTER) {
            this.#storeSummary(key, accountId, tag, [], 0, source);
            this.#parked.set(key, cause);
            result.parked[cause] = (result.parked[cause] ?? 0) + 1;
          }
        }
      }
      const causes = Object.entries(result.causes).sort((a, b) => b[1] - a[1]);
      if (causes.length > 0) this.#lastFailure.set(accountId, causes[0]![0]);
      else this.#lastFailure.delete(accountId);
      return result;
    } finally {
      this.#summaryRunning.delete(accountId);
    }
  }

  #storeSummary(
    key: string,
    accountId: string,
    tag: string,
    points: readonly DigestPoint[],
    rejected: number,
    source: string,
  ): void {
    this.repo.summaries.putSummary(key, accountId, tag, points, rejected, source);
    this.#failures.delete(key);
    if (points.length > 0) this.#parked.delete(key);
  }

  /** When the pause of written summaries ends (0: none). */
  summaryPauseUntil(): number {
    return this.#pause.until;
  }

  summaryHealth(accountId: string): SummaryHealth | null {
    if (!accountId || !this.#summariesWanted(accountId)) return null;
    const day = this.#now().toISOString().slice(0, 10);
    const { messages, summarized } = this.repo.summaries.summaryCoverage(
      accountId,
      `${day}T00:00:00.000Z`,
    );
    const fallback = messages - summarized;
    return {
      day,
      messages,
      summarized,
      fallback,
      problem:
        messages >= SUMMARY_HEALTH_MIN && fallback / messages > SUMMARY_FALLBACK_MAX
          ? 'fallback-high'
          : null,
    };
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
    const summary = this.#summaryOf(
      sources.map((s) => byId.get(s.messageId)).filter((i) => i !== undefined),
      patients,
      rebuilt,
    );
    if (summary.length > 0) out.summary = summary;
    const pending = this.#summaryPendingOf(
      accountId,
      sources.map((s) => byId.get(s.messageId)).filter((i) => i !== undefined),
    );
    if (pending) out.summaryPending = pending;
    return out;
  }

  #summaryOf(
    items: readonly RebuiltMessage[],
    patients: Readonly<Record<string, PatientMention>>,
    rebuilt: RebuiltAccount,
  ): SummaryPoint[] {
    if (items.length === 0) return [];
    const stored = this.repo.summaries.summaries(items.map((i) => i.storeKey));
    const stale: string[] = [];
    const points: SummaryPoint[] = [];
    const pointsOf = new Map<string, SummaryPoint[]>();
    for (const item of items) {
      const s = stored.get(item.storeKey);
      if (!s) continue;
      if (s.source !== sourceFingerprint(item.normalized.text)) {
        stale.push(item.storeKey);
        continue;
      }
      const patient = patients[item.normalized.id];
      const own = s.points.map((p) => ({ ...p, ...(patient ? { patient } : {}) }));
      pointsOf.set(item.storeKey, own);
      points.push(...own);
    }
    for (const [key, own] of pointsOf) {
      const check: Digest = {
        kind: 'sender',
        key,
        label: '',
        period: { from: '', to: '' },
        messageCount: 1,
        channels: [],
        languages: [],
        mode: 'extractive',
        points: own,
        omittedPoints: 0,
        sources: [],
      };
      if (verifyDigest(check, rebuilt.normalized).length > 0) {
        stale.push(key);
        for (const p of own) points.splice(points.indexOf(p), 1);
      }
    }
    if (stale.length > 0) this.repo.summaries.dropSummaries(stale);
    return mergeSummaryPoints(points);
  }

  #summaryPendingOf(
    accountId: string,
    items: readonly RebuiltMessage[],
  ): SummaryPending | undefined {
    if (!this.#summariesWanted(accountId)) return undefined;
    const since = this.#now().getTime() - SUMMARY_WINDOW_DAYS * DAY_MS;
    const recent = items.filter((i) => Date.parse(i.normalized.date) >= since);
    if (recent.length === 0) return undefined;
    const stored = this.repo.summaries.summaries(recent.map((i) => i.storeKey));
    const waiting = recent.filter((i) => !stored.has(i.storeKey) || this.#parked.has(i.storeKey));
    if (waiting.length === 0) return undefined;
    const parkedCause = waiting
      .map((i) => this.#parked.get(i.storeKey))
      .find((c) => c !== undefined);
    return { cause: this.#lastFailure.get(accountId) ?? parkedCause ?? null };
  }

  // Outside services

  async relatedDocuments(accountId: string, id: string) {
    const stored = this.repo.messages.message(id);
    const logical = stored && stored.accountId === accountId ? (stored.messageId ?? stored.id) : id;
    const rebuilt = this.rebuildAccount(accountId);
    const group = groupEntities(rebuilt.normalized).groups.find((g) =>
      g.messages.some((m) => m.id === logical),
    );
    if (!group)
      return { documents: [], reason: 'identité non résolue — aucun dossier à interroger' };
    return this.fentrum.related(accountId, group.key);
  }

  quarnelVerdict(id: string) {
    return this.quarnel.verdict(id);
  }

  analyseMessage(id: string) {
    return this.quarnel.analyseMessage(id);
  }

  analysePending(accountId: string) {
    return this.quarnel.analysePending(accountId);
  }

  // Practice

  practitioners() {
    return this.repo.accounts.practitioners();
  }

  registerPractitioner(label: string) {
    return this.repo.accounts.upsertPractitioner({ label });
  }

  // Fetch state

  releveFor(accountId: string): ReleveStatus {
    return this.#releves.get(accountId) ?? RELEVE_AU_REPOS;
  }

  setReleve(accountId: string, status: ReleveStatus): void {
    this.#releves.set(accountId, status);
  }

  releveView(accountId: string): ReleveView {
    return releveView(this.releveFor(accountId), this.#now());
  }

  releveParCompte(ownerId?: string): ReleveAccountState[] {
    return this.accounts(ownerId)
      .filter((a) => this.#releves.has(a.id))
      .map((a) => releveAccountState(a.id, a.label, this.releveFor(a.id), this.#now()));
  }

  setupProblem(): SetupProblem | null {
    return this.#setupProblem;
  }

  setSetupProblem(problem: SetupProblem | null): void {
    this.#setupProblem = problem;
  }

  /** The account whose address is this one, among the owner's accounts. */
  accountByAddress(address: string, ownerId?: string): Account | undefined {
    const wanted = normalizeEmailAddress(address);
    return this.accounts(ownerId).find(
      (a) =>
        normalizeEmailAddress(a.address) === wanted &&
        (ownerId === undefined || a.ownerId === ownerId),
    );
  }

  // Scope resolvers for the API

  accountOfFolder(folderId: string): string | undefined {
    return this.repo.folders.folderAccount(folderId);
  }

  accountOfMessage(storeKey: string): string | undefined {
    return this.repo.messages.message(storeKey)?.accountId;
  }

  accountOfKindRule(id: string): string | undefined {
    return this.kinds.ruleAccount(id);
  }

  accountOfEntityLink(id: string): string | undefined {
    return this.entityLinks.accountOf(id);
  }

  accountOfValidation(id: string): string | undefined {
    return this.clinical.entryAccount(id);
  }

  // Actions

  move(messageId: string, folderId: string): void {
    const message = this.repo.messages.message(messageId);
    if (!message) return;
    if (this.repo.folders.folderAccount(folderId) !== message.accountId)
      throw new Error(`dossier hors compte : ${folderId}`);
    this.repo.messages.move(messageId, folderId);
  }

  /** Moves to the account's trash and marks it deleted; nothing is erased. */
  delete(messageId: string): void {
    const message = this.repo.messages.message(messageId);
    if (!message) return;
    const trash = this.repo.folders.folders(message.accountId).find((f) => f.role === 'trash');
    this.repo.messages.markDeleted(messageId, trash?.id);
  }

  forgetMessage(id: string): boolean {
    return this.repo.erasure.forgetMessage(id);
  }

  purgeAccount(accountId: string): number {
    if (!this.account(accountId)) throw new Error(`compte inconnu : ${accountId}`);
    this.#releves.delete(accountId);
    return this.repo.erasure.purgeAccount(accountId);
  }
}
