// The reading pane's scam hooks over the agent.

import type { AgentClient } from '../host/agent-client.ts';
import type { ReadingPaneHooks, ScamVerdict } from './hooks.ts';

type Json = Record<string, unknown>;

/** The agent's scam view as the reading pane shows it (read defensively). */
export function scamVerdict(answer: unknown): ScamVerdict | null {
  if (!answer || typeof answer !== 'object') return null;
  const view = answer as Json;
  const note = (view.note ?? {}) as Json;
  const engine = ((note.references as Json | undefined)?.moteur as Json | undefined)?.version;
  return {
    level: String(note.niveau ?? ''),
    levelLabel: String(view.niveau ?? ''),
    scoreText: String(view.indice ?? ''),
    signals: (Array.isArray(view.signaux) ? (view.signaux as Json[]) : []).map((s) => ({
      code: String(s.code ?? ''),
      label: String(s.label ?? ''),
      detail: String(s.detail ?? ''),
    })),
    engineVersion: typeof engine === 'string' && engine ? engine : null,
  };
}

/** The reading pane's scam hooks over the agent, in the page's language, with the settings' report key. */
export function scamHooks(
  agent: AgentClient,
  locale: () => string,
  reportKey: () => Promise<string | null>,
  /** The refusal when the check gives no verdict, in the page's language. */
  noVerdict: () => string = () => "L'analyse anti-arnaque n'a rien rendu.",
): Pick<
  ReadingPaneHooks,
  'bristaneNote' | 'bristaneCheck' | 'bristaneReport' | 'bristaneLegitimate'
> {
  return {
    bristaneNote: async (place) =>
      scamVerdict(await agent.bristaneNote({ ...place, locale: locale() })),
    bristaneCheck: async (place) => {
      const verdict = scamVerdict(await agent.bristaneCheck({ ...place, locale: locale() }));
      if (!verdict) throw new Error(noVerdict());
      return verdict;
    },
    bristaneReport: async (place) => {
      const key = await reportKey();
      const answer = await agent.bristaneReport({ ...place, ...(key ? { reportKey: key } : {}) });
      return { sent: answer?.sent === true, anonymous: !key };
    },
    bristaneLegitimate: async (report) => {
      const answer = await agent.bristaneLegitimate(report);
      return { sent: answer?.sent === true };
    },
  };
}
