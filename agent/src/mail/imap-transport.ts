import {
  ImapFlow,
  type FetchMessageObject,
  type ImapFlowOptions,
  type MessageStructureObject,
} from 'imapflow';
import type { SecretStore } from '../stores/secrets.ts';
import { displayAddress } from './addresses.ts';
import { decodeCharset, decodeUtf8Tolerant } from './charsets.ts';
import {
  isTokenLogin,
  resolveCredentials,
  type AccessTokenProvider,
  type MailAuth,
  type MailCredentials,
} from './credentials.ts';
import { TokenLoginNotOfferedError } from './error-kinds.ts';
import { tagKeyword } from '@voldrane/contract/tag-keywords';
import { flagsFromKeywords, type MessageFlags } from './keywords.ts';
import {
  expiryFromHeaders,
  flagRequestFromHeaders,
  headerSignals,
  priorityFromHeaders,
  readReceiptAddress,
  type FlagRequest,
  type HeaderSignal,
  type Priority,
} from './message-headers.ts';
import { decodeBase64Loose, decodeQuotedPrintable, readHeaders } from './mime.ts';
import { envelopeAddresses, envelopeSubject } from './envelope-text.ts';
import { previewFromHtml, previewFromText } from './preview.ts';
import { startsWithTls, tlsOptions, type TlsContext, type TlsPolicy } from './tls-policy.ts';
import type { Voting } from './voting.ts';
import { BulkReader } from './bulk-reader.ts';

export interface ImapEndpoint {
  imapHost: string;
  imapPort: number;
}

export interface ImapConfig {
  accountId: string;
  endpoints: ImapEndpoint;
  tls: TlsPolicy;
  auth: MailAuth;
}

export interface ImapDependencies extends TlsContext {
  secrets: Pick<SecretStore, 'get'>;
  tokens?: AccessTokenProvider;
  /** False: every read goes through the IMAP library, none through the bulk reader. */
  bulkReads?: boolean;
}

export class ImapCommandRefusedError extends Error {
  override name = 'ImapCommandRefusedError';
  constructor(command: 'STORE' | 'COPY' | 'MOVE') {
    super(`Le serveur a refusé la commande ${command}.`);
  }
}

export class UidNotFoundError extends Error {
  override name = 'UidNotFoundError';
  code = 'UidNotFound';
  constructor(uid: number, path: string) {
    super(`[NodeImapMailboxClient] Message UID ${uid} introuvable dans "${path}".`);
  }
}

export class ImapFlagRefusedError extends Error {
  override name = 'ImapFlagRefusedError';
}

export class ImapFolderRefusedError extends Error {
  override name = 'ImapFolderRefusedError';
}

const ENVELOPE_HEADERS = [
  // Read again from the bytes when the envelope's text is not UTF-8.
  'Subject',
  'From',
  'To',
  'Cc',
  'Content-Type',
  'References',
  'Disposition-Notification-To',
  'X-Priority',
  'Importance',
  'Priority',
  'Expires',
  'Expiry-Date',
  'X-Message-Flag',
  'Reply-By',
  'List-Id',
  'List-Unsubscribe',
  'Precedence',
  'Auto-Submitted',
  'Feedback-ID',
];

/** Bytes of the preview part read when its first bytes did not fill a preview. */
const PREVIEW_BYTES = 2_048;
/**
 * Bytes of part 1 read with the envelope, before the structure says which
 * part the preview comes from: enough for a line of text in most messages.
 */
const FIRST_PREVIEW_BYTES = 512;
const SECONDARY_RETRY_MS = 300_000;
/** The bulk reader's connection closes after this long without a read. */
const BULK_IDLE_MS = 20_000;
/** Envelopes asked for at once from which the bulk reader's connection is opened for them. */
const BULK_READ_FROM = 50;
/** What a row needs, as the bulk reader asks for it. */
const BULK_ENVELOPE_ITEMS =
  `(UID FLAGS RFC822.SIZE ENVELOPE INTERNALDATE BODYSTRUCTURE ` +
  `BODY.PEEK[HEADER.FIELDS (${ENVELOPE_HEADERS.join(' ')})] BODY.PEEK[1]<0.${FIRST_PREVIEW_BYTES}>)`;
const WATCH_RETRY_MS = 30_000;

/** UIDs as a compact IMAP set (`1:4,7,9:12`). */
function uidSet(uids: number[]): string {
  const sorted = [...new Set(uids)].sort((a, b) => a - b);
  const ranges: string[] = [];
  for (let i = 0; i < sorted.length;) {
    let j = i;
    while (j + 1 < sorted.length && sorted[j + 1] === sorted[j]! + 1) j++;
    ranges.push(i === j ? String(sorted[i]) : `${sorted[i]}:${sorted[j]}`);
    i = j + 1;
  }
  return ranges.join(',');
}

/** The bulk reader's follow-up reads of previews lying in another part, for the messages asked. */
const bulkPreviewReads =
  (reader: BulkReader, asked: ReadonlySet<number>) => (uids: number[], part: string) =>
    reader.fetch(uidSet(uids), `(UID BODY.PEEK[${part}]<0.${PREVIEW_BYTES}>)`, true, (uid) =>
      asked.has(uid),
    );

