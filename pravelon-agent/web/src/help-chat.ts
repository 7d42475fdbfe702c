/**
 * A question asked in the help sheet, answered by the assistant when the agent
 * has one: the written help goes with the question as its only grounding, the
 * answer is shown as AI-generated help (safe Markdown subset, never as a cited
 * fact), and a gesture it proposes runs only once the user confirms it here.
 * Without the assistant, or when it fails, the local answer shows.
 */

import { aiMarkdownHtml, markAiGenerated, mountAssistantThinking } from '@voldrane/ui-socle/ai';
import { el } from './dom.ts';
import { answerQuestion, groundingCandidates, type HelpState } from './help.ts';
import { t } from './i18n.ts';

export const ASSISTANT_PROVIDER = 'Hestramo';

/** The only gesture the help offers: taking the open review entry into account. */
export const ACKNOWLEDGE_COMMAND = 'review.acknowledge';

export interface ChatCommand {
  readonly id: string;
  readonly titleKey: string;
  readonly nature: 'executer' | 'preparer';
}
export interface ChatAnswer {
  readonly content: string | null;
  readonly command: ChatCommand | null;
}

/** The review entry open in the reader and not yet taken into account. */
export interface OpenEntry {
  readonly account: string;
  readonly key: string;
  /** The same gesture as the reader's button. */
  readonly acknowledge: () => Promise<void>;
}

export interface AskContext {
  readonly question: string;
  readonly view: string;
  readonly state: HelpState | null;
  readonly account: string | null;
  /** Whether the agent has an assistant wired (`hestramo.assistantChat`). */
  readonly assistant: boolean;
  /** The entry open now; read again when the user confirms. */
  readonly openEntry: () => OpenEntry | null;
  readonly post: (body: unknown) => Promise<ChatAnswer>;
}

/** The library's texts, drawn from the page's own pack. */
const socleText = (key: string, values?: Record<string, string | number>): string => {
  const thinking = /^socle\.assistant\.thinking\.(\d)$/.exec(key);
  if (thinking) return t(`help.ask.thinking.${thinking[1]}`);
  if (key === 'socle.ai.mention.provider') return t('help.ask.aiCredit', values);
  return t(key, values);
};

/** The turn sent: every written help text with its source, then the question. */
export function groundedTurn(question: string, state: HelpState | null): string {
  return [
    ...groundingCandidates(state).map((c) => `[${c.source}] ${c.text}`),
    '',
    t('help.ask.groundingQuestion', { question }),
  ].join('\n');
}

let asked = 0;

/** Answers into `host`; an answer arriving after another question or a closed sheet is dropped. */
export async function askHelp(host: HTMLElement, ctx: AskContext): Promise<void> {
  const seq = ++asked;
  const local = answerQuestion(ctx.question, ctx.view, ctx.state);
  const showLocal = (note: string | null) => {
    host.replaceChildren(el('p', { class: `help-${local.kind}` }, local.text));
    if (note) host.append(el('p', { class: 'hint help-degraded' }, note));
  };
  if (!ctx.assistant) {
    showLocal(null);
    return;
  }
  const entry = ctx.openEntry();
  host.replaceChildren();
  const stop = mountAssistantThinking(host, socleText);
  let reply: ChatAnswer | null = null;
  try {
    reply = await ctx.post({
      account: ctx.account ?? '',
      turns: [{ role: 'user', content: groundedTurn(ctx.question, ctx.state) }],
      commandIds: entry ? [ACKNOWLEDGE_COMMAND] : [],
    });
  } catch {
    reply = null;
  } finally {
    stop();
  }
  if (seq !== asked || !host.isConnected) return;
  if (!reply || typeof reply.content !== 'string' || reply.content.trim() === '') {
    showLocal(t('help.ask.degraded'));
    return;
  }
  const answer = el('div', { class: 'help-ai' });
  // The only markup is the one the library builds from the escaped answer.
  answer.innerHTML = aiMarkdownHtml(reply.content);
  markAiGenerated(answer, socleText, { provider: ASSISTANT_PROVIDER, variant: 'block' });
  host.replaceChildren(answer);
  if (reply.command) host.append(confirmation(reply.command, entry, ctx.openEntry));
}

/** "Do: <title>?" with Do and Cancel; nothing runs before Do. */
function confirmation(
  command: ChatCommand,
  askedOn: OpenEntry | null,
  openEntry: () => OpenEntry | null,
): HTMLElement {
  const title = command.id === ACKNOWLEDGE_COMMAND ? t('decisions.acknowledged.label') : command.id;
  const doIt = el(
    'button',
    { type: 'button', class: 'primary', 'data-role': 'command-do' },
    t('help.ask.commandDo'),
  );
  const cancel = el(
    'button',
    { type: 'button', class: 'quiet-button', 'data-role': 'command-cancel' },
    t('help.ask.commandCancel'),
  );
  const box = el(
    'div',
    { class: 'help-command', role: 'group', 'aria-label': t('help.ask.commandPrompt', { title }) },
    el('p', {}, t('help.ask.commandPrompt', { title })),
    doIt,
    cancel,
  );
  cancel.addEventListener('click', () => box.remove());
  doIt.addEventListener('click', () => {
    doIt.disabled = true;
    cancel.disabled = true;
    void (async () => {
      // The gesture still has to make sense now: the same entry open, not yet taken into account.
      const now = openEntry();
      const valid =
        command.nature === 'executer' &&
        command.id === ACKNOWLEDGE_COMMAND &&
        askedOn !== null &&
        now !== null &&
        now.account === askedOn.account &&
        now.key === askedOn.key;
      let done = false;
      if (valid) {
        try {
          await now.acknowledge();
          done = true;
        } catch {
          done = false;
        }
      }
      box.replaceChildren(
        el('p', { role: 'status' }, t(done ? 'help.ask.commandDone' : 'help.ask.commandFailed')),
      );
    })();
  });
  return box;
}
