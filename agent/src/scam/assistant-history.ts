/** The assistant's conversation as kept: user and assistant turns with text, the last 200. */

export interface AssistantTurn {
  role: 'user' | 'assistant';
  content: string;
}

export const MAX_TURN_CHARACTERS = 20_000;
export const MAX_TURNS = 200;

export function keptTurns(turns: unknown): AssistantTurn[] {
  if (!Array.isArray(turns)) return [];
  const kept: AssistantTurn[] = [];
  for (const turn of turns) {
    if (!turn || typeof turn !== 'object') continue;
    const { role, content } = turn as Record<string, unknown>;
    if ((role !== 'user' && role !== 'assistant') || typeof content !== 'string') continue;
    if (!content.trim()) continue;
    kept.push({ role, content: content.slice(0, MAX_TURN_CHARACTERS) });
  }
  return kept.slice(-MAX_TURNS);
}
