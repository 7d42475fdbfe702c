import type { LogLine } from '../stores/database.ts';
import type { LocalMailboxStore } from '../stores/local-mailbox.ts';
import type { Pop3Client, Pop3Reason, Pop3Settings } from './pop3-client.ts';

export const RELAY_EVERY_MS = 300_000;

/** What the account shows of its relay: the last success, and the last failure since. */
export interface Pop3RelayStatus {
  lastSuccessAt?: string;
  failure?: { reason: Pop3Reason; at: string };
}

export type RelayReport = { ok: true } | { ok: false; reason: Pop3Reason };

/** The folders every local mailbox has, in the order they are created. */
export const STANDARD_LOCAL_FOLDERS: readonly [string, string[]][] = [
  ['INBOX', []],
  ['Sent', ['\\Sent']],
  ['Drafts', ['\\Drafts']],
  ['Trash', ['\\Trash']],
];

export function createStandardFolders(store: LocalMailboxStore): void {
  for (const [path, attributes] of STANDARD_LOCAL_FOLDERS)
    if (!store.getFolder(path)) store.createFolder(path, attributes);
}

export class NoLocalMailboxError extends Error {
  override name = 'NoLocalMailboxError';
  constructor(accountId: string) {
    super(`Compte POP3 "${accountId}" : aucune boîte locale où déposer la relève.`);
  }
}

const REASONS: readonly string[] = ['insecure', 'auth-failed', 'unsupported', 'unreachable'];

export interface RelayOptions {
  accountId: string;
  store: LocalMailboxStore | undefined;
  client: Pop3Client;
  settings: Pop3Settings;
  deleteAfterFetch: boolean;
  log: LogLine;
  /** After each run, with the status it leaves. */
  onReport: (status: Pop3RelayStatus, report: RelayReport) => void;
  /** A message was delivered into this folder. */
  onDelivered: (path: string) => void;
  everyMs?: number;
  now?: () => Date;
}

/**
 * Brings a POP3 account's new mail into its local mailbox: a first run at
 * once, then one a while after each run ends, never two at a time.
 */
export class Pop3Relay {
  status: Pop3RelayStatus | null = null;
  readonly #options: RelayOptions;
  readonly #store: LocalMailboxStore;
  #running: Promise<void> | null = null;
  #timer: ReturnType<typeof setTimeout> | undefined;
  #closed = false;

  constructor(options: RelayOptions) {
    if (!options.store) throw new NoLocalMailboxError(options.accountId);
    this.#options = options;
    this.#store = options.store;
    createStandardFolders(this.#store);
  }

  /** Starts the first run; the later ones follow by themselves. */
  start(): void {
    void this.run();
  }

  /** Runs now, or answers the run under way. */
  run(): Promise<void> {
    if (this.#closed) return Promise.resolve();
    if (this.#running) return this.#running;
    clearTimeout(this.#timer);
    this.#running = this.#once().finally(() => {
      this.#running = null;
      if (!this.#closed)
        this.#timer = setTimeout(() => void this.run(), this.#options.everyMs ?? RELAY_EVERY_MS);
    });
    return this.#running;
  }

  async #once(): Promise<void> {
    const { client, settings, deleteAfterFetch, log } = this.#options;
    const now = this.#options.now ?? (() => new Date());
    let report: RelayReport;
    try {
      const answer = await client.fetchNew(settings, {
        knownUids: new Set(this.#store.listPop3Uids()),
        deleteAfterFetch,
        // The message and its id are written together before DELE may go out.
        onMessage: (message) => {
          this.#store.deliverPop3(
            'INBOX',
            { flags: [], receivedAt: now().toISOString(), raw: message.raw },
            message.uid,
          );
          this.#options.onDelivered('INBOX');
        },
      });
      if (answer.ok) {
        this.#store.retainPop3Uids(answer.serverUids);
        report = { ok: true };
      } else {
        log(`[pop3] relève impossible : ${answer.reason}`);
        report = { ok: false, reason: REASONS.includes(answer.reason) ? answer.reason : 'failed' };
      }
    } catch (error) {
      log(`[pop3] relève impossible : ${error instanceof Error ? error.name : 'Error'}`);
      report = { ok: false, reason: 'failed' };
    }
    const at = now().toISOString();
    const lastSuccessAt = report.ok ? at : this.status?.lastSuccessAt;
    this.status = {
      ...(lastSuccessAt ? { lastSuccessAt } : {}),
      ...(report.ok ? {} : { failure: { reason: report.reason, at } }),
    };
    this.#options.onReport(this.status, report);
  }

  /** Stops the timer and waits for a run under way. */
  async close(): Promise<void> {
    this.#closed = true;
    clearTimeout(this.#timer);
    await this.#running;
  }
}
