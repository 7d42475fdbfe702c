import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { tempDir } from './temp.ts';

export interface MinisignKey {
  publicKeyFile: string;
  secretKeyFile: string;
  /** The public-key file (two lines) in standard base64, as the shell is configured with it. */
  publicKeyBase64: string;
  /** Signs a file with the minisign tool; the signature file's text. */
  sign(file: string, options?: { legacy?: boolean; trustedComment?: string }): string;
  remove(): void;
}

/** A minisign key pair made by the real minisign tool, without a password. */
export function makeMinisignKey(): MinisignKey {
  const folder = tempDir('voldrane-minisign-');
  const publicKeyFile = join(folder.path, 'cle.pub');
  const secretKeyFile = join(folder.path, 'cle.sec');
  execFileSync('minisign', ['-G', '-W', '-p', publicKeyFile, '-s', secretKeyFile], {
    stdio: 'ignore',
  });
  return {
    publicKeyFile,
    secretKeyFile,
    publicKeyBase64: readFileSync(publicKeyFile).toString('base64'),
    sign(file, options = {}) {
      const out = `${file}.${Date.now()}-${Math.random().toString(16).slice(2)}.minisig`;
      const args = ['-S', '-s', secretKeyFile, '-m', file, '-x', out];
      if (options.legacy) args.push('-l');
      if (options.trustedComment) args.push('-t', options.trustedComment);
      execFileSync('minisign', args, { stdio: 'ignore' });
      return readFileSync(out, 'utf8');
    },
    remove: () => folder.remove(),
  };
}

export interface Ed25519Key {
  /** The 32-byte raw public key, base64. */
  publicKey: string;
  /** Signs bytes with `openssl pkeyutl`; the 64-byte signature, base64. */
  sign(data: Buffer | string): string;
  /** The private key as a PKCS#8 PEM file, for a tool that signs with it. */
  privateKeyFile: string;
  remove(): void;
}

/** An Ed25519 key pair held by the openssl tool, independent of Node's crypto. */
export function makeEd25519Key(): Ed25519Key {
  const folder = tempDir('voldrane-ed25519-');
  const keyFile = join(folder.path, 'cle.pem');
  execFileSync('openssl', ['genpkey', '-algorithm', 'ed25519', '-out', keyFile], {
    stdio: 'ignore',
  });
  const der = execFileSync('openssl', ['pkey', '-in', keyFile, '-pubout', '-outform', 'DER']);
  let count = 0;
  return {
    publicKey: der.subarray(der.length - 32).toString('base64'),
    privateKeyFile: keyFile,
    sign(data) {
      const input = join(folder.path, `donnees-${++count}`);
      writeFileSync(input, data);
      return execFileSync('openssl', [
        'pkeyutl',
        '-sign',
        '-rawin',
        '-inkey',
        keyFile,
        '-in',
        input,
      ]).toString('base64');
    },
    remove: () => folder.remove(),
  };
}
