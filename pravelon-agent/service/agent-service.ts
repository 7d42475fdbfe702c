/**
 * Everything the PRAVELON agent knows how to do, whatever asks for it: one
 * instance per process, on the open store. It rebuilds messages for the
 * engine, serves grounded digests and the review, keeps written summaries,
 * and applies the outside-service policy before any AI engine is called.
 */

import {
  computeReviewNotification,
  groupEntities,
  normalizeEmailAddress,
  assistDigest,
  condenseAcrossMessages,
  suggestEntityLinks,
  type Classification,
  type Digest,
  type Disposition,
  type MessageKind,
  type ReviewSnapshot,
  buildDigestInSteps,
  PravelonError,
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
import { ClinicalValidation } from './clinical-validation.ts';
import { MessageKinds } from './message-kinds.ts';
import { OutsidePolicy } from './outside-policy.ts';
import { Repository } from './repository.ts';
import { ReviewDigests, type RebuiltAccount } from './review-digests.ts';
import type {
  AgentOptions,
  DigestQuery,
  DigestView,
  ReviewEntry,
  RereadPort,
  SetupProblem,
  SummaryHealth,
  SummaryPassResult,
  UnresolvedView,
} from './service-records.ts';
import { WrittenSummaries } from './written-summaries.ts';

// The records it answers with are part of its interface.
export type * from './service-records.ts';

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

  readonly #reread: RereadPort | undefined;
  readonly #now: () => Date;
  readonly #releves = new Map<string, ReleveStatus>();
  #setupProblem: SetupProblem | null = null;
  readonly #snapshots = new Map<string, ReviewSnapshot>();
  readonly #policy: OutsidePolicy;
  readonly #summaries: WrittenSummaries;
  readonly #review: ReviewDigests;
  readonly #messageKinds: MessageKinds;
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
    this.#reread = options.rereadAttachments;
    this.#now = options.now ?? (() => new Date());
    this.#policy = new OutsidePolicy(this.settings, this.engines);
    this.#summaries = new WrittenSummaries(this.repo, this.engines, this.#policy, this.#now);
    this.#messageKinds = new MessageKinds(
      this.repo,
      this.kinds,
      this.settings,
      this.engines,
      this.#policy,
    );
    this.#review = new ReviewDigests({
      store,
      repo: this.repo,
      settings: this.settings,
      kinds: this.kinds,
      reviews: this.reviews,
      entityLinks: this.entityLinks,
      policy: this.#policy,
      summaries: this.#summaries,
      build: options.digestBuilder ?? buildDigestInSteps,
      journal: options.journal ?? ((line) => process.stderr.write(`${line}\n`)),
      now: this.#now,
      ...(options.reviewPause ? { pause: options.reviewPause } : {}),
    });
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
    return this.#review.rebuildAccount(accountId);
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
    return this.#review.digests(accountId, query);
  }

  review(
    accountId: string,
    query: DigestQuery = {},
    onExcluded?: (count: number) => void,
  ): ReviewEntry[] {
    return this.#review.review(accountId, query, onExcluded);
  }

  /** As `review`, built in slices that let other requests through. */
  reviewSoon(
    accountId: string,
    query: DigestQuery = {},
    onExcluded?: (count: number) => void,
  ): Promise<ReviewEntry[]> {
    return this.#review.reviewSoon(accountId, query, onExcluded);
  }

  /** Recomputes every cached query of the account that is out of date, so the screen's next request is served at once. */
  warmReviews(accountId: string): number {
    return this.#review.warmReviews(accountId);
  }

  /** As `warmReviews`, each review built in slices that let other requests through. */
  warmReviewsSoon(accountId: string): Promise<number> {
    return this.#review.warmReviewsSoon(accountId);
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
      const by = this.#review.query(accountId, query).by;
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
  // Assistance

  async digestAssisted(accountId: string, key: string, query: DigestQuery = {}) {
    const entry = this.review(accountId, query).find((i) => i.digest.key === key);
    if (!entry) return null;
    const engine = this.engines.rank;
    if (!engine || !this.#policy.allowed(accountId, engine))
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
    if (!engine || !this.#policy.allowed(accountId, engine))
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
    if (!engine || !this.#policy.contentMayLeave(accountId, engine)) return null;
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
    if (!engine || !this.#policy.allowed(accountId, engine)) return [];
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
    if (!engine || !this.#policy.contentMayLeave(accountId, engine)) return null;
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
      throw new PravelonError('introuvable', `message hors compte : ${messageId}`);
    return this.entityLinks.confirm(accountId, message.messageId ?? message.id, key, label);
  }

  entityLinkList(accountId: string) {
    return this.entityLinks.list(accountId);
  }

  forgetEntityLink(id: string): boolean {
    return this.entityLinks.forget(id);
  }

  // Kinds

  classify(id: string, domains?: readonly string[]): Classification | null {
    return this.#messageKinds.classify(id, domains);
  }

  suggestKind(id: string): Promise<MessageKind | null> {
    return this.#messageKinds.suggest(id);
  }

  applyKindSuggestion(
    id: string,
    kind: MessageKind,
    options: { confirmed: boolean; author: string },
  ) {
    return this.#messageKinds.applySuggestion(id, kind, options);
  }

  correctKind(id: string, kind: MessageKind, options: { applyToSender?: boolean } = {}) {
    return this.#messageKinds.correct(id, kind, options);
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

  summarizePending(accountId: string): Promise<SummaryPassResult> {
    return this.#summaries.summarizePending(accountId);
  }

  /** When the pause of written summaries ends (0: none). */
  summaryPauseUntil(): number {
    return this.#summaries.pauseUntil();
  }

  summaryHealth(accountId: string): SummaryHealth | null {
    return this.#summaries.health(accountId);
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
      throw new PravelonError('introuvable', `dossier hors compte : ${folderId}`);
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
    if (!this.account(accountId))
      throw new PravelonError('compte-inconnu', `compte inconnu : ${accountId}`);
    this.#releves.delete(accountId);
    return this.repo.erasure.purgeAccount(accountId);
  }
}
