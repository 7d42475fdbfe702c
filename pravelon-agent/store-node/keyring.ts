/**
 * Where the store's key lives: the system's credential store of each
 * platform. A key is 32 random bytes written as 64 lower-case hex characters.
 * A provider failure is raised as it is, never turned into a plaintext store.
 */

import { spawn } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

export interface SecretProvider {
  readonly name: string;
  getOrCreateKey(scope: string): Promise<string>;
}

export class SecretProviderError extends Error {
  readonly provider: string;
  constructor(provider: string, reason: string) {
    super(`Trousseau « ${provider} » indisponible : ${reason}`);
    this.name = 'SecretProviderError';
    this.provider = provider;
  }
}

export interface CommandResult {
  readonly stdout: string;
  /** -1 when the process gave none. */
  readonly code: number;
  readonly stderr: string;
  /** The program is not on this machine: nothing ran. */
  readonly missing?: boolean;
}

export type CommandRunner = (
  command: string,
  args: readonly string[],
  input?: string,
) => Promise<CommandResult>;

/** Runs a system command with piped standard streams; never throws. */
export function systemRunner(env?: NodeJS.ProcessEnv): CommandRunner {
  return (command, args, input) =>
    new Promise((resolve) => {
      let stdout = '';
      let stderr = '';
      let child;
      try {
        child = spawn(command, [...args], {
          stdio: ['pipe', 'pipe', 'pipe'],
          env: env ?? process.env,
        });
      } catch (error) {
        resolve({ stdout: '', code: -1, stderr: String((error as Error).message) });
        return;
      }
      child.stdout.setEncoding('utf8').on('data', (d: string) => (stdout += d));
      child.stderr.setEncoding('utf8').on('data', (d: string) => (stderr += d));
      child.on('error', (error) =>
        resolve({
          stdout,
          code: -1,
          stderr: stderr || error.message,
          ...((error as NodeJS.ErrnoException).code === 'ENOENT' ? { missing: true } : {}),
        }),
      );
      child.on('close', (code) => resolve({ stdout, code: code ?? -1, stderr }));
      child.stdin.on('error', () => {});
      child.stdin.end(input ?? '');
    });
}

export function newKey(): string {
  return randomBytes(32).toString('hex');
}

const SERVICE = 'pravelon';

export interface ProviderOptions {
  readonly run?: CommandRunner;
}

export function linuxSecretServiceProvider(options: ProviderOptions = {}): SecretProvider {
  const name = 'secret-service';
  const run = options.run ?? systemRunner();
  return {
    name,
    async getOrCreateKey(scope) {
      const found = await run('secret-tool', ['lookup', 'service', SERVICE, 'scope', scope]);
      if (found.missing)
        throw new SecretProviderError(
          name,
          '« secret-tool » introuvable — installer libsecret-tools',
        );
      const existing = found.stdout.trim();
      if (found.code === 0 && existing !== '') return existing;
      if (found.code !== 0 && found.stderr.trim() !== '') {
        throw new SecretProviderError(
          name,
          `« secret-tool lookup » en échec (code ${found.code}) : ${found.stderr.trim()} — clé existante non écrasée`,
        );
      }
      const key = newKey();
      const stored = await run(
        'secret-tool',
        ['store', `--label=PRAVELON (${scope})`, 'service', SERVICE, 'scope', scope],
        key,
      );
      if (stored.code !== 0) {
        // A tool that ran and failed is the keyring refusing (locked, or its
        // password prompt dismissed), which no installation mends.
        throw new SecretProviderError(
          name,
          stored.missing
            ? '« secret-tool » introuvable — installer libsecret-tools'
            : `le trousseau n'a pas gardé la clé (code ${stored.code}) : déverrouillez-le ou acceptez sa demande, puis relancez`,
        );
      }
      return key;
    },
  };
}

