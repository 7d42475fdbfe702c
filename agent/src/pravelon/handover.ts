/**
 * Handing a mailbox over to the PRAVELON agent: the account's record read
 * into the mailbox it needs, the peer on 127.0.0.1 checked to be the child
 * we started before any credential or token leaves, the post retried while
 * the agent starts, and the account remembered for the next start.
 */

import { createHash } from 'node:crypto';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import {
  addedRoots,
  isHealthMessagingHost,
  startsWithTls,
  trustAnchorsFromEnvironment,
  type TrustAnchors,
} from '../mail/tls-policy.ts';
import { peerOf } from '../net/loopback-peer.ts';
import type { AccountRecordStore } from '../stores/accounts.ts';
import { writeFileDurably } from '../stores/durable-file.ts';
import type { SecretStore } from '../stores/secrets.ts';
import type { Pairing } from './launch-plan.ts';

export const HANDOVER_FILE = 'pravelon-remis.json';
export const HANDOVER_ATTEMPTS = 6;
export const HANDOVER_RETRY_MS = 1_500;

export class IncompleteProvisionableAccountError extends Error {
  override name = 'IncompleteProvisionableAccountError';
  readonly errorKind = 'account-not-provisionable';
  readonly errorDetails: { accountId: string };
  constructor(accountId: string, reason: string) {
    super(`Compte "${accountId}" non provisionnable : ${reason}.`);
    this.errorDetails = { accountId };
  }
}

export type PravelonErrorCode =
  'PravelonNotPaired' | 'PravelonNotLoopback' | 'PravelonPeerUnverified' | 'PravelonRefused';

export class PravelonHandoverError extends Error {
  override name = 'PravelonHandoverError';
  readonly code: PravelonErrorCode;
  readonly status?: number;
  constructor(code: PravelonErrorCode, message: string, status?: number) {
    super(message);
    this.code = code;
    if (status !== undefined) this.status = status;
  }
}

/** What `POST /api/addon/account` receives. */
export interface HandedMailbox {
  address: string;
  host: string;
  user: string;
  pass: string;
  label: string;
  mailbox?: string;
  port?: number;
  /** Implicit TLS; false is STARTTLS, which PRAVELON demands as the workstation's client does. */
  secure?: boolean;
  /** PEM certificates PRAVELON trusts beside the platform's for this server, as the workstation does. */
  trustedRoots?: string[];
  domains?: string[];
}

interface RecordAccount {
  type?: unknown;
  email?: unknown;
  displayName?: unknown;
  endpoints?: { imapHost?: unknown; imapPort?: unknown };
  tls?: { mode?: unknown; trustAnchors?: unknown };
  auth?: {
    kind?: unknown;
    username?: unknown;
    passwordSecretRef?: unknown;
    tokenSecretRef?: unknown;
  };
  mailbox?: unknown;
}

const text = (v: unknown): string => (typeof v === 'string' ? v : '');

/** How the workstation's client starts TLS with this server: the same answer for PRAVELON. */
function secureFor(port: number | undefined, mode: unknown): boolean {
  const named = typeof mode === 'string' ? mode : '';
  return port === undefined ? named === 'implicit-tls' : startsWithTls(port, named);
}

/**
 * The mailbox of a recorded account; OAuth and Pro Santé Connect accounts
 * have no password to give. The roots its server is checked against go with
 * it, so that PRAVELON accepts the servers the workstation accepts.
 */
export function handedMailbox(
  accountId: string,
  records: Pick<AccountRecordStore, 'listAccountRecords'>,
  secrets: Pick<SecretStore, 'get'>,
  anchors: TrustAnchors = trustAnchorsFromEnvironment(),
): HandedMailbox {
  const record = records.listAccountRecords().find((r) => r.account.id === accountId);
  if (!record)
    throw new IncompleteProvisionableAccountError(accountId, 'compte inconnu du registre');
  const account = record.account as RecordAccount;
  const kind = account.auth?.kind;
  if (kind === 'pro-sante-connect')
    throw new IncompleteProvisionableAccountError(
      accountId,
      "connexion Pro Santé Connect : aucun mot de passe à transmettre, le jeton n'est pas transférable",
    );
  if (kind === 'oauth2' || typeof account.auth?.passwordSecretRef !== 'string')
    throw new IncompleteProvisionableAccountError(
      accountId,
      "connexion OAuth : aucun mot de passe à transmettre, le jeton n'est pas transférable",
    );
  const address = text(account.email);
  const port =
    typeof account.endpoints?.imapPort === 'number' ? account.endpoints.imapPort : undefined;
  const domain = address.split('@')[1] ?? '';
  const host = text(account.endpoints?.imapHost);
  // A health messaging mailbox always takes the national PKI, as when it is opened.
  const roots = addedRoots(
    {
      ...(account.type === 'mssante' || account.tls?.trustAnchors === 'igc-sante'
        ? { trustAnchors: 'igc-sante' as const }
        : {}),
    },
    host,
    anchors,
  );
  return {
    address,
    host,
    user: text(account.auth?.username).trim() || address,
    pass: secrets.get(account.auth.passwordSecretRef),
    label: text(account.displayName) || address,
    ...(text(account.mailbox) ? { mailbox: text(account.mailbox) } : {}),
    ...(port !== undefined ? { port } : {}),
    secure: secureFor(port, account.tls?.mode),
    ...(roots.length ? { trustedRoots: roots } : {}),
    ...(account.type === 'mssante' || isHealthMessagingHost(domain) ? { domains: ['sante'] } : {}),
  };
}

