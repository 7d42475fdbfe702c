import { parseMailDate } from '@voldrane/contract/mime/mail-date';
import type { Headers } from './mime.ts';
import { decodeEncodedWords } from './mime.ts';

export { parseMailDate };

/** Properties read from a message's headers: priority, list signals, expiry, follow-up request. */

export type Priority = 'high' | 'low';

export function priorityFromHeaders(headers: Headers): Priority | null {
  const x = headers.get('x-priority');
  const digit = x ? /[1-5]/.exec(x.trim().charAt(0)) : null;
  if (digit) {
    const n = Number(digit[0]);
    return n <= 2 ? 'high' : n >= 4 ? 'low' : null;
  }
  const importance = headers.get('importance')?.trim().toLowerCase();
  if (importance === 'high' || importance === 'low') return importance;
  const priority = headers.get('priority')?.trim().toLowerCase();
  if (priority === 'urgent') return 'high';
  if (priority === 'non-urgent') return 'low';
  return null;
}

export const HEADER_SIGNALS = ['list', 'unsubscribe', 'bulk', 'auto'] as const;
export type HeaderSignal = (typeof HEADER_SIGNALS)[number];

export function headerSignals(headers: Headers): HeaderSignal[] {
  const signals: HeaderSignal[] = [];
  if (headers.get('list-id')?.trim()) signals.push('list');
  if (headers.get('list-unsubscribe')?.trim()) signals.push('unsubscribe');
  const precedence = headers.get('precedence')?.trim().toLowerCase();
  if (
    precedence === 'bulk' ||
    precedence === 'list' ||
    precedence === 'junk' ||
    headers.has('feedback-id')
  ) {
    signals.push('bulk');
  }
  const auto = headers.get('auto-submitted')?.trim().toLowerCase();
  if (auto && !auto.startsWith('no')) signals.push('auto');
  return signals;
}

/** A stored signal list keeps only the known names. */
export function cleanSignals(list: unknown): HeaderSignal[] {
  return Array.isArray(list) ? HEADER_SIGNALS.filter((s) => list.includes(s)) : [];
}

const DAYS = ['Sun', 'Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat'];
const MONTH_NAMES = [
  'Jan',
  'Feb',
  'Mar',
  'Apr',
  'May',
  'Jun',
  'Jul',
  'Aug',
  'Sep',
  'Oct',
  'Nov',
  'Dec',
];

/** "Www, D Mon YYYY hh:mm:ss +0000" in UTC. */
export function formatMailDate(iso: string | Date): string {
  const d = new Date(iso);
  const two = (n: number) => String(n).padStart(2, '0');
  return `${DAYS[d.getUTCDay()]}, ${d.getUTCDate()} ${MONTH_NAMES[d.getUTCMonth()]} ${d.getUTCFullYear()} ${two(d.getUTCHours())}:${two(d.getUTCMinutes())}:${two(d.getUTCSeconds())} +0000`;
}

export function expiryFromHeaders(headers: Headers): string | null {
  const value = headers.has('expires') ? headers.get('expires') : headers.get('expiry-date');
  return parseMailDate(value);
}

export const FLAG_ACTIONS = [
  ['followUp', 'follow up', 'assurer un suivi', 'Follow up'],
  ['call', 'call', 'appeler', 'Call'],
  ['doNotForward', 'do not forward', 'ne pas transferer', 'Do not forward'],
  ['forYourInformation', 'for your information', 'pour information', 'For your information'],
  ['forward', 'forward', 'transferer', 'Forward'],
  [
    'noResponseNecessary',
    'no response necessary',
    'aucune reponse necessaire',
    'No response necessary',
  ],
  ['read', 'read', 'lire', 'Read'],
  ['reply', 'reply', 'repondre', 'Reply'],
  ['replyToAll', 'reply to all', 'repondre a tous', 'Reply to all'],
  ['review', 'review', 'verifier', 'Review'],
] as const;
export type FlagAction = (typeof FLAG_ACTIONS)[number][0] | 'other';

export interface FlagRequest {
  action: FlagAction | null;
  replyBy: string | null;
}

function comparable(value: string): string {
  return value
    .normalize('NFD')
    .replace(/\p{M}/gu, '')
    .toLowerCase()
    .replace(/\s+/g, ' ')
    .trim()
    .replace(/[\s.!:;]+$/, '');
}

export function flagRequestFromHeaders(headers: Headers): FlagRequest | null {
  const raw = headers.get('x-message-flag');
  let action: FlagAction | null = null;
  if (raw !== undefined) {
    const value = comparable(decodeEncodedWords(raw));
    if (value) {
      const found = FLAG_ACTIONS.find(([, en, fr]) => value === en || value === fr);
      action = found ? found[0] : 'other';
    }
  }
  const replyBy = parseMailDate(headers.get('reply-by'));
  if (action === null && replyBy === null) return null;
  return { action, replyBy };
}

const EXACT_ISO = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d{3})?Z$/;

export function isValidFlagRequest(request: unknown): request is FlagRequest {
  if (typeof request !== 'object' || request === null) return false;
  const { action, replyBy } = request as Record<string, unknown>;
  const actionOk =
    action === null || action === 'other' || FLAG_ACTIONS.some(([a]) => a === action);
  const replyOk =
    replyBy === null ||
    (typeof replyBy === 'string' &&
      EXACT_ISO.test(replyBy) &&
      !Number.isNaN(Date.parse(replyBy)) &&
      new Date(replyBy).toISOString().startsWith(replyBy.slice(0, 19)));
  return actionOk && replyOk && !(action === null && replyBy === null);
}

/** The headers written for an outgoing follow-up request. */
export function flagRequestHeaders(request: FlagRequest): Record<string, string> {
  const out: Record<string, string> = {};
  const action = FLAG_ACTIONS.find(([a]) => a === request.action);
  if (action) out['X-Message-Flag'] = action[3];
  if (request.replyBy && !Number.isNaN(Date.parse(request.replyBy))) {
    out['Reply-By'] = formatMailDate(request.replyBy);
  }
  return out;
}

export function readReceiptAddress(headers: Headers): string | null {
  return headers.get('disposition-notification-to') ?? null;
}
