// The PRAVELON entry when no PRAVELON agent shows its own page: hands the
// mailboxes to a paired agent, then condenses the inbox per sender from the
// sentences that carry a date, an amount, a measurement or a telling word.
// It only reads and reports.

import { replaceElements, replaceTags } from '@voldrane/contract/markup-spans';
import { decodeEntities, escapeHtml } from '../../mail/html.ts';
import type { AddonApi } from '../addon-api.ts';
import type { BuiltInAddon } from '../catalogue.ts';
import { AccountProvisioningUnavailableError } from '../errors.ts';
import {
  builtInText,
  formatWhen,
  runInOrder,
  stateOf,
  watchLanguage,
  type Json,
} from './builtin-kit.ts';
import { PRAVELON_DIGEST_TEXTS } from './pravelon-digest-texts.ts';

export const PRAVELON_DIGEST_MANIFEST = {
  id: 'voldrane.pravelon',
  name: 'Pravelon',
  version: '0.1.0',
  publisher: 'CALWEND',
  permissions: [
    'mail.subscribe',
    'mail.read',
    'ui.panel',
    'storage.private',
    'net.fetch',
    'account.provision',
  ],
  panels: [{ id: 'digest', title: 'Pravelon' }],
  netFetchDomains: ['127.0.0.1'],
};

export const MAX_SENDERS = 30;
export const MAX_FACTS = 20;
const FACTS_PER_MESSAGE = 3;
const MAX_SNIPPET = 220;
const MAX_REMEMBERED = 1000;
const STORAGE_KEY = 'digest';

export type FactKind = 'date' | 'amount' | 'measurement' | 'keyword' | 'lead';

export interface Fact {
  kind: FactKind;
  snippet: string;
  subject: string;
  date: string | null;
  messageId: string;
}

export interface SenderDigest {
  address: string;
  name: string;
  count: number;
  facts: Fact[];
}

export type Provisioning =
  | { kind: 'pending' }
  | { kind: 'provisioned'; address: string; others: string[]; othersFailed: string[] }
  | { kind: 'failed'; reason: string }
  | { kind: 'unpaired' };

export interface DigestState {
  scanned: number;
  unreadable: number;
  senders: SenderDigest[];
  omitted: string[];
  seen: string[];
  truncated: boolean;
}

export const emptyDigest = (): DigestState => ({
  scanned: 0,
  unreadable: 0,
  senders: [],
  omitted: [],
  seen: [],
  truncated: false,
});

// Word-processor control characters that stand for typographic marks.
const CONTROL_MARKS: Record<string, string> = {
  '\u0013': '–',
  '\u0014': '—',
  '\u0018': '‘',
  '\u0019': '’',
  '\u001c': '“',
  '\u001d': '”',
};
const MONTHS =
  'janvier|février|fevrier|mars|avril|mai|juin|juillet|août|aout|septembre|octobre|novembre|décembre|decembre';
const DATE = new RegExp(
  `\\b\\d{1,2}([/.-])\\d{1,2}\\1\\d{2,4}\\b|\\b\\d{1,2}(?:er)?\\s+(?:${MONTHS})(?!\\p{L})`,
  'iu',
);
const AMOUNT = /\d\s*(?:€|(?:eur|euros?)(?!\p{L}))/iu;
const MEASUREMENT = /\d\s*(?:mg\/l|mmol\/l|mg|ml|kg|cm|bpm)(?!\p{L})|\d\s*%/iu;
const KEYWORDS = [
  'résultat',
  'résultats',
  'montant',
  'échéance',
  'rendez-vous',
  'facture',
  'commande',
  'livraison',
  'solde',
  'confirmation',
  'annulation',
  'rappel',
  'dossier',
];

/** The readable text of a message: its text part, else its HTML's text. */
function messageText(message: { text?: unknown; html?: unknown }): string {
  const text = typeof message.text === 'string' ? message.text : '';
  if (text.trim()) return text;
  const html = typeof message.html === 'string' ? message.html : '';
  return decodeEntities(replaceTags(replaceElements(html, ['script', 'style'], ' '), ' '));
}

/** The text cleaned for sentences: marks restored, controls, links and rules blanked. */
export function cleanText(text: string): string {
  return text
    .replace(/[\u0000-\u001f\u007f-\u009f]/g, (c) =>
      c in CONTROL_MARKS ? CONTROL_MARKS[c]! : c === '\t' || c === '\n' || c === '\r' ? c : ' ',
    )
    .replace(/<?(?:https?:\/\/|www\.)[^\s>]*>?/gi, ' ')
    .replace(/[=_*~-]{3,}|\*\*/g, ' ')
    .replace(/\s+/g, ' ')
    .trim();
}

