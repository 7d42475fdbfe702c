import type { MxRecord, SrvRecord } from 'node:dns';
import { Resolver } from 'node:dns/promises';
import { markupSpans } from '@voldrane/contract/markup-spans';
import { strictHttpsRequest } from '../net/strict-https.ts';
import {
  MAIL_PROVIDERS,
  providerForDomain,
  type MailProviderEntry,
  type TlsMode,
} from './mail-providers.ts';

export interface DiscoveredSettings {
  source: 'provider' | 'domain-autoconfig' | 'dns-srv' | 'mx-provider';
  endpoints: { imapHost: string; imapPort: number; smtpHost: string; smtpPort: number };
  tlsMode: TlsMode;
  provider?: string;
  username?: string;
}

export interface DiscoveredEws {
  source: 'ews-autodiscover' | 'ews-autodiscover-srv';
  ewsUrl: string;
  microsoft365?: true;
}

export interface DnsLookups {
  resolveSrv(name: string): Promise<SrvRecord[]>;
  resolveMx(name: string): Promise<MxRecord[]>;
}

export interface DiscoveryOptions {
  resolver?: DnsLookups;
  /** GETs an https document: its text on a 200 within the limits, else null. */
  fetchDocument?: (url: string) => Promise<string | null>;
}

export const DOCUMENT_TIMEOUT_MS = 5_000;
export const DOCUMENT_MAX_BYTES = 64 * 1024;

/** https only, no redirects, no cookies, 5 s, a 200 of at most 64 KiB; anything else is absent. */
export async function fetchDiscoveryDocument(url: string): Promise<string | null> {
  try {
    const answer = await strictHttpsRequest({
      method: 'GET',
      url,
      timeoutMs: DOCUMENT_TIMEOUT_MS,
      maxBytes: DOCUMENT_MAX_BYTES,
    });
    return answer.status === 200 && answer.body ? answer.body.toString('utf8') : null;
  } catch {
    return null;
  }
}

function systemResolver(): DnsLookups {
  return new Resolver({ timeout: 3_000, tries: 2 });
}

/** Letters, digits and hyphens by label, at most 253 characters, a last label of 2 to 63. */
export function isValidHost(host: string): boolean {
  if (host.length === 0 || host.length > 253 || /^[\d.]+$/.test(host)) return false;
  const labels = host.split('.');
  const last = labels[labels.length - 1]!;
  if (labels.length < 2 || last.length < 2 || last.length > 63) return false;
  return labels.every((l) => /^[a-z0-9]([a-z0-9-]{0,61}[a-z0-9])?$/i.test(l));
}

export function domainOf(email: unknown): string | null {
  if (typeof email !== 'string' || !email.includes('@')) return null;
  const domain = email.slice(email.lastIndexOf('@') + 1).toLowerCase();
  return isValidHost(domain) ? domain : null;
}

const validPort = (p: number) => Number.isInteger(p) && p >= 1 && p <= 65535;

function fromEntry(
  entry: MailProviderEntry,
  source: DiscoveredSettings['source'],
): DiscoveredSettings {
  return {
    source,
    endpoints: {
      imapHost: entry.imapHost,
      imapPort: entry.imapPort,
      smtpHost: entry.smtpHost,
      smtpPort: entry.smtpPort,
    },
    tlsMode: entry.tlsMode,
    ...(entry.key ? { provider: entry.key } : {}),
  };
}

interface ServerChoice {
  host: string;
  port: number;
  tls: TlsMode;
  username?: string;
}

function tagText(block: string, tag: string): string | undefined {
  // Trimmed after the match: blanks read by the pattern itself cost time quadratic in their run.
  return new RegExp(`<${tag}>([^<]*)</${tag}>`, 'i').exec(block)?.[1]?.trim();
}

