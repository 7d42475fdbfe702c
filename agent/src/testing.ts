// For the agent's tests only: records, stores, sessions and method groups
// built in the test's own process. The real agent as a process, and the
// servers it talks to, come from the test kit.

import { randomBytes } from 'node:crypto';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { OfflineCache } from './cache/offline-cache.ts';
import { AccountOpenings } from './catalogue/accounts-opening.ts';
import { BackgroundWork } from './catalogue/background.ts';
import type { AgentContext, AgentHooks, Handler, MethodModule } from './catalogue/context.ts';
import { agentEvents } from './catalogue/events.ts';
import { folderRecord, readNamespaces, type FolderRecord } from './folders/folder-tree.ts';
import type { Envelope } from './mail/mailbox-records.ts';
import type { CustomTag } from '@voldrane/contract/tag-keywords';
import { Chain } from './sessions/session-options.ts';
import { MailSession } from './sessions/mail-session.ts';
import { MailSessionManager } from './sessions/manager.ts';
import {
  accountStoreFiles,
  createMemoryStoresFactory,
  createSqlCipherStoresFactory,
  type AccountStores,
  type AccountStoresFactory,
} from './stores/account-files.ts';
import { memoryStores, type AgentStores } from './stores/index.ts';
import { MemorySecretStore } from './stores/secrets.ts';

/** A folder of a server with one personal namespace and '/' between levels. */
export function testFolder(accountId: string, path: string): FolderRecord {
  const namespaces = readNamespaces({ personal: [{ prefix: '', delimiter: '/' }] });
  return folderRecord(accountId, { path, delimiter: '/', flags: [] }, namespaces);
}

/**
 * A report as the server describes it: one of 500 doctors writes to
 * martin@example.org, ten minutes after the UID before; `extra` overrides.
 */
export function testEnvelope(uid: number, extra: Partial<Envelope> = {}): Envelope {
  const date = new Date(Date.UTC(2020, 0, 1) + uid * 600_000).toISOString();
  return {
    uid,
    messageId: `<m${uid}@example.org>`,
    inReplyTo: null,
    references: [],
    subject: `Compte rendu ${uid}`,
    from: `Dr ${uid % 500} <dr${uid % 500}@example.org>`,
    to: ['martin@example.org'],
    cc: [],
    bcc: [],
    date,
    receivedAt: date,
    flags: [],
    size: 2_000,
    hasAttachments: false,
    attachments: [],
    dispositionNotificationTo: null,
    priority: null,
    headerSignals: [],
    expiry: null,
    flagRequest: null,
    preview: 'Patient vu ce jour, examen sans particularité.',
    ...extra,
  };
}

/** Caches UIDs 1 to `count` in the folder, a thousand at a time as a synchronisation does. */
export function fillFolder(
  cache: OfflineCache,
  folderId: string,
  count: number,
  envelope: (uid: number) => Envelope = testEnvelope,
): void {
  for (let start = 1; start <= count; start += 1_000) {
    const batch: Envelope[] = [];
    for (let uid = start; uid < Math.min(start + 1_000, count + 1); uid++)
      batch.push(envelope(uid));
    cache.storeEnvelopes(folderId, batch);
  }
}

export interface DiskStores {
  stores: AccountStores;
  key: string;
  /** The offline cache's file, for a second connection to it. */
  offlineFile: string;
  /** Removes the folder; close the stores first. */
  remove: () => void;
}

/** An account's encrypted stores in a fresh folder, under a random key. */
export function diskStores(accountId: string, prefix = 'voldrane-stores-'): DiskStores {
  const dir = mkdtempSync(join(tmpdir(), prefix));
  const key = randomBytes(32).toString('hex');
  return {
    stores: createSqlCipherStoresFactory(dir, key, () => {})(accountId),
    key,
    offlineFile: accountStoreFiles(dir, accountId).offline,
    remove: () => rmSync(dir, { recursive: true, force: true }),
  };
}

