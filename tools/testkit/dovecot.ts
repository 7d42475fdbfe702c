import { execFile } from 'node:child_process';
import { chmodSync, chownSync, mkdirSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { userInfo } from 'node:os';
import { join } from 'node:path';
import { freePort, portTaken, startServer, waitForPort, type RunningServer } from './server.ts';
import { tempDir } from './temp.ts';
import { makeTestCA, type TestCA } from './tls.ts';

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
  /** false: no TLS at all (STARTTLS is refused), plain-text logins allowed. */
  tls?: boolean;
  /** Fixed ports, to start a stopped server again where its clients expect it. */
  ports?: { imapPort: number; imapsPort: number };
  /**
   * Where the users' mail lives; outside the server's folder, it outlives a
   * stop. What is already there (see writeMaildir) is handed to the server.
   */
  homeRoot?: string;
  /** Shared folders between users (ACL plugin, "shared." namespace) and a mailbox list cache. */
  sharing?: boolean;
  /** More configuration, appended as it stands. */
  extraConfig?: string;
  /** POP3 listeners too: STLS on `port`, implicit TLS on `tlsPort` (free ports by default). */
  pop3?: { port?: number; tlsPort?: number };
  /**
   * The loopback address every listener binds (127.0.0.1 by default). A
   * server with ManageSieve needs one of its own: that port is fixed.
   */
  address?: string;
  /**
   * Sieve filtering: ManageSieve on the address's port 4190, LMTP delivery
   * that runs the user's active script, and where the vacation replies and
   * redirects go: an SMTP server on 127.0.0.1 with STARTTLS, whose
   * certificate the given authority issued.
   */
  sieve?: { submission?: { port: number; caFile: string } };
}

export interface RunningDovecot {
  /** STARTTLS port (plain IMAP that must be upgraded before login). */
  imapPort: number;
  /** Implicit-TLS port. */
  imapsPort: number;
  server: RunningServer;
  stop: () => Promise<void>;
  /** POP3 (STLS) and POP3S ports, when started with `pop3`. */
  pop3Port?: number;
  pop3sPort?: number;
  /** The address every listener binds. */
  address: string;
  /** The LMTP port, when Sieve filtering is on. */
  lmtpPort?: number;
  /** Runs doveadm against this server's configuration (e.g. `acl set -u user box id rights`). */
  doveadm: (args: string[]) => Promise<string>;
  /**
   * Changes a user's password on the server, as an administrator would, and
   * resolves once the server takes the new one: every later login needs it;
   * the connections already logged in stay (`doveadm(['kick', user])` ends them).
   */
  setPassword: (user: string, password: string) => Promise<void>;
}

/**
 * A Dovecot IMAP server on 127.0.0.1 with a STARTTLS and an implicit-TLS
 * listener, plain-text users and Maildir storage, all in its own folder.
 */
export async function startDovecot(options: DovecotOptions): Promise<RunningDovecot> {
  // Ports are picked free, then bound by Dovecot: another test may take one in
  // between. Chosen ports are picked afresh; ports the test named are not.
  for (let attempt = 1; ; attempt++) {
    try {
      return await startDovecotOnce(options);
    } catch (error) {
      if (!portTaken(error) || attempt === 3 || options.ports || options.pop3?.port) throw error;
    }
  }
}

