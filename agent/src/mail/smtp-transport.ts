import { Transform, type Readable } from 'node:stream';
import nodemailer from 'nodemailer';
import SMTPConnection from 'nodemailer/lib/smtp-connection';
import type { SecretStore } from '../stores/secrets.ts';
import { readSmtpAuthMechanisms } from './auth-probe.ts';
import {
  isTokenLogin,
  resolveCredentials,
  type AccessTokenProvider,
  type MailAuth,
  type MailCredentials,
} from './credentials.ts';
import { TokenLoginNotOfferedError } from './error-kinds.ts';
import { composedMail, type OutgoingMessage } from './outgoing.ts';
import { startsWithTls, tlsOptions, type TlsContext, type TlsPolicy } from './tls-policy.ts';

/** Where in the exchange with the server a message was refused. */
export type SendRefusalStep = 'sender' | 'recipient' | 'message';

/** What a refusal tells the page: the server's reply code, around which it words the reason. */
export interface SendRefusalDetails {
  /** The SMTP reply code (550, 552, 451…). */
  code: number;
  step: SendRefusalStep;
  /** The enhanced status code of the reply (5.1.1…), when the server gave one. */
  status?: string;
  /** The refused recipients, comma-separated. */
  recipients?: string;
}

const MAX_LISTED = 200;

/**
 * The server refused the message, its sender or a recipient: nothing was
 * delivered. Its kind and reply code reach the page, which says so in the
 * user's language; the text stays the agent's own, for the logs.
 */
export class SendRefusedError extends Error {
  override name = 'SendRefusedError';
  readonly errorKind = 'send-refused';
  readonly errorDetails: SendRefusalDetails;
  /** As the library's errors carry it: an answer of the server, so the server was reached. */
  readonly responseCode: number;
  constructor(message: string, details: SendRefusalDetails) {
    super(message);
    this.errorDetails = details;
    this.responseCode = details.code;
  }
}

export class RecipientsRefusedError extends SendRefusedError {
  override name = 'RecipientsRefusedError';
  code = 'EENVELOPE';
  readonly refused: string[];
  constructor(refused: string[], replies: readonly unknown[] = []) {
    const first = replies.map(serverReply).find((r) => r !== null) ?? { code: 550 };
    super(`RecipientsRefused: ${refused.join(', ')}`, {
      ...first,
      step: 'recipient',
      recipients: listed(refused),
    });
    this.refused = refused;
  }
}

/** The refused addresses as one detail, cut to what a detail holds. */
function listed(addresses: readonly string[]): string {
  const text = addresses.join(', ');
  return text.length <= MAX_LISTED ? text : `${text.slice(0, MAX_LISTED - 1)}…`;
}

/** The reply code and enhanced status of a library error that carries a server's answer. */
function serverReply(error: unknown): { code: number; status?: string } | null {
  const e = (typeof error === 'object' && error !== null ? error : {}) as {
    responseCode?: unknown;
    response?: unknown;
  };
  if (typeof e.responseCode !== 'number' || e.responseCode < 400 || e.responseCode > 599)
    return null;
  const status =
    typeof e.response === 'string'
      ? /^\d{3}[ -]([245]\.\d{1,3}\.\d{1,3})\b/.exec(e.response)
      : null;
  return { code: e.responseCode, ...(status ? { status: status[1]! } : {}) };
}

const REFUSED_AT: Readonly<Record<string, SendRefusalStep>> = {
  'MAIL FROM': 'sender',
  'RCPT TO': 'recipient',
  DATA: 'message',
};

/**
 * A refusal by the server of a message on its way (its sender, its
 * recipients, its content), as a kinded error; null for any other failure
 * (a login refused, a connection lost, a certificate…), which keeps its own.
 */