/** A session that works offline over the stores: it never connects nor sends. */
export function offlineSession(accountId: string, stores: AccountStores): MailSession {
  return new MailSession({
    accountId,
    stores,
    workOffline: true,
    connect: () => Promise.reject(new Error('hors ligne')),
    createSender: () => {
      throw new Error('hors ligne');
    },
    hooks: { accountStatus: () => {}, firstSync: () => {}, messagesChanged: () => {} },
    firstSyncGate: new Chain(),
    log: () => {},
  });
}

export interface SyncedAccountOptions {
  accountId: string;
  fromAddress: string;
  username: string;
  password: string;
  /** The implicit-TLS port of the local IMAP server. */
  imapsPort: number;
  /** Nothing listens on the default: sending fails. */
  smtpPort?: number;
  /** The certificate (PEM) of the authority that issued the servers' certificates. */
  anchor: string;
  /** Hears every event of the agent. */
  onEvent?: (event: string, payload: unknown) => void;
  log?: (line: string) => void;
  /** The account's stores; in memory by default. */
  stores?: AccountStoresFactory;
  customTags?: () => CustomTag[];
}

/**
 * A session manager on memory stores with one account on local test servers,
 * once its first synchronisation is done.
 */
export async function openSyncedAccount(
  options: SyncedAccountOptions,
): Promise<MailSessionManager> {
  const secrets = new MemorySecretStore();
  let done!: () => void;
  const synced = new Promise<void>((resolve) => (done = resolve));
  const manager = new MailSessionManager({
    stores: options.stores ?? createMemoryStoresFactory(),
    events: agentEvents((event, payload) => {
      options.onEvent?.(event, payload);
      if (
        event === 'first-sync' &&
        (payload as { status: { state: string } }).status.state === 'done'
      )
        done();
    }),
    openings: new AccountOpenings(),
    log: options.log ?? (() => {}),
    imap: { secrets, anchors: { igcSante: [options.anchor] } },
    customTags: options.customTags,
  });
  await manager.addAccount({
    accountId: options.accountId,
    fromAddress: options.fromAddress,
    endpoints: {
      imapHost: '127.0.0.1',
      imapPort: options.imapsPort,
      smtpHost: '127.0.0.1',
      smtpPort: options.smtpPort ?? 1,
    },
    tls: { mode: 'implicit-tls', trustAnchors: 'igc-sante' },
    username: options.username,
    passwordSecretRef: secrets.set(options.password),
  });
  await synced;
  return manager;
}

export interface GroupsUnderTest {
  stores: AgentStores;
  /** The log lines written so far. */
  logs: string[];
  /** Answers as the agent would, without the line protocol. */
  call(name: string, params?: Record<string, unknown>): Promise<unknown>;
  /** Runs the groups' clean-ups. */
  close(): Promise<void>;
}

/**
 * Method groups registered over memory stores, with the hooks a test plugs in
 * (the others do nothing); timers never start.
 */
export function methodGroups(
  modules: readonly MethodModule[],
  hooks: object = {},
  options: AgentContext['options'] = {},
): GroupsUnderTest {
  const stores = memoryStores();
  const logs: string[] = [];
  const background = new BackgroundWork(() => {});
  const cleanups: (() => unknown)[] = [];
  const noHooks: AgentHooks = {
    pushDomains: () => {},
    fullSync: () => {},
    closeAccounts: () => {},
    forgetPravelonHandover: () => {},
    pravelonFirstStart: () => {},
    cacheDamaged: () => {},
  };
  const context: AgentContext = {
    options,
    embedder: null,
    stores,
    events: agentEvents(() => {}),
    log: (line) => logs.push(line),
    background,
    accounts: new AccountOpenings(),
    hooks: Object.assign(hooks, { ...noHooks, ...hooks }) as unknown as AgentHooks,
    scheduleFullSync: () => {},
    onClose: (_phase, work) => cleanups.push(work),
  };
  const handlers = new Map<string, Handler>();
  for (const module of modules) module(context, (name, handler) => handlers.set(name, handler));
  background.stop();
  return {
    stores,
    logs,
    call: async (name, params = {}) => {
      const handler = handlers.get(name);
      if (!handler) throw new Error(`méthode non enregistrée : ${name}`);
      return handler(params);
    },
    close: async () => {
      for (const work of cleanups) await work();
    },
  };
}
