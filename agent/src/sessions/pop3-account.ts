import type { AgentEvents } from '../catalogue/events.ts';
import { imapConnector } from '../mail/connector.ts';
import type { ImapDependencies } from '../mail/imap-client.ts';
import { LocalMailboxConnection } from '../mail/local-mailbox-connection.ts';
import { createPop3Client } from '../mail/pop3-client.ts';
import { Pop3Relay } from '../mail/pop3-relay.ts';
import type { AccountStores } from '../stores/account-files.ts';
import type { LogLine } from '../stores/database.ts';
import type { SessionConnection } from './session-options.ts';
import type { AccountConfig, ProtocolConnector } from './account-config.ts';

/** A POP3 account: its local mailbox as the session's connection, and the relay that fills it. */
export interface Pop3Account {
  connector: ProtocolConnector;
  relay: Pop3Relay;
  /** Set by the session's owner: the relay delivered into this folder. */
  onDelivered?: (path: string) => void;
}

export function openPop3Account(
  config: AccountConfig,
  stores: AccountStores,
  deps: ImapDependencies,
  events: AgentEvents,
  log: LogLine,
): Pop3Account {
  const store = stores.localMailbox();
  const connection = new LocalMailboxConnection(config.accountId, store);
  const port = config.endpoints.imapPort;
  const relay = new Pop3Relay({
    accountId: config.accountId,
    store,
    client: createPop3Client(deps),
    settings: {
      // A POP3 account names its POP3 server in the IMAP fields.
      host: config.endpoints.imapHost,
      ...(Number.isInteger(port) && port > 0 ? { port } : {}),
      tls: config.tls,
      auth: config.auth,
    },
    deleteAfterFetch: config.pop3DeleteAfterFetch === true,
    log,
    onReport: (status) => events.pop3Relay(config.accountId, status),
    onDelivered: (path) => {
      connection.notify(path);
      account.onDelivered?.(path);
    },
  });
  // Sending stays SMTP, as for an IMAP account.
  const smtp = imapConnector(deps);
  const account: Pop3Account = {
    connector: {
      connectMailbox: async () => connection as unknown as SessionConnection,
      createSender: (c) => smtp.createSender(c),
    },
    relay,
  };
  return account;
}
