import type { MethodModule } from '../catalogue/context.ts';
import { keptTurns } from '../scam/assistant-history.ts';

const CONVERSATION = 'conversation';

/** The assistant: its kept conversation. */
export const assistantMethods: MethodModule = (context, define) => {
  const history = context.stores.assistantHistory;
  define('assistantHistoryLoad', () => keptTurns(history.get(CONVERSATION)));
  define('assistantHistorySave', (params) => {
    history.put(CONVERSATION, keptTurns(params.turns));
  });
};