async function startDovecotOnce(options: DovecotOptions): Promise<RunningDovecot> {
  const users = options.users ?? [{ user: 'dr.martin', password: 'secret-imap' }];
  const imapPort = options.ports?.imapPort ?? (await freePort());
  const pop3 = options.pop3 && {
    port: options.pop3.port ?? (await freePort()),
    tlsPort: options.pop3.tlsPort ?? (await freePort()),
  };
  const address = options.address ?? '127.0.0.1';
  const lmtpPort = options.sieve ? await freePort() : undefined;
  const server = await startServer({
    port: options.ports?.imapsPort,
    command: '/usr/sbin/dovecot',
    args: (_port, dir) => ['-F', '-c', join(dir, 'dovecot.conf')],
    ready: async (imapsPort) => {
      await waitForPort(imapPort, undefined, address);
      if (options.tls !== false) await waitForPort(imapsPort, undefined, address);
      if (pop3) await waitForPort(pop3.port);
      if (pop3 && options.tls !== false) await waitForPort(pop3.tlsPort);
      if (options.sieve) await waitForPort(MANAGESIEVE_PORT, undefined, address);
    },
    prepare: (imapsPort, dir) => {
      // Dovecot's own users (auth, login) must reach the user list.
      chmodSync(dir, 0o711);
      for (const sub of ['run', 'state', 'home']) mkdirSync(join(dir, sub));
      const home = options.homeRoot ?? join(dir, 'home');
      mkdirSync(home, { recursive: true });
      // Mail processes may not run as root: the mailboxes belong to "nobody" then.
      if (userInfo().uid === 0) chownTree(home, 65534);
      // The delivery processes run as the mail user: they read the authority from here.
      if (options.sieve?.submission)
        writeFileSync(
          join(dir, 'submission-ca.crt'),
          readFileSync(options.sieve.submission.caFile),
          {
            mode: 0o644,
          },
        );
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
protocols = imap${pop3 ? ' pop3' : ''}${options.sieve ? ' lmtp sieve' : ''}
listen = ${address}
${
  options.tls === false
    ? 'ssl = no\ndisable_plaintext_auth = no'
    : `ssl = required\nssl_cert = <${options.certFile}\nssl_key = <${options.keyFile}\nssl_min_protocol = TLSv1.2\ndisable_plaintext_auth = yes`
}
auth_mechanisms = ${options.mechanisms ?? 'plain login'}
first_valid_uid = 0
default_login_user = dovenull
default_internal_user = dovecot
mail_location = maildir:${options.homeRoot ?? `${dir}/home`}/%u/Maildir
passdb {
  driver = passwd-file
  args = scheme=PLAIN username_format=%u ${dir}/users
}
userdb {
  driver = static
  args = uid=${userInfo().uid === 0 ? 65534 : userInfo().uid} gid=${userInfo().uid === 0 ? 65534 : userInfo().gid} home=${options.homeRoot ?? `${dir}/home`}/%u
}
service imap-login {
  inet_listener imap {
    address = ${address}
    port = ${imapPort}
  }
  inet_listener imaps {
    address = ${address}
    port = ${options.tls === false ? 0 : imapsPort}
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
${pop3 ? pop3Config(pop3, options.tls !== false) : ''}
${options.sharing ? sharingConfig(options.homeRoot ?? `${dir}/home`) : ''}
${options.sieve ? sieveConfig(address, lmtpPort!, dir, options.sieve.submission?.port) : ''}
${options.extraConfig ?? ''}
`,
      );
    },
  });
  const doveadm = (args: string[]) =>
    new Promise<string>((resolve, reject) => {
      execFile(
        '/usr/bin/doveadm',
        ['-c', join(server.dir, 'dovecot.conf'), ...args],
        (error, stdout, stderr) =>
          error ? reject(new Error(`${error.message}\n${stderr}`)) : resolve(stdout),
      );
    });
  const setPassword = async (user: string, password: string) => {
    const file = join(server.dir, 'users');
    const lines = readFileSync(file, 'utf8').split('\n');
    const at = lines.findIndex((line) => line.startsWith(`${user}:`));
    if (at < 0) throw new Error(`setPassword: no user ${user}`);
    lines[at] = `${user}:{PLAIN}${password}::::::`;
    writeFileSync(file, lines.join('\n'));
    // The server looks at the user list again at most once a second: the
    // change counts once a login with the new password is taken.
    for (;;) {
      const taken = await doveadm(['auth', 'test', user, password]).then(
        () => true,
        () => false,
      );
      if (taken) return;
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  };
  return {
    imapPort,
    imapsPort: server.port,
    ...(pop3 ? { pop3Port: pop3.port, pop3sPort: pop3.tlsPort } : {}),
    address,
    lmtpPort,
    server,
    stop: () => server.stop(),
    doveadm,
    setPassword,
  };
}

function chownTree(path: string, id: number): void {
  chownSync(path, id, id);
  for (const entry of readdirSync(path, { withFileTypes: true })) {
    const child = join(path, entry.name);
    if (entry.isDirectory()) chownTree(child, id);
    else chownSync(child, id, id);
  }
}

export interface MaildirMessage {
  /** The message as stored, lines ending in CRLF. */
  source: string | Buffer;
  /** Maildir flag letters in order, e.g. 'S' for seen. */
  flags?: string;
}

/**
 * Writes a user's Maildir folder under a homeRoot straight to disk, before the
 * server starts: quicker than thousands of APPENDs. `folder` is '' for the
 * inbox, with dots between levels otherwise; the messages arrive in order of
 * `index`, from 0 to `count - 1`. Without messages the folder is empty.
 */
export function writeMaildir(
  homeRoot: string,
  user: string,
  folder: string,
  count = 0,
  message: (index: number) => MaildirMessage = () => {
    throw new Error('writeMaildir: messages without a maker');
  },
): void {
  const dir = join(homeRoot, user, 'Maildir', folder ? `.${folder}` : '');
  for (const sub of ['cur', 'new', 'tmp']) mkdirSync(join(dir, sub), { recursive: true });
  if (folder) writeFileSync(join(dir, 'maildirfolder'), '');
  for (let i = 0; i < count; i++) {
    const { source, flags = '' } = message(i);
    writeFileSync(join(dir, 'cur', `${1_700_000_000 + i}.M${i}P1.test:2,${flags}`), source);
  }
}

export interface RunningPop3Mailbox {
  /** The test CA the server's certificate (for 127.0.0.1) comes from. */
  ca: TestCA;
  dovecot: RunningDovecot;
  /** The homes' root, where more mail may be written while the server runs. */
  homeRoot: string;
  /** Stops the server and removes its homes and CA. */
  stop(): Promise<void>;
}

/**
 * A Dovecot that also serves POP3, for one user whose inbox holds `count` messages written
 * beforehand by `message`, under a CA of its own.
 */
export async function startPop3Mailbox(
  user: DovecotUser,
  count: number,
  message: (index: number) => MaildirMessage,
): Promise<RunningPop3Mailbox> {
  const ca = makeTestCA();
  const cert = ca.issue('pop3', ['IP:127.0.0.1']);
  const home = tempDir('voldrane-pop3-');
  writeMaildir(home.path, user.user, '', count, message);
  const dovecot = await startDovecot({ ...cert, users: [user], homeRoot: home.path, pop3: {} });
  return {
    ca,
    dovecot,
    homeRoot: home.path,
    stop: async () => {
      await dovecot.stop();
      home.remove();
      ca.remove();
    },
  };
}

function sharingConfig(home: string): string {
  return `
mail_plugins = $mail_plugins acl
protocol imap {
  mail_plugins = $mail_plugins imap_acl
}
plugin {
  acl = vfile
  acl_shared_dict = file:${home}/shared-mailboxes.db
}
namespace shared {
  type = shared
  separator = .
  prefix = shared.%%u.
  location = maildir:${home}/%%u/Maildir:INDEXPVT=${home}/%u/shared/%%u
  subscriptions = no
  list = children
}
`;
}

function pop3Config(ports: { port: number; tlsPort: number }, tls: boolean): string {
  return `
service pop3-login {
  chroot =
  inet_listener pop3 {
    address = 127.0.0.1
    port = ${ports.port}
  }
  inet_listener pop3s {
    address = 127.0.0.1
    port = ${tls ? ports.tlsPort : 0}
    ssl = yes
  }
}
`;
}

/** The ManageSieve port (fixed by the protocol's registration). */
export const MANAGESIEVE_PORT = 4190;

function sieveConfig(
  address: string,
  lmtpPort: number,
  dir: string,
  submissionPort?: number,
): string {
  return `
service managesieve-login {
  inet_listener sieve {
    address = ${address}
    port = ${MANAGESIEVE_PORT}
  }
  chroot =
}
service lmtp {
  inet_listener lmtp {
    address = ${address}
    port = ${lmtpPort}
  }
}
protocol lmtp {
  mail_plugins = $mail_plugins sieve
  postmaster_address = postmaster@voldrane.test
}
lmtp_save_to_detail_mailbox = no
${
  submissionPort
    ? `submission_host = 127.0.0.1:${submissionPort}\nsubmission_ssl = starttls\nssl_client_ca_file = ${dir}/submission-ca.crt`
    : ''
}
plugin {
  sieve = file:~/sieve;active=~/.dovecot.sieve
}
`;
}
