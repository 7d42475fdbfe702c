import { spawn } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { mkdir, readFile, writeFile, rename } from 'node:fs/promises';
import { join } from 'node:path';

/** Where the agent keeps its store key when the shell does not hand it over. */
export const MASTER_KEY_SERVICE = 'eu.voldrane.agent.masterkey';
export const MASTER_KEY_ACCOUNT = 'agent';
export const MASTER_KEY_FILE = 'agent.masterkey.dpapi';
export const MASTER_KEY_BYTES = 32;

export class MasterKeyPlatformUnsupportedError extends Error {
  override name = 'MasterKeyPlatformUnsupportedError';
  constructor(platform: string) {
    super(
      `Magasin de clés natif non pris en charge sur la plateforme « ${platform} » (pris en charge : win32, darwin, linux).`,
    );
  }
}

/** The key store holds no key while stores made under one exist: none is made in its place. */
export class MasterKeyAbsentError extends Error {
  override name = 'MasterKeyAbsentError';
  constructor() {
    super(
      "le magasin de clés ne rend aucune clé maîtresse alors que des magasins chiffrés existent : aucune nouvelle clé n'est faite",
    );
  }
}

export class MasterKeyInvalidError extends Error {
  override name = 'MasterKeyInvalidError';
}

/**
 * What went wrong with the key-store tool: it could not be run, it did not
 * answer in time (a keyring waiting on an unlock prompt, a daemon that hangs),
 * or it answered with a failure of its own.
 */
export type KeyToolFault = 'introuvable' | 'delai' | 'echec';

export class MasterKeyToolError extends Error {
  override name = 'MasterKeyToolError';
  readonly fault: KeyToolFault;
  constructor(message: string, fault: KeyToolFault = 'echec') {
    super(message);
    this.fault = fault;
  }
}

/** The account name as the key stores accept it. */
export function keyStoreAccount(name: string): string {
  const cleaned = name.replace(/[^A-Za-z0-9_-]/g, '_');
  return cleaned || 'default';
}

interface ToolResult {
  code: number | null;
  stdout: string;
  stderr: string;
}

/**
 * How long a key-store tool may take. Long enough for a person to unlock the
 * keyring when it asks; a tool that never answers (a keyring daemon that hangs
 * on the bus) must not hold the agent's start-up forever.
 */
export const KEY_TOOL_LIMIT_MS = 30_000;

/** Runs a key-store tool; secrets go through its standard input or environment, never its arguments. */
function runTool(
  command: string,
  args: string[],
  options: { input?: string; env?: NodeJS.ProcessEnv; limitMs?: number } = {},
): Promise<ToolResult> {
  return new Promise((resolve, reject) => {
    const child = spawn(command, args, {
      env: { ...process.env, ...options.env },
      stdio: ['pipe', 'pipe', 'pipe'],
      windowsHide: true,
    });
    const limitMs = options.limitMs ?? KEY_TOOL_LIMIT_MS;
    const timer = setTimeout(() => {
      child.kill('SIGKILL');
      reject(
        new MasterKeyToolError(
          `${command} ${args[0] ?? ''} ne répond pas après ${Math.ceil(limitMs / 1000)} s`,
          'delai',
        ),
      );
    }, limitMs);
    let stdout = '';
    let stderr = '';
    child.stdout.setEncoding('utf8').on('data', (d: string) => (stdout += d));
    child.stderr.setEncoding('utf8').on('data', (d: string) => (stderr += d));
    child.on('error', (error) => {
      clearTimeout(timer);
      reject(
        new MasterKeyToolError(
          `${command} introuvable ou inutilisable : ${error.message}`,
          'introuvable',
        ),
      );
    });
    child.on('close', (code) => {
      clearTimeout(timer);
      resolve({ code, stdout, stderr });
    });
    child.stdin.on('error', () => {});
    child.stdin.end(options.input ?? '');
  });
}

/**
 * Turns the stored base64 value into the hexadecimal key, refusing anything
 * that is not exactly 32 bytes: a truncated or foreign value would otherwise
 * open (or create) stores under a key nobody can reproduce.
 */
export function keyFromStoredValue(value: string): string {
  const text = value.trim();
  const bytes = Buffer.from(text, 'base64');
  if (
    bytes.length !== MASTER_KEY_BYTES ||
    !/^[A-Za-z0-9+/]+={0,2}$/.test(text) ||
    bytes.toString('base64') !== text
  ) {
    throw new MasterKeyInvalidError(
      `clé maîtresse du magasin de clés illisible : ${bytes.length} octets au lieu de ${MASTER_KEY_BYTES}`,
    );
  }
  const hex = bytes.toString('hex');
  bytes.fill(0);
  return hex;
}

export function newKeyValue(): { base64: string; hex: string } {
  const bytes = randomBytes(MASTER_KEY_BYTES);
  const result = { base64: bytes.toString('base64'), hex: bytes.toString('hex') };
  bytes.fill(0);
  return result;
}

/** The key kept in the Secret Service, or null when it holds none. */
export async function secretServiceLookup(
  service: string,
  account: string,
  env?: NodeJS.ProcessEnv,
  limitMs?: number,
): Promise<string | null> {
  const found = await runTool('secret-tool', ['lookup', 'service', service, 'account', account], {
    env,
    limitMs,
  });
  const value = found.stdout.trim();
  if (found.code === 0 && value) return keyFromStoredValue(value);
  // An unreachable keyring also ends with code 1, but says why: taking that
  // for "absent" would store a new key over the one the stores need.
  const absent = found.code === 0 || (found.code === 1 && !found.stderr.trim());
  if (!absent) {
    throw new MasterKeyToolError(
      `secret-tool lookup a échoué (${found.code}) : ${found.stderr.trim()}`,
    );
  }
  return null;
}

