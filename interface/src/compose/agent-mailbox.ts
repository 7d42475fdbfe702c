// What the snooze and follow-up runners need of an account's mailbox, over
// the agent: folders checked on the server before they are read, so a move
// or a reply made elsewhere is seen.

import type { AgentClient } from '../host/agent-client.ts';
import type { ListedMessage } from './follow-up.ts';
import type { SnoozeMailbox } from './snooze.ts';

type MailboxAgent = Pick<
  AgentClient,
  | 'listFolders'
  | 'createFolder'
  | 'moveMessage'
  | 'listMessages'
  | 'syncOpenedFolder'
  | 'setMessageFlags'
>;

export function agentSnoozeMailbox(agent: MailboxAgent): SnoozeMailbox {
  return {
    listFolders: (accountId) => agent.listFolders({ accountId }),
    createFolder: (accountId, name) => agent.createFolder({ accountId, name, parentPath: null }),
    moveMessage: (accountId, messageId, destFolder) =>
      agent.moveMessage({ accountId, messageId, destFolder }),
    async findByMessageId(accountId, folder, messageIdHeader) {
      await agent.syncOpenedFolder({ accountId, folder }).catch(() => undefined);
      const found = await agent.listMessages({
        accountId,
        folder,
        options: { messageId: messageIdHeader },
      });
      return found.map((m) => m.id);
    },
    markUnread: (accountId, messageId) =>
      agent.setMessageFlags({ accountId, messageId, flags: { seen: false } }),
  };
}

/** The newest 200 messages of a folder, for the reply check of a follow-up. */
export function agentRecentMessages(agent: MailboxAgent) {
  return async (accountId: string, folder: string): Promise<ListedMessage[]> => {
    await agent.syncOpenedFolder({ accountId, folder }).catch(() => undefined);
    const listed = await agent.listMessages({ accountId, folder, options: { limit: 200 } });
    return listed.map((m) => ({ inReplyTo: m.inReplyTo, references: m.references }));
  };
}
