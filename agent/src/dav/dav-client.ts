// What CalDAV and CardDAV share: address checks, href resolution, the
// authorised request with its status list, principal and home discovery,
// writing and deleting one resource.
import { randomUUID } from 'node:crypto';
import {
  checkHttpsAddress,
  ResponseTooLargeError,
  strictHttpsRequest,
  type StrictResponse,
} from '../net/strict-https.ts';
import { childElements, escapeXml, propNamed, readMultistatus, textOf } from './xml.ts';

export class CalDavConfigError extends Error {
  override name = 'CalDavConfigError';
}
export class CardDavConfigError extends Error {
  override name = 'CardDavConfigError';
}

export class CalDavHttpError extends Error {
  override name = 'CalDavHttpError';
  readonly status: number;
  readonly method: string;
  readonly url: string;
  constructor(status: number, method: string, url: string) {
    super(`Le serveur CalDAV a répondu ${status} à ${method} ${url}.`);
    this.status = status;
    this.method = method;
    this.url = url;
  }
}

export class CardDavHttpError extends Error {
  override name = 'CardDavHttpError';
  readonly status: number;
  readonly method: string;
  readonly url: string;
  /** The first child of the server's DAV error element, when a write was refused. */
  precondition: string | null = null;
  constructor(status: number, method: string, url: string) {
    super(`Le serveur CardDAV a répondu ${status} à ${method} ${url}.`);
    this.status = status;
    this.method = method;
    this.url = url;
  }
}

export interface DavFlavour {
  service: 'CalDAV' | 'CardDAV';
  wellKnown: string;
  plainTail: string;
  roles: { server: string; collection: string };
  /** The iCloud host of the service and the pattern of its numbered partition hosts. */
  icloudHost: string;
  icloudPartition: RegExp;
  homeSet: string;
  noHome: string;
  configError: (message: string) => Error;
  httpError: (status: number, method: string, url: string) => Error;
  redirectText: string;
  /** Methods whose answer body is read. */
  readsBody: ReadonlySet<string>;
}

export const CALDAV: DavFlavour = {
  service: 'CalDAV',
  wellKnown: '/.well-known/caldav',
  plainTail: '(aucun transport en clair pour un agenda).',
  roles: { server: "L'adresse du serveur CalDAV", collection: "L'adresse de l'agenda CalDAV" },
  icloudHost: 'caldav.icloud.com',
  icloudPartition: /^p\d{1,3}-caldav\.icloud\.com$/,
  homeSet: 'calendar-home-set',
  noHome: "Le serveur n'a pas annoncé d'agenda pour ce compte (`calendar-home-set` absent).",
  configError: (m) => new CalDavConfigError(m),
  httpError: (s, m, u) => new CalDavHttpError(s, m, u),
  redirectText:
    "Le serveur CalDAV a répondu par une redirection — jamais suivie (elle pourrait envoyer les identifiants ailleurs, ou en clair). Corrigez l'adresse de l'agenda.",
  readsBody: new Set(['PROPFIND', 'REPORT', 'POST', 'GET']),
};

export const CARDDAV: DavFlavour = {
  service: 'CardDAV',
  wellKnown: '/.well-known/carddav',
  plainTail: "(aucun transport en clair pour un carnet d'adresses).",
  roles: { server: "L'adresse du serveur CardDAV", collection: "L'adresse du carnet CardDAV" },
  icloudHost: 'contacts.icloud.com',
  icloudPartition: /^p\d{1,3}-contacts\.icloud\.com$/,
  homeSet: 'addressbook-home-set',
  noHome:
    "Le serveur n'a pas annoncé de carnet d'adresses pour ce compte (`addressbook-home-set` absent).",
  configError: (m) => new CardDavConfigError(m),
  httpError: (s, m, u) => new CardDavHttpError(s, m, u),
  redirectText:
    "Le serveur CardDAV a répondu par une redirection — jamais suivie (elle pourrait envoyer les identifiants ailleurs, ou en clair). Corrigez l'adresse du carnet.",
  readsBody: new Set(['PROPFIND', 'REPORT']),
};

const HREF_ROLE = 'Un href renvoyé par le serveur';

