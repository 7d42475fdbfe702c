import type { imapConnector, MailAccountConfig } from '../mail/connector.ts';
import type { EarlyReads } from '../mail/imap-transport.ts';
import type { SessionConnection } from './session-options.ts';

/** What the session manager keeps of an account: its mail settings and what each protocol adds. */
export interface AccountConfig extends MailAccountConfig {
  fromAddress: string;
  ewsUrl?: string;
  pop3DeleteAfterFetch?: true;
  ewsSharedMailbox?: string;
  graphSharedMailbox?: string;
}

/** How each protocol opens a mailbox; later protocols register theirs here. */
export interface ProtocolConnector {
  /** `early`: reads a protocol may begin as it connects; one that cannot ignores them. */
  connectMailbox(config: AccountConfig, early?: EarlyReads): Promise<SessionConnection>;
  createSender(config: AccountConfig): ReturnType<ReturnType<typeof imapConnector>['createSender']>;
  readRights?: (config: AccountConfig, paths: string[]) => Promise<Map<string, string | null>>;
}
