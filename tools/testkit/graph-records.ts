// What the Graph stand-in holds and shows to a test: its messages and
// folders, the requests it saw, the faults it was told to answer, and the
// reading of a message's header lines.
import type { TestCA } from './tls.ts';

export interface GraphTestMessage {
  id: string;
  folderId: string;
  mime: Buffer;
  subject: string;
  from: string;
  to: string[];
  cc: string[];
  bcc: string[];
  receivedDateTime: string;
  isRead: boolean;
  isDraft: boolean;
  isReadReceiptRequested: boolean;
  flag: Record<string, unknown>;
  categories: string[];
  inferenceClassification: 'focused' | 'other';
  /** Extended properties by lower-case id. */
  props: Map<string, { id: string; value: string }>;
  etag: number;
  changedAt: number;
  attachments: {
    name: string;
    contentType: string;
    bytes: Buffer;
    contentId?: string;
    isInline?: boolean;
  }[];
  /** The event of a meeting invitation. */
  eventId?: string;
}

export interface GraphTestFolder {
  id: string;
  displayName: string;
  parentFolderId: string;
  wellKnown?: string;
}

export interface GraphFault {
  method?: string;
  /** Matched against the path after the version ("/me/messages/..."). */
  path: RegExp;
  status: number;
  headers?: Record<string, string>;
  body?: unknown;
  /** How many answers it replaces (1 by default). */
  times?: number;
}

export interface GraphRequestSeen {
  method: string;
  path: string;
  headers: Record<string, string | string[] | undefined>;
  body: Buffer;
  /** True for an entry of a $batch. */
  batched: boolean;
}

export interface GraphServerOptions {
  /** Whether a bearer token is accepted (checked on every request but uploads). */
  checkToken: (token: string) => Promise<boolean>;
  /** The host name upload addresses use ("localhost" by default). */
  uploadHost?: string;
  /** Entries per page of listings and delta answers. */
  pageSize?: number;
  ca?: TestCA;
}

export interface RunningGraphServer {
  /** "https://127.0.0.1:<port>/v1.0" */
  baseUrl: string;
  port: number;
  ca: TestCA;
  folders: Map<string, GraphTestFolder>;
  messages: Map<string, GraphTestMessage>;
  requests: GraphRequestSeen[];
  /** Requests answered 401 (no token, or one the check refused). */
  unauthorized: number;
  /** Messages handed over for sending: the MIME and the attachments uploaded after. */
  sent: { mime: Buffer; attachments: GraphTestMessage['attachments']; recipients: string[] }[];
  /** Read receipts sent (a message deleted while its receipt was pending). */
  receiptsSent: string[];
  /** Upload sessions: the ranges received, in order. */
  uploads: { ranges: string[]; authorization: boolean }[];
  mailboxSettings: Record<string, unknown>;
  masterCategories: { id: string; displayName: string; color: string }[];
  overrides: {
    id: string;
    classifyAs: string;
    senderEmailAddress: { name?: string; address: string };
  }[];
  messageRules: Record<string, unknown>[];
  mailTips: Map<string, Record<string, unknown>>;
  meetingAnswers: { eventId: string; verb: string }[];
  calendars: Record<string, unknown>[];
  events: Map<string, Record<string, unknown>[]>;
  /** Occurrences of series by series id. */
  instances: Map<string, Record<string, unknown>[]>;
  contactFolders: Record<string, unknown>[];
  contacts: Map<string, Record<string, unknown>[]>;
  photos: Map<string, { type: string; bytes: Buffer }>;
  addMessage(
    folderId: string,
    mime: string | Buffer,
    extra?: Partial<GraphTestMessage>,
  ): GraphTestMessage;
  /** Changes a message as another client would (new ETag, seen by the next delta). */
  touch(id: string, change: Partial<GraphTestMessage>): void;
  fail(fault: GraphFault): void;
  /** Every delta link given so far answers 410. */
  expireDeltaLinks(): void;
  close(): Promise<void>;
}

export function mimeHeader(mime: Buffer, name: string): string {
  const head = mime.toString('latin1').split(/\r?\n\r?\n/)[0] ?? '';
  const unfolded = head.replace(/\r?\n[ \t]+/g, ' ');
  const m = new RegExp(`^${name}:[ \\t]*(.*)$`, 'mi').exec(unfolded);
  return m ? m[1]!.trim() : '';
}
export const addresses = (v: string) =>
  (v.match(/[^\s<>,;"]+@[^\s<>,;"]+/g) ?? []).map((a) => a.toLowerCase());