/** The address checked for its role; throws the flavour's configuration error. */
export function checkedAddress(flavour: DavFlavour, text: unknown, role: string): URL {
  const check = checkHttpsAddress(typeof text === 'string' ? text : '');
  if (!check.ok && check.reason === 'credentials') {
    throw flavour.configError(
      `${role} ne doit pas porter d'identifiants dans l'URL (ils fuiraient dans les journaux et les redirections).`,
    );
  }
  if (!check.ok)
    throw flavour.configError(`${role} doit être une URL https:// ${flavour.plainTail}`);
  return check.url;
}

export function originOf(url: URL): string {
  return url.origin.toLowerCase();
}

function isIcloudPartition(flavour: DavFlavour, configured: URL, target: URL): boolean {
  return (
    configured.hostname.toLowerCase() === flavour.icloudHost &&
    flavour.icloudPartition.test(target.hostname.toLowerCase()) &&
    (target.port === '' || target.port === '443')
  );
}

/**
 * Resolves a server href against a collection: same origin only (with the
 * iCloud partition hosts as the one exception for the configured service).
 */
export function resolveHref(
  flavour: DavFlavour,
  base: URL,
  href: string,
  configured: URL = base,
): string {
  const trimmed = href.trim();
  if (/^[a-z][a-z0-9+.-]*:/i.test(trimmed)) {
    if (!/^https:/i.test(trimmed)) {
      throw flavour.configError(
        'Le serveur a renvoyé un href dans un autre schéma que https — refusé.',
      );
    }
    const url = checkedAddress(flavour, trimmed, HREF_ROLE);
    if (originOf(url) !== originOf(base) && !isIcloudPartition(flavour, configured, url)) {
      throw flavour.configError(
        `Le serveur a renvoyé un href hors de son origine (${originOf(url)}) — refusé.`,
      );
    }
    return url.href;
  }
  if (trimmed.startsWith('//')) {
    return resolveHref(flavour, base, `https:${trimmed}`, configured);
  }
  const folder = new URL(base.href);
  if (!folder.pathname.endsWith('/')) folder.pathname = folder.pathname.replace(/[^/]*$/, '');
  return new URL(trimmed, trimmed.startsWith('/') ? base.origin : folder).href;
}

export interface DavRequest {
  method: string;
  url: string;
  depth?: '0' | '1';
  body?: string;
  contentType?: string;
  ifMatch?: string;
  ifNoneMatch?: string;
  extraHeaders?: Record<string, string>;
  accept: readonly number[];
  timeoutMs?: number;
  /** Principal discovery: a redirect is handed back instead of failing. */
  redirectAnswered?: boolean;
}

export interface DavAnswer {
  status: number;
  text: string;
  etag: string | null;
  location: string | null;
}

const MAX_ERROR_BODY = 16 * 1024;

/** An authorised exchange with one server; the secret is read afresh for each request. */
export class DavSession {
  readonly flavour: DavFlavour;
  readonly configured: URL;
  readonly #authorization: () => string;
  /** Counted for the benchmark and the traces. */
  requests = 0;

  constructor(flavour: DavFlavour, configured: URL, authorization: () => string) {
    this.flavour = flavour;
    this.configured = configured;
    this.#authorization = authorization;
  }

  async send(req: DavRequest): Promise<DavAnswer> {
    const headers: Record<string, string> = {
      ...req.extraHeaders,
      authorization: this.#authorization(),
    };
    if (req.depth) headers.depth = req.depth;
    if (req.body !== undefined)
      headers['content-type'] = req.contentType ?? 'application/xml; charset=utf-8';
    if (req.ifMatch) headers['if-match'] = req.ifMatch;
    if (req.ifNoneMatch) headers['if-none-match'] = req.ifNoneMatch;
    const readsBody = this.flavour.readsBody.has(req.method);
    const isWrite = req.method === 'PUT' || req.method === 'DELETE';
    let response: StrictResponse;
    this.requests++;
    try {
      response = await strictHttpsRequest({
        method: req.method,
        url: req.url,
        headers,
        body: req.body,
        timeoutMs: req.timeoutMs,
        readBody: readsBody,
        peekBytes:
          !readsBody && isWrite && this.flavour.service === 'CardDAV' ? MAX_ERROR_BODY : undefined,
      });
    } catch (error) {
      if (error instanceof ResponseTooLargeError) {
        const service = this.flavour.service;
        throw new Error(
          error.announced === null
            ? `Réponse du serveur ${service} trop volumineuse — refusée.`
            : `Réponse du serveur ${service} trop volumineuse (${error.announced} octets) — refusée.`,
        );
      }
      throw error;
    }
    const { status } = response;
    const isRedirect = (status >= 300 && status < 400) || status === 0;
    if (isRedirect && req.redirectAnswered) {
      return { status, text: '', etag: null, location: response.location };
    }
    if (isRedirect) throw this.flavour.configError(this.flavour.redirectText);
    const text = readsBody ? (response.body ?? Buffer.alloc(0)).toString('utf8') : '';
    if (!req.accept.includes(status)) {
      const error = this.flavour.httpError(status, req.method, req.url);
      if (error instanceof CardDavHttpError && status >= 400 && status < 500 && response.body) {
        error.precondition = davPrecondition(response.body.toString('utf8'));
      }
      throw error;
    }
    const etag = response.headers.etag;
    return {
      status,
      text,
      etag: typeof etag === 'string' && etag !== '' ? etag : null,
      location: response.location,
    };
  }

