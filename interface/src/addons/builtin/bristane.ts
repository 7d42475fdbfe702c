// Scam alerts: watches the inbox, reads each message once, and lists those
// whose links, attachments or wording look like a scam, with the reasons.
// It only reports: nothing is moved, deleted or sent.

import { replaceTags } from '@voldrane/contract/markup-spans';
import { lookalikeDomain } from '../../mail/addresses.ts';
import { decodeEntities, escapeHtml } from '../../mail/html.ts';
import { extractLinks, extractTextLinks, type LinkEntry } from '../../mail/links.ts';
import type { AddonApi } from '../addon-api.ts';
import type { BuiltInAddon } from '../catalogue.ts';
import {
  builtInText,
  formatWhen,
  messageRef,
  runInOrder,
  stateOf,
  watchLanguage,
  type Json,
} from './builtin-kit.ts';
import { BRISTANE_TEXTS } from './bristane-texts.ts';

export const BRISTANE_MANIFEST = {
  id: 'voldrane.bristane',
  name: 'Bristane',
  version: '0.0.1',
  publisher: 'CALWEND',
  permissions: ['mail.subscribe', 'mail.read', 'ui.panel', 'storage.private'],
  panels: [{ id: 'alerts', title: 'Bristane' }],
};

export const MAX_ALERTS = 100;
const MAX_REMEMBERED = 1000;
const STORAGE_KEY = 'alerts';

export type SignalKind =
  | 'deceptive-link'
  | 'lookalike-domain'
  | 'ip-literal-link'
  | 'dangerous-attachment'
  | 'urgency-language'
  | 'sensitive-request';

export interface Signal {
  kind: SignalKind;
  evidence: string;
  /** A deceptive link's shown text and real address. */
  text?: string;
  url?: string;
}

export interface ScamAlert {
  messageId: string;
  subject: string;
  from: string;
  date: string | null;
  risk: 'high' | 'check';
  signals: Signal[];
}

export interface BristaneState {
  scanned: number;
  unreadable: number;
  alerts: ScamAlert[];
  /** Ids already read, so a second delivery of a message counts once. */
  seen: string[];
}

/** What the add-on reads of a message. */
export interface ReadMessage {
  text?: string | null;
  html?: string | null;
  attachments?: readonly { filename?: string | null }[] | null;
}

const DANGEROUS_ENDINGS = /\.(exe|scr|bat|cmd|vbs|vbe|js|jse|jar|lnk|msi|ps1|wsf|com|pif|hta)$/i;

const URGENCY =
  /(?<![\p{L}\p{N}])(?:compte\s+(?:suspendu|bloqué|désactivé)|sous\s+24\s*h|dernier\s+(?:avertissement|rappel)|action\s+immédiate|agissez\s+(?:immédiatement|vite)|vérifiez\s+immédiatement|sans\s+délai|faute\s+de\s+quoi)(?![\p{L}\p{N}])/iu;

const SENSITIVE =
  /(?<![\p{L}\p{N}])(?:mot\s+de\s+passe|code\s+(?:secret|confidentiel)|carte\s+bancaire|cvv|iban|rib|identifiants?|numéro\s+de\s+sécurité\s+sociale)(?![\p{L}\p{N}])/iu;

const IPV4 = /^\d{1,3}(?:\.\d{1,3}){3}$/;
const IPV6 = /^\[[0-9a-f:.]+\]$/i;

/** The match with up to 40 characters on each side, "…" where the text is cut. */
function around(text: string, index: number, length: number): string {
  const start = Math.max(0, index - 40);
  const end = Math.min(text.length, index + length + 40);
  return (start > 0 ? '…' : '') + text.slice(start, end).trim() + (end < text.length ? '…' : '');
}

function firstMatch(pattern: RegExp, text: string): string | null {
  const m = pattern.exec(text);
  return m ? around(text, m.index, m[0].length) : null;
}

