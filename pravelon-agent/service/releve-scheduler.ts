/**
 * Where mailboxes come from and how each is fetched: handed over by the
 * host, added on the standalone screen, declared in the environment, or
 * reloaded after a restart; one schedule per account, one pass at a time,
 * and every failure classified and kept until a pass succeeds.
 */

import { PravelonError } from '@voldrane/pravelon-core';
import {
  UnreadableLedger,
  accountFromEnv,
  discoverImapSettings,
  mailizImapAccountFromCandidate,
  mssanteAccountFromEnv,
  rereadImapAttachments,
  syncFolder,
  testImapConnection,
  type AttachmentExtractor,
  type ImapAccount,
} from '@voldrane/pravelon-ingestion';
import type { Store } from '@voldrane/pravelon-store';
import type { AgentService, RereadPort } from './agent-service.ts';
import {
  AccountConnectionError,
  RELEVE_JOURS_PAR_DEFAUT,
  RELEVE_MINUTES_PAR_DEFAUT,
  RELEVE_PLAFOND,
  classifyReleveError,
  firstReleveDelayMs,
  maskAddresses,
  type ReleveStatus,
} from './releve.ts';

export interface ReleveSchedulerOptions {
  readonly service: AgentService;
  /** `--releve`: the period in minutes for every account (0 switches fetching off). */
  readonly releveMinutes?: number;
  /** `--jours`: the window of each pass. */
  readonly windowDays?: number;
  /** `--dossier`: the folder of env-declared mailboxes. */
  readonly folder?: string;
  readonly extractAttachment?: AttachmentExtractor;
  /** The journal (standard output in the process). */
  readonly log?: (line: string) => void;
  /** Seconds the process has lived. */
  readonly uptimeSeconds?: () => number;
  /** The governance cockpit's incident sink, when one is configured. */
  readonly cockpit?: (event: {
    type: 'incident';
    accountId: string;
    at: string;
    detail: string;
  }) => void;
  readonly now?: () => Date;
}

/** What the host hands over. */
export interface ProvisionedAccount {
  readonly address: string;
  readonly host: string;
  readonly user: string;
  readonly pass: string;
  readonly label?: string;
  readonly port?: number;
  readonly secure?: boolean;
  readonly trustedRoots?: readonly string[];
  readonly folder?: string;
  readonly domains?: readonly string[];
}

/** What the standalone add screen sends. */
export interface AccountCandidate {
  readonly address: string;
  readonly operator?: string;
  readonly password?: string;
  readonly token?: string;
  readonly host?: string;
  readonly port?: number;
  readonly secure?: boolean;
  readonly folder?: string;
}

export interface AccountAdded {
  readonly accountId: string;
  /**
   * False when the store is not encrypted at rest: the credentials were kept
   * in memory only, and the account will be asked for again after a restart.
   */
  readonly persisted: boolean;
}

interface Armed {
  settings: ImapAccount;
  folder: string;
  label: string;
  minutes: number;
}

interface StoredCredentials extends ImapAccount {
  readonly mailbox: string;
}

const plural = (n: number, one: string, many: string) => (n > 1 ? many : one);

export class ReleveScheduler {
  readonly #service: AgentService;
  readonly #store: Store;
  readonly #options: ReleveSchedulerOptions;
  readonly #log: (line: string) => void;
  readonly #now: () => Date;
  readonly #armed = new Map<string, Armed>();
  readonly #timers = new Map<string, { first?: NodeJS.Timeout; every?: NodeJS.Timeout }>();
  readonly #running = new Map<string, Promise<void>>();
  readonly #lastReviewLine = new Map<string, string>();
  readonly #ledgers = new Map<string, UnreadableLedger>();

  constructor(options: ReleveSchedulerOptions) {
    this.#service = options.service;
    this.#store = options.service.store;
    this.#options = options;
    this.#log = options.log ?? ((line) => process.stdout.write(`${line}\n`));
    this.#now = options.now ?? (() => new Date());
  }