export interface MailboxInfo {
  path: string;
  name: string;
  delimiter: string;
  flags: string[];
  specialUse: string | null;
  subscribed: boolean;
}

export interface UidSnapshot {
  uidValidity: number;
  uidNext: number;
  highestModseq?: string;
  uids: number[];
  /** UID → every keyword (all messages, or those changed since the known state). */
  flags: Record<number, string[]>;
  /** UID → keywords without reminders, \\Answered and $Forwarded, from connections that cannot read those. */
  partialFlags?: Record<number, string[]>;
  /** UIDs whose reminder keywords were read along with their partial flags. */
  reminderRead?: number[];
  /** UID → the server's received time (ISO). */
  receivedAt?: Record<number, string>;
  voting?: Record<number, Voting>;
  votingReply?: Record<number, string>;
}

export interface Envelope {
  uid: number;
  messageId: string | null;
  inReplyTo: string | null;
  references: string[];
  subject: string;
  from: string;
  to: string[];
  cc: string[];
  bcc: string[];
  date: string;
  receivedAt: string;
  flags: string[];
  size: number;
  hasAttachments: boolean;
  attachments: { id: string; filename: string; mimeType: string; size: number }[];
  dispositionNotificationTo: string | null;
  priority: Priority | null;
  headerSignals: HeaderSignal[];
  expiry: string | null;
  flagRequest: FlagRequest | null;
  preview: string | null;
  /** Voting buttons and the chosen answer, from connections that carry them. */
  voting?: Voting | null;
  votingReply?: string | null;
}

export interface FlagChanges extends Partial<
  Pick<MessageFlags, 'seen' | 'flagged' | 'answered' | 'forwarded'>
> {
  inboxFocus?: unknown;
  flagComplete?: unknown;
  flagDue?: unknown;
  flagStart?: unknown;
  tags?: Record<string, boolean>;
}

export interface Quota {
  storage?: { usedBytes: number; limitBytes: number };
  messages?: { used: number; limit: number };
}

function clientOptions(
  config: ImapConfig,
  deps: ImapDependencies,
  credentials: MailCredentials,
): ImapFlowOptions {
  const { imapHost: host, imapPort: port } = config.endpoints;
  const secure = startsWithTls(port, config.tls.mode);
  return {
    host,
    port,
    secure,
    doSTARTTLS: secure ? undefined : true,
    tls: tlsOptions(config.tls, host, deps),
    auth: isTokenLogin(credentials)
      ? { user: credentials.user, accessToken: credentials.accessToken }
      : { user: credentials.user, pass: credentials.pass },
    logger: false,
    disableAutoIdle: true,
  };
}

/** Opens one logged-in server connection under the account's TLS policy. */
export async function openImapClient(
  config: ImapConfig,
  deps: ImapDependencies,
): Promise<ImapFlow> {
  const credentials = await resolveCredentials(config.auth, deps.secrets, deps.tokens);
  const client = new ImapFlow(clientOptions(config, deps, credentials));
  client.on('error', () => {});
  try {
    await client.connect();
  } catch (error) {
    client.close();
    if (isTokenLogin(credentials)) {
      const caps = [...client.capabilities.keys()].map((c) => c.toUpperCase());
      const offered = caps.some(
        (c) => c === 'AUTH=OAUTHBEARER' || c === 'AUTH=XOAUTH2' || c === 'AUTH=XOAUTH',
      );
      if (caps.length && !offered) throw new TokenLoginNotOfferedError();
    }
    throw error;
  }
  return client;
}

type Exec = (
  command: string,
  attributes: unknown[],
  options: unknown,
) => Promise<{ next?: () => void }>;

/**
 * MYRIGHTS through the library's raw command call. The answer of a raw call
 * holds the connection's command queue until it is released: every later
 * command of the client waits for that release.
 */
export async function readMyRights(client: ImapFlow, path: string): Promise<string | null> {
  const exec = (client as unknown as { exec: Exec }).exec.bind(client);
  let rights: string | null = null;
  try {
    const answer = await exec('MYRIGHTS', [{ type: 'STRING', value: path }], {
      untagged: {
        MYRIGHTS: async (untagged: { attributes?: { value?: unknown }[] }) => {
          const last = untagged.attributes?.at(-1)?.value;
          if (typeof last === 'string') rights = last;
        },
      },
    });
    answer.next?.();
  } catch {
    return null;
  }
  return rights;
}

function receivedTime(snapshot: UidSnapshot, m: FetchMessageObject): void {
  if (!m.internalDate) return;
  const time = new Date(m.internalDate);
  if (Number.isNaN(time.getTime())) return;
  (snapshot.receivedAt ??= {})[m.uid] = time.toISOString();
}

function addressList(list: { name?: string; address?: string }[] | undefined): string[] {
  return (list ?? []).map((a) => displayAddress(a.name, a.address)).filter(Boolean);
}

