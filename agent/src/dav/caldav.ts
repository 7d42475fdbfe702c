// The CalDAV side of the agent: discovery of calendars, task lists and note
// lists, listing a collection (full or by etags), and the full-listing memory
// of the servers whose incremental listing failed.
import { readFileSync } from 'node:fs';
import { writeFileDurably } from '../stores/durable-file.ts';
import { CalDavConfigError, CalDavHttpError, DavSession, hrefXml, originOf } from './dav-client.ts';
import {
  childElements,
  childrenNamed,
  descendants,
  propNamed,
  readMultistatus,
  textOf,
} from './xml.ts';

export type CalComponent = 'VEVENT' | 'VTODO' | 'VJOURNAL';

export interface DiscoveredCollection {
  url: string;
  displayName?: string;
  color?: string;
  readOnly?: boolean;
}

const TYPE_NAMES = [
  'calendar',
  'schedule-inbox',
  'schedule-outbox',
  'notification',
  'subscribed',
  'shared',
  'shared-owner',
  'dropbox',
  'principal',
];
const COMPONENT_NAMES = ['VEVENT', 'VTODO', 'VJOURNAL', 'VFREEBUSY', 'VAVAILABILITY'];

function countsText(counts: Map<string, number>): string {
  const parts = [...counts].filter(([, n]) => n > 0).map(([name, n]) => `${name} ${n}`);
  return parts.length ? parts.join(', ') : 'aucun';
}

