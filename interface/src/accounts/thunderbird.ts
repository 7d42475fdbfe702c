// Reading another mail program's preferences file (prefs.js) or its profiles
// list (profiles.ini) to bring its accounts over.

export const THUNDERBIRD_FILE_TYPES = '.js,.ini,text/javascript,application/javascript';
export const THUNDERBIRD_MAX_BYTES = 8_388_608;

export type PrefValue = string | number | boolean;

function unescape(text: string): string {
  return text.replace(/\\(u[0-9a-fA-F]{4}|x[0-9a-fA-F]{2}|[\s\S])/g, (_, e: string) => {
    if (e === 'n') return '\n';
    if (e === 'r') return '\r';
    if (e === 't') return '\t';
    if (e[0] === 'u' && e.length === 5) return String.fromCharCode(parseInt(e.slice(1), 16));
    if (e[0] === 'x' && e.length === 3) return String.fromCharCode(parseInt(e.slice(1), 16));
    return e;
  });
}

const STRING = String.raw`"((?:[^"\\]|\\[\s\S])*)"`;
const PREF_LINE = new RegExp(
  String.raw`^\s*(?:user_)?pref\s*\(\s*${STRING}\s*,\s*(?:${STRING}|(true|false)|(-?\d+))\s*\)\s*;`,
);

/** Every pref() or user_pref() line with a quoted name and a value. */
export function parsePrefs(text: string): Map<string, PrefValue> {
  const prefs = new Map<string, PrefValue>();
  for (const line of text.split(/\r?\n/)) {
    const m = PREF_LINE.exec(line);
    if (!m) continue;
    const name = unescape(m[1]!);
    const value: PrefValue =
      m[2] !== undefined ? unescape(m[2]) : m[3] !== undefined ? m[3] === 'true' : Number(m[4]);
    prefs.set(name, value);
  }
  return prefs;
}

export interface ImportedAccount {
  key: string;
  name: string;
  email: string;
  type: string;
  imapHost?: string;
  imapPort?: number;
  smtpHost?: string;
  smtpPort?: number;
  mode?: 'implicit-tls' | 'starttls';
  username?: string;
  replyTo?: string;
  pop3?: boolean;
  encryptionUpgraded?: true;
  limit?: 'unsupported-type' | 'incomplete';
}

export interface ImportedProfile {
  name: string;
  path: string;
  isRelative: boolean;
  isDefault: boolean;
}

export type ThunderbirdImport =
  | {
      status: 'ready';
      accounts: ImportedAccount[];
      localDirectories: string[];
      addressBooks: string[];
    }
  | { status: 'profiles'; profiles: ImportedProfile[] }
  | { status: 'invalid' };

type Security = 'implicit-tls' | 'starttls' | null;

function security(value: PrefValue | undefined): Security {
  const v = String(value ?? '');
  return v === '3' ? 'implicit-tls' : v === '2' ? 'starttls' : null;
}

const validPort = (value: PrefValue | undefined) =>
  typeof value === 'number' && Number.isInteger(value) && value >= 1 && value <= 65535
    ? value
    : undefined;

function text(prefs: Map<string, PrefValue>, name: string): string {
  const value = prefs.get(name);
  return typeof value === 'string' ? value.trim() : '';
}