function isAttachment(node: MessageStructureObject): boolean {
  return (
    node.disposition === 'attachment' ||
    // Calendar programs send an invitation as the text's alternative, unnamed: it is still a part to read.
    node.type === 'text/calendar' ||
    Boolean(node.dispositionParameters?.filename) ||
    Boolean(node.parameters?.name)
  );
}

function leafNodes(
  node: MessageStructureObject,
  out: MessageStructureObject[],
  insideMessage = false,
): void {
  if (node.childNodes?.length) {
    const inner = insideMessage || node.type === 'message/rfc822';
    for (const child of node.childNodes) leafNodes(child, out, inner);
    return;
  }
  out.push(insideMessage ? { ...node, disposition: node.disposition ?? 'attachment' } : node);
}

function attachmentsOf(structure: MessageStructureObject | undefined) {
  if (!structure) return [];
  const leaves: MessageStructureObject[] = [];
  leafNodes(structure, leaves);
  return leaves.filter(isAttachment).map((node) => {
    const part = node.part ?? '1';
    return {
      id: part,
      filename:
        node.dispositionParameters?.filename ?? node.parameters?.name ?? `piece-jointe-${part}`,
      mimeType: node.type,
      size: node.size ?? 0,
    };
  });
}

/** The part a preview is read from: the first plain text part that is not attached, else the first HTML one. */
export function previewPart(
  structure: MessageStructureObject | undefined,
): MessageStructureObject | null {
  if (!structure) return null;
  const candidates: MessageStructureObject[] = [];
  const walk = (node: MessageStructureObject) => {
    if (node.type === 'message/rfc822') return;
    if (node.childNodes?.length) {
      node.childNodes.forEach(walk);
      return;
    }
    if (!isAttachment(node) && (node.type === 'text/plain' || node.type === 'text/html'))
      candidates.push(node);
  };
  walk(structure);
  return (
    candidates.find((n) => n.type === 'text/plain') ??
    candidates.find((n) => n.type === 'text/html') ??
    null
  );
}

/** The bytes fetched of one body part (the library may key a partial fetch with its range). */
function partBytes(m: FetchMessageObject, part: string): Buffer | undefined {
  const parts = m.bodyParts;
  if (!parts) return undefined;
  const exact = parts.get(part);
  if (exact) return exact;
  for (const [key, bytes] of parts) if (key.replace(/<.*$/, '') === part) return bytes;
  return undefined;
}

function previewOfPart(node: MessageStructureObject, bytes: Buffer): string | null {
  const text = decodePartialPart(bytes, node.encoding, node.parameters?.charset);
  return node.type === 'text/html' ? previewFromHtml(text) : previewFromText(text);
}

const SINGLE_BYTE = new Set(['iso-8859-1', 'latin1', 'latin-1', 'windows-1252', 'cp1252']);

/** Decodes the first bytes of a part: cut encodings are trimmed to what can be read. */
export function decodePartialPart(
  bytes: Buffer,
  encoding: string | undefined,
  charset: string | undefined,
): string {
  const enc = (encoding ?? '').toLowerCase();
  let data: Buffer;
  if (enc === 'base64') {
    const text = bytes.toString('latin1').replace(/[^A-Za-z0-9+/=]/g, '');
    data = decodeBase64Loose(Buffer.from(text.slice(0, text.length - (text.length % 4)), 'latin1'));
  } else if (enc === 'quoted-printable') {
    data = decodeQuotedPrintable(
      Buffer.from(bytes.toString('latin1').replace(/=[0-9A-Fa-f]?$/, ''), 'latin1'),
    );
  } else {
    data = bytes;
  }
  const label = (charset ?? 'utf-8').toLowerCase();
  if (!SINGLE_BYTE.has(label)) {
    // Drop a UTF-8 sequence cut at the end.
    let end = data.length;
    let back = 0;
    while (back < 3 && end - back - 1 >= 0 && (data[end - back - 1]! & 0xc0) === 0x80) back++;
    const lead = data[end - back - 1];
    if (lead !== undefined && lead >= 0xc0) {
      const need = lead >= 0xf0 ? 3 : lead >= 0xe0 ? 2 : 1;
      if (back < need) end = end - back - 1;
    }
    data = data.subarray(0, end);
  }
  return decodeCharset(data, charset);
}

export type ImapCapabilities = {
  idle: boolean;
  uidMove: boolean;
  specialUse: boolean;
  acl: boolean;
};

interface Watch {
  listeners: Set<() => void>;
  client: ImapFlow | null;
  timer: NodeJS.Timeout | null;
  stopped: boolean;
}

/**
 * The IMAP side of a mail session: a main connection, a secondary one for
 * snapshots and envelopes, and one per watched folder.
 */
export class ImapConnection {
  readonly accountId: string;
  readonly #config: ImapConfig;
  readonly #deps: ImapDependencies;
  readonly #main: ImapFlow;
  #secondary: Promise<ImapFlow> | null = null;
  #secondaryFailedAt = 0;
  #bulk: Promise<BulkReader> | null = null;
  #bulkFailedAt = 0;
  #bulkIdle: NodeJS.Timeout | null = null;
  #bulkAnswered = 0;
  /** Reads under way on the bulk reader's connection. */
  #bulkBusy = 0;
  readonly #watches = new Map<string, Watch>();
  readonly #closeCallbacks: (() => void)[] = [];
  #closed = false;