  resolve(base: URL, href: string): string {
    return resolveHref(this.flavour, base, href, this.configured);
  }

  async propfind(
    url: string,
    depth: '0' | '1',
    props: string,
    accept: readonly number[] = [207],
    redirectAnswered = false,
  ): Promise<DavAnswer> {
    return this.send({
      method: 'PROPFIND',
      url,
      depth,
      body: `<?xml version="1.0" encoding="utf-8"?>\n<d:propfind xmlns:d="DAV:" xmlns:c="urn:ietf:params:xml:ns:caldav" xmlns:card="urn:ietf:params:xml:ns:carddav" xmlns:a="http://apple.com/ns/ical/"><d:prop>${props}</d:prop></d:propfind>`,
      accept,
      redirectAnswered,
    });
  }

  /** Principal, then home set: the address of the account's collections. */
  async discoverHome(): Promise<URL> {
    const principal = await this.discoverPrincipal();
    const answer = await this.propfind(principal.href, '0', `<${this.#homeProp()}/>`);
    for (const response of readMultistatus(answer.text)) {
      const home = propNamed(response, this.flavour.homeSet);
      const href = textOf(
        home ? (childElements(home).find((c) => c.local === 'href') ?? home) : null,
      );
      if (href) return new URL(this.resolve(principal, href));
    }
    throw this.flavour.configError(this.flavour.noHome);
  }

  #homeProp(): string {
    return this.flavour.service === 'CalDAV' ? 'c:calendar-home-set' : 'card:addressbook-home-set';
  }

  async discoverPrincipal(): Promise<URL> {
    const configured = this.configured;
    const origin = new URL(configured.origin);
    const candidates = [
      configured.href,
      new URL(this.flavour.wellKnown, origin).href,
      ...(configured.pathname !== '/' ? [new URL('/', origin).href] : []),
    ];
    const accept = [207, 401, 403, 404, 405];
    for (const candidate of candidates) {
      const wellKnown = candidate.endsWith(this.flavour.wellKnown);
      let url = candidate;
      let answer = await this.propfind(url, '0', '<d:current-user-principal/>', accept, true);
      if (answer.status >= 300 && answer.status < 400 && wellKnown) {
        url = this.#sameOriginRedirect(new URL(candidate), answer.location);
        answer = await this.propfind(url, '0', '<d:current-user-principal/>', accept, true);
      }
      if (answer.status === 401 || answer.status === 403) {
        throw this.flavour.configError(
          `Identifiants refusés par le serveur ${this.flavour.service}.`,
        );
      }
      if (answer.status !== 207) continue;
      for (const response of readMultistatus(answer.text)) {
        const prop = propNamed(response, 'current-user-principal');
        const href = prop
          ? textOf(childElements(prop).find((c) => c.local === 'href') ?? null)
          : '';
        if (href) return new URL(this.resolve(new URL(url), href));
      }
    }
    const missing = this.flavour.httpError(404, 'PROPFIND', configured.href);
    missing.message = `Aucun compte ${this.flavour.service} trouvé à cette adresse (le serveur n'a pas annoncé de \`current-user-principal\`).`;
    throw missing;
  }

  #sameOriginRedirect(from: URL, location: string | null): string {
    const service = this.flavour.service;
    if (!location) {
      throw this.flavour.configError(
        `Le serveur ${service} redirige sans indiquer où — saisissez l'adresse ${service} exacte.`,
      );
    }
    const target = new URL(location, from);
    if (target.protocol !== 'https:' || originOf(target) !== originOf(from)) {
      const where =
        target.protocol !== 'https:'
          ? 'une adresse non chiffrée'
          : `un autre hôte (${target.host})`;
      throw this.flavour.configError(
        `Le serveur ${service} redirige vers ${where} — jamais suivi automatiquement. Saisissez l'adresse ${service} exacte si vous lui faites confiance.`,
      );
    }
    return target.href;
  }

  /**
   * Writes one resource: If-Match for an existing href, If-None-Match "*" for
   * a new one named after the UID. Returns its href and new etag.
   */
  async put(
    collection: URL,
    text: string,
    contentType: string,
    target: { href: string; etag: string | null } | { uid: string; extension: string },
  ): Promise<{ href: string; etag: string }> {
    const href =
      'href' in target ? target.href : newResourceAddress(collection, target.uid, target.extension);
    const answer = await this.send({
      method: 'PUT',
      url: href,
      body: text,
      contentType,
      ...('href' in target ? (target.etag ? { ifMatch: target.etag } : {}) : { ifNoneMatch: '*' }),
      accept: [200, 201, 204],
    });
    const etag = answer.etag ?? (await this.fetchEtag(href));
    if (!etag) {
      throw this.flavour.configError(
        this.flavour.service === 'CalDAV'
          ? "Le serveur CalDAV n'a pas renvoyé d'ETag pour le rendez-vous enregistré — pas de synchronisation fiable sans ETag."
          : "Le serveur CardDAV n'a pas renvoyé d'ETag pour la fiche enregistrée — pas de synchronisation fiable sans ETag.",
      );
    }
    return { href, etag };
  }

  async fetchEtag(href: string): Promise<string | null> {
    const answer = await this.propfind(href, '0', '<d:getetag/>');
    for (const response of readMultistatus(answer.text)) {
      const etag = textOf(propNamed(response, 'getetag'));
      if (etag) return etag;
    }
    return null;
  }

  async delete(href: string, etag: string | null): Promise<void> {
    await this.send({
      method: 'DELETE',
      url: href,
      ...(etag ? { ifMatch: etag } : {}),
      accept: [200, 202, 204, 404, 410],
    });
  }
}

