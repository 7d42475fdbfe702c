// Finding a mailbox's servers from its address: built-in providers, the
// domain's autoconfiguration documents (https only), DNS SRV, then MX.

import { isValidPort } from './tls-policy.ts';
import { isValidHostName } from './records.ts';
import { providerByKey, providerForEmail, type MailProvider, type TlsMode } from './providers.ts';

export type DiscoverySource = 'provider' | 'domain-autoconfig' | 'dns-srv' | 'mx-provider';

export interface DiscoveryResult {
  source: DiscoverySource;
  endpoints: { imapHost: string; imapPort: number; smtpHost: string; smtpPort: number };
  tlsMode: TlsMode;
  provider?: string;
  username?: string;
}

export interface FetchedText {
  /** Where the text finally came from, after any redirect. */
  url: string;
  status: number;
  body: string;
}

export interface SrvRecord {
  name: string;
  port: number;
  priority: number;
  weight: number;
}

/** The network the discovery may use; each port may be absent (then it finds nothing). */
export interface DiscoveryPorts {
  fetchText?: (url: string) => Promise<FetchedText | null>;
  resolveSrv?: (name: string) => Promise<SrvRecord[]>;
  resolveMx?: (domain: string) => Promise<{ exchange: string; priority: number }[]>;
}

export function domainOf(email: string): string {
  return email
    .slice(email.lastIndexOf('@') + 1)
    .trim()
    .toLowerCase();
}

/** The two documents, asked in this order and over https only. */
export function autoconfigUrls(domain: string): string[] {
  return [
    `https://autoconfig.${domain}/mail/config-v1.1.xml`,
    `https://${domain}/.well-known/autoconfig/mail/config-v1.1.xml`,
  ];
}

function fromProvider(provider: MailProvider, source: DiscoverySource): DiscoveryResult {
  const result: DiscoveryResult = {
    source,
    endpoints: {
      imapHost: provider.imapHost,
      imapPort: provider.imapPort,
      smtpHost: provider.smtpHost,
      smtpPort: provider.smtpPort,
    },
    tlsMode: provider.mode,
  };
  if (provider.key) result.provider = provider.key;
  return result;
}

const ENTITIES: Record<string, string> = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'" };

function decodeXml(text: string): string {
  return text.replace(/&(#x[0-9a-f]+|#\d+|[a-z]+);/gi, (whole, name: string) => {
    if (name[0] === '#') {
      const code =
        name[1] === 'x' || name[1] === 'X' ? parseInt(name.slice(2), 16) : Number(name.slice(1));
      return Number.isFinite(code) && code <= 0x10ffff ? String.fromCodePoint(code) : whole;
    }
    return ENTITIES[name] ?? whole;
  });
}

function childTexts(block: string, name: string): string[] {
  const found: string[] = [];
  const pattern = new RegExp(`<${name}(?:\\s[^>]*)?>([\\s\\S]*?)</${name}\\s*>`, 'g');
  for (const match of block.matchAll(pattern)) found.push(decodeXml(match[1]!).trim());
  return found;
}

interface ServerEntry {
  host: string;
  port: number;
  mode: TlsMode;
  username?: string;
}

function servers(xml: string, element: string, type: string, email: string): ServerEntry[] {
  const [local] = email.split('@');
  const domain = domainOf(email);
  const fill = (text: string) =>
    text
      .replaceAll('%EMAILADDRESS%', email)
      .replaceAll('%EMAILLOCALPART%', local ?? '')
      .replaceAll('%EMAILDOMAIN%', domain);
  const entries: ServerEntry[] = [];
  const pattern = new RegExp(`<${element}(\\s[^>]*)?>([\\s\\S]*?)</${element}\\s*>`, 'g');
  for (const match of xml.matchAll(pattern)) {
    const typeAttr = /\stype\s*=\s*["']([^"']*)["']/.exec(match[1] ?? '')?.[1];
    if (typeAttr !== type) continue;
    const body = match[2]!;
    const socket = childTexts(body, 'socketType')[0];
    const mode: TlsMode | null =
      socket === 'SSL' ? 'implicit-tls' : socket === 'STARTTLS' ? 'starttls' : null;
    if (!mode) continue;
    const host = fill(childTexts(body, 'hostname')[0] ?? '').toLowerCase();
    const port = Number(childTexts(body, 'port')[0]);
    if (!isValidHostName(host) || !isValidPort(port)) continue;
    const auth = childTexts(body, 'authentication');
    if (auth.length && !auth.some((a) => a.startsWith('password-'))) continue;
    const username = childTexts(body, 'username')[0];
    entries.push({ host, port, mode, ...(username ? { username: fill(username) } : {}) });
  }
  // Implicit TLS first; the sort is stable, so the document's order holds otherwise.
  return entries.sort(
    (a, b) => Number(b.mode === 'implicit-tls') - Number(a.mode === 'implicit-tls'),
  );
}

