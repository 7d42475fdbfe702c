import type { MailAuth } from './credentials.ts';
import { ImapConnection, type EarlyReads } from './imap-transport.ts';
import type { ImapDependencies } from './imap-client.ts';
import { createSender, type Sender } from './smtp-transport.ts';
import { createConnectionTester, type ConnectionTester } from './tester.ts';
import type { TlsPolicy } from './tls-policy.ts';

/** The mail side of an account's configuration. */
export interface MailAccountConfig {
  accountId: string;
  fromAddress?: string;
  endpoints: { imapHost: string; imapPort: number; smtpHost: string; smtpPort: number };
  tls: TlsPolicy;
  auth: MailAuth;
  protocol?: string;
}

/** What a protocol offers the mail session: a mailbox connection, a sender and a tester. */
export interface MailConnector {
  connectMailbox(config: MailAccountConfig, early?: EarlyReads): Promise<ImapConnection>;
  createSender(config: MailAccountConfig): Sender;
  createConnectionTester(): ConnectionTester;
}

export function imapConnector(deps: ImapDependencies): MailConnector {
  return {
    connectMailbox: (config, early) =>
      ImapConnection.open(
        {
          accountId: config.accountId,
          endpoints: config.endpoints,
          tls: config.tls,
          auth: config.auth,
        },
        deps,
        early,
      ),
    createSender: (config) =>
      createSender({ endpoints: config.endpoints, tls: config.tls, auth: config.auth }, deps),
    createConnectionTester: () => createConnectionTester(deps),
  };
}
