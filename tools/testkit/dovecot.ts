import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { freePort, startServer, waitForPort, type RunningServer } from './server.ts';

export interface DovecotUser {
  user: string;
  password: string;
}

export interface DovecotOptions {
  /** Server certificate and key files (PEM). */
  certFile: string;
  keyFile: string;
  users?: DovecotUser[];
  /** Authentication mechanisms offered after TLS ("plain login" by default). */
  mechanisms?: string;
}

export interface RunningDovecot {
  /** STARTTLS port (plain IMAP that must be upgraded before login). */
  imapPort: number;
  /** Implicit-TLS port. */
  imapsPort: number;
  server: RunningServer;
  stop: () => Promise<void>;
}

/**
 * A Dovecot IMAP server on 127.0.0.1 with a STARTTLS and an implicit-TLS
 * listener, plain-text users and Maildir storage, all in its own folder.
 */
export async function startDovecot(options: DovecotOptions): Promise<RunningDovecot> {
  const users = options.users ?? [{ user: 'dr.martin', password: 'secret-imap' }];
  const imapPort = await freePort();
  const server = await startServer({
    command: '/usr/sbin/dovecot',
    args: (_port, dir) => ['-F', '-c', join(dir, 'dovecot.conf')],
    prepare: (imapsPort, dir) => {
      for (const sub of ['run', 'state', 'home']) mkdirSync(join(dir, sub));
      writeFileSync(
        join(dir, 'users'),
        users.map((u) => `${u.user}:{PLAIN}${u.password}::::::\n`).join(''),
      );
      writeFileSync(
        join(dir, 'dovecot.conf'),
        `
base_dir = ${dir}/run
state_dir = ${dir}/state
log_path = ${dir}/dovecot.log
protocols = imap
listen = 127.0.0.1
ssl = required
ssl_cert = <${options.certFile}
ssl_key = <${options.keyFile}
ssl_min_protocol = TLSv1.2
disable_plaintext_auth = yes
auth_mechanisms = ${options.mechanisms ?? 'plain login'}
first_valid_uid = 0
default_login_user = dovenull
default_internal_user = dovecot
mail_location = maildir:${dir}/home/%u/Maildir
passdb {
  driver = passwd-file
  args = scheme=PLAIN username_format=%u ${dir}/users
}
userdb {
  driver = static
  args = uid=root gid=root home=${dir}/home/%u
}
service imap-login {
  inet_listener imap {
    address = 127.0.0.1
    port = ${imapPort}
  }
  inet_listener imaps {
    address = 127.0.0.1
    port = ${imapsPort}
    ssl = yes
  }
}
service anvil {
  chroot =
}
service imap-login {
  chroot =
}
namespace inbox {
  inbox = yes
  mailbox Sent {
    special_use = \\Sent
    auto = subscribe
  }
  mailbox Trash {
    special_use = \\Trash
    auto = subscribe
  }
}
`,
      );
    },
  });
  await waitForPort(imapPort);
  return { imapPort, imapsPort: server.port, server, stop: () => server.stop() };
}