/** One IMAP and one SMTP server from a config-v1.1 document, or null. */
export function parseAutoconfig(xml: string, email: string): DiscoveryResult | null {
  const incoming = servers(xml, 'incomingServer', 'imap', email)[0];
  const outgoing = servers(xml, 'outgoingServer', 'smtp', email)[0];
  if (!incoming || !outgoing) return null;
  const result: DiscoveryResult = {
    source: 'domain-autoconfig',
    endpoints: {
      imapHost: incoming.host,
      imapPort: incoming.port,
      smtpHost: outgoing.host,
      smtpPort: outgoing.port,
    },
    tlsMode: incoming.mode,
  };
  const username = incoming.username ?? outgoing.username;
  if (username && username !== email) result.username = username;
  return result;
}

/** The lowest priority, ties to the highest weight; a valid target and port. */
export function bestSrv(records: readonly SrvRecord[]): { host: string; port: number } | null {
  const sorted = [...records].sort((a, b) => a.priority - b.priority || b.weight - a.weight);
  const best = sorted[0];
  if (!best) return null;
  const host = best.name.replace(/\.$/, '').toLowerCase();
  return isValidHostName(host) && isValidPort(best.port) ? { host, port: best.port } : null;
}

const OVH_MAIL_ZONE = 'mail.ovh.net';
const MX_ZONES: readonly [string, string][] = [
  ['google.com', 'gmail'],
  ['googlemail.com', 'gmail'],
  ['mail.icloud.com', 'icloud'],
  [OVH_MAIL_ZONE, 'ovh'],
];

const within = (host: string, zone: string) => host === zone || host.endsWith(`.${zone}`);

/** What an MX host tells of the mailbox's provider. */
export function fromMxHost(mxHost: string): DiscoveryResult | null {
  const host = mxHost.replace(/\.$/, '').toLowerCase();
  if (within(host, OVH_MAIL_ZONE) && host !== OVH_MAIL_ZONE) {
    const first = host.split('.')[0]!;
    if (first.startsWith('pro') || first.startsWith('ex'))
      return {
        source: 'mx-provider',
        endpoints: { imapHost: host, imapPort: 993, smtpHost: host, smtpPort: 587 },
        tlsMode: 'starttls',
      };
  }
  for (const [zone, key] of MX_ZONES) {
    if (within(host, zone)) {
      const provider = providerByKey(key);
      if (provider) return fromProvider(provider, 'mx-provider');
    }
  }
  return null;
}

async function quietly<T>(work: (() => Promise<T>) | undefined, fallback: T): Promise<T> {
  if (!work) return fallback;
  try {
    return await work();
  } catch {
    return fallback;
  }
}

/** Finds the servers of an address; null leaves the fields for manual entry. */
export async function discoverMailSettings(
  email: string,
  ports: DiscoveryPorts = {},
): Promise<DiscoveryResult | null> {
  const domain = domainOf(email);
  if (!isValidHostName(domain)) return null;
  const known = providerForEmail(email);
  if (known) return fromProvider(known, 'provider');

  const fetchDocument = async (url: string) => {
    const answer = await quietly(ports.fetchText && (() => ports.fetchText!(url)), null);
    // A document that arrived over plain http (a redirect) could have been
    // rewritten on the way: it is not used.
    if (!answer || answer.status !== 200 || !answer.url.startsWith('https://')) return null;
    return parseAutoconfig(answer.body, email);
  };
  const srv = (name: string) =>
    quietly(ports.resolveSrv && (() => ports.resolveSrv!(`${name}.${domain}`)), [] as SrvRecord[]);
  const [documents, imaps, imap, submissions, submission, mx] = await Promise.all([
    Promise.all(autoconfigUrls(domain).map(fetchDocument)),
    srv('_imaps._tcp'),
    srv('_imap._tcp'),
    srv('_submissions._tcp'),
    srv('_submission._tcp'),
    quietly(ports.resolveMx && (() => ports.resolveMx!(domain)), []),
  ]);
  const document = documents.find((d) => d !== null);
  if (document) return document;

  const incoming = bestSrv(imaps) ?? null;
  const plainIncoming = incoming ? null : bestSrv(imap);
  const outgoing = bestSrv(submissions) ?? bestSrv(submission);
  const inbound = incoming ?? plainIncoming;
  if (inbound && outgoing)
    return {
      source: 'dns-srv',
      endpoints: {
        imapHost: inbound.host,
        imapPort: inbound.port,
        smtpHost: outgoing.host,
        smtpPort: outgoing.port,
      },
      tlsMode: incoming ? 'implicit-tls' : 'starttls',
    };

  for (const record of [...mx].sort((a, b) => a.priority - b.priority)) {
    const found = fromMxHost(record.exchange);
    if (found) return found;
  }
  return null;
}

