// The written help: topics per panel searched locally by their words, and
// the AI service as a fallback that may only cite the product's documents.
// A request is first offered to the local planner, then (when it is not a
// question) to the remote planner, before the help answers.

import type { AiClient, AiSettings } from './ai-client.ts';
import { helpInstructions } from './instructions.ts';
import type { Plan } from './plan.ts';

export interface HelpTopic {
  panel: string;
  question: string;
  answer: string;
  source: string;
}

/** The catalogue: per panel, the question key, the answer key and the document. */
export const HELP_TOPICS: readonly HelpTopic[] = [
  ['mail', 'mail', 1, 'docs/guide-securite-utilisateur.md'],
  ['mail', 'mail', 2, 'docs/recherche-et-regles.md'],
  ['mail', 'mail', 3, 'docs/chiffrement-e2e.md'],
  ['mail', 'mail', 4, 'docs/dossiers-imap.md'],
  ['contacts', 'contacts', 1, 'docs/carnet-adresses.md'],
  ['agenda', 'agenda', 1, 'docs/guide-agenda.md'],
  ['tasks', 'tasks', 1, 'docs/guide-taches.md'],
  ['notes', 'notes', 1, 'docs/guide-notes.md'],
  ['feeds', 'feeds', 1, 'docs/guide-veille.md'],
  ['settings', 'settings', 1, 'docs/guide-utilisateur.md'],
  ['settings', 'settings', 2, 'docs/stockage-hors-ligne.md'],
  ['settings', 'settings', 3, 'docs/compte-imap-generique.md'],
  ['settings', 'settings', 4, 'docs/transfert-compte-qr-et-connexion-navigateur.md'],
  ['settings', 'lomerand', 1, 'docs/lomerand.md'],
  ['addons', 'addons', 1, 'docs/addons.md'],
  ['addons', 'addons', 2, 'docs/addons.md'],
  ['validation', 'validation', 1, 'docs/compte-mssante.md'],
].map(([panel, group, n, source]) => ({
  panel: String(panel),
  question: `help.${group}.q${n}`,
  answer: `help.${group}.a${n}`,
  source: String(source),
}));

export const HELP_SOURCES: readonly string[] = [...new Set(HELP_TOPICS.map((t) => t.source))];

/** The words of a text: letters and digits, no accents, lower case, 3 characters or more. */
export function helpTokens(text: string): string[] {
  const plain = text
    .normalize('NFKD')
    .replace(/\p{M}/gu, '')
    .toLowerCase()
    .replace(/œ/g, 'oe')
    .replace(/æ/g, 'ae')
    .replace(/ß/g, 'ss')
    .replace(/ø/g, 'o')
    .replace(/ł/g, 'l')
    .replace(/đ/g, 'd');
  return (plain.match(/[\p{L}\p{N}]+/gu) ?? []).filter((t) => t.length >= 3);
}

/** The best topic for a question in the current language, or null. */
export function searchHelp(
  question: string,
  panel: string,
  t: (key: string) => string,
  topics: readonly HelpTopic[] = HELP_TOPICS,
): HelpTopic | null {
  const query = new Set(helpTokens(question));
  if (query.size === 0) return null;
  const known = topics.map((topic) => ({
    topic,
    question: new Set(helpTokens(t(topic.question))),
    answer: new Set(helpTokens(t(topic.answer))),
  }));
  const frequency = new Map<string, number>();
  for (const k of known)
    for (const token of new Set([...k.question, ...k.answer]))
      frequency.set(token, (frequency.get(token) ?? 0) + 1);
  const common = Math.max(3, Math.floor(topics.length / 4));
  let best: { topic: HelpTopic; score: number } | null = null;
  for (const k of known) {
    let score = 0;
    let matched = 0;
    let rare = 0;
    for (const token of query) {
      const inQuestion = k.question.has(token);
      if (!inQuestion && !k.answer.has(token)) continue;
      score += inQuestion ? 2 : 1;
      matched++;
      if ((frequency.get(token) ?? 0) < common) rare++;
    }
    if (matched < 2 || rare < 1) continue;
    if (k.topic.panel === panel) score += 0.5;
    if (!best || score > best.score) best = { topic: k.topic, score };
  }
  return best?.topic ?? null;
}

export type HelpFallback =
  | { status: 'answered'; text: string; source: string }
  | { status: 'unknown' }
  | { status: 'unavailable' }
  | { status: 'disabled' }
  | { status: 'pending' };

/** The AI service's answer from the documentation only. */
export async function helpFallback(
  ai: AiClient,
  settings: AiSettings,
  online: boolean,
  language: string,
  question: string,
): Promise<HelpFallback> {
  if (!settings.enabled || !settings.configSecretRef) return { status: 'disabled' };
  if (!online) return { status: 'unavailable' };
  let output: string;
  try {
    output = (
      await ai.assist(
        {
          task: 'help-answer',
          input: question,
          instructions: helpInstructions(language, HELP_SOURCES),
        },
        settings.enabled,
      )
    ).output;
  } catch {
    return { status: 'unavailable' };
  }
  try {
    const value = JSON.parse(output) as { answer?: unknown; source?: unknown };
    if (
      typeof value.answer === 'string' &&
      value.answer.trim() &&
      typeof value.source === 'string' &&
      HELP_SOURCES.includes(value.source)
    )
      return { status: 'answered', text: value.answer.trim(), source: value.source };
  } catch {
    // Anything but the agreed object is no answer.
  }
  return { status: 'unknown' };
}

export type HelpAnswer =
  | { origin: 'catalog'; topic: HelpTopic }
  | { origin: 'hestramo'; text: string; source: string }
  | { origin: 'pending' }
  | { origin: 'unknown'; fallback: 'disabled' | 'unavailable' | null }
  | { origin: 'plan'; plan: Plan; source: 'local' | 'distant' };

/**
 * Asks for help or a plan: the local planner, then the help topics, then the
 * remote planner (not for a question ending with "?"), then the fallback.
 * `show` is called with each state of the answer while the request is current.
 */
export async function askHelp(
  question: string,
  steps: {
    planLocally(question: string): Plan | null;
    planRemotely: ((question: string) => Promise<Plan | null>) | null;
    search(question: string): HelpTopic | null;
    fallback: ((question: string) => Promise<HelpFallback>) | null;
  },
  show: (answer: HelpAnswer) => void,
  current: () => boolean,
): Promise<void> {
  const q = question.trim();
  if (!q) return;
  const local = steps.planLocally(q);
  if (local) return show({ origin: 'plan', plan: local, source: 'local' });
  const found = steps.search(q);
  if (found) return show({ origin: 'catalog', topic: found });
  if (!q.endsWith('?') && steps.planRemotely) {
    show({ origin: 'pending' });
    const plan = await steps.planRemotely(q).catch(() => null);
    if (!current()) return;
    if (plan && plan.actions.length) return show({ origin: 'plan', plan, source: 'distant' });
  }
  if (!steps.fallback) return show({ origin: 'unknown', fallback: 'unavailable' });
  show({ origin: 'pending' });
  const answer = await steps.fallback(q);
  if (!current()) return;
  if (answer.status === 'answered')
    show({ origin: 'hestramo', text: answer.text, source: answer.source });
  else
    show({
      origin: 'unknown',
      fallback:
        answer.status === 'disabled' || answer.status === 'unavailable' ? answer.status : null,
    });
}
