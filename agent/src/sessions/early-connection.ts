import type { EarlyReads, FolderNewest } from '../mail/imap-transport.ts';
import type { AccountConfig, ProtocolConnector } from './account-config.ts';
import type { SessionConnection } from './session-options.ts';

/**
 * An account's mailbox connection begun before its stores open, whose
 * opening holds the thread: the server's side of the handshakes and logins
 * goes on meanwhile. The session's first connection takes it, and says then
 * what it reads first; one no session took is closed.
 */
export class EarlyConnection {
  readonly #connecting: Promise<SessionConnection>;
  #decide!: (newest: FolderNewest | null) => void;
  #taken = false;

  constructor(connector: ProtocolConnector, config: AccountConfig) {
    const newest = new Promise<FolderNewest | null>((resolve) => (this.#decide = resolve));
    this.#connecting = connector.connectMailbox(config, { newest });
    // Heard by the session that takes it; one never taken fails unheard.
    this.#connecting.catch(() => undefined);
  }

  /** The connection under way, with what to read first; null once taken. */
  take(early?: EarlyReads): Promise<SessionConnection> | null {
    if (this.#taken) return null;
    this.#taken = true;
    void Promise.resolve(early?.newest ?? null).then(this.#decide, () => this.#decide(null));
    return this.#connecting;
  }

  /** Closes the connection if no session took it. */
  drop(): void {
    if (this.#taken) return;
    this.#taken = true;
    this.#decide(null);
    this.#connecting.then(
      (connection) => connection.close().catch(() => undefined),
      () => undefined,
    );
  }
}
