import { decodeCharset } from '@voldrane/contract/mime/charsets';
import { withoutComments } from '@voldrane/contract/mime/header-block';
import { splitMultipart } from '@voldrane/contract/mime/multipart';
import {
  decodeEncodedWords,
  decodeTransfer,
  headerFields,
  parseHeaderValue,
  splitHeaderBlock,
  type HeaderBlock,
} from './mime.ts';
import { TAG_COLORS, type TagColor } from '@voldrane/contract/tag-keywords';

/**
 * What the message view shows from a message's headers: unsubscribe and
 * posting addresses, sender authentication, spam marks, delivery reports and
 * sensitivity. Pure functions over a message's header block, read once by the
 * caller (readHeaderBlock) and shared by all of them.
 */

export interface UnsubscribeMail {
  to: string;
  subject: string;
  body: string;
}

export interface UnsubscribeWeb {
  url: string;
  host: string;
  oneClick: boolean;
}

export interface AuthenticationVerdict {
  server: string;
  results: { spf?: string; dkim?: string; dmarc?: string };
}

type Field = [string, string];

function first(fields: Field[], name: string): string | undefined {
  return fields.find(([n]) => n === name)?.[1];
}

function bracketed(value: string): string[] {
  return [...value.matchAll(/<([^>]*)>/g)].map((m) => m[1]!.trim());
}

