import { mailErrorKind, type MailErrorKind } from './error-kinds.ts';
import { LineClient, ProbeError } from './line-client.ts';
import { startsWithTls, tlsOptions, type TlsContext, type TlsPolicy } from './tls-policy.ts';

export const PROBE_TIMEOUT_MS = 15_000;

export interface ProbeEndpoint {
  host: string;
  port: number;
}

export type MechanismsAnswer =
  { ok: true; mechanisms: string[] } | { ok: false; errorKind: MailErrorKind; detail: string };

function addMechanism(list: string[], raw: string): void {
  let name = raw.toUpperCase();
  if (name === 'XOAUTH') name = 'XOAUTH2';
  if (name && !list.includes(name)) list.push(name);
}

function texts(protocol: 'IMAP' | 'SMTP') {
  return {
    timeout: `${protocol} : délai dépassé.`,
    tooLong: `${protocol} : réponse trop longue avant authentification.`,
    closed: `${protocol} : connexion fermée par le serveur.`,
    clearAfterStartTls: `${protocol} : données reçues en clair après STARTTLS : connexion refusée.`,
  };
}

async function untilTagged(
  client: LineClient,
  tag: string,
  untagged: string[] = [],
): Promise<string> {
  for (;;) {
    const line = await client.line();
    if (line.startsWith(`${tag} `)) return line;
    untagged.push(line);
  }
}

/** The authentication mechanisms an IMAP server offers, read before any login. */
export async function readImapAuthMechanisms(
  endpoint: ProbeEndpoint,
  policy: TlsPolicy,
  context: TlsContext,
  timeoutMs = PROBE_TIMEOUT_MS,
): Promise<MechanismsAnswer> {
  let client: LineClient | undefined;
  try {
    if (policy.mode !== 'implicit-tls' && policy.mode !== 'starttls') {
      throw new ProbeError('IMAP : TLS exigé.', 'TLS_REQUIRED');
    }
    const tls = tlsOptions(policy, endpoint.host, context);
    const immediate = startsWithTls(endpoint.port, policy.mode);
    client = await LineClient.open(
      endpoint.host,
      endpoint.port,
      immediate ? tls : null,
      texts('IMAP'),
      timeoutMs,
    );
    await client.line();
    if (!immediate) {
      client.send('s1 STARTTLS');
      const answer = await untilTagged(client, 's1');
      if (!/^s1 OK\b/i.test(answer))
        throw new ProbeError('IMAP : STARTTLS refusé.', 'TLS_REQUIRED');
      await client.upgrade(tls);
    }
    client.send('s2 CAPABILITY');
    const lines: string[] = [];
    const done = await untilTagged(client, 's2', lines);
    if (!/^s2 OK\b/i.test(done)) throw new ProbeError('IMAP : CAPABILITY refusée.');
    const mechanisms: string[] = [];
    for (const line of lines) {
      if (!/^\* CAPABILITY /i.test(line)) continue;
      for (const m of line.matchAll(/\bAUTH=([^\s\]]+)/gi)) addMechanism(mechanisms, m[1]!);
    }
    client.send('s3 LOGOUT');
    return { ok: true, mechanisms };
  } catch (error) {
    return {
      ok: false,
      errorKind: mailErrorKind(error),
      detail: error instanceof Error ? error.message : String(error),
    };
  } finally {
    client?.close();
  }
}

async function smtpReply(client: LineClient): Promise<string[]> {
  const lines: string[] = [];
  for (;;) {
    const line = await client.line();
    lines.push(line);
    if (!/^\d{3}-/.test(line)) return lines;
  }
}

/** The mechanisms an SMTP server offers, or null when they cannot be read. */
export async function readSmtpAuthMechanisms(
  endpoint: ProbeEndpoint,
  policy: TlsPolicy,
  context: TlsContext,
  timeoutMs = PROBE_TIMEOUT_MS,
): Promise<string[] | null> {
  let client: LineClient | undefined;
  try {
    const tls = tlsOptions(policy, endpoint.host, context);
    const immediate = startsWithTls(endpoint.port, policy.mode);
    client = await LineClient.open(
      endpoint.host,
      endpoint.port,
      immediate ? tls : null,
      texts('SMTP'),
      timeoutMs,
    );
    const greeting = await smtpReply(client);
    if (!greeting.at(-1)?.startsWith('220')) return null;
    if (!immediate) {
      client.send('EHLO voldrane');
      await smtpReply(client);
      client.send('STARTTLS');
      if (!(await smtpReply(client)).at(-1)?.startsWith('220')) return null;
      await client.upgrade(tls);
    }
    client.send('EHLO voldrane');
    const ehlo = await smtpReply(client);
    if (!ehlo.at(-1)?.startsWith('250 ')) return null;
    const mechanisms: string[] = [];
    for (const line of ehlo) {
      const m = /^250[- ]AUTH[ =](.*)$/i.exec(line);
      if (m) for (const word of m[1]!.trim().split(/\s+/)) addMechanism(mechanisms, word);
    }
    client.send('QUIT');
    return mechanisms;
  } catch {
    return null;
  } finally {
    client?.close();
  }
}