  private constructor(config: ImapConfig, deps: ImapDependencies, main: ImapFlow) {
    this.accountId = config.accountId;
    this.#config = config;
    this.#deps = deps;
    this.#main = main;
    main.on('close', () => {
      if (this.#closed) return;
      this.#shutDown();
      for (const callback of this.#closeCallbacks) callback();
    });
  }

  static async open(config: ImapConfig, deps: ImapDependencies): Promise<ImapConnection> {
    return new ImapConnection(config, deps, await openImapClient(config, deps));
  }

  get capabilities(): ImapCapabilities {
    const caps = this.#main.capabilities;
    return {
      idle: caps.has('IDLE'),
      uidMove: caps.has('MOVE'),
      specialUse: caps.has('SPECIAL-USE'),
      acl: caps.has('ACL'),
    };
  }

  get namespaces(): unknown {
    return (this.#main as unknown as { namespaces?: unknown }).namespaces ?? null;
  }

  /** Reads the bulk reader answered (the others went through the library). */
  get bulkReadCount(): number {
    return this.#bulkAnswered;
  }

  onClose(callback: () => void): void {
    this.#closeCallbacks.push(callback);
  }

  /** The connection for snapshots and envelopes; the main one while the secondary cannot be had. */
  async #reader(): Promise<ImapFlow> {
    if (this.#closed || Date.now() - this.#secondaryFailedAt < SECONDARY_RETRY_MS)
      return this.#main;
    this.#secondary ??= openImapClient(this.#config, this.#deps).then((client) => {
      client.on('close', () => {
        this.#secondary = null;
      });
      return client;
    });
    try {
      return await this.#secondary;
    } catch {
      this.#secondary = null;
      this.#secondaryFailedAt = Date.now();
      return this.#main;
    }
  }

  /**
   * The bulk reader's connection, opened by a large read (`open`) and closed
   * when idle; null while it is not open or cannot be had (the library's
   * connection reads instead).
   */
  async #bulkReader(open: boolean): Promise<BulkReader | null> {
    if (
      (!open && !this.#bulk) ||
      this.#closed ||
      this.#deps.bulkReads === false ||
      Date.now() - this.#bulkFailedAt < SECONDARY_RETRY_MS
    )
      return null;
    this.#armBulkIdle();
    this.#bulk ??= (async () => {
      const credentials = await resolveCredentials(
        this.#config.auth,
        this.#deps.secrets,
        this.#deps.tokens,
      );
      const { imapHost: host, imapPort: port } = this.#config.endpoints;
      return BulkReader.open(
        {
          host,
          port,
          secure: startsWithTls(port, this.#config.tls.mode),
          tls: tlsOptions(this.#config.tls, host, this.#deps),
        },
        isTokenLogin(credentials)
          ? { user: credentials.user, accessToken: credentials.accessToken }
          : { user: credentials.user, pass: credentials.pass },
      );
    })();
    try {
      const reader = await this.#bulk;
      if (!reader.closed) return reader;
    } catch {
      this.#bulkFailedAt = Date.now();
    }
    this.#bulk = null;
    return null;
  }

  /** Closes the bulk reader's connection once it has been idle long enough; never under a read. */
  #armBulkIdle(): void {
    if (this.#bulkIdle) clearTimeout(this.#bulkIdle);
    this.#bulkIdle = setTimeout(() => {
      if (this.#bulkBusy > 0) this.#armBulkIdle();
      else this.#closeBulk();
    }, BULK_IDLE_MS);
    this.#bulkIdle.unref();
  }

  /** A read through the bulk reader; null when it failed, and the library reads instead. */
  async #bulkRead<T>(open: boolean, work: (reader: BulkReader) => Promise<T>): Promise<T | null> {
    const reader = await this.#bulkReader(open);
    if (!reader) return null;
    this.#bulkBusy++;
    try {
      const answer = await work(reader);
      this.#bulkAnswered++;
      return answer;
    } catch (error) {
      // Closed under the read: the library's connections are gone too.
      if (this.#closed) throw error;
      // Whatever it did not understand or the server refused: not tried
      // again for a while, and these messages are read the usual way.
      this.#bulkFailedAt = Date.now();
      this.#closeBulk();
      return null;
    } finally {
      this.#bulkBusy--;
      if (this.#bulk) this.#armBulkIdle();
    }
  }

  #closeBulk(): void {
    if (this.#bulkIdle) clearTimeout(this.#bulkIdle);
    this.#bulkIdle = null;
    const bulk = this.#bulk;
    this.#bulk = null;
    void bulk?.then((reader) => reader.close()).catch(() => {});
  }

  async #locked<T>(client: ImapFlow, path: string, work: () => Promise<T>): Promise<T> {
    const lock = await client.getMailboxLock(path);
    try {
      return await work();
    } finally {
      lock.release();
    }
  }

