import { existsSync, mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { davRequest, type DavReply } from './dav-request.ts';
import { startServer, type RunningServer } from './server.ts';
import type { TestCA } from './tls.ts';

export type { DavReply };

export interface RadicaleUser {
  user: string;
  password: string;
}

export interface RunningRadicale {
  /** "https://127.0.0.1:<port>" */
  origin: string;
  server: RunningServer;
  /**
   * A plain request as another client would send it (Basic authentication of
   * the user, trusting the test CA); no redirect is followed.
   */
  raw(
    user: RadicaleUser,
    method: string,
    path: string,
    body?: string,
    headers?: Record<string, string>,
  ): Promise<DavReply>;
  /** Makes a calendar collection for these components ("VEVENT", "VTODO", "VJOURNAL"). */
  makeCalendar(user: RadicaleUser, path: string, name: string, components: string[]): Promise<void>;
  makeAddressBook(user: RadicaleUser, path: string, name: string): Promise<void>;
  stop(): Promise<void>;
}

export const RADICALE = '/usr/bin/radicale';

/** Radicale on 127.0.0.1 serving TLS with a certificate from the test CA, htpasswd users. */
export async function startRadicale(options: {
  ca: TestCA;
  users: RadicaleUser[];
}): Promise<RunningRadicale> {
  if (!existsSync(RADICALE)) throw new Error(`${RADICALE} absent (paquet Debian radicale)`);
  const issued = options.ca.issue('127.0.0.1', ['IP:127.0.0.1', 'DNS:localhost']);
  const server = await startServer({
    command: RADICALE,
    args: (_port, dir) => ['--config', join(dir, 'config')],
    prepare: (port, dir) => {
      mkdirSync(join(dir, 'collections'));
      writeFileSync(
        join(dir, 'users'),
        options.users.map((u) => `${u.user}:${u.password}\n`).join(''),
      );
      writeFileSync(
        join(dir, 'config'),
        [
          '[server]',
          `hosts = 127.0.0.1:${port}`,
          'ssl = True',
          `certificate = ${issued.certFile}`,
          `key = ${issued.keyFile}`,
          '[auth]',
          'type = htpasswd',
          `htpasswd_filename = ${join(dir, 'users')}`,
          'htpasswd_encryption = plain',
          'delay = 0',
          '[storage]',
          `filesystem_folder = ${join(dir, 'collections')}`,
          '[rights]',
          'type = owner_only',
          '[web]',
          'type = none',
          '[logging]',
          'level = warning',
          '',
        ].join('\n'),
      );
    },
  });
  const origin = `https://127.0.0.1:${server.port}`;
  const raw: RunningRadicale['raw'] = (user, method, path, body, headers = {}) =>
    davRequest(origin, options.ca.cert, method, path, body, {
      authorization: `Basic ${Buffer.from(`${user.user}:${user.password}`).toString('base64')}`,
      ...headers,
    });
  const expect = async (reply: Promise<DavReply>, what: string) => {
    const r = await reply;
    if (r.status >= 300) throw new Error(`${what} : ${r.status} ${r.body}`);
  };
  return {
    origin,
    server,
    raw,
    makeCalendar: (user, path, name, components) =>
      expect(
        raw(
          user,
          'MKCALENDAR',
          path,
          `<?xml version="1.0" encoding="utf-8"?><c:mkcalendar xmlns:d="DAV:" xmlns:c="urn:ietf:params:xml:ns:caldav"><d:set><d:prop><d:displayname>${name}</d:displayname><c:supported-calendar-component-set>${components.map((c) => `<c:comp name="${c}"/>`).join('')}</c:supported-calendar-component-set></d:prop></d:set></c:mkcalendar>`,
          { 'content-type': 'application/xml; charset=utf-8' },
        ),
        `MKCALENDAR ${path}`,
      ),
    makeAddressBook: (user, path, name) =>
      expect(
        raw(
          user,
          'MKCOL',
          path,
          `<?xml version="1.0" encoding="utf-8"?><d:mkcol xmlns:d="DAV:" xmlns:card="urn:ietf:params:xml:ns:carddav"><d:set><d:prop><d:resourcetype><d:collection/><card:addressbook/></d:resourcetype><d:displayname>${name}</d:displayname></d:prop></d:set></d:mkcol>`,
          { 'content-type': 'application/xml; charset=utf-8' },
        ),
        `MKCOL ${path}`,
      ),
    stop: () => server.stop(),
  };
}