export function sendRefusal(error: unknown): SendRefusedError | null {
  if (error instanceof SendRefusedError) return error;
  const e = (typeof error === 'object' && error !== null ? error : {}) as {
    command?: unknown;
    code?: unknown;
    message?: unknown;
    rejected?: unknown;
    rejectedErrors?: unknown;
  };
  const message = typeof e.message === 'string' ? e.message : String(error);
  // The size the server announced is its own refusal, said before the message is sent.
  if (e.code === 'EMESSAGE' && e.command === 'MAIL FROM' && /size/i.test(message))
    return new SendRefusedError(message, { code: 552, step: 'message' });
  const step = typeof e.command === 'string' ? REFUSED_AT[e.command] : undefined;
  const reply = serverReply(error);
  if (!step || !reply) return null;
  const rejected = Array.isArray(e.rejected) ? e.rejected.map(String) : [];
  return new SendRefusedError(message, {
    ...reply,
    step,
    ...(step === 'recipient' && rejected.length ? { recipients: listed(rejected) } : {}),
  });
}

interface Envelope {
  accepted: string[];
  rejected: string[];
  rejectedErrors?: unknown[];
  pipelined?: boolean;
  mailError?: Error;
}

/**
 * A message refused for some recipients must not go to the others: the user
 * would believe it reached everyone. The library decides the envelope in one
 * place once every recipient has been answered; the agent makes a partial
 * refusal fail there. Set up once, at load; without it the agent does not start.
 */
function holdPartialRefusals(): void {
  const proto = SMTPConnection.prototype as unknown as Record<string, unknown>;
  const original = proto._envelopeError;
  if (typeof original !== 'function') {
    throw new Error(
      'nodemailer : _envelopeError introuvable — le refus partiel des destinataires ne serait plus tenu',
    );
  }
  if ((original as { voldrane?: boolean }).voldrane) return;
  const wrapped = function (this: { _envelope?: Envelope }, reply: string) {
    const envelope = this._envelope;
    if (envelope && !envelope.mailError && envelope.accepted.length && envelope.rejected.length) {
      const error = new RecipientsRefusedError([...envelope.rejected], envelope.rejectedErrors);
      // With pipelining the data command is already answered: a mail error
      // makes the library drop the connection instead of ending the message.
      envelope.mailError = error;
      return error;
    }
    return (original as (r: string) => unknown).call(this, reply);
  };
  (wrapped as { voldrane?: boolean }).voldrane = true;
  proto._envelopeError = wrapped;
}
holdPartialRefusals();

/** SMTP servers that file the sent copy themselves. */
const FILES_OWN_SENT_COPY = new Set([
  'smtp.gmail.com',
  'smtp.office365.com',
  'smtp-mail.outlook.com',
]);

export interface SmtpEndpoint {
  smtpHost: string;
  smtpPort: number;
}

export interface SenderConfig {
  endpoints: SmtpEndpoint;
  tls: TlsPolicy;
  auth: MailAuth;
}

export interface SenderDependencies extends TlsContext {
  secrets: Pick<SecretStore, 'get'>;
  tokens?: AccessTokenProvider;
}

function transportOptions(
  config: SenderConfig,
  deps: SenderDependencies,
  credentials?: MailCredentials,
) {
  const { smtpHost: host, smtpPort: port } = config.endpoints;
  const secure = startsWithTls(port, config.tls.mode);
  return {
    host,
    port,
    secure,
    requireTLS: !secure,
    tls: tlsOptions(config.tls, host, deps),
    auth: credentials
      ? isTokenLogin(credentials)
        ? { type: 'OAuth2' as const, user: credentials.user, accessToken: credentials.accessToken }
        : { user: credentials.user, pass: credentials.pass }
      : undefined,
    logger: false,
    connectionTimeout: 10_000,
    greetingTimeout: 10_000,
  };
}

/** A token login the server does not offer is reported as such, not as a bad password. */
async function explainTokenFailure(
  error: unknown,
  config: SenderConfig,
  deps: SenderDependencies,
  credentials: MailCredentials | undefined,
): Promise<unknown> {
  if (!credentials || !isTokenLogin(credentials)) return error;
  const mechanisms = await readSmtpAuthMechanisms(
    { host: config.endpoints.smtpHost, port: config.endpoints.smtpPort },
    config.tls,
    deps,
  );
  return mechanisms && !mechanisms.includes('XOAUTH2') ? new TokenLoginNotOfferedError() : error;
}