/** The first usable server of a kind in an autoconfig document, implicit TLS preferred. */
function autoconfigServer(
  xml: string,
  element: string,
  type: string,
  email: string,
): ServerChoice | null {
  const [local, domain] = [
    email.slice(0, email.lastIndexOf('@')),
    email.slice(email.lastIndexOf('@') + 1),
  ];
  const fill = (text: string) =>
    text
      .replaceAll('%EMAILADDRESS%', email)
      .replaceAll('%EMAILLOCALPART%', local)
      .replaceAll('%EMAILDOMAIN%', domain);
  const opener = new RegExp(`<${element}\\s+type\\s*=\\s*["']${type}["']`, 'gi');
  const closer = new RegExp(`</${element}>`, 'i');
  const blocks: string[] = [];
  for (const span of markupSpans(xml, opener, () => closer)) {
    // The block starts after the first ">" of its opening tag.
    const gt = xml.indexOf('>', span.inner);
    if (gt >= 0 && gt < span.close) blocks.push(xml.slice(gt + 1, span.close));
  }
  const usable: ServerChoice[] = [];
  for (const block of blocks) {
    const socket = (tagText(block, 'socketType') ?? '').toUpperCase();
    if (socket !== 'SSL' && socket !== 'STARTTLS') continue;
    const host = fill(tagText(block, 'hostname') ?? '').toLowerCase();
    const port = Number(tagText(block, 'port'));
    const auth = [...block.matchAll(/<authentication>([^<]*)<\/authentication>/gi)].map((m) =>
      m[1]!.trim(),
    );
    if (!isValidHost(host) || !validPort(port)) continue;
    if (auth.length > 0 && !auth.some((a) => a.startsWith('password-'))) continue;
    const username = fill(tagText(block, 'username') ?? '');
    usable.push({
      host,
      port,
      tls: socket === 'SSL' ? 'implicit' : 'starttls',
      ...(username && username !== email ? { username } : {}),
    });
  }
  return usable.find((s) => s.tls === 'implicit') ?? usable[0] ?? null;
}

function fromAutoconfig(xml: string | null, email: string): DiscoveredSettings | null {
  if (!xml) return null;
  const imap = autoconfigServer(xml, 'incomingServer', 'imap', email);
  const smtp = autoconfigServer(xml, 'outgoingServer', 'smtp', email);
  if (!imap || !smtp) return null;
  return {
    source: 'domain-autoconfig',
    endpoints: {
      imapHost: imap.host,
      imapPort: imap.port,
      smtpHost: smtp.host,
      smtpPort: smtp.port,
    },
    tlsMode: imap.tls,
    ...(imap.username ? { username: imap.username } : {}),
  };
}

/** The lowest priority, then the highest weight, among records with a valid host and port. */
function bestSrv(records: SrvRecord[] | null | undefined): SrvRecord | null {
  const usable = (records ?? []).filter(
    (r) => isValidHost(r.name.replace(/\.$/, '').toLowerCase()) && validPort(r.port),
  );
  usable.sort((a, b) => a.priority - b.priority || b.weight - a.weight);
  return usable[0] ?? null;
}

function fromSrv(srv: Record<string, SrvRecord[] | null>): DiscoveredSettings | null {
  const imaps = bestSrv(srv._imaps);
  const imap = imaps ?? bestSrv(srv._imap);
  const smtp = bestSrv(srv._submissions) ?? bestSrv(srv._submission);
  if (!imap || !smtp) return null;
  const host = (r: SrvRecord) => r.name.replace(/\.$/, '').toLowerCase();
  return {
    source: 'dns-srv',
    endpoints: {
      imapHost: host(imap),
      imapPort: imap.port,
      smtpHost: host(smtp),
      smtpPort: smtp.port,
    },
    tlsMode: imaps ? 'implicit' : 'starttls',
  };
}

const within = (host: string, domain: string) => host === domain || host.endsWith(`.${domain}`);

function fromMx(records: MxRecord[] | null): DiscoveredSettings | null {
  const hosts = [...(records ?? [])]
    .sort((a, b) => a.priority - b.priority)
    .map((r) => r.exchange.replace(/\.$/, '').toLowerCase())
    .filter(isValidHost);
  for (const host of hosts) {
    if (within(host, 'mail.ovh.net')) {
      if (/^(pro|ex)/.test(host.split('.')[0]!))
        return {
          source: 'mx-provider',
          endpoints: { imapHost: host, imapPort: 993, smtpHost: host, smtpPort: 587 },
          tlsMode: 'starttls',
        };
      return fromEntry(MAIL_PROVIDERS.ovh, 'mx-provider');
    }
  }
  for (const host of hosts) {
    if (within(host, 'google.com') || within(host, 'googlemail.com'))
      return fromEntry(MAIL_PROVIDERS.gmail, 'mx-provider');
    if (within(host, 'mail.icloud.com')) return fromEntry(MAIL_PROVIDERS.icloud, 'mx-provider');
    if (within(host, 'ovh.net')) return fromEntry(MAIL_PROVIDERS.ovh, 'mx-provider');
  }
  return null;
}