// The hand-over memory: which accounts were handed over, by a hash of their id.

const mark = (accountId: string) =>
  createHash('sha256').update(`pravelon-remis|${accountId}`).digest('hex');

export class HandoverMemory {
  readonly #file: string;

  constructor(dataDir: string) {
    this.#file = join(dataDir, HANDOVER_FILE);
  }

  #read(): string[] {
    try {
      const list = JSON.parse(readFileSync(this.#file, 'utf8')) as unknown;
      return Array.isArray(list) ? list.filter((x): x is string => typeof x === 'string') : [];
    } catch {
      return [];
    }
  }

  /** Whole or not at all: a full disk leaves the earlier list, never an empty file. */
  #write(list: string[]): void {
    writeFileDurably(this.#file, JSON.stringify(list));
  }

  has(accountId: string): boolean {
    return this.#read().includes(mark(accountId));
  }

  remember(accountId: string): void {
    const list = this.#read();
    if (!list.includes(mark(accountId))) this.#write([...list, mark(accountId)]);
  }

  forget(accountId: string): void {
    const list = this.#read();
    if (list.includes(mark(accountId))) this.#write(list.filter((m) => m !== mark(accountId)));
  }
}

export interface HandoverOptions {
  pairing: Pairing | null;
  mailbox: HandedMailbox;
  /** The process id of the child we started, to check the peer against. */
  childPid: () => number | undefined;
  attempts?: number;
  retryMs?: number;
}

const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));

const unverified = () =>
  new PravelonHandoverError(
    'PravelonPeerUnverified',
    "Agent Pravelon non vérifié : ce qui écoute sur 127.0.0.1 n'est pas l'agent lancé par ce poste — identifiants non transmis.",
  );

/** Posts the mailbox; answers once the PRAVELON agent said `ok`. */
export async function handOver(options: HandoverOptions): Promise<void> {
  const { pairing } = options;
  if (!pairing)
    throw new PravelonHandoverError(
      'PravelonNotPaired',
      'Aucun agent Pravelon apparié sur ce poste : la boîte ne peut pas lui être remise.',
    );
  const url = new URL(pairing.baseUrl);
  if (url.hostname !== '127.0.0.1')
    throw new PravelonHandoverError(
      'PravelonNotLoopback',
      'Agent Pravelon hors de la boucle locale : identifiants refusés (seul 127.0.0.1 les reçoit).',
    );
  const port = Number(url.port || 80);
  const attempts = options.attempts ?? HANDOVER_ATTEMPTS;
  let answer: Response | undefined;
  for (let attempt = 1; ; attempt++) {
    // Checked before every attempt: the child may have been restarted meanwhile.
    const peer = peerOf(port, options.childPid());
    if (peer === 'stranger') throw unverified();
    let failure: Error | undefined;
    answer = undefined;
    if (peer === 'nobody') {
      failure = new Error(`connect ECONNREFUSED 127.0.0.1:${port}`);
    } else {
      try {
        answer = await fetch(new URL('/api/addon/account', pairing.baseUrl), {
          method: 'POST',
          headers: {
            authorization: `Bearer ${pairing.token}`,
            'content-type': 'application/json',
          },
          body: JSON.stringify(options.mailbox),
          redirect: 'manual',
        });
      } catch (error) {
        failure = error instanceof Error ? error : new Error(String(error));
      }
    }
    const again = failure !== undefined || [502, 503, 504].includes(answer?.status ?? 0);
    if (!again || attempt >= attempts) {
      if (failure) throw failure;
      break;
    }
    await sleep(options.retryMs ?? HANDOVER_RETRY_MS);
  }
  const status = answer!.status;
  let body: { ok?: unknown; error?: unknown } = {};
  try {
    body = (await answer!.json()) as typeof body;
  } catch {
    // The status says enough.
  }
  if (status < 200 || status > 299 || body.ok !== true)
    throw new PravelonHandoverError(
      'PravelonRefused',
      `Agent Pravelon : ${typeof body.error === 'string' ? body.error : `erreur HTTP ${status}`}.`,
      status,
    );
}