export const sentencesOf = (text: string): string[] =>
  text ? text.split(/(?<=[.!?])\s+(?=[A-ZÀ-Ý0-9])/u).filter((s) => s.trim() !== '') : [];

export function classify(sentence: string): FactKind | null {
  if (DATE.test(sentence)) return 'date';
  if (AMOUNT.test(sentence)) return 'amount';
  if (MEASUREMENT.test(sentence)) return 'measurement';
  const lower = sentence.toLowerCase();
  if (KEYWORDS.some((word) => lower.includes(word))) return 'keyword';
  return null;
}

const cut = (text: string): string =>
  text.length > MAX_SNIPPET ? `${text.slice(0, MAX_SNIPPET - 1)}…` : text;

/** Up to three telling sentences of a message, else its first sentence as the lead. */
export function extractFacts(message: {
  text?: unknown;
  html?: unknown;
}): { kind: FactKind; snippet: string }[] {
  const sentences = sentencesOf(cleanText(messageText(message)));
  const facts: { kind: FactKind; snippet: string }[] = [];
  for (const sentence of sentences) {
    const kind = classify(sentence);
    if (kind) facts.push({ kind, snippet: cut(sentence) });
    if (facts.length === FACTS_PER_MESSAGE) break;
  }
  if (!facts.length && sentences[0]) facts.push({ kind: 'lead', snippet: cut(sentences[0]) });
  return facts;
}

/** The sender's address (lower-cased) and the name shown for it. */
export function senderOf(from: string): { address: string; name: string } {
  const angle = /<([^<>]*)>/.exec(from);
  const address = (angle ? angle[1]! : from).trim().toLowerCase();
  const before = angle ? from.slice(0, angle.index).trim() : '';
  const name = before.replace(/^"(.*)"$/s, '$1').trim();
  return { address, name: name || address };
}

/** The digest after one message (its list row and, when it could be read, its content). */
export function recordMessage(
  state: DigestState,
  row: Json,
  read: { text?: unknown; html?: unknown } | null,
): DigestState {
  const id = String(row.id ?? '');
  const next: DigestState = {
    ...state,
    scanned: state.scanned + 1,
    seen: [...state.seen, id].slice(-MAX_REMEMBERED),
  };
  if (!read) return { ...next, unreadable: state.unreadable + 1 };
  const sender = senderOf(typeof row.from === 'string' ? row.from : '');
  const known = state.senders.find((s) => s.address === sender.address);
  if (!known && state.senders.length >= MAX_SENDERS) {
    const omitted = state.omitted.includes(sender.address)
      ? state.omitted
      : [...state.omitted, sender.address];
    return { ...next, omitted };
  }
  const subject = typeof row.subject === 'string' ? row.subject : '';
  const date = typeof row.date === 'string' ? row.date : null;
  let facts = known?.facts ?? [];
  for (const fact of extractFacts(read)) {
    facts = [
      { ...fact, subject, date, messageId: id },
      ...facts.filter((f) => f.snippet !== fact.snippet),
    ];
  }
  const updated: SenderDigest = {
    address: sender.address,
    name: known?.name ?? sender.name,
    count: (known?.count ?? 0) + 1,
    facts: facts.slice(0, MAX_FACTS),
  };
  return {
    ...next,
    senders: known
      ? state.senders.map((s) => (s === known ? updated : s))
      : [...state.senders, updated],
  };
}