function distinctLinks(message: ReadMessage): LinkEntry[] {
  const byUrl = new Map<string, LinkEntry>();
  for (const link of [
    ...extractLinks(message.html ?? ''),
    ...extractTextLinks(message.text ?? ''),
  ]) {
    const seen = byUrl.get(link.url);
    if (!seen) byUrl.set(link.url, link);
    else if (!seen.shownHost && link.shownHost) byUrl.set(link.url, link);
  }
  return [...byUrl.values()];
}

/** Every signal a message raises, links first, then attachments, then wording. */
export function scamSignals(message: ReadMessage): Signal[] {
  const signals: Signal[] = [];
  for (const link of distinctLinks(message)) {
    if (IPV4.test(link.host) || IPV6.test(link.host))
      signals.push({ kind: 'ip-literal-link', evidence: link.url });
    else if (lookalikeDomain(`x@${link.host}`))
      signals.push({ kind: 'lookalike-domain', evidence: `${link.url} (${link.host})` });
    if (link.shownHost)
      signals.push({
        kind: 'deceptive-link',
        evidence: `${link.url} ${link.text}`,
        text: link.text,
        url: link.url,
      });
  }
  for (const attachment of message.attachments ?? []) {
    const name = attachment.filename ?? '';
    if (DANGEROUS_ENDINGS.test(name.trim()))
      signals.push({ kind: 'dangerous-attachment', evidence: name });
  }
  const html = decodeEntities(replaceTags(message.html ?? '', ' '));
  const words = `${message.text ?? ''} ${html}`.replace(/\s+/g, ' ').trim();
  const urgency = firstMatch(URGENCY, words);
  if (urgency) signals.push({ kind: 'urgency-language', evidence: urgency });
  const sensitive = firstMatch(SENSITIVE, words);
  if (sensitive) signals.push({ kind: 'sensitive-request', evidence: sensitive });
  return signals;
}

/** The alert a message's signals raise, or null when they do not add up to one. */
export function judge(signals: readonly Signal[]): ScamAlert['risk'] | null {
  const kinds = new Set(signals.map((s) => s.kind));
  const raises =
    kinds.has('lookalike-domain') ||
    kinds.has('ip-literal-link') ||
    kinds.has('dangerous-attachment') ||
    (kinds.has('deceptive-link') && kinds.size >= 2) ||
    (kinds.has('urgency-language') && kinds.has('sensitive-request'));
  if (!raises) return null;
  return kinds.size >= 2 || kinds.has('dangerous-attachment') ? 'high' : 'check';
}

export const emptyBristaneState = (): BristaneState => ({
  scanned: 0,
  unreadable: 0,
  alerts: [],
  seen: [],
});

const remember = (state: BristaneState, id: string): string[] =>
  [...state.seen, id].slice(-MAX_REMEMBERED);

/** The state after one message read (or not: `read` null counts it unreadable). */
export function recordMessage(
  state: BristaneState,
  row: Json,
  read: ReadMessage | null,
): BristaneState {
  const id = String(row.id ?? '');
  if (!read) return { ...state, unreadable: state.unreadable + 1, seen: remember(state, id) };
  const signals = scamSignals(read);
  const risk = judge(signals);
  const next = { ...state, scanned: state.scanned + 1, seen: remember(state, id) };
  if (!risk) return next;
  const alert: ScamAlert = {
    messageId: id,
    subject: typeof row.subject === 'string' ? row.subject : '',
    from: typeof row.from === 'string' ? row.from : '',
    date: typeof row.date === 'string' ? row.date : null,
    risk,
    signals,
  };
  return { ...next, alerts: [alert, ...state.alerts].slice(0, MAX_ALERTS) };
}

const SIGNAL_KEYS: Record<SignalKind, string> = {
  'deceptive-link': 'signalDeceptiveLink',
  'lookalike-domain': 'signalLookalikeDomain',
  'ip-literal-link': 'signalIpLiteralLink',
  'dangerous-attachment': 'signalDangerousAttachment',
  'urgency-language': 'signalUrgencyLanguage',
  'sensitive-request': 'signalSensitiveRequest',
};

