// The open message translated on this device: one translation at a time, a
// result for a message no longer open dropped, a failure named without its text.

import { ModelFileError } from '../translation/model-files.ts';
import { TranslationUnavailable, translateMessage } from '../translation/message-translation.ts';
import type { LocalTranslationState } from './local-translation.ts';
import { fieldValue, type PaneActions, type PaneContext } from './pane-context.ts';
import type { ActionElement } from './pane-state.ts';

export function translationActions(ctx: PaneContext): PaneActions {
  const { hooks, open, patch, forThis } = ctx;
  const setLocalTranslation = (change: Partial<LocalTranslationState>): void => {
    const state = open()?.options.localTranslation;
    if (state) patch({ localTranslation: { ...state, ...change } });
  };
  // One translation at a time; a result for a message no longer open is dropped.
  const translateLocal = async (e: ActionElement): Promise<void> => {
    const current = open();
    const translator = hooks.localTranslator;
    const state = current?.options.localTranslation;
    if (!current || !translator || !state || state.pending) return;
    const target =
      fieldValue(e, 'targetLocale') ?? e.getAttribute('data-target') ?? state.offer?.to;
    if (!target) return;
    const mine = ctx.ticket();
    setLocalTranslation({ pending: true, error: null });
    try {
      const result = await translateMessage(
        {
          html: current.options.message.html,
          text: current.options.message.text,
          remoteContentAllowed: current.model.remoteContentAllowed,
          clickableLinks: current.options.clickableLinks,
          htmlView: current.options.viewMode === 'html',
        },
        target,
        translator,
      );
      if (forThis(mine)) setLocalTranslation({ pending: false, result });
    } catch (error) {
      if (!forThis(mine)) return;
      const unavailable = error instanceof TranslationUnavailable;
      // The console names the failure, never the message's text.
      if (!unavailable)
        console.warn(
          '[traduction]',
          error instanceof ModelFileError ? error.message : (error as Error)?.name,
        );
      setLocalTranslation({ pending: false, error: unavailable ? 'unavailable' : 'failed' });
    }
  };
  return {
    'message.translateLocal': translateLocal,
    'message.clearLocalTranslation': () => setLocalTranslation({ result: null, error: null }),
  } satisfies PaneActions;
}
