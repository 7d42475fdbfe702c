import { execFile } from 'node:child_process';
import { domainToASCII, domainToUnicode } from 'node:url';

export class LinkRefusedError extends Error {
  override name = 'LinkRefusedError';
  constructor() {
    super('Lien refusé : seule une adresse http ou https sans identifiant est ouverte.');
  }
}

const TRACKING = new Set([
  'fbclid',
  'gclid',
  'gclsrc',
  'dclid',
  'msclkid',
  'yclid',
  'twclid',
  'igshid',
  'mc_eid',
  'mc_cid',
  '_hsenc',
  '_hsmi',
  'vero_id',
  'mkt_tok',
]);

function isTracking(pair: string): boolean {
  const name = decodeURIComponentSafe(pair.split('=')[0] ?? '').toLowerCase();
  return name.startsWith('utm_') || TRACKING.has(name);
}

function decodeURIComponentSafe(text: string): string {
  try {
    return decodeURIComponent(text);
  } catch {
    return text;
  }
}

/** Drops tracking parameters, keeping the query's own separator ("&" or "&amp;"). */
function withoutTracking(url: string): string {
  const hash = url.indexOf('#');
  const fragment = hash >= 0 ? url.slice(hash) : '';
  const beforeFragment = hash >= 0 ? url.slice(0, hash) : url;
  const mark = beforeFragment.indexOf('?');
  if (mark < 0) return url;
  const query = beforeFragment.slice(mark + 1);
  const separator = query.includes('&amp;') ? '&amp;' : '&';
  const kept = query.split(separator).filter((pair) => pair !== '' && !isTracking(pair));
  return `${beforeFragment.slice(0, mark)}${kept.length ? `?${kept.join(separator)}` : ''}${fragment}`;
}

/** Blanks trimmed, tabs and line breaks removed, the scheme's slashes made exactly two. */
export function normalizeLink(text: string): string {
  let url = text.trim().replace(/[\t\r\n]/g, '');
  url = url.replace(/^(https?):[\\/]*/i, (_m, scheme: string) => `${scheme.toLowerCase()}://`);
  url = url.replace(/^[\\/]{2}/, '//');
  return withoutTracking(url);
}

/** The host as written: after the last "@", without port and trailing dot, lower-cased. */
function writtenHost(url: string): string {
  const rest = url.replace(/^[a-z]+:\/\//i, '');
  const authority = rest.split(/[/?#]/, 1)[0] ?? '';
  const host = authority.slice(authority.lastIndexOf('@') + 1);
  const bare = host.startsWith('[')
    ? host.slice(0, host.indexOf(']') + 1)
    : host.replace(/:\d*$/, '');
  return bare.replace(/\.$/, '').toLowerCase();
}

export interface CheckedLink {
  url: string;
  host: string;
  /** Whether a punycode label of the host decodes to non-ASCII characters. */
  international: boolean;
}

/** Normalises a link and checks it may be opened: plain http(s), no user part. */
export function checkExternalLink(value: unknown): CheckedLink {
  if (typeof value !== 'string') throw new LinkRefusedError();
  const url = normalizeLink(value);
  let parsed: URL;
  try {
    parsed = new URL(url);
  } catch {
    throw new LinkRefusedError();
  }
  if (parsed.protocol !== 'http:' && parsed.protocol !== 'https:') throw new LinkRefusedError();
  if (parsed.username || parsed.password || /^https?:\/\/[^/?#]*@/i.test(url))
    throw new LinkRefusedError();
  const host = writtenHost(url);
  // The parser's ASCII form must be the host as written: nothing hidden by escapes or dots.
  const ascii = host.startsWith('[') ? host : domainToASCII(host);
  if (!ascii || parsed.hostname.replace(/\.$/, '') !== ascii) throw new LinkRefusedError();
  const international = host
    .split('.')
    .some((label) => label.startsWith('xn--') && /[^\x00-\x7f]/.test(domainToUnicode(label)));
  return { url: parsed.href, host, international };
}

/** Starts the system's browser without a shell: the address is one argument. */
export function systemBrowserOpener(platform = process.platform): (url: string) => Promise<void> {
  const [command, prefix] =
    platform === 'win32'
      ? ['rundll32.exe', ['url.dll,FileProtocolHandler']]
      : platform === 'darwin'
        ? ['open', []]
        : ['xdg-open', []];
  return (url) =>
    new Promise((resolve, reject) => {
      let scheme = '';
      try {
        scheme = new URL(url).protocol;
      } catch {
        scheme = '';
      }
      if (scheme !== 'http:' && scheme !== 'https:') {
        reject(new Error('Seule une adresse http ou https est ouverte dans le navigateur.'));
        return;
      }
      const child = execFile(command, [...prefix, url], { windowsHide: true }, () => {});
      child.once('error', reject);
      child.once('spawn', () => {
        child.unref();
        resolve();
      });
    });
}
