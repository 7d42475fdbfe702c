/**
 * The local help: an explanation per view and an answer to a typed question,
 * drawn only from texts already written in the language packs. A question the
 * help cannot ground gets "I don't know", never a guess.
 */

import { t } from './i18n.ts';

/** The help line under the tabs and the sheet's lead show the first sentence only. */
export const firstSentence = (text: string) => /^.*?[.!?…](?=\s|$)/.exec(text)?.[0] ?? text;

export const HELP_TOPICS = [
  'review',
  'messages',
  'threads',
  'digests',
  'report',
  'validation',
  'settings',
] as const;
export type HelpTopic = (typeof HELP_TOPICS)[number];

/** What the help knows of the account, from the agent's health answer. */
export interface HelpState {
  readonly accounts: number;
  /** Null until the fetch state is received. */
  readonly releve: {
    readonly configured: boolean;
    readonly lastAt: string | null;
    readonly error: string | null;
    readonly problem: unknown;
  } | null;
  /** How a time is written in the page. */
  readonly formatTime?: (iso: string) => string;
}

export interface HelpAnswer {
  readonly kind: 'state' | 'view' | 'unknown';
  readonly text: string;
  readonly source: string | null;
}

/** The documents each explanation is grounded on; sent to an assistant, never shown. */
const SOURCES: Readonly<Record<HelpTopic, string>> = {
  review: 'aide/revue',
  messages: 'aide/messages',
  threads: 'aide/fils',
  digests: 'aide/condenses',
  report: 'aide/rapport',
  validation: 'aide/validation',
  settings: 'aide/reglages',
};
const STATE_SOURCE = 'GET /api/health';

/** Decomposed, combining marks removed, lower case, blanks collapsed, trimmed. */
export function normalise(text: string): string {
  return text.normalize('NFD').replace(/\p{M}/gu, '').toLowerCase().replace(/\s+/g, ' ').trim();
}

function count(question: string, keywordKey: string): number {
  return t(keywordKey)
    .split('|')
    .map(normalise)
    .filter((word) => word !== '' && question.includes(word)).length;
}

/** The account-state line, or null while the agent has said nothing. */
export function stateLine(state: HelpState | null): string | null {
  if (!state) return null;
  if (state.accounts === 0) return t('help.state.noAccount');
  const releve = state.releve;
  if (!releve) return null;
  if (releve.configured && (releve.error || releve.problem)) return t('help.state.releveFailed');
  if (releve.lastAt)
    return t('help.state.releveOk', {
      time: state.formatTime ? state.formatTime(releve.lastAt) : releve.lastAt,
    });
  return t('help.state.relevePending');
}

const isTopic = (view: string): view is HelpTopic =>
  (HELP_TOPICS as readonly string[]).includes(view);

export function helpFor(
  view: string,
  state: HelpState | null,
): { text: string; source: string | null; stateLine: string | null } {
  const line = stateLine(state);
  if (!isTopic(view)) return { text: t('help.unknown'), source: null, stateLine: line };
  return { text: t(`help.view.${view}`), source: SOURCES[view], stateLine: line };
}

export function answerQuestion(
  question: string,
  view: string,
  state: HelpState | null,
): HelpAnswer {
  const unknown: HelpAnswer = { kind: 'unknown', text: t('help.ask.unknown'), source: null };
  const asked = normalise(question);
  if (asked === '') return unknown;
  const scores = HELP_TOPICS.map((topic) => ({
    topic,
    n: count(asked, `help.ask.keywords.${topic}`),
  }));
  const best = Math.max(...scores.map((s) => s.n));
  const stateCount = count(asked, 'help.ask.keywords.state');
  if (stateCount > 0 && stateCount >= best)
    return {
      kind: 'state',
      text: stateLine(state) ?? t('help.ask.stateUnknown'),
      source: STATE_SOURCE,
    };
  if (best === 0) return unknown;
  const tied = scores.filter((s) => s.n === best).map((s) => s.topic);
  // A tie is broken only by the view the question is asked from, never at random.
  const topic = tied.length === 1 ? tied[0]! : tied.find((x) => x === view);
  if (!topic) return unknown;
  return { kind: 'view', text: t(`help.view.${topic}`), source: SOURCES[topic] };
}

/** Every text the help can ground an assistant's answer on, with its source. */
export function groundingCandidates(state: HelpState | null): { source: string; text: string }[] {
  const out = HELP_TOPICS.map((topic) => ({
    source: SOURCES[topic],
    text: t(`help.view.${topic}`),
  }));
  const line = stateLine(state);
  if (line) out.push({ source: STATE_SOURCE, text: line });
  return out;
}