export interface EwsDiscoveryResult {
  source: 'ews-autodiscover' | 'ews-autodiscover-srv';
  ewsUrl: string;
  microsoft365?: true;
}

/** Microsoft 365's EWS hosts: password EWS is closed there. */
export const MICROSOFT_365_EWS_HOSTS = [
  'outlook.office365.com',
  'outlook.office.com',
  'outlook.office365.us',
  'partner.outlook.cn',
];

function autodiscoverPath(email: string): string {
  return `/autodiscover/autodiscover.json/v1.0/${encodeURIComponent(email)}?Protocol=EWS`;
}

function ewsFromAnswer(answer: FetchedText | null): { url: string; host: string } | null {
  if (!answer || answer.status !== 200 || !answer.url.startsWith('https://')) return null;
  let value: unknown;
  try {
    value = JSON.parse(answer.body);
  } catch {
    return null;
  }
  const reply = value as { Protocol?: unknown; Url?: unknown } | null;
  if (typeof reply !== 'object' || reply === null || Array.isArray(reply)) return null;
  if (typeof reply.Protocol !== 'string' || reply.Protocol.toUpperCase() !== 'EWS') return null;
  if (typeof reply.Url !== 'string') return null;
  let url: URL;
  try {
    url = new URL(reply.Url);
  } catch {
    return null;
  }
  if (url.protocol !== 'https:' || url.username || url.password) return null;
  if (!isValidHostName(url.hostname)) return null;
  return { url: url.href, host: url.hostname };
}

/** Finds an Exchange Web Services address by Autodiscover, over https only. */
export async function discoverEwsEndpoint(
  email: string,
  ports: DiscoveryPorts = {},
): Promise<EwsDiscoveryResult | null> {
  const address = email.trim();
  const domain = domainOf(address);
  if (!isValidHostName(domain)) return null;
  const ask = (origin: string) =>
    quietly(
      ports.fetchText && (() => ports.fetchText!(`${origin}${autodiscoverPath(address)}`)),
      null,
    );
  const viaSrv = async () => {
    const best = bestSrv(
      await quietly(
        ports.resolveSrv && (() => ports.resolveSrv!(`_autodiscover._tcp.${domain}`)),
        [] as SrvRecord[],
      ),
    );
    if (!best) return null;
    return ask(`https://${best.host}${best.port === 443 ? '' : `:${best.port}`}`);
  };
  const [autodiscover, bare, srv] = await Promise.all([
    ask(`https://autodiscover.${domain}`),
    ask(`https://${domain}`),
    viaSrv(),
  ]);
  const pick = (
    answer: FetchedText | null,
    source: EwsDiscoveryResult['source'],
  ): EwsDiscoveryResult | null => {
    const found = ewsFromAnswer(answer);
    if (!found) return null;
    return {
      source,
      ewsUrl: found.url,
      ...(MICROSOFT_365_EWS_HOSTS.includes(found.host) ? { microsoft365: true as const } : {}),
    };
  };
  return (
    pick(autodiscover, 'ews-autodiscover') ??
    pick(bare, 'ews-autodiscover') ??
    pick(srv, 'ews-autodiscover-srv')
  );
}

/**
 * The agent's discovery answer (which reaches autoconfig documents, SRV and
 * MX records the page cannot) in the page's form: its "implicit" TLS mode is
 * the page's "implicit-tls"; anything unreadable counts as nothing found.
 */
export function fromAgentDiscovery(answer: unknown): DiscoveryResult | null {
  const a = answer as {
    source?: unknown;
    endpoints?: Record<string, unknown>;
    tlsMode?: unknown;
    provider?: unknown;
    username?: unknown;
  } | null;
  const e = a?.endpoints;
  const sources: readonly unknown[] = ['provider', 'domain-autoconfig', 'dns-srv', 'mx-provider'];
  if (!a || !e || !sources.includes(a.source)) return null;
  const { imapHost, imapPort, smtpHost, smtpPort } = e;
  if (typeof imapHost !== 'string' || typeof smtpHost !== 'string') return null;
  if (typeof imapPort !== 'number' || typeof smtpPort !== 'number') return null;
  return {
    source: a.source as DiscoverySource,
    endpoints: { imapHost, imapPort, smtpHost, smtpPort },
    tlsMode: a.tlsMode === 'starttls' ? 'starttls' : 'implicit-tls',
    ...(typeof a.provider === 'string' ? { provider: a.provider } : {}),
    ...(typeof a.username === 'string' ? { username: a.username } : {}),
  };
}