/** The collection address plus a name from the UID, or from a random UUID when the UID will not do. */
export function newResourceAddress(collection: URL, uid: string, extension: string): string {
  const reduced = uid.replace(/[^A-Za-z0-9._-]/g, '');
  const name = reduced.length >= 8 && reduced.length <= 120 ? reduced : randomUUID();
  const folder = collection.href.endsWith('/') ? collection.href : `${collection.href}/`;
  return `${folder}${name}${extension}`;
}

/** The first element inside the answer's DAV:error, as the pattern <error …> <name reads it. */
function davPrecondition(text: string): string | null {
  const opener = /<(?:[\w.-]+:)?error\b/gi;
  const inside = /\s*<(?:[\w.-]+:)?([a-z][a-z0-9-]*)/iy;
  // The ">" ending an opening tag: found once for all the openers before it.
  let gt = -1;
  for (const open of text.matchAll(opener)) {
    if (gt < open.index) gt = text.indexOf('>', open.index);
    if (gt < 0) return null;
    inside.lastIndex = gt + 1;
    const m = inside.exec(text);
    if (m) return m[1]!.toLowerCase();
  }
  return null;
}

/** The Basic authorization over the secret {username, password}; the texts name the service. */
export function basicAuthorization(secret: string, service: 'CalDAV' | 'CardDAV'): string {
  let parsed: unknown;
  try {
    parsed = JSON.parse(secret);
  } catch {
    parsed = null;
  }
  const record = (parsed ?? {}) as { username?: unknown; password?: unknown };
  if (
    typeof record.username !== 'string' ||
    typeof record.password !== 'string' ||
    record.username === '' ||
    record.password === ''
  ) {
    const error =
      service === 'CalDAV'
        ? new CalDavConfigError(
            'Identifiants CalDAV invalides : identifiant et mot de passe requis.',
          )
        : new CardDavConfigError(
            'Identifiants CardDAV invalides : identifiant et mot de passe requis.',
          );
    throw error;
  }
  return `Basic ${Buffer.from(`${record.username}:${record.password}`, 'utf8').toString('base64')}`;
}

export const hrefXml = (hrefs: readonly string[]): string =>
  hrefs.map((h) => `<d:href>${escapeXml(new URL(h).pathname)}</d:href>`).join('');