/** A URL cut to its scheme, host and path. */
function shortUrl(url: string): string {
  try {
    const u = new URL(url);
    return `${u.protocol}//${u.host}${u.pathname}`;
  } catch {
    return url;
  }
}

export function renderBristanePanel(state: BristaneState, language: string): string {
  const t = (key: string, params: Record<string, string | number> = {}) =>
    escapeHtml(builtInText(BRISTANE_TEXTS, language, key, params));
  const count = state.alerts.length;
  // A shield that says whether anything waits: a warning sign, else a check mark.
  const head = count ? `⚠ ${t('alertsToReview', { count })}` : `✓ ${t('protectionActive')}`;
  const alerts = [...state.alerts].sort((a, b) => (b.date ?? '').localeCompare(a.date ?? ''));
  const items = alerts.map((alert) => {
    const signals = alert.signals.map((signal) => {
      const evidence =
        signal.kind === 'deceptive-link'
          ? t('deceptiveLinkEvidence', { text: signal.text ?? '', url: shortUrl(signal.url ?? '') })
          : escapeHtml(signal.evidence);
      return `<li><strong>${t(SIGNAL_KEYS[signal.kind])}</strong> — ${evidence}</li>`;
    });
    return (
      `<li><p><strong>${t(alert.risk === 'high' ? 'riskHigh' : 'riskCheck')}</strong> · ` +
      `${messageRef(alert.messageId, 'INBOX', alert.subject ? escapeHtml(alert.subject) : t('noSubject'))}</p>` +
      `<p>${escapeHtml(alert.from)}${alert.date ? ` · ${escapeHtml(formatWhen(alert.date, language))}` : ''}</p>` +
      `<ul>${signals.join('')}</ul>` +
      `<p>${messageRef(alert.messageId, 'INBOX', t('openMessage'))} — ${t('actionsHint')}</p></li>`
    );
  });
  return (
    `<p><strong>${head}</strong></p>` +
    `<p>${t('scanned', { count: state.scanned })} · ${count ? t('alerts', { count }) : t('noAlerts')}</p>` +
    `<p>${t('protectionHint')}</p>` +
    (state.unreadable ? `<p>${t('unreadable', { count: state.unreadable })}</p>` : '') +
    (items.length ? `<ul>${items.join('')}</ul>` : `<p>${t('empty')}</p>`)
  );
}

function readState(value: unknown): BristaneState {
  const v = stateOf(value);
  return {
    scanned: typeof v.scanned === 'number' ? v.scanned : 0,
    unreadable: typeof v.unreadable === 'number' ? v.unreadable : 0,
    alerts: Array.isArray(v.alerts) ? (v.alerts as ScamAlert[]).slice(0, MAX_ALERTS) : [],
    seen: Array.isArray(v.seen) ? (v.seen as string[]).slice(-MAX_REMEMBERED) : [],
  };
}

async function activate(api: AddonApi): Promise<void> {
  let state = readState(api.storage.read(STORAGE_KEY));
  const draw = (language: string) =>
    api.panel.setContent('alerts', { html: renderBristanePanel(state, language) });
  const language = watchLanguage(api, draw);
  const queue = runInOrder();
  await api.subscribeMail({ folder: 'INBOX' }, (event) =>
    queue(async () => {
      const row = event.message;
      const id = String(row.id ?? '');
      if (!id || state.seen.includes(id)) return;
      let read: ReadMessage | null = null;
      try {
        read = (await api.mail.getMessage(id)) as ReadMessage | null;
      } catch {
        read = null;
      }
      state = recordMessage(state, row, read && typeof read === 'object' ? read : null);
      try {
        api.storage.write(STORAGE_KEY, state);
      } catch {
        // A state that cannot be kept is shown all the same.
      }
      draw(language());
    }),
  );
}

export const BRISTANE: Omit<BuiltInAddon, 'manifest'> = { activate };
