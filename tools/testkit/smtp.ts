import { readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { join } from 'node:path';
import { startServer, type RunningServer } from './server.ts';

export interface SmtpServerOptions {
  tls: 'implicit' | 'starttls';
  certFile: string;
  keyFile: string;
  /** Accounts that may log in; none means no authentication is asked. */
  users?: Record<string, string>;
  /** Recipients answered with a 550 refusal. */
  refuse?: string[];
  /** Size limit announced in EHLO. */
  size?: number;
  /** Seconds between recording a message and answering its data. */
  dataReplyDelay?: number;
  /** A fixed port, for a server that comes back where it was (from freePort). */
  port?: number;
}

export interface ReceivedMessage {
  from: string;
  to: string[];
  mailOptions: string[];
  rcptOptions: string[][];
  login: string | null;
  /** The message as the server received it, bytes. */
  raw: Buffer;
  file: string;
}

export interface RunningSmtpServer {
  port: number;
  server: RunningServer;
  /** The messages accepted so far, in order. */
  received: () => ReceivedMessage[];
  /**
   * How many connections the server has taken and how many of them have
   * closed so far: none is open when the two are equal, so whatever a client
   * sent has been received or refused.
   */
  connections: () => { opened: number; closed: number };
  /** Changes an account's password: the logins that follow need the new one. */
  setPassword: (user: string, password: string) => void;
  stop: () => Promise<void>;
}

/**
 * Polls the server every 200 ms until it has accepted a message, for `ms` at
 * the most: what it accepted by then (none when nothing came), for the test
 * to assert on.
 */
export async function waitForReceived(
  smtp: Pick<RunningSmtpServer, 'received'>,
  ms: number,
): Promise<ReceivedMessage[]> {
  const deadline = Date.now() + ms;
  while (smtp.received().length === 0 && Date.now() < deadline)
    await new Promise((resolve) => setTimeout(resolve, 200));
  return smtp.received();
}

/**
 * Waits until no connection is open on the server, for `ms` at the most:
 * whatever its clients sent by then has been received or refused, so a test
 * that then finds nothing new knows that nothing came.
 */
export async function waitForNoConnection(
  smtp: Pick<RunningSmtpServer, 'connections'>,
  ms: number,
): Promise<void> {
  const deadline = Date.now() + ms;
  for (;;) {
    const { opened, closed } = smtp.connections();
    if (opened === closed) return;
    if (Date.now() > deadline)
      throw new Error(`${opened - closed} connection(s) to the SMTP server still open`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

const SCRIPT = fileURLToPath(new URL('./smtp-server.py', import.meta.url));

/** A real SMTP server (Python's aiosmtpd from Debian) on 127.0.0.1 that records what it accepts. */
export async function startSmtpServer(options: SmtpServerOptions): Promise<RunningSmtpServer> {
  const config = JSON.stringify({
    tls: options.tls,
    cert: options.certFile,
    key: options.keyFile,
    users: options.users ?? {},
    refuse: options.refuse ?? [],
    size: options.size,
    dataReplyDelay: options.dataReplyDelay,
  });
  const users = { ...options.users };
  const server = await startServer({
    command: '/usr/bin/python3',
    args: (port, dir) => [SCRIPT, String(port), dir, config],
    ...(options.port !== undefined ? { port: options.port } : {}),
  });
  const folder = join(server.dir, 'messages');
  // Read by the server at each login.
  const writeUsers = () => writeFileSync(join(server.dir, 'users.json'), JSON.stringify(users));
  return {
    port: server.port,
    server,
    received: () => {
      let names: string[] = [];
      try {
        names = readdirSync(folder)
          .filter((n) => n.endsWith('.json'))
          .sort();
      } catch {
        return [];
      }
      return names.map((name) => {
        const file = join(folder, name.replace(/\.json$/, '.eml'));
        return {
          ...JSON.parse(readFileSync(join(folder, name), 'utf8')),
          raw: readFileSync(file),
          file,
        };
      });
    },
    connections: () => {
      let lines: string[] = [];
      try {
        lines = readFileSync(join(server.dir, 'connections.log'), 'utf8').split('\n');
      } catch {
        // no connection yet
      }
      return {
        opened: lines.filter((line) => line === 'opened').length,
        closed: lines.filter((line) => line === 'closed').length,
      };
    },
    setPassword: (user, password) => {
      users[user] = password;
      writeUsers();
    },
    stop: () => server.stop(),
  };
}