  async listMailboxes(): Promise<MailboxInfo[]> {
    const list = await this.#main.list();
    return list.map((m) => ({
      path: m.path,
      name: m.name,
      delimiter: m.delimiter,
      flags: [...m.flags],
      specialUse: m.specialUse ?? null,
      subscribed: Boolean(m.subscribed),
    }));
  }

  async createMailbox(path: string): Promise<string> {
    return (await this.#main.mailboxCreate(path)).path;
  }

  async renameMailbox(path: string, newPath: string): Promise<string> {
    return (await this.#main.mailboxRename(path, newPath)).newPath;
  }

  async deleteMailbox(path: string): Promise<void> {
    await this.#main.mailboxDelete(path);
  }

  async setMailboxSubscription(path: string, subscribed: boolean): Promise<void> {
    const ok = subscribed
      ? await this.#main.mailboxSubscribe(path)
      : await this.#main.mailboxUnsubscribe(path);
    if (!ok) {
      throw new ImapFolderRefusedError(
        subscribed
          ? `Le serveur a refusé l'abonnement au dossier « ${path} ».`
          : `Le serveur a refusé le désabonnement du dossier « ${path} ».`,
      );
    }
  }

  /** Deletes for good the messages marked deleted; answers how many. */
  async expungeMailbox(path: string): Promise<number> {
    return this.#locked(this.#main, path, async () => {
      const uids = await this.#main.search({ deleted: true }, { uid: true });
      if (!uids || !uids.length) return 0;
      const ok = await this.#main.messageDelete(uids, { uid: true });
      if (!ok)
        throw new ImapFolderRefusedError(
          `Le serveur a refusé de compacter le dossier « ${path} ».`,
        );
      return uids.length;
    });
  }