export async function secretServiceStore(
  service: string,
  account: string,
  base64: string,
  env?: NodeJS.ProcessEnv,
  limitMs?: number,
): Promise<void> {
  const stored = await runTool(
    'secret-tool',
    ['store', `--label=VOLDRANE (${service})`, 'service', service, 'account', account],
    { input: base64, env, limitMs },
  );
  if (stored.code !== 0) {
    throw new MasterKeyToolError(
      `secret-tool store a échoué (${stored.code}) : ${stored.stderr.trim()}`,
    );
  }
}

async function linuxKey(
  service: string,
  account: string,
  mayMake: boolean,
  env?: NodeJS.ProcessEnv,
  limitMs?: number,
): Promise<string> {
  const found = await secretServiceLookup(service, account, env, limitMs);
  if (found) return found;
  if (!mayMake) throw new MasterKeyAbsentError();
  const key = newKeyValue();
  await secretServiceStore(service, account, key.base64, env, limitMs);
  return key.hex;
}

async function macKey(service: string, account: string, mayMake: boolean): Promise<string> {
  const found = await runTool('security', [
    'find-generic-password',
    '-s',
    service,
    '-a',
    account,
    '-w',
  ]);
  if (found.code === 0 && found.stdout.trim()) return keyFromStoredValue(found.stdout);
  if (found.code !== 44) {
    throw new MasterKeyToolError(`security find-generic-password a échoué (${found.code})`);
  }
  if (!mayMake) throw new MasterKeyAbsentError();
  const key = newKeyValue();
  // The interactive mode reads the command from standard input, which keeps
  // the key out of the process list.
  const stored = await runTool('security', ['-i'], {
    input: `add-generic-password -s ${service} -a ${account} -w ${key.base64} -U\n`,
  });
  if (stored.code !== 0) {
    throw new MasterKeyToolError(`security add-generic-password a échoué (${stored.code})`);
  }
  return key.hex;
}

const DPAPI_SCRIPT = (operation: 'Protect' | 'Unprotect') =>
  [
    "$ErrorActionPreference = 'Stop'",
    'Add-Type -AssemblyName System.Security',
    '$data = [Convert]::FromBase64String($env:VOLDRANE_DPAPI_INPUT)',
    `$out = [System.Security.Cryptography.ProtectedData]::${operation}($data, $null, [System.Security.Cryptography.DataProtectionScope]::CurrentUser)`,
    '[Console]::Out.Write([Convert]::ToBase64String($out))',
  ].join('; ');

async function dpapi(operation: 'Protect' | 'Unprotect', base64: string): Promise<string> {
  const encoded = Buffer.from(DPAPI_SCRIPT(operation), 'utf16le').toString('base64');
  const result = await runTool(
    'powershell.exe',
    ['-NoProfile', '-NonInteractive', '-EncodedCommand', encoded],
    { env: { VOLDRANE_DPAPI_INPUT: base64 } },
  );
  if (result.code !== 0) {
    throw new MasterKeyToolError(
      `protection DPAPI (${operation}) impossible : ${result.stderr.trim()}`,
    );
  }
  return result.stdout.trim();
}

async function windowsKey(dataDir: string, mayMake: boolean): Promise<string> {
  const file = join(dataDir, MASTER_KEY_FILE);
  let protectedText: string | undefined;
  try {
    protectedText = (await readFile(file, 'utf8')).trim();
  } catch (error) {
    if ((error as NodeJS.ErrnoException).code !== 'ENOENT') throw error;
  }
  if (protectedText !== undefined)
    return keyFromStoredValue(await dpapi('Unprotect', protectedText));
  if (!mayMake) throw new MasterKeyAbsentError();
  const key = newKeyValue();
  const sealed = await dpapi('Protect', key.base64);
  await mkdir(dataDir, { recursive: true });
  await writeFile(`${file}.tmp`, sealed);
  await rename(`${file}.tmp`, file);
  return key.hex;
}

export interface MasterKeyOptions {
  dataDir: string;
  platform?: NodeJS.Platform;
  account?: string;
  service?: string;
  /** Environment for the key-store tool (a test's own keyring). */
  env?: NodeJS.ProcessEnv;
  /** How long the key-store tool may take (`KEY_TOOL_LIMIT_MS` unless given). */
  toolLimitMs?: number;
  /** False while stores made under a key exist: a key store that holds none gets no new one. */
  mayMakeKey?: boolean;
}

/** The store key from the platform's key store, made and kept there on first use. */
export async function platformMasterKey(options: MasterKeyOptions): Promise<string> {
  const platform = options.platform ?? process.platform;
  const account = keyStoreAccount(options.account ?? MASTER_KEY_ACCOUNT);
  const service = options.service ?? MASTER_KEY_SERVICE;
  switch (platform) {
    case 'linux':
      return linuxKey(
        service,
        account,
        options.mayMakeKey ?? true,
        options.env,
        options.toolLimitMs,
      );
    case 'darwin':
      return macKey(service, account, options.mayMakeKey ?? true);
    case 'win32':
      return windowsKey(options.dataDir, options.mayMakeKey ?? true);
    default:
      throw new MasterKeyPlatformUnsupportedError(platform);
  }
}
