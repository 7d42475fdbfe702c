// What the reading pane sends itself: invitation answers (and an attendee's
// answer applied), read receipts, redirects with the checks a new message
// gets, unsubscribing, blocking a sender, and the quick reply.

import type { SettingsRecord } from '@voldrane/contract/settings-record';
import { agentErrorText } from '../host/agent-caller.ts';
import { cleanRecipientTips, externalRecipients } from '../mail/addresses.ts';
import { mailTipNotices, reportedSensitiveData, type ComposeWarning } from '../compose/checks.ts';
import { buildReadReceipt } from '../mail/read-receipt.ts';
import {
  redirectMessage,
  redirectRecipients,
  UnredirectableMessageError,
} from '../mail/redirect.ts';
import { blockSenderRule, senderDomain } from '../mail/rules.ts';
import { buildInvitationReply, type InvitationResponse } from '../calendar/invitations.ts';
import { addressOf, section, type PaneContext, type PaneActions } from './pane-context.ts';
import type { ReadingState, ActionElement } from './pane-state.ts';

export function sendingActions(ctx: PaneContext) {
  const {
    agent,
    hooks,
    options,
    token,
    now,
    open,
    patch,
    run,
    refuseUnsendable,
    forThis,
    folderOf,
    attachmentBytes,
    rawBytes,
    source,
  } = ctx;
  const paneErrors = ctx.texts.errors;
  const receiptTexts = ctx.texts.receipt;
  const invitationTexts = ctx.texts.invitation;
  const blockTexts = ctx.texts.block;

  const respond = (response: InvitationResponse): Promise<void> =>
    run('invitation', async (mine) => {
      const current = open()!;
      const held = current.options.invitation;
      if (!held?.canRespond) return;
      await refuseUnsendable();
      // Exchange answers its own meetings; other accounts, or a meeting it leaves to us, get an iMIP reply.
      if (ctx.target()?.exchange) {
        const answer = await agent.respondToMeeting({
          ...current.options.place,
          response,
        });
        if (answer?.denied) {
          if (forThis(mine)) patch({ invitation: { ...held, exchange: 'denied' } });
          return;
        }
        if (answer?.handled) {
          if (forThis(mine)) patch({ invitation: { ...held, response, exchange: 'answered' } });
          await saveAnswered(response);
          return;
        }
      }
      const account = current.options.accountAddress;
      const domain = account.slice(account.lastIndexOf('@') + 1) || 'voldrane.invalid';
      const id = token().replace(/[^A-Za-z0-9-]/g, '');
      const label = invitationTexts.responses[response];
      const reply = buildInvitationReply({
        invitation: held.invitation,
        from: account,
        fromName: current.options.accountName ?? null,
        response,
        subject: invitationTexts.subject
          .replace('{response}', label)
          .replace('{summary}', held.invitation.summary),
        humanReadableText: invitationTexts.replyBody
          .replace('{response}', label)
          .replace('{summary}', held.invitation.summary),
        messageId: `imip_${id}@${domain}`,
        boundaryToken: id,
        inReplyTo: current.options.message.messageId,
        now: now(),
      });
      await agent.sendRaw({ accountId: current.options.place.accountId, message: reply });
      if (forThis(mine)) patch({ invitation: { ...held, response } });
      await saveAnswered(response);
    });

  /** Unless declined, an answered invitation goes into the agenda; the answer stays sent if that fails. */
  const saveAnswered = async (response: InvitationResponse): Promise<void> => {
    const current = open();
    if (!current || response === 'DECLINED' || !hooks.saveInvitationToCalendar) return;
    const part = current.options.message.attachments.find(
      (a) => a.mimeType === 'text/calendar' || a.mimeType === 'application/ics',
    );
    if (!part) return;
    await hooks.saveInvitationToCalendar(
      new TextDecoder().decode(await attachmentBytes(current.options.place, part.id)),
    );
  };

  /** The organiser applies an attendee's answer to the stored event. */
  const applyReply = (): Promise<void> =>
    run('invitation', async (mine) => {
      const current = open()!;
      const held = current.options.invitation;
      const apply = hooks.applyInvitationReply;
      if (!held || held.invitation.method !== 'REPLY' || !apply) return;
      const part = current.options.message.attachments.find(
        (a) => a.mimeType === 'text/calendar' || a.mimeType === 'application/ics',
      );
      if (!part) return;
      let applied: NonNullable<ReadingState['invitation']>['applied'];
      try {
        const text = new TextDecoder().decode(
          await attachmentBytes(current.options.place, part.id),
        );
        const outcome = await apply(text, addressOf(current.options.message.from));
        applied =
          outcome === 'applied' || outcome === 'already-applied' || outcome === 'unknown-event'
            ? outcome
            : 'error';
      } catch (error) {
        options.journal?.(
          `réponse à l’invitation non appliquée (${agentErrorText(error, ctx.print().t)})`,
        );
        applied = 'error';
      }
      if (forThis(mine)) patch({ invitation: { ...open()!.options.invitation!, applied } });
    });

  const sendReceipt = (): Promise<void> =>
    run('readReceipt', async () => {
      await refuseUnsendable();
      const current = open()!;
      const m = current.options.message;
      const built = buildReadReceipt({
        accountAddress: current.options.accountAddress,
        dispositionNotificationTo: m.dispositionNotificationTo ?? '',
        subject: `${receiptTexts.subjectPrefix}${m.subject}`,
        humanText: receiptTexts.body,
        originalMessageId: m.messageId,
        reportingUa: 'VOLDRANE',
        token: token(),
        now: now(),
      });
      await agent.sendRaw({ accountId: current.options.place.accountId, message: built });
      patch({ readReceipt: 'sent' });
    });

  /** The checks a new message gets, on the redirected one: its words, its recipients, the server's tips. */
  const redirectWarnings = async (
    current: NonNullable<ReturnType<typeof open>>,
    to: string[],
    size: number,
  ): Promise<ComposeWarning[]> => {
    const warnings: ComposeWarning[] = [];
    const kinds = reportedSensitiveData(
      `${current.options.message.subject ?? ''}\n${current.model.text}`,
      ctx.target()?.mssante === true,
    );
    if (kinds.length) warnings.push({ token: 'sensitive-data', kinds });
    const settings = await options.settings.getSettings().catch(() => ({}) as SettingsRecord);
    if (section(settings, 'security').warnExternalRecipients === true) {
      const addresses = externalRecipients(
        { account: { email: current.options.accountAddress } },
        to,
      );
      if (addresses.length) warnings.push({ token: 'external-recipients', addresses });
    }
    if (ctx.target()?.exchange) {
      const raw = await Promise.resolve()
        .then(() =>
          agent.recipientMailTips({ accountId: current.options.place.accountId, recipients: to }),
        )
        .catch(() => null);
      const notices = mailTipNotices(cleanRecipientTips(raw), size);
      if (notices.length) warnings.push({ token: 'mail-tips', notices });
    }
    return warnings;
  };

  const redirect = (element: ActionElement, confirmed = false): Promise<void> =>
    run('redirect', async (mine) => {
      await refuseUnsendable();
      const current = open()!;
      const typed = element.getFormFieldValue?.('redirectTo');
      const text = typeof typed === 'string' ? typed : (current.options.redirect?.to ?? '');
      const to = redirectRecipients(text);
      if (!to) {
        patch({ redirect: { to: text, outcome: 'invalid' } });
        return;
      }
      const account = current.options.accountAddress;
      const domain = account.slice(account.lastIndexOf('@') + 1) || 'voldrane.invalid';
      const messageId = `<redirect_${token().replace(/[^A-Za-z0-9-]/g, '')}@${domain}>`;
      let raw: string;
      try {
        raw = redirectMessage(await rawBytes(current.options.place), {
          from: account,
          to,
          messageId,
          date: now(),
        });
      } catch (error) {
        if (error instanceof UnredirectableMessageError) {
          if (forThis(mine)) patch({ redirect: { to: text, outcome: 'encoding' } });
          return;
        }
        throw error;
      }
      // A confirmation covers the recipients it was asked for; edited recipients are checked
      // again, and only what the user has not yet seen stops the message.
      const held = current.options.redirect;
      const same = (a: readonly string[], b: readonly string[]): boolean =>
        a.length === b.length && a.every((address, i) => address === b[i]);
      const recipients = [...new Set(to.map((a) => a.toLowerCase()))].sort();
      if (!confirmed || !held?.warnedTo || !same(held.warnedTo, recipients)) {
        const seen = confirmed ? (held?.warnings ?? []).map((w) => JSON.stringify(w)) : [];
        const warnings = await redirectWarnings(current, to, raw.length);
        if (!forThis(mine)) return;
        if (warnings.some((w) => !seen.includes(JSON.stringify(w)))) {
          patch({ redirect: { to: text, outcome: null, warnings, warnedTo: recipients } });
          return;
        }
      }
      try {
        await agent.sendRaw({
          accountId: current.options.place.accountId,
          message: { to, messageId, raw },
        });
      } catch (error) {
        options.journal?.(`redirection refusée (${agentErrorText(error, ctx.print().t)})`);
        if (forThis(mine)) patch({ redirect: { to: text, outcome: 'failed' } });
        return;
      }
      if (forThis(mine)) patch({ redirect: { to: '', outcome: 'sent' } });
    });

  const unsubscribe = (): Promise<void> =>
    run('unsubscribe', async () => {
      const current = open()!;
      const mail = current.model.unsubscribe;
      if (mail) await refuseUnsendable();
      try {
        if (mail) {
          await agent.sendMessage({
            accountId: current.options.place.accountId,
            message: { to: [mail.to], subject: mail.subject, text: mail.body || mail.subject },
          });
        } else if (current.model.unsubscribeWeb && hooks.openExternalLink) {
          await hooks.openExternalLink(current.model.unsubscribeWeb.url);
        }
        patch({ unsubscribe: 'sent' });
      } catch (error) {
        options.journal?.(`désinscription refusée (${agentErrorText(error, ctx.print().t)})`);
        patch({ unsubscribe: 'error' });
      }
    });

  const blockSender = (which: string | null): Promise<void> =>
    run('blockSender', async () => {
      const current = open()!;
      const junk = folderOf('junk');
      if (!junk) throw new Error(paneErrors.junkMissing);
      const address = addressOf(current.options.message.from);
      const domain = which === 'domain' ? senderDomain(address) : null;
      const name = domain
        ? blockTexts.ruleNameDomain.replace('{domain}', domain.slice(1))
        : blockTexts.ruleName.replace('{address}', address);
      await agent.saveRule({
        accountId: current.options.place.accountId,
        rule: blockSenderRule(domain ?? address, junk, name),
      });
      await agent.moveMessage({ ...current.options.place, destFolder: junk });
      patch({ blockSender: { asking: false, domain, done: true } });
      options.onRemoved?.(current.options.place);
    });

  const quickReply = (e: ActionElement, expand: boolean): Promise<void> =>
    run('quickReply', async () => {
      const send = hooks.compose?.quickReply;
      const from = source();
      if (!send || !from) return;
      const typed = e.getFormFieldValue?.('quickReplyBody');
      const mode = e.getFormFieldValue?.('quickReplyMode');
      const body = typeof typed === 'string' ? typed : open()!.options.quickReply.body;
      const replyAll =
        typeof mode === 'string' ? mode === 'replyAll' : open()!.options.quickReply.replyAll;
      if (!body.trim() && !expand) return;
      const outcome = await send(from, { body, replyAll, expand });
      patch({ quickReply: { body: outcome === 'opened' ? body : '', replyAll, outcome } });
    });

  const actions: PaneActions = {
    'message.quickReply.input': (e) => {
      const body = e.getFormFieldValue?.('quickReplyBody');
      const mode = e.getFormFieldValue?.('quickReplyMode');
      patch({
        quickReply: {
          body: typeof body === 'string' ? body : '',
          replyAll: mode === 'replyAll',
          outcome: null,
        },
      });
    },
    'message.quickReply': (e) => quickReply(e, false),
    'message.quickReply.expand': (e) => quickReply(e, true),
    'message.redirect': () => patch({ redirect: { to: '', outcome: null } }),
    'message.redirect.close': () => patch({ redirect: null }),
    'message.redirect.send': (e) => redirect(e),
    'message.redirect.confirm': (e) => redirect(e, true),
    'message.sendReadReceipt': () => sendReceipt(),
    'invitation.respond': (e) => {
      const response = e.getAttribute('data-response');
      if (response === 'ACCEPTED' || response === 'TENTATIVE' || response === 'DECLINED')
        return respond(response);
    },
    'invitation.applyReply': () => applyReply(),
    'message.dismissReadReceipt': () => patch({ readReceipt: 'dismissed' }),
    'message.unsubscribe': () => patch({ unsubscribe: 'ask' }),
    'message.cancelUnsubscribe': () => patch({ unsubscribe: null }),
    'message.confirmUnsubscribe': () => unsubscribe(),
    'message.blockSender': () => {
      const current = open()!;
      const address = addressOf(current.options.message.from);
      const accountDomain = senderDomain(current.options.accountAddress);
      const domain = senderDomain(address);
      patch({
        blockSender: {
          asking: true,
          domain: domain !== accountDomain ? domain : null,
          done: false,
        },
      });
    },
    'message.cancelBlockSender': () => patch({ blockSender: null }),
    'message.confirmBlockSender': (e) => blockSender(e.getAttribute('data-block-target')),
  };
  return actions;
}