  /** The rights the server grants this user on a folder (RFC 4314 letters); null without ACL. */
  async getMyRights(path: string): Promise<string | null> {
    if (!this.capabilities.acl) return null;
    return readMyRights(this.#main, path);
  }

  async getQuota(path = 'INBOX'): Promise<Quota | null> {
    let answer: Awaited<ReturnType<ImapFlow['getQuota']>>;
    try {
      answer = await this.#main.getQuota(path);
    } catch {
      return null;
    }
    if (!answer) return null;
    // The library names the counts "usage" and the message resource "message".
    type Count = { usage?: unknown; used?: unknown; limit?: unknown } | undefined;
    const raw = answer as unknown as Record<string, Count>;
    const read = (c: Count) => {
      const used = c?.usage ?? c?.used;
      const limit = c?.limit;
      return typeof used === 'number' && typeof limit === 'number' && used >= 0 && limit > 0
        ? { used, limit }
        : null;
    };
    const quota: Quota = {};
    const storage = read(raw.storage);
    if (storage) quota.storage = { usedBytes: storage.used, limitBytes: storage.limit };
    const messages = read(raw.messages ?? raw.message);
    if (messages) quota.messages = messages;
    return quota.storage || quota.messages ? quota : null;
  }

  /** Every UID of the folder with its keywords; only changed flags when the server can say which. */
  async fetchUidSnapshot(
    path: string,
    known?: { uidValidity?: number; highestModseq?: string },
  ): Promise<UidSnapshot> {
    if (!known?.highestModseq) {
      const walked = await this.#bulkRead(true, (reader) =>
        reader.within(path, { again: true }, async (box) => {
          const snapshot: UidSnapshot = {
            uidValidity: box.uidValidity,
            uidNext: box.uidNext,
            uids: [],
            flags: {},
          };
          if (box.highestModseq && box.highestModseq !== '0')
            snapshot.highestModseq = box.highestModseq;
          if (!box.exists) return snapshot;
          for (const m of await reader.fetch('1:*', '(UID FLAGS INTERNALDATE)', true)) {
            snapshot.uids.push(m.uid);
            snapshot.flags[m.uid] = [...(m.flags ?? [])];
            receivedTime(snapshot, m);
          }
          snapshot.uids.sort((a, b) => a - b);
          return snapshot;
        }),
      );
      if (walked) return walked;
    }
    const client = await this.#reader();
    return this.#locked(client, path, async () => {
      await client.noop();
      const box = client.mailbox;
      if (!box) throw new Error(`Dossier « ${path} » non ouvert.`);
      const uidValidity = Number(box.uidValidity);
      const uidNext = Number(box.uidNext);
      const modseq = box.highestModseq ?? 0n;
      const snapshot: UidSnapshot = { uidValidity, uidNext, uids: [], flags: {} };
      if (modseq > 0n) snapshot.highestModseq = modseq.toString();
      if (!box.exists) return snapshot;
      const since = known?.highestModseq ? BigInt(known.highestModseq) : 0n;
      const incremental =
        client.capabilities.has('CONDSTORE') &&
        known?.uidValidity === uidValidity &&
        modseq > 0n &&
        since > 0n;
      let count = 0;
      if (incremental) {
        snapshot.uids = ((await client.search({ all: true }, { uid: true })) || []).sort(
          (a, b) => a - b,
        );
        // New messages have a newer modseq too: their received times come along.
        for await (const m of client.fetch(
          '1:*',
          { uid: true, flags: true, internalDate: true },
          { uid: true, changedSince: since },
        )) {
          snapshot.flags[m.uid] = [...(m.flags ?? [])];
          receivedTime(snapshot, m);
          if (++count % 200 === 0) await new Promise((r) => setImmediate(r));
        }
      } else {
        for await (const m of client.fetch(
          '1:*',
          { uid: true, flags: true, internalDate: true },
          { uid: true },
        )) {
          snapshot.uids.push(m.uid);
          snapshot.flags[m.uid] = [...(m.flags ?? [])];
          receivedTime(snapshot, m);
          if (++count % 200 === 0) await new Promise((r) => setImmediate(r));
        }
      }
      return snapshot;
    });
  }

  async fetchEnvelopes(path: string, uids: number[]): Promise<Envelope[]> {
    if (!uids.length) return [];
    const wanted = new Set(uids);
    const read = await this.#bulkRead(uids.length >= BULK_READ_FROM, (reader) =>
      reader.within(
        path,
        {
          uids: wanted,
          // Messages that came after the selection are seen once it is made again.
          stale: (box) => Boolean(box.uidNext) && uids.some((uid) => uid >= box.uidNext),
        },
        async () => {
          const fetched = (
            await reader.fetch(uidSet(uids), BULK_ENVELOPE_ITEMS, true, (uid) => wanted.has(uid))
          ).filter((m) => m.envelope);
          return this.#envelopesFrom(fetched, bulkPreviewReads(reader, wanted));
        },
      ),
    );
    if (read) return read;
    const client = await this.#reader();
    return this.#locked(client, path, async () => {
      return this.#envelopesOf(client, uids, true, (uid) => wanted.has(uid));
    });
  }

  /**
   * The envelopes of the folder's last messages by position, asked for
   * before any UID is known so that a folder never seen fills from the top
   * at once; with the UIDVALIDITY they belong to.
   */
  async fetchNewestEnvelopes(
    path: string,
    count: number,
  ): Promise<{ uidValidity: number; envelopes: Envelope[] }> {
    const read = await this.#bulkRead(true, (reader) =>
      reader.within(path, { again: true }, async (box) => {
        if (!box.exists) return { uidValidity: box.uidValidity, envelopes: [] };
        const from = Math.max(1, box.exists - count + 1);
        const fetched = (await reader.fetch(`${from}:*`, BULK_ENVELOPE_ITEMS, false)).filter(
          (m) => m.envelope,
        );
        const asked = new Set(fetched.map((m) => m.uid));
        const envelopes = await this.#envelopesFrom(fetched, bulkPreviewReads(reader, asked));
        return { uidValidity: box.uidValidity, envelopes };
      }),
    );
    if (read) return read;
    const client = await this.#reader();
    return this.#locked(client, path, async () => {
      const box = client.mailbox;
      if (!box) throw new Error(`Dossier « ${path} » non ouvert.`);
      const uidValidity = Number(box.uidValidity);
      if (!box.exists) return { uidValidity, envelopes: [] };
      const from = Math.max(1, box.exists - count + 1);
      const envelopes = await this.#envelopesOf(client, `${from}:*`, false, () => true);
      return { uidValidity, envelopes };
    });
  }

  async #envelopesOf(
    client: ImapFlow,
    range: number[] | string,
    byUid: boolean,
    wanted: (uid: number) => boolean,
  ): Promise<Envelope[]> {
    const fetched: FetchMessageObject[] = [];
    // Part 1 comes along: it is the preview part of most messages, which
    // then need no second request.
    for await (const m of client.fetch(
      range,
      {
        uid: true,
        flags: true,
        size: true,
        envelope: true,
        internalDate: true,
        bodyStructure: true,
        headers: ENVELOPE_HEADERS,
        bodyParts: [{ key: '1', start: 0, maxLength: FIRST_PREVIEW_BYTES }],
      },
      { uid: byUid },
    )) {
      if (wanted(m.uid) && m.envelope) fetched.push(m);
    }
    return this.#envelopesFrom(fetched, async (uids, part) => {
      const parts: FetchMessageObject[] = [];
      for await (const m of client.fetch(
        uids,
        { uid: true, bodyParts: [{ key: part, start: 0, maxLength: PREVIEW_BYTES }] },
        { uid: true },
      ))
        parts.push(m);
      return parts;
    });
  }

  async #envelopesFrom(
    fetched: FetchMessageObject[],
    readParts: (uids: number[], part: string) => Promise<FetchMessageObject[]>,
  ): Promise<Envelope[]> {
    const previews = await this.#previews(fetched, readParts);
    return fetched.map((m) => this.#envelope(m, previews.get(m.uid) ?? null));
  }

  /**
   * Previews from the part 1 bytes fetched with the envelopes; the messages
   * whose preview lies in another part, or whose first bytes were too few
   * for a whole preview line, get their preview part read in one request per
   * part number.
   */
  async #previews(
    messages: FetchMessageObject[],
    readParts: (uids: number[], part: string) => Promise<FetchMessageObject[]>,
  ): Promise<Map<number, string | null>> {
    const previews = new Map<number, string | null>();
    const byPart = new Map<string, { uid: number; node: MessageStructureObject }[]>();
    for (const m of messages) {
      const node = previewPart(m.bodyStructure);
      if (!node) continue;
      const part = node.part ?? '1';
      const first = part === '1' ? partBytes(m, part) : undefined;
      if (first) {
        const preview = previewOfPart(node, first);
        // Whole, or long enough to be cut: more bytes would not change it.
        const whole = first.length < FIRST_PREVIEW_BYTES || (node.size ?? 0) <= first.length;
        if (whole || preview?.endsWith('…')) {
          previews.set(m.uid, preview);
          continue;
        }
      }
      const list = byPart.get(part) ?? [];
      list.push({ uid: m.uid, node });
      byPart.set(part, list);
    }
    for (const [part, list] of byPart) {
      const nodes = new Map(list.map((e) => [e.uid, e.node]));
      try {
        for (const m of await readParts(
          list.map((e) => e.uid),
          part,
        )) {
          const node = nodes.get(m.uid);
          const bytes = partBytes(m, part);
          if (node && bytes) previews.set(m.uid, previewOfPart(node, bytes));
        }
      } catch {
        // A failed request only costs these messages their preview.
      }
    }
    return previews;
  }

  #envelope(m: FetchMessageObject, preview: string | null): Envelope {
    const headers = readHeaders(m.headers ?? Buffer.alloc(0));
    const env = m.envelope!;
    const attachments = attachmentsOf(m.bodyStructure);
    const date =
      env.date && !Number.isNaN(env.date.getTime())
        ? env.date
        : m.internalDate
          ? new Date(m.internalDate)
          : new Date(0);
    return {
      uid: m.uid,
      messageId: env.messageId ?? null,
      inReplyTo: env.inReplyTo ?? null,
      references: (headers.get('references') ?? '').match(/<[^<>\s]+>/g) ?? [],
      subject: envelopeSubject(env.subject, headers),
      from: envelopeAddresses(env.from, headers.get('from'))[0] ?? '',
      to: envelopeAddresses(env.to, headers.get('to')),
      cc: envelopeAddresses(env.cc, headers.get('cc')),
      bcc: addressList(env.bcc),
      date: date.toISOString(),
      receivedAt: new Date(m.internalDate ?? date).toISOString(),
      flags: [...(m.flags ?? [])],
      size: m.size ?? 0,
      hasAttachments: attachments.length > 0,
      attachments,
      dispositionNotificationTo: readReceiptAddress(headers),
      priority: priorityFromHeaders(headers),
      headerSignals: headerSignals(headers),
      expiry: expiryFromHeaders(headers),
      flagRequest: flagRequestFromHeaders(headers),
      preview,
    };
  }

  /** The whole source, as bytes. */
  async fetchBody(path: string, uid: number): Promise<Buffer> {
    return this.#locked(this.#main, path, async () => {
      const m = await this.#main.fetchOne(String(uid), { uid: true, source: true }, { uid: true });
      if (!m || !m.source) throw new UidNotFoundError(uid, path);
      return m.source;
    });
  }

  async setFlags(path: string, uids: number[], changes: FlagChanges): Promise<void> {
    if (changes.inboxFocus !== undefined) {
      throw new ImapFlagRefusedError(
        '« Déplacer vers Autres / Prioritaire » : un serveur IMAP ne porte pas ce classement.',
      );
    }
    if (changes.flagComplete !== undefined) {
      throw new ImapFlagRefusedError(
        "« Marquer comme terminé » : un serveur IMAP ne porte pas cet état d'indicateur.",
      );
    }
    if (changes.flagDue !== undefined || changes.flagStart !== undefined) {
      throw new ImapFlagRefusedError(
        'Échéance du suivi : un serveur IMAP ne porte pas de date sur un drapeau.',
      );
    }
    const add: string[] = [];
    const remove: string[] = [];
    if (changes.seen !== undefined) (changes.seen ? add : remove).push('\\Seen');
    if (changes.flagged !== undefined) (changes.flagged ? add : remove).push('\\Flagged');
    if (changes.answered) add.push('\\Answered');
    if (changes.forwarded) add.push('$Forwarded');
    for (const [keyword, value] of Object.entries(changes.tags ?? {})) {
      const valid = tagKeyword(keyword);
      if (valid && typeof value === 'boolean') (value ? add : remove).push(valid);
    }
    await this.#locked(this.#main, path, async () => {
      if (add.length && !(await this.#main.messageFlagsAdd(uids, add, { uid: true }))) {
        throw new ImapCommandRefusedError('STORE');
      }
      if (remove.length && !(await this.#main.messageFlagsRemove(uids, remove, { uid: true }))) {
        throw new ImapCommandRefusedError('STORE');
      }
    });
  }

  async moveMessages(path: string, uids: number[], destination: string): Promise<void> {
    await this.#locked(this.#main, path, async () => {
      if (this.capabilities.uidMove) {
        if (!(await this.#main.messageMove(uids, destination, { uid: true })))
          throw new ImapCommandRefusedError('MOVE');
        return;
      }
      if (!(await this.#main.messageCopy(uids, destination, { uid: true })))
        throw new ImapCommandRefusedError('COPY');
      await this.#main.messageDelete(uids, { uid: true });
    });
  }

  async copyMessages(path: string, uids: number[], destination: string): Promise<void> {
    await this.#locked(this.#main, path, async () => {
      if (!(await this.#main.messageCopy(uids, destination, { uid: true })))
        throw new ImapCommandRefusedError('COPY');
    });
  }

  async deleteMessages(path: string, uids: number[]): Promise<void> {
    await this.#locked(this.#main, path, async () => {
      await this.#main.messageDelete(uids, { uid: true });
    });
  }

  /** Appends a source; answers the new UID when the server gives it. */
  async appendMessage(
    path: string,
    source: Uint8Array,
    options: {
      seen?: boolean;
      flagged?: boolean;
      answered?: boolean;
      forwarded?: boolean;
      draft?: boolean;
      tags?: string[];
      date?: string;
    } = {},
  ): Promise<number | null> {
    const flags: string[] = [];
    if (options.seen) flags.push('\\Seen');
    if (options.flagged) flags.push('\\Flagged');
    if (options.answered) flags.push('\\Answered');
    if (options.forwarded) flags.push('$Forwarded');
    if (options.draft) flags.push('\\Draft');
    for (const tag of options.tags ?? []) {
      const valid = tagKeyword(tag);
      if (valid && !flags.some((f) => f.toLowerCase() === valid.toLowerCase())) flags.push(valid);
    }
    const answer = await this.#main.append(
      path,
      // A view of the same bytes: a message with a large attachment is not copied again.
      Buffer.isBuffer(source)
        ? source
        : Buffer.from(source.buffer, source.byteOffset, source.byteLength),
      flags,
      options.date ? new Date(options.date) : undefined,
    );
    return answer && typeof answer.uid === 'number' ? answer.uid : null;
  }

  /**
   * Watches a folder over a connection of its own; `onChange` runs on new
   * messages, expunges and flag changes, and once each time the watch starts
   * listening, so what arrived before the folder was opened here is not missed.
   */
  idle(path: string, onChange: () => void): () => void {
    let watch = this.#watches.get(path);
    if (!watch) {
      watch = { listeners: new Set(), client: null, timer: null, stopped: false };
      this.#watches.set(path, watch);
      void this.#startWatch(path, watch);
    }
    watch.listeners.add(onChange);
    return () => {
      const w = this.#watches.get(path);
      if (!w) return;
      w.listeners.delete(onChange);
      if (w.listeners.size === 0) this.#stopWatch(path, w);
    };
  }

  /** Whether the folder's watch connection is up and listening. */
  isWatching(path: string): boolean {
    return Boolean(this.#watches.get(path)?.client?.idling);
  }

  async #startWatch(path: string, watch: Watch): Promise<void> {
    const notify = () => {
      for (const listener of watch.listeners) listener();
    };
    try {
      const client = await openImapClient(this.#config, this.#deps);
      if (watch.stopped) {
        client.close();
        return;
      }
      watch.client = client;
      await client.mailboxOpen(path);
      client.on('exists', notify);
      client.on('expunge', notify);
      client.on('flags', notify);
      client.on('close', () => {
        watch.client = null;
        if (!watch.stopped) this.#retryWatch(path, watch);
      });
      // Mail delivered between the caller's last look and this open would
      // otherwise wait for the next change to be noticed.
      notify();
      void client.idle().catch(() => {});
    } catch {
      watch.client?.close();
      watch.client = null;
      if (!watch.stopped) this.#retryWatch(path, watch);
    }
  }

  #retryWatch(path: string, watch: Watch): void {
    watch.timer = setTimeout(() => void this.#startWatch(path, watch), WATCH_RETRY_MS);
    watch.timer.unref();
  }

  #stopWatch(path: string, watch: Watch): void {
    watch.stopped = true;
    if (watch.timer) clearTimeout(watch.timer);
    watch.client?.close();
    this.#watches.delete(path);
  }

  #shutDown(): void {
    this.#closeBulk();
    for (const [path, watch] of this.#watches) this.#stopWatch(path, watch);
    void this.#secondary?.then((c) => c.close()).catch(() => {});
    this.#secondary = null;
  }

  async close(): Promise<void> {
    if (this.#closed) return;
    this.#closed = true;
    this.#shutDown();
    try {
      await this.#main.logout();
    } catch {
      this.#main.close();
    }
  }
}

/** For the message lists: a keyword list to flags. */
export function envelopeFlags(envelope: Pick<Envelope, 'flags'>): MessageFlags {
  return flagsFromKeywords(envelope.flags);
}

export { decodeUtf8Tolerant };
