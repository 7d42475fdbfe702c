// The open message as the agent's getMessage answers it, read into a typed
// record: anything missing or of the wrong kind becomes its empty value.

export interface ReadingAttachment {
  id: string;
  filename: string;
  mimeType: string;
  size: number;
}

export interface UnsubscribeMail {
  to: string;
  subject: string;
  body: string;
}

export interface Authentication {
  server: string;
  results: Partial<Record<'spf' | 'dkim' | 'dmarc', string>>;
}

export interface ReadingMessage {
  id: string;
  folder: string;
  subject: string;
  from: string;
  sender: string | null;
  to: string[];
  cc: string[];
  replyTo: string[];
  bcc: string[];
  date: string;
  text: string;
  html: string | null;
  /** The body was never fetched and could not be now (offline): there is nothing to show yet. */
  bodyMissing?: boolean;
  attachments: ReadingAttachment[];
  /** Parts past the reader's limit, counted and not listed (a message of thousands of parts). */
  partsNotRead?: number;
  seen: boolean;
  flagged: boolean;
  messageId: string | null;
  inReplyTo: string | null;
  references: string[];
  dispositionNotificationTo: string | null;
  priority: string | null;
  tags: string[];
  headerSignals: string[];
  listUnsubscribe: UnsubscribeMail | null;
  listUnsubscribeWeb: { url: string } | null;
  listPost: string | null;
  authentication: Authentication | null;
  serverSpam: boolean;
  sensitivity: string | null;
  /** Voting buttons the sender offered, the answer this message carries, and the tally for the sender. */
  voting: { options: string[] } | null;
  votingReply: string | null;
  votingTally: VotingTally | null;
  deliveryReport: DeliveryReport | null;
  expiry: string | null;
  flagRequest: { action: string; replyBy: string | null } | null;
}

export interface VotingTally {
  counts: { option: string; count: number }[];
  responders: { from: string; option: string; date: string }[];
  awaitingCount: number;
}

export interface DeliveryRecipient {
  recipient: string | null;
  action: string;
  status: string | null;
  reason: string;
  diagnostic: string | null;
}

export interface DeliveryReport {
  outcome: string;
  reportingServer: string | null;
  originalSubject: string | null;
  recipients: DeliveryRecipient[];
}

type Json = Record<string, unknown>;
const text = (v: unknown): string => (typeof v === 'string' ? v : '');
const textOrNull = (v: unknown): string | null => (typeof v === 'string' && v ? v : null);
const texts = (v: unknown): string[] =>
  Array.isArray(v)
    ? v.filter((x): x is string => typeof x === 'string')
    : typeof v === 'string' && v
      ? [v]
      : [];
const object = (v: unknown): Json | null =>
  v && typeof v === 'object' && !Array.isArray(v) ? (v as Json) : null;

function attachments(value: unknown): ReadingAttachment[] {
  if (!Array.isArray(value)) return [];
  return value.flatMap((entry, index): ReadingAttachment[] => {
    const a = object(entry);
    if (!a) return [];
    const size = typeof a.size === 'number' && a.size >= 0 ? a.size : 0;
    return [
      {
        id: typeof a.id === 'string' || typeof a.id === 'number' ? String(a.id) : String(index + 1),
        filename: text(a.filename),
        mimeType: text(a.mimeType).toLowerCase() || 'application/octet-stream',
        size,
      },
    ];
  });
}

function authentication(value: unknown): Authentication | null {
  const a = object(value);
  const results = object(a?.results);
  if (!a || typeof a.server !== 'string' || !results) return null;
  const out: Authentication['results'] = {};
  for (const method of ['spf', 'dkim', 'dmarc'] as const)
    if (typeof results[method] === 'string')
      out[method] = (results[method] as string).toLowerCase();
  return { server: a.server, results: out };
}

function voting(value: unknown): ReadingMessage['voting'] {
  const v = object(value);
  const options = texts(v?.options).filter((o) => o.trim());
  return options.length ? { options } : null;
}