/** The collections of the account that hold the component, with the trace line of what was seen. */
export async function discoverCollections(
  session: DavSession,
  component: CalComponent,
  log: (line: string) => void,
): Promise<DiscoveredCollection[]> {
  const home = await session.discoverHome();
  const answer = await session.propfind(
    home.href,
    '1',
    '<d:resourcetype/><d:displayname/><d:current-user-privilege-set/><c:supported-calendar-component-set/><a:calendar-color/>',
  );
  const responses = readMultistatus(answer.text);
  const types = new Map(TYPE_NAMES.map((n) => [n, 0]));
  const components = new Map([...COMPONENT_NAMES, 'autre', 'non annoncés'].map((n) => [n, 0]));
  const found: DiscoveredCollection[] = [];
  for (const response of responses) {
    const typeNames = childElements(propNamed(response, 'resourcetype') ?? undefined).map((c) =>
      c.local.toLowerCase(),
    );
    for (const name of typeNames) if (types.has(name)) types.set(name, types.get(name)! + 1);
    const set = propNamed(response, 'supported-calendar-component-set');
    const announced = set
      ? childrenNamed(set, 'comp').map((c) => (c.attrs.name ?? '').toUpperCase())
      : null;
    if (announced === null) components.set('non annoncés', components.get('non annoncés')! + 1);
    else
      for (const name of announced) {
        const key = COMPONENT_NAMES.includes(name) ? name : 'autre';
        components.set(key, components.get(key)! + 1);
      }
    if (!typeNames.includes('calendar') || !response.href) continue;
    if (announced !== null && !announced.includes(component)) continue;
    const entry: DiscoveredCollection = { url: session.resolve(home, response.href) };
    const name = textOf(propNamed(response, 'displayname'));
    if (name) entry.displayName = name;
    const color = textOf(propNamed(response, 'calendar-color')).slice(0, 7);
    if (/^#[0-9a-f]{6}$/i.test(color)) entry.color = color.toLowerCase();
    const privileges = propNamed(response, 'current-user-privilege-set');
    if (privileges) {
      const granted = descendants(privileges, 'privilege').flatMap((p) =>
        childElements(p).map((c) => c.local.toLowerCase()),
      );
      entry.readOnly = !granted.some((g) => g === 'write-content' || g === 'write' || g === 'all');
    }
    found.push(entry);
  }
  log(
    `[caldav] découverte ${component} : PROPFIND ${answer.status}, ${responses.length} réponse(s) ; types : ${countsText(types)} ; composants annoncés : ${countsText(components)} ; ${found.length} gardée(s)`,
  );
  return found;
}

export interface RemoteResource {
  href: string;
  etag: string;
  /** null: the etag is the known one, the text was not transferred. */
  text: string | null;
}

/** Origins whose incremental listing failed: they are listed in full until the agent restarts. */
export class FullListingMemory {
  readonly #file: string | null;
  readonly #origins = new Set<string>();

  constructor(file: string | null) {
    this.#file = file;
    if (!file) return;
    try {
      const stored: unknown = JSON.parse(readFileSync(file, 'utf8'));
      if (Array.isArray(stored)) {
        for (const origin of stored) {
          if (typeof origin === 'string' && /^https:\/\/[^/:\s]+(:\d+)?$/.test(origin))
            this.#origins.add(origin);
        }
      }
    } catch {
      // none yet, or unreadable: every server starts incremental
    }
  }

  has(origin: string): boolean {
    return this.#origins.has(origin);
  }

  add(origin: string): void {
    if (this.#origins.has(origin)) return;
    this.#origins.add(origin);
    if (!this.#file) return;
    writeFileDurably(this.#file, JSON.stringify([...this.#origins]));
  }
}

const MULTIGET_BATCH = 200;
export const INCREMENTAL_TIMEOUT_MS = 8_000;

function queryBody(
  component: CalComponent,
  withData: boolean,
  range?: { start: string; end: string },
): string {
  const timeRange =
    range && component === 'VEVENT'
      ? `<c:time-range start="${range.start}" end="${range.end}"/>`
      : '';
  return `<?xml version="1.0" encoding="utf-8"?>\n<c:calendar-query xmlns:d="DAV:" xmlns:c="urn:ietf:params:xml:ns:caldav"><d:prop><d:getetag/>${withData ? '<c:calendar-data/>' : ''}</d:prop><c:filter><c:comp-filter name="VCALENDAR"><c:comp-filter name="${component}">${timeRange}</c:comp-filter></c:comp-filter></c:filter></c:calendar-query>`;
}

function readResources(
  session: DavSession,
  collection: URL,
  text: string,
  known: ReadonlyMap<string, string>,
): RemoteResource[] {
  const resources: RemoteResource[] = [];
  for (const response of readMultistatus(text)) {
    const etag = textOf(propNamed(response, 'getetag'));
    const data = textOf(propNamed(response, 'calendar-data'));
    if (!response.href || !etag || !/BEGIN:VCALENDAR/i.test(data)) continue;
    const href = session.resolve(collection, response.href);
    resources.push({ href, etag, text: known.get(href) === etag ? null : data });
  }
  return resources;
}

export interface ListingOptions {
  /** href → etag of the resources whose local items all agree on it. */
  known: ReadonlyMap<string, string>;
  memory: FullListingMemory;
  log: (line: string) => void;
  timeRange?: { start: string; end: string };
}

export async function listFull(
  session: DavSession,
  collection: URL,
  component: CalComponent,
  options: ListingOptions,
): Promise<RemoteResource[]> {
  const answer = await session.send({
    method: 'REPORT',
    url: collection.href,
    depth: '1',
    body: queryBody(component, true, options.timeRange),
    accept: [207],
  });
  return readResources(session, collection, answer.text, options.known);
}

async function listIncremental(
  session: DavSession,
  collection: URL,
  component: CalComponent,
  options: ListingOptions,
): Promise<RemoteResource[] | null> {
  const etags = await session.send({
    method: 'REPORT',
    url: collection.href,
    depth: '1',
    body: queryBody(component, false, options.timeRange),
    accept: [207],
    timeoutMs: INCREMENTAL_TIMEOUT_MS,
  });
  const listed: { href: string; etag: string }[] = [];
  for (const response of readMultistatus(etags.text)) {
    const etag = textOf(propNamed(response, 'getetag'));
    if (!response.href || !etag) continue;
    listed.push({ href: session.resolve(collection, response.href), etag });
  }
  const changed = listed.filter((r) => options.known.get(r.href) !== r.etag).map((r) => r.href);
  const fetched = new Map<string, RemoteResource>();
  for (let i = 0; i < changed.length; i += MULTIGET_BATCH) {
    const batch = changed.slice(i, i + MULTIGET_BATCH);
    const answer = await session.send({
      method: 'REPORT',
      url: collection.href,
      depth: '1',
      body: `<?xml version="1.0" encoding="utf-8"?>\n<c:calendar-multiget xmlns:d="DAV:" xmlns:c="urn:ietf:params:xml:ns:caldav"><d:prop><d:getetag/><c:calendar-data/></d:prop>${hrefXml(batch)}</c:calendar-multiget>`,
      accept: [207, 400, 403, 404, 405, 415, 501, 507],
      timeoutMs: INCREMENTAL_TIMEOUT_MS,
    });
    if (answer.status !== 207) return null;
    for (const r of readResources(session, collection, answer.text, new Map()))
      fetched.set(r.href, r);
    if (batch.some((href) => !fetched.has(href))) return null;
  }
  return listed.map((r) => fetched.get(r.href) ?? { href: r.href, etag: r.etag, text: null });
}

/**
 * The resources of a collection: by etags and multiget when etags are known
 * and the server allows it, else (or on the way back from a failure) in full.
 */
export async function listResources(
  session: DavSession,
  collection: URL,
  component: CalComponent,
  options: ListingOptions,
): Promise<RemoteResource[]> {
  const origin = originOf(collection);
  if (options.known.size === 0 || options.memory.has(origin)) {
    return listFull(session, collection, component, options);
  }
  try {
    const incremental = await listIncremental(session, collection, component, options);
    if (incremental) return incremental;
  } catch (error) {
    if (
      error instanceof CalDavConfigError ||
      (error instanceof CalDavHttpError && (error.status === 401 || error.status === 403))
    ) {
      throw error;
    }
    const reason =
      error instanceof CalDavHttpError
        ? `HTTP ${error.status} à ${error.method}`
        : error instanceof Error
          ? error.name
          : 'erreur';
    options.memory.add(origin);
    options.log(
      `[caldav] lecture incrémentale abandonnée (${reason}) : lecture complète pour les agendas de ce serveur jusqu'au redémarrage`,
    );
  }
  return listFull(session, collection, component, options);
}