export function renderDigestPanel(
  state: DigestState,
  provisioning: Provisioning,
  unsaved: boolean,
  language: string,
): string {
  const t = (key: string, params: Record<string, string | number> = {}) =>
    escapeHtml(builtInText(PRAVELON_DIGEST_TEXTS, language, key, params));
  const parts: string[] = [];
  if (provisioning.kind === 'provisioned') {
    parts.push(`<p role="status">${t('provisioned', { address: provisioning.address })}</p>`);
    if (provisioning.others.length)
      parts.push(`<p>${t('provisionedOthers', { addresses: provisioning.others.join(', ') })}</p>`);
    for (const reason of provisioning.othersFailed)
      parts.push(`<p role="alert">${t('failedOther', { reason })}</p>`);
  } else if (provisioning.kind === 'unpaired') {
    parts.push(`<p role="status">${t('unpaired')}</p>`);
  } else if (provisioning.kind === 'failed') {
    parts.push(`<p role="alert">${t('failed', { reason: provisioning.reason })}</p>`);
  }
  if (state.unreadable) parts.push(`<p>${t('unreadable', { count: state.unreadable })}</p>`);
  if (unsaved) parts.push(`<p>${t('unsaved')}</p>`);
  if (state.omitted.length)
    parts.push(`<p>${t('omittedSenders', { count: state.omitted.length, max: MAX_SENDERS })}</p>`);
  if (state.truncated) parts.push(`<p>${t('truncatedBackfill', { count: state.scanned })}</p>`);
  if (!state.senders.length) {
    parts.push(`<p>${t('summaryEmpty', { count: state.scanned })}</p>`);
    return parts.join('');
  }
  parts.push(
    `<p><strong>${t('summary', { senders: state.senders.length, count: state.scanned })}</strong></p>`,
  );
  const senders = [...state.senders].sort(
    (a, b) => b.count - a.count || a.name.localeCompare(b.name, language),
  );
  const items = senders.map((sender) => {
    const facts = sender.facts.map(
      (fact) =>
        `<li>« ${escapeHtml(fact.snippet)} » — ${fact.subject ? escapeHtml(fact.subject) : t('noSubject')}` +
        `${fact.date ? ` · ${escapeHtml(formatWhen(fact.date, language))}` : ''}</li>`,
    );
    return (
      `<li><p><strong>${escapeHtml(sender.name)}</strong> · ${t('messageCount', { count: sender.count })}</p>` +
      (facts.length ? `<ul>${facts.join('')}</ul>` : '') +
      `</li>`
    );
  });
  parts.push(`<ul>${items.join('')}</ul>`);
  return parts.join('');
}

function readState(value: unknown): DigestState {
  const v = stateOf(value);
  return {
    scanned: typeof v.scanned === 'number' ? v.scanned : 0,
    unreadable: typeof v.unreadable === 'number' ? v.unreadable : 0,
    senders: Array.isArray(v.senders) ? (v.senders as SenderDigest[]).slice(0, MAX_SENDERS) : [],
    omitted: Array.isArray(v.omitted) ? (v.omitted as string[]) : [],
    seen: Array.isArray(v.seen) ? (v.seen as string[]).slice(-MAX_REMEMBERED) : [],
    truncated: v.truncated === true,
  };
}

const reasonOf = (error: unknown): string =>
  error instanceof Error && error.message ? error.message : '';

/** Hands this mailbox, then the others, to the paired agent. */
async function provision(api: AddonApi): Promise<Provisioning> {
  let address: string;
  try {
    address = (await api.account.deliverToLocalAgent()).address;
  } catch (error) {
    if (error instanceof AccountProvisioningUnavailableError) return { kind: 'unpaired' };
    return { kind: 'failed', reason: reasonOf(error) };
  }
  try {
    const others = await api.account.deliverOthersToLocalAgent();
    return {
      kind: 'provisioned',
      address,
      others: others.delivered.map((d) => d.address),
      othersFailed: others.failed.map((f) => f.reason),
    };
  } catch (error) {
    return { kind: 'provisioned', address, others: [], othersFailed: [reasonOf(error)] };
  }
}

async function activate(api: AddonApi): Promise<void> {
  let state = readState(api.storage.read(STORAGE_KEY));
  let provisioning: Provisioning = { kind: 'pending' };
  let unsaved = false;
  const draw = (language: string) => {
    const unknown = builtInText(PRAVELON_DIGEST_TEXTS, language, 'unknownError');
    const shown: Provisioning =
      provisioning.kind === 'failed' && !provisioning.reason
        ? { kind: 'failed', reason: unknown }
        : provisioning.kind === 'provisioned'
          ? {
              ...provisioning,
              othersFailed: provisioning.othersFailed.map((r) => r || unknown),
            }
          : provisioning;
    api.panel.setContent('digest', { html: renderDigestPanel(state, shown, unsaved, language) });
  };
  const language = watchLanguage(api, draw);
  void provision(api).then((outcome) => {
    provisioning = outcome;
    draw(language());
  });
  const queue = runInOrder();
  const subscription = await api.subscribeMail({ folder: 'INBOX' }, (event) =>
    queue(async () => {
      const row = event.message;
      const id = String(row.id ?? '');
      if (!id || state.seen.includes(id)) return;
      let read: unknown = null;
      try {
        read = await api.mail.getMessage(id);
      } catch {
        read = null;
      }
      state = recordMessage(state, row, read && typeof read === 'object' ? (read as Json) : null);
      try {
        api.storage.write(STORAGE_KEY, state);
        unsaved = false;
      } catch {
        unsaved = true;
      }
      draw(language());
    }),
  );
  if (subscription.backfillTruncated !== state.truncated) {
    state = { ...state, truncated: subscription.backfillTruncated };
    draw(language());
  }
}

export const PRAVELON_DIGEST: Omit<BuiltInAddon, 'manifest'> = { activate };
