// The CardDAV side: discovery of address books and listing of their cards,
// with the trace line that tells what the server sent (counts only).
import { DavSession, hrefXml } from './dav-client.ts';
import { childElements, propNamed, readMultistatus, textOf } from './xml.ts';

export interface DiscoveredAddressBook {
  url: string;
  displayName?: string;
}

export async function discoverAddressBooks(session: DavSession): Promise<DiscoveredAddressBook[]> {
  const home = await session.discoverHome();
  const answer = await session.propfind(home.href, '1', '<d:resourcetype/><d:displayname/>');
  const found: DiscoveredAddressBook[] = [];
  for (const response of readMultistatus(answer.text)) {
    const types = childElements(propNamed(response, 'resourcetype') ?? undefined).map((c) =>
      c.local.toLowerCase(),
    );
    if (!types.includes('addressbook') || !response.href) continue;
    const entry: DiscoveredAddressBook = { url: session.resolve(home, response.href) };
    const name = textOf(propNamed(response, 'displayname'));
    if (name) entry.displayName = name;
    found.push(entry);
  }
  return found;
}

export interface RemoteCard {
  href: string;
  etag: string;
  /** null: unchanged since the known etag, not transferred again. */
  text: string | null;
}

const MULTIGET_BATCH = 200;

function queryBody(withData: boolean): string {
  return `<?xml version="1.0" encoding="utf-8"?>\n<card:addressbook-query xmlns:d="DAV:" xmlns:card="urn:ietf:params:xml:ns:carddav"><d:prop><d:getetag/>${withData ? '<card:address-data/>' : ''}</d:prop><card:filter/></card:addressbook-query>`;
}

/** An href percent-decoded, host lower-cased and ":443" dropped, to see the same resource under two spellings. */
export function hrefKey(href: string): string {
  try {
    const url = new URL(href);
    let path = url.pathname;
    try {
      path = decodeURIComponent(path);
    } catch {
      // left encoded
    }
    return `${url.hostname.toLowerCase()}${url.port && url.port !== '443' ? `:${url.port}` : ''}${path}`;
  } catch {
    return href;
  }
}

function photoPlace(text: string, book: URL): 'embedded' | 'host' | 'domain' | 'elsewhere' | null {
  const line = /^(?:[\w-]+\.)?PHOTO[;:](.*)$/im.exec(text.replace(/\r?\n[ \t]/g, ''));
  if (!line) return null;
  const value = line[1]!.slice(line[1]!.indexOf(':') + 1).trim();
  const params = line[1]!.slice(0, line[1]!.indexOf(':')).toUpperCase();
  if (/^https?:\/\//i.test(value)) {
    const host = new URL(value).hostname.toLowerCase();
    const own = book.hostname.toLowerCase();
    if (host === own) return 'host';
    const domain = (h: string) => h.split('.').slice(-2).join('.');
    return domain(host) === domain(own) ? 'domain' : 'elsewhere';
  }
  if (/^data:/i.test(value) || /ENCODING=(B|BASE64)/.test(params)) return 'embedded';
  return null;
}

interface Listed {
  href: string;
  etag: string;
  data: string;
}

function readCards(
  session: DavSession,
  book: URL,
  text: string,
): { responses: number; withEtag: number; withCard: number; cards: Listed[] } {
  const responses = readMultistatus(text);
  let withEtag = 0;
  let withCard = 0;
  const cards: Listed[] = [];
  for (const response of responses) {
    const etag = textOf(propNamed(response, 'getetag'));
    const data = textOf(propNamed(response, 'address-data'));
    if (etag) withEtag++;
    if (/BEGIN:VCARD/i.test(data)) withCard++;
    if (!response.href || !etag) continue;
    cards.push({ href: session.resolve(book, response.href), etag, data });
  }
  return { responses: responses.length, withEtag, withCard, cards };
}

/**
 * The cards of an address book: by etags and multiget when etags are known,
 * else in full (also when a multiget is refused or incomplete).
 */
export async function listCards(
  session: DavSession,
  book: URL,
  known: ReadonlyMap<string, string>,
  log: (line: string) => void,
): Promise<RemoteCard[]> {
  const incremental = known.size > 0;
  const first = await session.send({
    method: 'REPORT',
    url: book.href,
    depth: '1',
    body: queryBody(!incremental),
    accept: [207],
  });
  const read = readCards(session, book, first.text);
  let result: RemoteCard[] | null = null;
  let unchanged = 0;
  let changedEtag = 0;
  let unknown = 0;
  let otherForm = 0;
  if (!incremental) {
    result = read.cards
      .filter((c) => /BEGIN:VCARD/i.test(c.data))
      .map((c) => ({ href: c.href, etag: c.etag, text: c.data }));
  } else {
    const knownKeys = new Set([...known.keys()].map(hrefKey));
    const wanted: string[] = [];
    for (const c of read.cards) {
      const etag = known.get(c.href);
      if (etag === c.etag) unchanged++;
      else {
        wanted.push(c.href);
        if (etag !== undefined) changedEtag++;
        else {
          unknown++;
          if (knownKeys.has(hrefKey(c.href))) otherForm++;
        }
      }
    }
    const fetched = new Map<string, RemoteCard>();
    for (let i = 0; i < wanted.length && result === null; i += MULTIGET_BATCH) {
      const batch = wanted.slice(i, i + MULTIGET_BATCH);
      const answer = await session.send({
        method: 'REPORT',
        url: book.href,
        depth: '1',
        body: `<?xml version="1.0" encoding="utf-8"?>\n<card:addressbook-multiget xmlns:d="DAV:" xmlns:card="urn:ietf:params:xml:ns:carddav"><d:prop><d:getetag/><card:address-data/></d:prop>${hrefXml(batch)}</card:addressbook-multiget>`,
        accept: [207, 400, 403, 404, 405, 415, 501, 507],
      });
      const got = answer.status === 207 ? readCards(session, book, answer.text).cards : [];
      for (const c of got) {
        if (/BEGIN:VCARD/i.test(c.data))
          fetched.set(c.href, { href: c.href, etag: c.etag, text: c.data });
      }
      if (answer.status !== 207 || batch.some((h) => !fetched.has(h))) {
        return listCards(session, book, new Map(), log);
      }
    }
    result = read.cards.map(
      (c) => fetched.get(c.href) ?? { href: c.href, etag: c.etag, text: null },
    );
  }
  const photos = { embedded: 0, host: 0, domain: 0, elsewhere: 0 };
  for (const card of result) {
    const place = card.text ? photoPlace(card.text, book) : null;
    if (place) photos[place]++;
  }
  let line = `[carddav] lecture du carnet : REPORT ${first.status}, ${read.responses} réponse(s), ${read.withEtag} avec ETag, ${read.withCard} avec vCard, ${result.length} gardée(s)`;
  if (incremental) {
    line += `, ${unchanged} inchangée(s) non retransférée(s)`;
    if (changedEtag + unknown > 0) {
      line += ` ; redemandées : ${changedEtag} à l'ETag changé, ${unknown} inconnue(s) dont ${otherForm} connue(s) sous une autre forme d'adresse`;
    }
  }
  line += ` ; photos : ${photos.embedded} intégrée(s), par adresse ${photos.host} sur l'hôte du carnet, ${photos.domain} sur son domaine, ${photos.elsewhere} ailleurs`;
  log(line);
  return result;
}