function accountsOf(prefs: Map<string, PrefValue>, localDirectories: string[]): ImportedAccount[] {
  const keys = text(prefs, 'mail.accountmanager.accounts')
    .split(',')
    .map((k) => k.trim())
    .filter(Boolean);
  const accounts: ImportedAccount[] = [];
  const smtpList = text(prefs, 'mail.smtpservers')
    .split(',')
    .map((s) => s.trim())
    .filter(Boolean);
  for (const key of keys) {
    const server = text(prefs, `mail.account.${key}.server`);
    const identity = text(prefs, `mail.account.${key}.identities`).split(',')[0]?.trim() ?? '';
    const type = text(prefs, `mail.server.${server}.type`);
    if (type === 'none') {
      const dir = text(prefs, `mail.server.${server}.directory-rel`)
        .replace(/^\[[^\]]*\]/, '')
        .replace(/^[/\\]+/, '');
      if (dir) localDirectories.push(dir);
      continue;
    }
    const email = text(prefs, `mail.identity.${identity}.useremail`);
    const name =
      text(prefs, `mail.identity.${identity}.fullName`) ||
      text(prefs, `mail.server.${server}.name`) ||
      email ||
      key;
    const host = text(prefs, `mail.server.${server}.hostname`);
    if ((type !== 'imap' && type !== 'pop3') || !host || !email) {
      accounts.push({
        key,
        name,
        email,
        type,
        limit: host && email && type !== 'pop3' ? 'unsupported-type' : 'incomplete',
      });
      continue;
    }
    const smtpKey =
      text(prefs, `mail.identity.${identity}.smtpServer`) ||
      text(prefs, 'mail.smtp.defaultserver') ||
      (smtpList.length === 1 ? smtpList[0]! : '');
    const smtpHost = smtpKey ? text(prefs, `mail.smtpserver.${smtpKey}.hostname`) : '';
    const pop3 = type === 'pop3';
    const incomingMode = security(prefs.get(`mail.server.${server}.socketType`));
    const outgoingMode = security(
      prefs.get(`mail.smtpserver.${smtpKey}.try_ssl`) ??
        prefs.get(`mail.smtpserver.${smtpKey}.socketType`),
    );
    const account: ImportedAccount = { key, name, email, type, imapHost: host };
    if (smtpHost) account.smtpHost = smtpHost;
    if (pop3) account.pop3 = true;
    if (incomingMode && incomingMode === outgoingMode) {
      account.mode = incomingMode;
      account.imapPort = validPort(prefs.get(`mail.server.${server}.port`)) ?? (pop3 ? 995 : 993);
      account.smtpPort = validPort(prefs.get(`mail.smtpserver.${smtpKey}.port`)) ?? 465;
    } else {
      // One side in the clear: both go over implicit TLS on the standard ports.
      account.mode = 'implicit-tls';
      account.imapPort = pop3 ? 995 : 993;
      account.smtpPort = 465;
      account.encryptionUpgraded = true;
    }
    const userName = text(prefs, `mail.server.${server}.userName`);
    if (userName && userName !== email) account.username = userName;
    const replyTo = text(prefs, `mail.identity.${identity}.reply_to`);
    if (replyTo) account.replyTo = replyTo;
    if (!smtpHost) account.limit = 'incomplete';
    accounts.push(account);
  }
  return accounts;
}

export function parseProfiles(textContent: string): ImportedProfile[] {
  const profiles: ImportedProfile[] = [];
  let current: Record<string, string> | null = null;
  const flush = () => {
    if (current && current.Path)
      profiles.push({
        name: current.Name ?? '',
        path: current.Path,
        isRelative: current.IsRelative !== '0',
        isDefault: current.Default === '1',
      });
  };
  for (const raw of textContent.split(/\r?\n/)) {
    const line = raw.trim();
    if (line.startsWith('[')) {
      flush();
      current = /^\[Profile\d*\]$/.test(line) ? {} : null;
      continue;
    }
    const eq = line.indexOf('=');
    if (current && eq > 0) current[line.slice(0, eq).trim()] = line.slice(eq + 1).trim();
  }
  flush();
  return profiles;
}

/** Reads a picked file's bytes. */
export function readThunderbirdFile(bytes: Uint8Array): ThunderbirdImport {
  if (bytes.length > THUNDERBIRD_MAX_BYTES) return { status: 'invalid' };
  const content = new TextDecoder('utf-8').decode(bytes);
  const prefs = parsePrefs(content);
  const localDirectories: string[] = [];
  const accounts = accountsOf(prefs, localDirectories);
  const addressBooks: string[] = [];
  for (const [name, value] of prefs) {
    if (!/^ldap_2\.servers\.[^.]+\.filename$/.test(name) || typeof value !== 'string') continue;
    if (value === 'history.sqlite' || value === 'history.mab' || addressBooks.includes(value))
      continue;
    addressBooks.push(value);
  }
  if (accounts.length === 0) {
    const profiles = parseProfiles(content);
    if (profiles.length) return { status: 'profiles', profiles };
  }
  if (accounts.length || localDirectories.length || addressBooks.length)
    return { status: 'ready', accounts, localDirectories, addressBooks };
  return { status: 'invalid' };
}
