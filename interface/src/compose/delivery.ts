// Between the editor and the agent at sending time: the server's tips on
// the recipients, one copy handed over (a copy the server refused is taken
// back out of the outbox), and what follows a send.

import { readAgentError } from '@voldrane/contract/agent-error-kinds';
import { AgentCallError } from '../host/agent-caller.ts';
import { cleanRecipientTips } from '../mail/addresses.ts';
import { senderOf, type ComposeAccount } from './accounts.ts';
import { mailTipNotices, type MailTipNotice } from './checks.ts';
import { ComposeError, tipRecipients, type ComposeAgent, type Session } from './compose-model.ts';
import { estimateSize, type ComposeDraft } from './draft.ts';
import { sendingRecord, wireAttachments } from './sending.ts';

/** The server's tips for the draft's recipients (Exchange accounts; none after `wait` ms). */
export async function askMailTips(
  agent: Pick<ComposeAgent, 'recipientMailTips'>,
  account: ComposeAccount | undefined,
  d: ComposeDraft,
  wait: number,
): Promise<MailTipNotice[]> {
  const recipients = tipRecipients(d);
  if (!account?.exchange || recipients.length === 0) return [];
  let timer: ReturnType<typeof setTimeout> | null = null;
  const late = new Promise<null>((resolve) => (timer = setTimeout(() => resolve(null), wait)));
  try {
    const raw = await Promise.race([
      Promise.resolve()
        .then(() => agent.recipientMailTips({ accountId: d.accountId, recipients }))
        .catch(() => null),
      late,
    ]);
    return mailTipNotices(cleanRecipientTips(raw), estimateSize(d));
  } finally {
    if (timer !== null) clearTimeout(timer);
  }
}

/** Sends one copy; answers the outbox entries that wait for its server (none once it went). */
export async function sendCopy(
  agent: Pick<ComposeAgent, 'sendMessage' | 'listPendingActions' | 'discardPendingAction'>,
  account: ComposeAccount,
  copy: ComposeDraft,
): Promise<string[]> {
  const accountId = account.id;
  const record = sendingRecord(
    copy,
    senderOf(account, copy.fromAddress),
    await wireAttachments(copy.attachments),
  );
  // The agent queues a copy it could not hand over; one refused outright comes back here, so
  // the message stays in the editor and the draft alone holds it (no second copy later).
  // One whose server was down stays queued: the agent sends it once the server answers.
  const pendingBefore = new Set(
    (await agent.listPendingActions({ accountId }).catch(() => [])).map((a) => a.id),
  );
  await agent.sendMessage({ accountId, message: record });
  const failed = (await agent.listPendingActions({ accountId }).catch(() => [])).filter(
    (a) => a.kind === 'send' && !pendingBefore.has(a.id) && typeof a.lastError === 'string',
  );
  const refused = failed.filter((a) => !a.waitingForServer);
  if (refused.length === 0) return failed.map((a) => a.id);
  for (const a of refused)
    await agent.discardPendingAction({ accountId, actionId: a.id }).catch(() => undefined);
  const first = refused[0]!;
  // A refusal with a kind (the server refused it, with its reply code) is worded by the page.
  const failure = readAgentError({
    kind: first.errorKind,
    message: first.lastError,
    details: first.errorDetails,
  });
  if (failure && failure.kind !== 'internal')
    throw new AgentCallError(failure.kind, failure.message, failure.details);
  throw new ComposeError(first.lastError!);
}

/** After every copy went: archive the answered message, delete the replaced server draft. */
export async function afterSent(
  agent: Pick<ComposeAgent, 'listFolders' | 'moveMessage' | 'deleteMessage'>,
  archive: { accountId: string; messageId: string } | null,
  replaces: Session['replaces'],
): Promise<void> {
  if (archive) {
    const folders = await agent.listFolders({ accountId: archive.accountId }).catch(() => []);
    const target = folders.find((f) => f.specialUse === 'archive');
    if (target)
      await agent.moveMessage({ ...archive, destFolder: target.path }).catch(() => undefined);
  }
  if (replaces) await agent.deleteMessage(replaces).catch(() => undefined);
}
