// The reading pane's controller: opens a message (settings, the agent's
// answer, remote-content decision, marking read, first-contact tip), keeps
// the per-message state, and runs the actions on the open message. Every
// action checks the element's data-message-id against the open message, and
// every answer that arrives after another message was opened is dropped.
// The actions live in their modules; this one joins them to the pane.

import type { InvitationResponse } from '../calendar/invitations.ts';
import { attachmentActions } from './attachment-actions.ts';
import { COMPOSE_ACTIONS } from './compose-hooks.ts';
import { messageActions } from './message-actions.ts';
import { messageOpening } from './message-opening.ts';
import { organiseActions } from './organise-actions.ts';
import { createPaneContext, type PaneActions } from './pane-context.ts';
import type {
  ActionElement,
  PaneErrorTexts,
  ReadingPaneModel,
  ReadingPaneOptions,
} from './pane-state.ts';
import { printPage } from './print-pages.ts';
import { sendingActions } from './sending-actions.ts';
import { translationActions } from './translation-actions.ts';
import { trustChecks } from './trust-checks.ts';

export * from './pane-state.ts';
export { headerAddresses, meetingSuggestion } from './message-opening.ts';
export { printPage } from './print-pages.ts';

export function createReadingPaneController(options: ReadingPaneOptions) {
  const ctx = createPaneContext(options);
  const { agent, hooks, open, patch, run, forThis, source, print, now } = ctx;
  const checks = trustChecks(ctx);
  const opening = messageOpening(ctx, checks);
  const { openMessage, closePane } = opening;

  const actions: PaneActions = {
    ...attachmentActions(ctx),
    ...sendingActions(ctx),
    ...checks.actions,
    ...messageActions(ctx, opening),
    ...translationActions(ctx),
  };
  Object.assign(
    actions,
    organiseActions({
      agent,
      settings: options.settings,
      current: () => {
        const current = open();
        return current
          ? {
              rowId: current.options.rowId,
              place: current.options.place,
              message: current.options.message,
              organise: current.options.organise,
              folders: current.options.folders,
            }
          : null;
      },
      setOrganise: (change) => patch({ organise: { ...open()!.options.organise, ...change } }),
      setMessage: (change) => patch({ message: { ...open()!.options.message, ...change } }),
      run,
      refuseUnsendable: ctx.refuseUnsendable,
      forThis,
      conversation: () => {
        const current = open();
        return current ? (options.conversation?.(current.options.rowId) ?? []) : [];
      },
      listed: () => options.listed?.() ?? [],
      ...(options.onListChanged ? { onListChanged: options.onListChanged } : {}),
      ...(options.onRemoved ? { onRemoved: options.onRemoved } : {}),
      ...(options.onUndoable ? { onUndoable: options.onUndoable } : {}),
      ...(hooks.printDocument ? { printDocument: hooks.printDocument } : {}),
      printPage: (messages) => printPage(messages, open()?.options.viewMode ?? 'html', print()),
      now,
    }),
  );
  for (const [action, hook] of Object.entries(COMPOSE_ACTIONS))
    actions[action] = () => {
      const run = hooks.compose?.[hook];
      const from = source();
      if (run && from) return run(from);
    };

  const { receipt, invitation, removal, block, errors } = ctx.texts;
  return {
    getModel: (): ReadingPaneModel => ctx.pane(),
    subscribe: ctx.subscribe,
    open: openMessage,
    /** Opens the last target again (the retry of a failed opening). */
    retry: (): Promise<void> => {
      const target = ctx.target();
      return target ? openMessage(target) : Promise.resolve();
    },
    /** Empties the pane (another folder, another mailbox). */
    close: closePane,
    /** The pane's texts that go into mail it sends, in the interface language. */
    setMailTexts(texts: {
      receiptSubjectPrefix: string;
      receiptBody: string;
      blockRuleName: string;
      blockRuleNameDomain: string;
      removalNotice: string;
      invitationSubject: string;
      invitationReplyBody: string;
      invitationResponses: Record<InvitationResponse, string>;
    }): void {
      removal.notice = texts.removalNotice;
      invitation.subject = texts.invitationSubject;
      invitation.replyBody = texts.invitationReplyBody;
      invitation.responses = texts.invitationResponses;
      receipt.subjectPrefix = texts.receiptSubjectPrefix;
      receipt.body = texts.receiptBody;
      block.ruleName = texts.blockRuleName;
      block.ruleNameDomain = texts.blockRuleNameDomain;
    },
    /** The refusals the pane shows, in the interface language. */
    setErrorTexts(texts: PaneErrorTexts): void {
      Object.assign(errors, texts);
    },
    has: (action: string): boolean => action === 'message.retryOpen' || action in actions,
    /** Runs an action of the pane; a click for another message than the open one does nothing. */
    async runAction(action: string, element: ActionElement): Promise<boolean> {
      if (action === 'message.retryOpen') {
        const pane = ctx.pane();
        if (
          pane &&
          'openFailed' in pane &&
          element.getAttribute('data-message-id') === pane.openFailed.messageId
        )
          await openMessage(ctx.target()!);
        return true;
      }
      const handler = actions[action];
      const current = open();
      if (!handler) return false;
      if (!current || element.getAttribute('data-message-id') !== current.options.rowId)
        return true;
      await handler(element);
      return true;
    },
  };
}

export type ReadingPaneController = ReturnType<typeof createReadingPaneController>;