const PLAIN_HALF = /^[^\s@,;<>()"]+$/;

function plainAddress(address: string): boolean {
  const at = address.indexOf('@');
  if (at <= 0 || address.indexOf('@', at + 1) >= 0) return false;
  const local = address.slice(0, at);
  const domain = address.slice(at + 1);
  return PLAIN_HALF.test(local) && PLAIN_HALF.test(domain) && domain.includes('.');
}

function readMailto(entry: string): UnsubscribeMail | null {
  if (entry.length > 1500 || !/^mailto:/i.test(entry)) return null;
  const rest = entry.slice(7);
  const q = rest.indexOf('?');
  let to: string;
  try {
    to = decodeURIComponent(q >= 0 ? rest.slice(0, q) : rest);
  } catch {
    return null;
  }
  if (!plainAddress(to)) return null;
  let subject: string | undefined;
  let body = '';
  if (q >= 0) {
    for (const pair of rest.slice(q + 1).split('&')) {
      if (!pair) continue;
      const eq = pair.indexOf('=');
      const key = (eq >= 0 ? pair.slice(0, eq) : pair).toLowerCase();
      let value: string;
      try {
        value = decodeURIComponent(eq >= 0 ? pair.slice(eq + 1) : '');
      } catch {
        return null;
      }
      if (key === 'to' || key === 'cc' || key === 'bcc') return null;
      if (key === 'subject') subject = value.replace(/\r\n|\r|\n/g, ' ').trim();
      if (key === 'body') body = value;
    }
  }
  if ((subject ?? '').length > 500 || body.length > 500) return null;
  return { to, subject: subject || 'unsubscribe', body };
}

export function listUnsubscribe(block: HeaderBlock): UnsubscribeMail | null {
  const value = first(block.fields, 'list-unsubscribe');
  if (!value) return null;
  for (const entry of bracketed(value)) {
    const mail = readMailto(entry);
    if (mail) return mail;
  }
  return null;
}

export function listPost(block: HeaderBlock): string | null {
  const value = first(block.fields, 'list-post');
  if (!value) return null;
  for (const entry of bracketed(value)) {
    const mail = readMailto(entry);
    if (mail) return mail.to;
  }
  return null;
}

export function listUnsubscribeWeb(block: HeaderBlock): UnsubscribeWeb | null {
  const fields = block.fields;
  const value = first(fields, 'list-unsubscribe');
  if (!value) return null;
  const post = first(fields, 'list-unsubscribe-post') ?? '';
  const oneClick = /list-unsubscribe\s*=\s*one-click/i.test(post);
  for (const entry of bracketed(value)) {
    if (entry.length > 1500) continue;
    let url: URL;
    try {
      url = new URL(entry);
    } catch {
      continue;
    }
    if (url.protocol !== 'https:' || url.username || url.password) continue;
    return { url: entry, host: url.hostname.toLowerCase().replace(/\.$/, ''), oneClick };
  }
  return null;
}

const KEPT_METHODS = new Set(['spf', 'dkim', 'dmarc']);

/** The sender authentication verdicts of the first authenticating server (RFC 8601). */
export function authenticationResults(block: HeaderBlock): AuthenticationVerdict | null {
  const parsed: { server: string; results: Record<string, string> }[] = [];
  for (const [name, value] of block.fields) {
    if (name !== 'authentication-results') continue;
    const pieces = withoutComments(value).split(';');
    const server = (pieces[0] ?? '').trim().split(/\s+/)[0] ?? '';
    if (!server) continue;
    const results: Record<string, string> = {};
    for (const piece of pieces.slice(1)) {
      const m = /^\s*([A-Za-z0-9-]+)(?:\s*\/\s*[^\s=]+)?\s*=\s*([A-Za-z0-9_-]+)/.exec(piece);
      if (!m) continue;
      const method = m[1]!.toLowerCase();
      const result = m[2]!.toLowerCase();
      if (!KEPT_METHODS.has(method)) continue;
      if (results[method] === undefined || result === 'pass') results[method] = result;
    }
    parsed.push({ server, results });
  }
  if (!parsed.length) return null;
  const server = parsed[0]!.server;
  const results: AuthenticationVerdict['results'] = {};
  for (const field of parsed) {
    if (field.server.toLowerCase() !== server.toLowerCase()) continue;
    for (const method of ['spf', 'dkim', 'dmarc'] as const) {
      if (results[method] === undefined && field.results[method] !== undefined) {
        results[method] = field.results[method];
      }
    }
  }
  return { server, results };
}

/** Whether a server on the way marked the message as spam. */
export function serverSpam(block: HeaderBlock): boolean {
  const fields = block.fields;
  for (const name of ['x-spam-flag', 'x-spam-status']) {
    const value = first(fields, name);
    if (value !== undefined && /^\s*yes\b/i.test(value)) return true;
  }
  const subject = decodeEncodedWords(first(fields, 'subject') ?? '');
  return /^\s*(?:\[\s*spam\s*\??\s*\]|\{\s*spam\s*\??\s*\}|\*{2,}\s*spam\s*\??\s*\*{2,})/i.test(
    subject,
  );
}

export type Sensitivity = 'personal' | 'private' | 'confidential';

export function sensitivity(block: HeaderBlock): Sensitivity | null {
  const value = first(block.fields, 'sensitivity')?.trim().toLowerCase();
  if (value === 'personal') return 'personal';
  if (value === 'private') return 'private';
  if (value === 'company-confidential') return 'confidential';
  return null;
}

export function sensitivityHeader(value: Sensitivity | null | undefined): string | null {
  if (value === 'personal') return 'Personal';
  if (value === 'private') return 'Private';
  if (value === 'confidential') return 'Company-Confidential';
  return null;
}

export type DeliveryAction = 'failed' | 'delayed' | 'delivered' | 'relayed' | 'expanded';
export type DeliveryReason =
  | 'mailboxFull'
  | 'messageTooLarge'
  | 'securityFailure'
  | 'temporary'
  | 'blockedByPolicy'
  | 'routingFailure'
  | 'unknownRecipient'
  | 'unknown';

export interface DeliveryRecipient {
  recipient: string | null;
  originalRecipient: string | null;
  action: DeliveryAction;
  status: string | null;
  reason: DeliveryReason;
  diagnostic: string | null;
  remoteServer: string | null;
  retryUntil: string | null;
}

export interface DeliveryReport {
  outcome: DeliveryAction;
  reportingServer: string | null;
  originalSubject: string | null;
  originalMessageId: string | null;
  recipients: DeliveryRecipient[];
}

const ACTIONS: DeliveryAction[] = ['failed', 'delayed', 'delivered', 'relayed', 'expanded'];
const ACTION_ORDER: DeliveryAction[] = ['failed', 'delayed', 'relayed', 'expanded', 'delivered'];
const STATUS = /^[2-5]\.\d{1,3}\.\d{1,3}$/;

function typedValue(value: string | undefined): string | null {
  if (value === undefined) return null;
  const semi = value.indexOf(';');
  const text = (semi >= 0 ? value.slice(semi + 1) : value)
    .replace(/[\u0000-\u001f\u007f]/g, ' ')
    .trim();
  return text || null;
}

function recipientAddress(value: string | undefined): string | null {
  const text = typedValue(value)?.replace(/[<>]/g, '').trim().toLowerCase();
  return text && plainAddress(text) ? text : null;
}

function statusFromDiagnostic(diagnostic: string | null): string | null {
  if (!diagnostic) return null;
  const enhanced = /(?:^|\s)([45]\.\d{1,3}\.\d{1,3})(?=\s|$)/.exec(diagnostic);
  if (enhanced) return enhanced[1]!;
  const reply = /^([45])\d\d\b/.exec(diagnostic);
  return reply ? `${reply[1]}.0.0` : null;
}

export function deliveryReason(action: DeliveryAction, status: string | null): DeliveryReason {
  if (action === 'delivered' || action === 'relayed' || action === 'expanded') return 'unknown';
  if (!status) return 'unknown';
  const [cls, subject, detail] = status.split('.').map(Number) as [number, number, number];
  if (subject === 2 && detail === 2) return 'mailboxFull';
  if (subject === 3 && detail === 4) return 'messageTooLarge';
  if (subject === 7 && (detail === 10 || detail === 11)) return 'securityFailure';
  if (subject === 7) return cls === 4 ? 'temporary' : 'blockedByPolicy';
  if (cls === 4) return 'temporary';
  if (subject === 1 && detail === 2) return 'routingFailure';
  if (subject === 1 || subject === 2) return 'unknownRecipient';
  if (subject === 4 || subject === 5) return 'routingFailure';
  return 'unknown';
}

function blocks(text: string): Map<string, string>[] {
  return text
    .split(/\r?\n[ \t]*\r?\n/)
    .map((block) => {
      const map = new Map<string, string>();
      for (const [name, value] of headerFields(block)) if (!map.has(name)) map.set(name, value);
      return map;
    })
    .filter((m) => m.size > 0);
}

interface MimePart {
  type: string;
  params: Record<string, string>;
  fields: Field[];
  body: Buffer;
}

function childParts(body: Buffer, boundary: string): MimePart[] {
  return splitMultipart(body, boundary).map((bytes) => {
    const { header, body: partBody } = splitHeaderBlock(bytes);
    const fields = headerFields(header);
    const type = parseHeaderValue(fields.find(([n]) => n === 'content-type')?.[1] ?? 'text/plain');
    return { type: type.value, params: type.params, fields, body: partBody };
  });
}

function decodedPart(part: MimePart): string {
  const encoding = part.fields.find(([n]) => n === 'content-transfer-encoding')?.[1];
  return decodeCharset(decodeTransfer(part.body, encoding), part.params.charset);
}

/** The delivery report (RFC 3464) a message carries, or null. */
export function deliveryReport(block: HeaderBlock): DeliveryReport | null {
  const type = parseHeaderValue(first(block.fields, 'content-type'));
  if (type.value !== 'multipart/report' || !type.params.boundary) return null;
  const parts = childParts(block.body, type.params.boundary);
  const statusPart = parts.find((p) => p.type === 'message/delivery-status');
  if (!statusPart) return null;
  const statusBlocks = blocks(decodedPart(statusPart));
  const reportingServer = typedValue(statusBlocks[0]?.get('reporting-mta'));
  const recipients: DeliveryRecipient[] = [];
  for (const block of statusBlocks.slice(1)) {
    const recipient = recipientAddress(block.get('final-recipient'));
    const rawStatus = typedValue(block.get('status'));
    const givenStatus = rawStatus && STATUS.test(rawStatus) ? rawStatus : null;
    const givenAction = typedValue(block.get('action'))?.toLowerCase() ?? null;
    if (!recipient && !givenStatus && !givenAction) continue;
    const diagnosticText = typedValue(block.get('diagnostic-code'));
    const diagnostic = diagnosticText ? diagnosticText.replace(/\s+/g, ' ').slice(0, 200) : null;
    let action: DeliveryAction;
    if (givenAction && (ACTIONS as string[]).includes(givenAction))
      action = givenAction as DeliveryAction;
    else {
      const cls = givenStatus?.charAt(0);
      action = cls === '2' ? 'delivered' : cls === '4' ? 'delayed' : 'failed';
    }
    const original = recipientAddress(block.get('original-recipient'));
    recipients.push({
      recipient,
      originalRecipient: original === recipient ? null : original,
      action,
      status: givenStatus,
      reason: deliveryReason(action, givenStatus ?? statusFromDiagnostic(diagnostic)),
      diagnostic,
      remoteServer: typedValue(block.get('remote-mta')),
      retryUntil: action === 'delayed' ? typedValue(block.get('will-retry-until')) : null,
    });
  }
  if (!recipients.length) return null;
  recipients.sort((a, b) => ACTION_ORDER.indexOf(a.action) - ACTION_ORDER.indexOf(b.action));
  let originalSubject: string | null = null;
  let originalMessageId: string | null = null;
  const returned = parts.find(
    (p) => p.type === 'message/rfc822' || p.type === 'text/rfc822-headers',
  );
  if (returned) {
    const inner = headerFields(
      splitHeaderBlock(
        decodeTransfer(
          returned.body,
          returned.fields.find(([n]) => n === 'content-transfer-encoding')?.[1],
        ),
      ).header,
    );
    const subject = inner.find(([n]) => n === 'subject')?.[1];
    if (subject !== undefined) {
      originalSubject =
        decodeEncodedWords(subject)
          .replace(/[\u0000-\u001f\u007f]/g, ' ')
          .trim() || null;
    }
    const id = inner.find(([n]) => n === 'message-id')?.[1]?.trim();
    if (id && /^<[^\s<>]+>$/.test(id)) originalMessageId = id;
  }
  return {
    outcome: recipients[0]!.action,
    reportingServer,
    originalSubject,
    originalMessageId,
    recipients,
  };
}

const PRESET_COLORS: Record<number, TagColor> = {
  0: 'red',
  1: 'orange',
  2: 'brown',
  3: 'yellow',
  4: 'green',
  5: 'teal',
  6: 'green',
  7: 'blue',
  8: 'purple',
  9: 'pink',
  10: 'gray',
  11: 'gray',
  12: 'gray',
  13: 'gray',
  14: 'gray',
  15: 'red',
  16: 'orange',
  17: 'brown',
  18: 'yellow',
  19: 'green',
  20: 'teal',
  21: 'green',
  22: 'blue',
  23: 'purple',
  24: 'pink',
};

/** An Exchange category list as tag names and colours. */
export function normaliseCategories(
  entries: { displayName?: unknown; name?: unknown; color?: unknown }[],
): { name: string; color: TagColor | null }[] {
  const out: { name: string; color: TagColor | null }[] = [];
  const seen = new Set<string>();
  for (const entry of entries) {
    if (out.length >= 500) break;
    const raw = typeof entry.displayName === 'string' ? entry.displayName : entry.name;
    if (typeof raw !== 'string' || !raw.trim()) continue;
    const name = raw.trim();
    if (seen.has(name.toLowerCase())) continue;
    seen.add(name.toLowerCase());
    let color: TagColor | null = null;
    if (TAG_COLORS.includes(entry.color as TagColor)) color = entry.color as TagColor;
    else if (typeof entry.color === 'string') {
      const m = /^preset(\d{1,2})$/.exec(entry.color.trim().toLowerCase());
      if (m) color = PRESET_COLORS[Number(m[1])] ?? null;
    }
    out.push({ name, color });
  }
  return out;
}

/** The trace line written when a cached body gives no preview. */
export function emptyPreviewTrace(
  body: string,
  text: string | null,
  html: string | null,
  htmlAfterHiding: string,
  visibleText: string,
): string {
  const len = (s: string) => [...s].length;
  return (
    `[aperçu] vide : corps ${len(body)} car., texte ${text === null ? 'absent' : `${len(text.trim())} car.`}` +
    `, html ${html === null ? 'absent' : `${len(html)} car.`}, après masquage ${len(htmlAfterHiding)} car., ` +
    `texte visible ${len(visibleText.replace(/\s+/g, ' ').trim())} car.`
  );
}