function addresses(list: string[] | undefined): string[] {
  return (list ?? []).filter((a) => typeof a === 'string' && a.trim());
}

export interface SendResult {
  messageId: string;
  accepted: string[];
  response: string;
  /**
   * The source that went out, its blind copies shown, for the Sent copy: the
   * message is built once and the same bytes are sent and filed.
   */
  sentCopy?: Buffer;
}

/** What a send tells its caller on the way. */
export interface SendSteps {
  /**
   * Called once, right before the message itself starts towards the server
   * (connection and login done); before it, nothing could have been delivered.
   */
  beforeData?: () => void;
}

export interface Sender {
  send(message: OutgoingMessage, steps?: SendSteps): Promise<SendResult>;
  /** Whether `send` calls `beforeData`; a sender that does not may have delivered from its start. */
  tellsDataStart?: boolean;
  maxMessageSize(): Promise<number | null>;
  /** The complete source to file in Sent; absent for servers that file it themselves. */
  buildSentCopy?: (message: OutgoingMessage) => Promise<Buffer>;
}

export function createSender(config: SenderConfig, deps: SenderDependencies): Sender {
  const sender: Sender = {
    async send(message, steps) {
      let credentials: MailCredentials | undefined;
      let transport: ReturnType<typeof nodemailer.createTransport> | undefined;
      try {
        credentials = await resolveCredentials(config.auth, deps.secrets, deps.tokens);
        transport = nodemailer.createTransport(transportOptions(config, deps, credentials));
        const beforeData = steps?.beforeData;
        if (beforeData) {
          // The transport reads the message only once connected and logged in.
          transport.use('stream', (mail, done) => {
            const node = mail.message as unknown as { createReadStream: () => unknown };
            const read = node.createReadStream.bind(node);
            node.createReadStream = () => {
              beforeData();
              return read();
            };
            done();
          });
        }
        let mail;
        let kept: Buffer[] | undefined;
        if (message.raw !== undefined) {
          mail = {
            envelope: {
              from: message.from,
              to: [...addresses(message.to), ...addresses(message.cc), ...addresses(message.bcc)],
            },
            raw: Buffer.isBuffer(message.raw) ? message.raw : Buffer.from(message.raw),
          };
        } else {
          const built = await streamComposed(message);
          if (sender.buildSentCopy) kept = built.kept;
          mail = { envelope: built.envelope, raw: built.stream, dsn: composedMail(message).dsn };
        }
        const info = await transport.sendMail(mail);
        const sentCopy = kept && Buffer.concat(kept);
        return {
          messageId: message.messageId,
          accepted: (info.accepted ?? []).map(String),
          response: String(info.response ?? ''),
          ...(sentCopy ? { sentCopy } : {}),
        };
      } catch (error) {
        throw sendRefusal(error) ?? (await explainTokenFailure(error, config, deps, credentials));
      } finally {
        transport?.close();
      }
    },
    async maxMessageSize() {
      const connection = new SMTPConnection(transportOptions(config, deps));
      try {
        await new Promise<void>((resolve, reject) => {
          connection.once('error', reject);
          connection.connect(() => resolve());
        });
        const size = (connection as unknown as { _maxAllowedSize?: number })._maxAllowedSize;
        return typeof size === 'number' && Number.isFinite(size) && size > 0 ? size : null;
      } catch {
        return null;
      } finally {
        connection.close();
      }
    },
  };
  sender.tellsDataStart = true;
  if (!FILES_OWN_SENT_COPY.has(config.endpoints.smtpHost.trim().toLowerCase())) {
    sender.buildSentCopy = buildMessage;
  }
  return sender;
}

interface BuiltMessage {
  /** The whole source, its Bcc header kept. */
  source: Buffer;
  envelope: { from: string | false; to: string[] };
}

/**
 * Builds a composed message in memory through the library's whole pipeline
 * (images given as data URLs become related parts), each attachment encoded
 * once; the blind copies stay in the header, for the copy kept in Sent.
 */