  get #period(): number {
    return this.#options.releveMinutes ?? RELEVE_MINUTES_PAR_DEFAUT;
  }

  #label(label: string): string {
    return maskAddresses(label);
  }

  /** Arms an account: one schedule per account, a new arming never whitewashing a failure. */
  startImapReleve(input: {
    readonly settings: ImapAccount;
    readonly folder: string;
    readonly label: string;
    readonly minutes: number;
    readonly ownerId?: string;
    readonly address?: string;
    readonly persist?: boolean;
  }): { accountId: string; persisted: boolean } {
    const address = input.address ?? input.settings.user;
    const repo = this.#service.repo;
    const account =
      this.#service.accountByAddress(address, input.ownerId) ??
      repo.accounts.upsertAccount({
        address,
        label: input.label,
        protocol: 'imap',
        channel: 'mail',
        ...(input.ownerId !== undefined ? { ownerId: input.ownerId } : {}),
      });
    repo.folders.upsertFolder({
      accountId: account.id,
      path: input.folder,
      name: input.folder,
      role: 'inbox',
    });
    this.#armed.set(account.id, {
      settings: input.settings,
      folder: input.folder,
      label: input.label,
      minutes: input.minutes,
    });
    // Credentials are written only into a store encrypted at rest.
    const persisted = input.persist === true && this.#store.encryptedAtRest;
    if (persisted) {
      const stored: StoredCredentials = { ...input.settings, mailbox: input.folder };
      repo.accounts.setAccountCredentials(account.id, JSON.stringify(stored));
    }
    const previous = this.#service.releveFor(account.id);
    const now = this.#now().toISOString();
    this.#service.setReleve(account.id, {
      configured: true,
      intervalMinutes: input.minutes,
      lastAt: previous.lastAt,
      lastStored: previous.lastStored,
      error: previous.error,
      cause: previous.error ? (previous.cause ?? 'unknown') : null,
      failingSince: previous.error ? (previous.failingSince ?? now) : null,
      startedAt: previous.cause === 'not-reprovisioned' ? now : (previous.startedAt ?? now),
      ...(previous.skippedUnreadable ? { skippedUnreadable: previous.skippedUnreadable } : {}),
    });
    if (this.#timers.has(account.id)) {
      void this.runPass(account.id);
      return { accountId: account.id, persisted };
    }
    if (input.minutes <= 0) return { accountId: account.id, persisted };
    const timers: { first?: NodeJS.Timeout; every?: NodeJS.Timeout } = {};
    this.#timers.set(account.id, timers);
    this.#log(`  relève     toutes les ${input.minutes} min (${this.#label(input.label)})`);
    const known = this.#knownMessages(account.id);
    const delay = firstReleveDelayMs(this.#options.uptimeSeconds?.() ?? process.uptime(), known);
    if (delay === 0) void this.runPass(account.id);
    else {
      timers.first = setTimeout(() => void this.runPass(account.id), delay);
      timers.first.unref();
    }
    timers.every = setInterval(() => void this.runPass(account.id), input.minutes * 60_000);
    return { accountId: account.id, persisted };
  }

  #knownMessages(accountId: string): number {
    const row = this.#store.db
      .prepare('SELECT count(*) AS n FROM messages WHERE account_id = ?')
      .get(accountId);
    return Number(row?.['n'] ?? 0);
  }

  /** Runs a pass now; a pass still running is never overlapped. */
  runPass(accountId: string): Promise<void> {
    const running = this.#running.get(accountId);
    if (running) return running;
    const pass = this.#pass(accountId).finally(() => this.#running.delete(accountId));
    this.#running.set(accountId, pass);
    return pass;
  }

  async #pass(accountId: string): Promise<void> {
    const armed = this.#armed.get(accountId);
    if (!armed) return;
    const service = this.#service;
    const folder = service.repo.folders.folders(accountId).find((f) => f.path === armed.folder);
    if (!folder) return;
    const ledger = this.#ledgers.get(accountId) ?? new UnreadableLedger();
    this.#ledgers.set(accountId, ledger);
    const days = this.#options.windowDays ?? RELEVE_JOURS_PAR_DEFAUT;
    try {
      const report = await syncFolder(armed.settings, this.#store, {
        folder,
        since: new Date(this.#now().getTime() - days * 86_400_000),
        limit: RELEVE_PLAFOND,
        ...(this.#options.extractAttachment
          ? { extractAttachment: this.#options.extractAttachment }
          : {}),
        unreadable: ledger,
      });
      const previous = service.releveFor(accountId);
      service.setReleve(accountId, {
        configured: true,
        intervalMinutes: armed.minutes,
        lastAt: this.#now().toISOString(),
        lastStored: report.stored,
        error: null,
        cause: null,
        failingSince: null,
        startedAt: previous.startedAt ?? null,
        ...(ledger.skipped > 0 ? { skippedUnreadable: ledger.skipped } : {}),
      });
      if (report.stored > 0)
        this.#log(
          `  relève : ${report.stored} ${plural(report.stored, 'nouveau message', 'nouveaux messages')}`,
        );
    } catch (error) {
      const { cause, detail } = classifyReleveError(error);
      const previous = service.releveFor(accountId);
      const at = this.#now().toISOString();
      service.setReleve(accountId, {
        ...previous,
        error: detail,
        cause,
        failingSince: previous.failingSince ?? at,
      });
      this.#log(`  relève en échec (${this.#label(armed.label)}) (${cause}) : ${detail}`);
      this.#options.cockpit?.({ type: 'incident', accountId, at, detail: cause });
      return;
    }
    await this.#reviewLine(accountId, armed.label);
    await service.warmReviewsSoon(accountId);
    void this.#background(accountId);
  }

  async #reviewLine(accountId: string, label: string): Promise<void> {
    let excluded = 0;
    const items = await this.#service.reviewSoon(accountId, {}, (n) => (excluded = n));
    let line = `  revue      ${this.#label(label)} : ${items.length} entrée(s) à voir`;
    if (excluded > 0) line += `, ${excluded} écartée(s) par le garde-fou d'ancrage`;
    if (this.#lastReviewLine.get(accountId) === line) return;
    this.#lastReviewLine.set(accountId, line);
    this.#log(line);
  }

  async #background(accountId: string): Promise<void> {
    const service = this.#service;
    void service
      .analysePending(accountId)
      .then((q) => {
        if (q.analysed + q.refused + q.unavailable > 0)
          this.#log(
            `  Quarnel : ${q.analysed} message(s) analysé(s), ${q.refused} refusé(s) par la politique de sortie, ${q.unavailable} indisponible(s)`,
          );
      })
      .catch(() => undefined);
    try {
      const r = await service.summarizePending(accountId);
      if (r.summarized + r.failed === 0) return;
      const causes = Object.entries(r.causes);
      this.#log(
        `  résumé rédigé : ${r.summarized} message(s), ${r.kept} phrase(s) gardée(s), ${r.rejected} écartée(s) par le garde-fou, ${r.invalid} réponse(s) hors schéma, ${r.failed} échec(s) du moteur` +
          (causes.length > 0 ? ` (${causes.map(([c, n]) => `${c} ×${n}`).join(', ')})` : ''),
      );
      r.attempts.forEach((a, i) =>
        this.#log(
          `    tentative ${i + 1} en échec : étage ${a.stage}, ${a.ms} ms${a.detail ? ` — « ${a.detail} »` : ''}`,
        ),
      );
      for (const [cause, n] of Object.entries(r.parked))
        this.#log(
          `    ${n} message(s) garé(s), cause : ${cause} — plus repris tant que leur texte ne change pas`,
        );
      await service.warmReviewsSoon(accountId);
    } catch {
      // Summaries are retried at the next pass.
    }
  }

  /** The host hands a mailbox over: never persisted, handed over again at every start. */
  onAccountProvisioned = (account: ProvisionedAccount, ownerId?: string): { accountId: string } => {
    const settings: ImapAccount = {
      host: account.host,
      user: account.user,
      pass: account.pass,
      ...(account.label !== undefined ? { label: account.label } : {}),
      ...(account.port !== undefined ? { port: account.port } : {}),
      ...(account.secure !== undefined ? { secure: account.secure } : {}),
      ...(account.trustedRoots ? { trustedRoots: account.trustedRoots } : {}),
    };
    const { accountId } = this.startImapReleve({
      settings,
      folder: account.folder ?? 'INBOX',
      label: account.label ?? account.address,
      minutes: this.#period,
      ...(ownerId !== undefined ? { ownerId } : {}),
      address: account.address,
    });
    this.#service.declareProvisionedDomains(accountId, account.domains ?? []);
    return { accountId };
  };

  /** A standalone addition: the connection is tested before anything is written. */
  onAccountAdd = async (candidate: AccountCandidate, ownerId?: string): Promise<AccountAdded> => {
    const folder = candidate.folder || 'INBOX';
    let settings: ImapAccount;
    if (candidate.operator === 'mailiz') {
      settings = mailizImapAccountFromCandidate({
        address: candidate.address,
        token: candidate.token ?? '',
        ...(candidate.host ? { host: candidate.host } : {}),
        ...(candidate.port ? { port: candidate.port } : {}),
      });
    } else {
      const guess = discoverImapSettings(candidate.address);
      const host = candidate.host || guess?.host;
      if (!host)
        throw new PravelonError(
          'adresse-illisible',
          'adresse illisible : impossible d’en déduire le serveur, précisez-le dans les réglages avancés',
        );
      const port = candidate.port ?? guess?.port;
      settings = {
        host,
        ...(port !== undefined ? { port } : {}),
        secure: candidate.secure ?? guess?.secure ?? true,
        user: candidate.address,
        pass: candidate.password ?? '',
      };
    }
    try {
      await testImapConnection(settings, folder);
    } catch (error) {
      const { cause, detail } = classifyReleveError(error);
      throw new AccountConnectionError(cause, detail);
    }
    return this.startImapReleve({
      settings,
      folder,
      label: candidate.address,
      minutes: this.#period,
      ...(ownerId !== undefined ? { ownerId } : {}),
      address: candidate.address,
      persist: true,
    });
  };

  /** PRAVELON_IMAP, then PRAVELON_IMAP2, 3… while one of the next number's variables is defined. */
  armEnvAccounts(env: Readonly<Record<string, string | undefined>> = process.env): void {
    const folder = this.#options.folder ?? 'INBOX';
    const defined = (prefix: string) =>
      ['_USER', '_PASS', '_TOKEN'].some((k) => env[`${prefix}${k}`] !== undefined);
    const declared = (prefix: string) =>
      ['_USER', '_PASS', '_TOKEN'].some((k) => Boolean(env[`${prefix}${k}`]));
    for (let n = 1; ; n++) {
      const prefix = n === 1 ? 'PRAVELON_IMAP' : `PRAVELON_IMAP${n}`;
      if (n > 1 && !defined(prefix)) break;
      if (!declared(prefix)) continue;
      const minutes = this.#period;
      if (minutes <= 0) continue;
      try {
        const settings =
          env[`${prefix}_PROFILE`] === 'mailiz'
            ? mssanteAccountFromEnv(env, prefix)
            : accountFromEnv(env, prefix);
        this.startImapReleve({ settings, folder, label: settings.label ?? settings.user, minutes });
      } catch (error) {
        const message = (error as Error).message;
        const user = env[`${prefix}_USER`];
        const existing = user
          ? this.#service.accounts().find((a) => a.address === user)
          : undefined;
        if (existing)
          this.#service.setReleve(existing.id, {
            configured: true,
            intervalMinutes: 0,
            lastAt: null,
            lastStored: 0,
            error: message,
            cause: 'misconfigured',
            failingSince: this.#now().toISOString(),
            startedAt: null,
          });
        else
          this.#service.setSetupProblem({ code: 'misconfigured', detail: message.slice(0, 160) });
        this.#log(`  ⚠ relève IMAP mal configurée (${prefix}), magasin hors ligne : ${message}`);
      }
    }
  }

  /** Standalone accounts after a restart, from their stored credentials. */
  restorePersistedAccounts(): void {
    const accounts = new Map(this.#service.accounts().map((a) => [a.id, a]));
    for (const row of this.#service.repo.accounts.allAccountCredentials()) {
      const account = accounts.get(row.accountId);
      if (!account || this.#armed.has(account.id)) continue;
      try {
        const { mailbox, ...settings } = JSON.parse(row.json) as StoredCredentials;
        if (typeof settings.host !== 'string' || typeof settings.user !== 'string')
          throw new Error('réglages IMAP incomplets');
        this.startImapReleve({
          settings,
          folder: mailbox || 'INBOX',
          label: account.label,
          minutes: this.#period,
          ...(account.ownerId !== undefined ? { ownerId: account.ownerId } : {}),
          address: account.address,
        });
      } catch (error) {
        const message = (error as Error).message;
        this.#service.setReleve(account.id, {
          configured: true,
          intervalMinutes: 0,
          lastAt: null,
          lastStored: 0,
          error: message,
          cause: 'misconfigured',
          failingSince: this.#now().toISOString(),
          startedAt: null,
        });
        this.#log(
          `  ⚠ identifiants persistés illisibles pour ${maskAddresses(account.address)} : ${message}`,
        );
      }
    }
  }

  /** With a pairing add-on: every IMAP account without credentials waits for its host. */
  markWaitingForHost(): void {
    for (const account of this.#service.accounts()) {
      if (account.protocol !== 'imap' || this.#armed.has(account.id)) continue;
      const waiting: ReleveStatus = {
        configured: true,
        intervalMinutes: 0,
        lastAt: null,
        lastStored: 0,
        error: null,
        cause: 'not-reprovisioned',
        failingSince: this.#now().toISOString(),
        startedAt: null,
      };
      this.#service.setReleve(account.id, waiting);
      this.#log(`  relève    en attente de l'hôte : ${maskAddresses(account.address)}`);
    }
  }

  /** The re-read port given to the service: the armed credentials, the message's UID and folder. */
  rereadPort: RereadPort = async (message, wanted) => {
    const armed = this.#armed.get(message.accountId);
    const extract = this.#options.extractAttachment;
    if (!armed || !extract || message.uid === undefined) return undefined;
    const folder = this.#service.repo.folders
      .folders(message.accountId)
      .find((f) => f.id === message.folderId);
    if (!folder) return undefined;
    return rereadImapAttachments(armed.settings, folder.path, message.uid, wanted, extract);
  };

  isArmed(accountId: string): boolean {
    return this.#armed.has(accountId);
  }

  /** Stops every schedule and waits for passes under way. */
  async stop(): Promise<void> {
    for (const t of this.#timers.values()) {
      if (t.first) clearTimeout(t.first);
      if (t.every) clearInterval(t.every);
    }
    this.#timers.clear();
    await Promise.allSettled([...this.#running.values()]);
  }
}
