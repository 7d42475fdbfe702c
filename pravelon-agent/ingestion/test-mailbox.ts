/** A Dovecot mailbox for the fetching tests, its authority trusted by this process. */

import {
  chownSync,
  mkdirSync,
  readFileSync,
  readdirSync,
  utimesSync,
  writeFileSync,
} from 'node:fs';
import { userInfo } from 'node:os';
import { join } from 'node:path';
import * as tls from 'node:tls';
import {
  makeTestCA,
  startDovecot,
  tempDir,
  writeMaildir,
  type RunningDovecot,
  type TestCA,
} from '@voldrane/testkit';
import { Accounts, Folders, Store, encryptedDriver, type Folder } from '@voldrane/pravelon-store';
import type { ImapAccount } from './imap-account.ts';

export interface TestMailbox {
  readonly dovecot: RunningDovecot;
  readonly ca: TestCA;
  readonly home: string;
  readonly user: string;
  readonly password: string;
  /** Implicit TLS on the server's port. */
  account(overrides?: Partial<ImapAccount>): ImapAccount;
  /** Drops a message into a folder of the running server ('' for the inbox). */
  deliver(source: string | Buffer, folder?: string, flags?: string): void;
  stop(): Promise<void>;
}

/** Trusts a test authority as NODE_EXTRA_CA_CERTS would, for this process. */
export function trustAuthority(cert: string): void {
  tls.setDefaultCACertificates([...tls.getCACertificates('default'), cert]);
}

export function mailSource(input: {
  from?: string;
  to?: string;
  subject?: string;
  date?: Date;
  messageId?: string;
  body?: string;
  headers?: readonly string[];
}): string {
  const lines = [
    ...(input.from !== undefined ? [`From: ${input.from}`] : []),
    `To: ${input.to ?? 'dr.martin@cabinet.test'}`,
    ...(input.subject !== undefined ? [`Subject: ${input.subject}`] : []),
    ...(input.date ? [`Date: ${input.date.toUTCString()}`] : []),
    ...(input.messageId ? [`Message-ID: <${input.messageId}>`] : []),
    ...(input.headers ?? []),
    'MIME-Version: 1.0',
    'Content-Type: text/plain; charset=utf-8',
    '',
    input.body ?? 'Bonjour,\nRésultats normaux.\nCordialement',
    '',
  ];
  return lines.join('\r\n');
}

let delivered = 0;

/** The server's arrival date (what SEARCH SINCE reads) is the file's time: the Date header's here. */
function dateFile(file: string): void {
  const head = readFileSync(file, 'latin1').split(/\r?\n\r?\n/, 1)[0] ?? '';
  const date = /^Date: (.+)$/im.exec(head)?.[1];
  const time = date ? Date.parse(date) : Number.NaN;
  if (!Number.isNaN(time)) utimesSync(file, time / 1000, time / 1000);
}

/** Messages as text (written as UTF-8) or as the bytes a server would store (any charset). */
export async function startTestMailbox(
  messages: readonly (string | Buffer)[] = [],
  options: { user?: string; password?: string; extraConfig?: string; trusted?: boolean } = {},
): Promise<TestMailbox> {
  const user = options.user ?? 'dr.martin';
  const password = options.password ?? 'mot-de-passe-imap';
  const ca = makeTestCA();
  if (options.trusted !== false) trustAuthority(ca.cert);
  const cert = ca.issue('imap', ['IP:127.0.0.1', 'DNS:localhost']);
  const homeDir = tempDir('pravelon-imap-home-');
  writeMaildir(homeDir.path, user, '', messages.length, (i) => ({ source: messages[i]! }));
  const inbox = join(homeDir.path, user, 'Maildir', 'cur');
  for (const file of readdirSync(inbox)) dateFile(join(inbox, file));
  const dovecot = await startDovecot({
    certFile: cert.certFile,
    keyFile: cert.keyFile,
    users: [{ user, password }],
    homeRoot: homeDir.path,
    ...(options.extraConfig ? { extraConfig: options.extraConfig } : {}),
  });
  const owner = userInfo().uid === 0 ? 65534 : userInfo().uid;
  return {
    dovecot,
    ca,
    home: homeDir.path,
    user,
    password,
    account: (overrides = {}) => ({
      host: '127.0.0.1',
      port: dovecot.imapsPort,
      secure: true,
      user,
      pass: password,
      ...overrides,
    }),
    deliver(source, folder = '', flags = '') {
      const dir = join(homeDir.path, user, 'Maildir', folder ? `.${folder}` : '');
      for (const sub of ['cur', 'new', 'tmp']) mkdirSync(join(dir, sub), { recursive: true });
      const file = join(
        dir,
        'cur',
        `${1_800_000_000 + delivered}.M${delivered++}P2.test:2,${flags}`,
      );
      writeFileSync(file, source);
      dateFile(file);
      chownSync(file, owner, owner);
    },
    async stop() {
      await dovecot.stop();
      homeDir.remove();
      ca.remove();
    },
  };
}

/**
 * An encrypted store in a folder of its own holding one IMAP account and its
 * inbox, for a fetch to write into; `close` closes it and removes the folder.
 */
export function openInboxStore(): { store: Store; folder: Folder; close: () => void } {
  const dir = tempDir('pravelon-ingest-');
  const store = Store.open({
    path: join(dir.path, 'pravelon.db'),
    encryption: { kind: 'driver', driver: encryptedDriver({ key: '02'.repeat(32) }) },
  });
  const account = new Accounts(store).upsertAccount({
    address: 'dr.martin@cabinet.test',
    label: 'Cabinet',
    protocol: 'imap',
    channel: 'mail',
  });
  const folder = new Folders(store).upsertFolder({
    accountId: account.id,
    path: 'INBOX',
    name: 'INBOX',
    role: 'inbox',
  });
  return {
    store,
    folder,
    close: () => {
      store.close();
      dir.remove();
    },
  };
}