async function buildComposed(message: OutgoingMessage): Promise<BuiltMessage> {
  const info = (await nodemailer
    .createTransport({ streamTransport: true, buffer: true })
    .sendMail(composedMail(message))) as unknown as {
    message: Buffer;
    envelope: BuiltMessage['envelope'];
  };
  return { source: info.message, envelope: info.envelope };
}

/**
 * A composed message as a stream of what the wire carries, made as it is
 * sent: each attachment is encoded once, in pieces, the Bcc header left out;
 * the same pieces are kept, Bcc included, for the copy filed in Sent.
 */
async function streamComposed(message: OutgoingMessage): Promise<{
  stream: Readable;
  envelope: BuiltMessage['envelope'];
  kept: Buffer[];
}> {
  const info = (await nodemailer
    .createTransport({ streamTransport: true })
    .sendMail(composedMail(message))) as unknown as {
    message: Readable;
    envelope: BuiltMessage['envelope'];
  };
  const kept: Buffer[] = [];
  // The header, gathered until its end is seen: the Bcc header is taken out there.
  let head: Buffer[] | null = [];
  const pushAll = (out: Transform, pieces: Buffer[]) => {
    for (const piece of slices(pieces)) out.push(piece);
  };
  const stream = new Transform({
    transform(chunk: Buffer, _encoding, done) {
      kept.push(chunk);
      if (head === null) pushAll(this, [chunk]);
      else {
        head.push(chunk);
        const joined = Buffer.concat(head);
        if (joined.includes('\r\n\r\n')) {
          head = null;
          pushAll(this, withoutBcc(joined));
        }
      }
      done();
    },
    flush(done) {
      if (head) pushAll(this, withoutBcc(Buffer.concat(head)));
      done();
    },
  });
  info.message.once('error', (error) => stream.destroy(error));
  info.message.pipe(stream);
  return { stream, envelope: info.envelope, kept };
}

/** The complete RFC 5322 source of a composed message, built in memory. */
export async function buildMessage(message: OutgoingMessage): Promise<Buffer> {
  if (message.raw !== undefined)
    return Buffer.isBuffer(message.raw) ? message.raw : Buffer.from(message.raw);
  return (await buildComposed(message)).source;
}

/**
 * Views of at most 64 KiB: the library's line-end checks and the TLS writes
 * work on each in turn, never on one buffer as large as the message.
 */
function* slices(pieces: Buffer[]): Generator<Buffer> {
  for (const piece of pieces)
    for (let at = 0; at < piece.length; at += 65_536) yield piece.subarray(at, at + 65_536);
}

/**
 * The source in pieces that leave out its Bcc header, folded lines included:
 * views into the same bytes, so that the sent message costs no copy of its own.
 */
export function withoutBcc(source: Buffer): Buffer[] {
  let end = source.indexOf('\r\n\r\n');
  if (end < 0) end = source.length;
  const head = source.toString('latin1', 0, end);
  const found = /(?:^|\r\n)(Bcc:[^\r]*(?:\r\n[ \t][^\r]*)*)/i.exec(head);
  if (!found) return [source];
  const start = found.index + found[0].length - found[1]!.length;
  // The line break that ends the header goes with it.
  const stop = Math.min(start + found[1]!.length + 2, source.length);
  return [source.subarray(0, start), source.subarray(stop)];
}

/** Checks that the account can send: connection, TLS and login, nothing sent. */
export async function verifySmtp(config: SenderConfig, deps: SenderDependencies): Promise<void> {
  let credentials: MailCredentials | undefined;
  let transport: ReturnType<typeof nodemailer.createTransport> | undefined;
  try {
    credentials = await resolveCredentials(config.auth, deps.secrets, deps.tokens);
    transport = nodemailer.createTransport(transportOptions(config, deps, credentials));
    await transport.verify();
  } catch (error) {
    throw await explainTokenFailure(error, config, deps, credentials);
  } finally {
    transport?.close();
  }
}