function votingTally(value: unknown): VotingTally | null {
  const v = object(value);
  if (!v || !Array.isArray(v.counts)) return null;
  return {
    counts: v.counts.flatMap((c) => {
      const o = object(c);
      return o && typeof o.option === 'string' && typeof o.count === 'number'
        ? [{ option: o.option, count: o.count }]
        : [];
    }),
    responders: (Array.isArray(v.responders) ? v.responders : []).flatMap((r) => {
      const o = object(r);
      return o && typeof o.option === 'string'
        ? [{ from: text(o.from), option: o.option, date: text(o.date) }]
        : [];
    }),
    awaitingCount: typeof v.awaitingCount === 'number' ? v.awaitingCount : 0,
  };
}

function deliveryReport(value: unknown): DeliveryReport | null {
  const d = object(value);
  if (!d || !Array.isArray(d.recipients)) return null;
  return {
    outcome: text(d.outcome) || 'failed',
    reportingServer: textOrNull(d.reportingServer),
    originalSubject: textOrNull(d.originalSubject),
    recipients: d.recipients.flatMap((r) => {
      const o = object(r);
      return o
        ? [
            {
              recipient: textOrNull(o.recipient),
              action: text(o.action) || 'failed',
              status: textOrNull(o.status),
              reason: text(o.reason) || 'unknown',
              diagnostic: textOrNull(o.diagnostic),
            },
          ]
        : [];
    }),
  };
}

export function readMessage(answer: unknown): ReadingMessage {
  const m = object(answer) ?? {};
  const unsubscribe = object(m.listUnsubscribe);
  const web = object(m.listUnsubscribeWeb);
  return {
    id: text(m.id),
    folder: text(m.folder),
    subject: text(m.subject),
    from: texts(m.from)[0] ?? '',
    sender: textOrNull(m.sender),
    to: texts(m.to),
    cc: texts(m.cc),
    replyTo: texts(m.replyTo),
    bcc: texts(m.bcc),
    date: text(m.date),
    text: text(m.text),
    html: textOrNull(m.html),
    // A message without body still has a text ("" at least); neither means none was had.
    ...(m.text == null && m.html == null ? { bodyMissing: true } : {}),
    attachments: attachments(m.attachments),
    ...(typeof m.partsNotRead === 'number' && m.partsNotRead > 0
      ? { partsNotRead: m.partsNotRead }
      : {}),
    seen: m.seen === true,
    flagged: m.flagged === true,
    messageId: textOrNull(m.messageId),
    inReplyTo: textOrNull(m.inReplyTo),
    references: texts(m.references),
    dispositionNotificationTo: textOrNull(m.dispositionNotificationTo),
    priority: textOrNull(m.priority),
    tags: texts(m.tags),
    headerSignals: texts(m.headerSignals),
    listUnsubscribe:
      unsubscribe && typeof unsubscribe.to === 'string' && unsubscribe.to
        ? { to: unsubscribe.to, subject: text(unsubscribe.subject), body: text(unsubscribe.body) }
        : null,
    listUnsubscribeWeb:
      web && typeof web.url === 'string' && /^https:/i.test(web.url) ? { url: web.url } : null,
    listPost: textOrNull(m.listPost),
    authentication: authentication(m.authentication),
    serverSpam: m.serverSpam === true,
    sensitivity: textOrNull(m.sensitivity),
    voting: voting(m.voting),
    votingReply: textOrNull(m.votingReply),
    votingTally: votingTally(m.votingTally),
    deliveryReport: deliveryReport(m.deliveryReport),
    expiry: textOrNull(m.expiry),
    flagRequest: (() => {
      const f = object(m.flagRequest);
      return f && typeof f.action === 'string' && f.action
        ? { action: f.action, replyBy: textOrNull(f.replyBy) }
        : null;
    })(),
  };
}
