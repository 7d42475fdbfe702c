// What the EWS stand-in holds and shows to a test: its user, folders and
// items, the NTLM messages as it judged them, and the faults it answers.
import type { TestCA } from './tls.ts';

export interface EwsTestUser {
  /** The name as the client sends it, "DOMAIN\\user" or "user". */
  login: string;
  password: string;
  /** The NT hash (MD4 of the UTF-16LE password) as a known fact, hex. */
  ntHash: string;
}

export interface EwsTestItem {
  id: string;
  changeKey: string;
  folderId: string;
  mime: Buffer;
  subject: string;
  from: string;
  receivedAt: string;
  read: boolean;
  draft: boolean;
  flag: { status: 'NotFlagged' | 'Flagged' | 'Complete'; start?: string; due?: string };
  categories: string[];
  lastVerb?: number;
}

export interface EwsTestFolder {
  id: string;
  name: string;
  parentId: string | null;
  wellKnown?: string;
  archive?: boolean;
}

export interface NtlmCheck {
  user: string;
  domain: string;
  ntProofOk: boolean;
  micOk: boolean;
  bindingOk: boolean;
  targetName: string;
}

export interface RunningEwsServer {
  url: string;
  port: number;
  ca: TestCA;
  folders: Map<string, EwsTestFolder>;
  items: Map<string, EwsTestItem>;
  /** Operations received, in order. */
  operations: string[];
  /** Request headers of the SOAP requests, in order. */
  headers: Record<string, string | string[] | undefined>[];
  /** Each NTLM authenticate message as the server judged it. */
  ntlm: NtlmCheck[];
  /** Messages handed over by SendItem: their MIME and recipients. */
  sent: { mime: Buffer; to: string[] }[];
  /** The automatic replies as the server holds them. */
  oof: {
    state: string;
    audience: string;
    start: string;
    end: string;
    internal: string;
    external: string;
  };
  /** MailTips by lower-case address. */
  mailTips: Map<string, { mailboxFull: boolean; outOfOffice?: string; maxMessageSize?: number }>;
  /** The XML of the master category list; null: none stored. */
  categoryList: string | null;
  /** The inbox rules: id and the rule's XML (without its id). */
  inboxRules: { id: string; xml: string }[];
  /** Meeting answers sent: the invitation's id and the answer element. */
  meetingAnswers: { itemId: string; answer: string }[];
  addItem(folderId: string, mime: string, options?: Partial<EwsTestItem>): EwsTestItem;
  /** The next `count` answers to this operation are ErrorServerBusy (with this back-off when given). */
  busy(operation: string, count: number, backOffMs?: number): void;
  /** The next `count` answers to this operation are a bare 503. */
  unavailable(operation: string, count: number): void;
  /** Every SyncState given so far stops being accepted. */
  expireSyncStates(): void;
  /** The next flag update of this item meets a change made elsewhere first. */
  conflictOnce(itemId: string): void;
  close(): Promise<void>;
}

export interface EwsServerOptions {
  user: EwsTestUser;
  /** "ntlm" answers 401 offering Negotiate and NTLM; "basic" accepts Basic. */
  auth?: 'ntlm' | 'basic';
  /** The digest the test CA signs the server certificate with. */
  digest?: 'sha256' | 'sha384';
  /** The version the server claims; Exchange2010 refuses archive operations. */
  version?: string;
  archive?: boolean;
}