export function macosKeychainSecretProvider(options: ProviderOptions = {}): SecretProvider {
  const name = 'macos-keychain';
  const run = options.run ?? systemRunner();
  return {
    name,
    async getOrCreateKey(scope) {
      const lookup = () =>
        run('security', ['find-generic-password', '-a', scope, '-s', SERVICE, '-w']);
      const found = await lookup();
      if (found.code === 0 && found.stdout.trim() !== '') return found.stdout.trim();
      // Only 44 (item not found) proves absence.
      if (found.code !== 0 && found.code !== 44) {
        throw new SecretProviderError(
          name,
          `échec de lecture (code ${found.code}) — clé existante non écrasée`,
        );
      }
      const key = newKey();
      const added = await run('security', [
        'add-generic-password',
        '-a',
        scope,
        '-s',
        SERVICE,
        '-w',
        key,
      ]);
      if (added.code === 0) return key;
      const again = await lookup();
      if (again.code === 0 && again.stdout.trim() !== '') return again.stdout.trim();
      const forced = await run('security', [
        'add-generic-password',
        '-U',
        '-a',
        scope,
        '-s',
        SERVICE,
        '-w',
        key,
      ]);
      if (forced.code !== 0) {
        throw new SecretProviderError(name, `impossible d'écrire l'entrée (code ${forced.code})`);
      }
      return key;
    },
  };
}

const UNSEAL_SCRIPT =
  "Add-Type -AssemblyName System.Security; $b=[Convert]::FromBase64String([Console]::In.ReadToEnd().Trim()); [Console]::Out.Write([Convert]::ToBase64String([Security.Cryptography.ProtectedData]::Unprotect($b,$null,'CurrentUser')))";
const SEAL_SCRIPT =
  "Add-Type -AssemblyName System.Security; $b=[Convert]::FromBase64String([Console]::In.ReadToEnd().Trim()); [Console]::Out.Write([Convert]::ToBase64String([Security.Cryptography.ProtectedData]::Protect($b,$null,'CurrentUser')))";

export interface DpapiOptions extends ProviderOptions {
  readonly dir: string;
}

export function windowsDpapiSecretProvider(options: DpapiOptions): SecretProvider {
  const name = 'dpapi';
  const run = options.run ?? systemRunner();
  const powershell = (script: string, input: string) =>
    run('powershell.exe', ['-NoProfile', '-NonInteractive', '-Command', script], input);
  const readBlob = (file: string) => {
    try {
      return readFileSync(file, 'utf8');
    } catch (error) {
      if ((error as NodeJS.ErrnoException).code === 'ENOENT') return '';
      throw error;
    }
  };
  const unseal = async (blob: string) => {
    const result = await powershell(UNSEAL_SCRIPT, blob.trim());
    if (result.code !== 0) {
      throw new SecretProviderError(
        name,
        `échec du descellement (code ${result.code}) — trousseau d'un autre compte ?`,
      );
    }
    return Buffer.from(result.stdout.trim(), 'base64').toString('hex');
  };
  return {
    name,
    async getOrCreateKey(scope) {
      const file = join(options.dir, `${scope}.dpapi`);
      const blob = readBlob(file);
      if (blob.trim() !== '') return unseal(blob);
      const key = newKey();
      // Windows PowerShell 5.1 has no hexadecimal conversion: pipe base64.
      const sealed = await powershell(SEAL_SCRIPT, Buffer.from(key, 'hex').toString('base64'));
      if (sealed.code !== 0) {
        throw new SecretProviderError(name, `échec du scellement (code ${sealed.code})`);
      }
      mkdirSync(options.dir, { recursive: true });
      try {
        writeFileSync(file, sealed.stdout.trim(), { flag: 'wx' });
        return key;
      } catch (error) {
        if ((error as NodeJS.ErrnoException).code !== 'EEXIST') throw error;
      }
      // Another process created it meanwhile: its key may already encrypt the file.
      const theirs = readBlob(file);
      if (theirs.trim() !== '') return unseal(theirs);
      writeFileSync(file, sealed.stdout.trim());
      return key;
    },
  };
}

/** Development and integration use only: the key dies with the process. */
export function memorySecretProvider(): SecretProvider {
  const keys = new Map<string, string>();
  return {
    name: 'memoire',
    async getOrCreateKey(scope) {
      let key = keys.get(scope);
      if (!key) {
        key = newKey();
        keys.set(scope, key);
      }
      return key;
    },
  };
}

export function defaultSecretProvider(
  platform: NodeJS.Platform = process.platform,
  dpapiDir?: string,
  run?: CommandRunner,
): SecretProvider | undefined {
  const options = run ? { run } : {};
  if (platform === 'win32') {
    if (!dpapiDir)
      throw new Error('defaultSecretProvider(win32) exige un dossier pour les blobs DPAPI');
    return windowsDpapiSecretProvider({ dir: dpapiDir, ...options });
  }
  if (platform === 'darwin') return macosKeychainSecretProvider(options);
  if (platform === 'linux') return linuxSecretServiceProvider(options);
  return undefined;
}