const absent = <T>(work: Promise<T>): Promise<T | null> => work.catch(() => null);

/** IMAP and SMTP settings for an address: built-in table, autoconfig, SRV, then MX. */
export async function discoverMailSettings(
  email: unknown,
  options: DiscoveryOptions = {},
): Promise<DiscoveredSettings | null> {
  const domain = domainOf(email);
  if (!domain) return null;
  const known = providerForDomain(domain);
  if (known) return fromEntry(known, 'provider');
  const resolver = options.resolver ?? systemResolver();
  const fetch = options.fetchDocument ?? fetchDiscoveryDocument;
  const address = email as string;
  const [a, b, imaps, imap, submissions, submission, mx] = await Promise.all([
    absent(fetch(`https://autoconfig.${domain}/mail/config-v1.1.xml`)),
    absent(fetch(`https://${domain}/.well-known/autoconfig/mail/config-v1.1.xml`)),
    absent(resolver.resolveSrv(`_imaps._tcp.${domain}`)),
    absent(resolver.resolveSrv(`_imap._tcp.${domain}`)),
    absent(resolver.resolveSrv(`_submissions._tcp.${domain}`)),
    absent(resolver.resolveSrv(`_submission._tcp.${domain}`)),
    absent(resolver.resolveMx(domain)),
  ]);
  return (
    fromAutoconfig(a, address) ??
    fromAutoconfig(b, address) ??
    fromSrv({ _imaps: imaps, _imap: imap, _submissions: submissions, _submission: submission }) ??
    fromMx(mx)
  );
}

const MICROSOFT_365_HOSTS = new Set(['outlook.office365.com', 'outlook.office.com']);

function ewsFrom(text: string | null, source: DiscoveredEws['source']): DiscoveredEws | null {
  if (!text) return null;
  let doc: { Protocol?: unknown; Url?: unknown };
  try {
    doc = JSON.parse(text) as typeof doc;
  } catch {
    return null;
  }
  if (doc.Protocol !== 'EWS' || typeof doc.Url !== 'string') return null;
  let url: URL;
  try {
    url = new URL(doc.Url);
  } catch {
    return null;
  }
  if (url.protocol !== 'https:' || url.username || url.password || !isValidHost(url.hostname))
    return null;
  return {
    source,
    ewsUrl: url.href,
    ...(MICROSOFT_365_HOSTS.has(url.hostname) ? { microsoft365: true as const } : {}),
  };
}

/** The EWS address of a mailbox by Autodiscover v2 (domain hosts first, then the SRV record). */
export async function discoverEwsEndpoint(
  email: unknown,
  options: DiscoveryOptions = {},
): Promise<DiscoveredEws | null> {
  const domain = domainOf(email);
  if (!domain) return null;
  const resolver = options.resolver ?? systemResolver();
  const fetch = options.fetchDocument ?? fetchDiscoveryDocument;
  const path = `/autodiscover/autodiscover.json/v1.0/${encodeURIComponent(email as string)}?Protocol=EWS`;
  const [onAutodiscover, onDomain, srv] = await Promise.all([
    absent(fetch(`https://autodiscover.${domain}${path}`)),
    absent(fetch(`https://${domain}${path}`)),
    absent(resolver.resolveSrv(`_autodiscover._tcp.${domain}`)),
  ]);
  const fromDomain =
    ewsFrom(onAutodiscover, 'ews-autodiscover') ?? ewsFrom(onDomain, 'ews-autodiscover');
  if (fromDomain) return fromDomain;
  const record = bestSrv(srv);
  if (!record) return null;
  const host = record.name.replace(/\.$/, '').toLowerCase();
  const authority = record.port === 443 ? host : `${host}:${record.port}`;
  return ewsFrom(await absent(fetch(`https://${authority}${path}`)), 'ews-autodiscover-srv');
}
