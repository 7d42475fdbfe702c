/** The AI engines the service may call, and how the process wires them. */

import type {
  Assistance,
  CondensationEngine,
  CondenseEngine,
  EntityLinkEngine,
  KindSuggestionEngine,
  SummaryEngine,
} from '@voldrane/pravelon-core';

export interface TranslationEngine extends Assistance {
  translate(text: string, target: string): Promise<string>;
}

export interface ChatTurn {
  readonly role: 'user' | 'assistant';
  readonly content: string;
}

export interface ChatAction {
  readonly id: string;
  readonly title: string;
}

export interface ChatReply {
  readonly text: string;
  readonly command?: string;
}

export interface AssistantChatEngine extends Assistance {
  chat(turns: readonly ChatTurn[], actions?: readonly ChatAction[]): Promise<ChatReply>;
}

export interface HestramoEngines {
  readonly rank?: CondenseEngine;
  readonly entityLinks?: EntityLinkEngine;
  readonly translate?: TranslationEngine;
  readonly condense?: CondensationEngine;
  readonly assistantChat?: AssistantChatEngine;
  readonly kindSuggest?: KindSuggestionEngine;
  readonly summarize?: SummaryEngine;
}

export type AllEngines = CondenseEngine &
  EntityLinkEngine &
  TranslationEngine &
  CondensationEngine &
  AssistantChatEngine &
  KindSuggestionEngine &
  SummaryEngine;

/** "summary" wires the written summaries alone; anything else, or nothing, wires all seven. */
export function wireEngines(client: AllEngines, scope: string | undefined): HestramoEngines {
  if (scope === 'summary') return { summarize: client };
  return {
    rank: client,
    entityLinks: client,
    translate: client,
    condense: client,
    assistantChat: client,
    kindSuggest: client,
    summarize: client,
  };
}

/** The capability flags of the health answer. */
export function engineCapabilities(engines: HestramoEngines | undefined): Record<string, boolean> {
  return {
    rank: Boolean(engines?.rank),
    entityLinks: Boolean(engines?.entityLinks),
    translate: Boolean(engines?.translate),
    condense: Boolean(engines?.condense),
    assistantChat: Boolean(engines?.assistantChat),
    summarize: Boolean(engines?.summarize),
  };
}
