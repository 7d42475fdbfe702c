// Secret bytes that never print themselves and can be wiped: every vault key,
// recovery key and stretched key of the vault scheme travels in one.

import { inspect } from 'node:util';

export type VaultErrorCode =
  | 'invalid_parameter'
  | 'unsupported_algorithm'
  | 'malformed_ciphertext'
  | 'decryption_failed'
  | 'secret_destroyed'
  | 'insecure_randomness';

export class VaultError extends Error {
  override name = 'VaultError';
  readonly code: VaultErrorCode;
  constructor(code: VaultErrorCode, message: string) {
    super(message);
    this.code = code;
  }
}

/** Overwrites bytes with zeros; tolerates absent values. */
export function wipe(...values: (Uint8Array | null | undefined)[]): void {
  for (const value of values) value?.fill(0);
}

export class SecretKey {
  readonly label: string;
  #bytes: Uint8Array | null;

  /** Takes the bytes themselves (not a copy): `destroy` wipes them. */
  constructor(bytes: Uint8Array, label: string, length?: number) {
    this.label = label;
    if (!(bytes instanceof Uint8Array) || bytes.length === 0)
      throw new VaultError('invalid_parameter', `secret:${label}: cle vide refusee`);
    if (length !== undefined && bytes.length !== length)
      throw new VaultError(
        'invalid_parameter',
        `secret:${label}: ${length} octets attendus, ${bytes.length} recus`,
      );
    this.#bytes = bytes;
  }

  get destroyed(): boolean {
    return this.#bytes === null;
  }

  get length(): number {
    return this.reveal().length;
  }

  /** The bytes themselves; they are wiped by `destroy`. */
  reveal(): Uint8Array {
    if (!this.#bytes)
      throw new VaultError('secret_destroyed', `secret deja detruit: ${this.label}`);
    return this.#bytes;
  }

  revealCopy(): Uint8Array {
    return Uint8Array.from(this.reveal());
  }

  clone(): SecretKey {
    return new SecretKey(this.revealCopy(), this.label);
  }

  /** Constant-time for equal lengths; false when either side is destroyed. */
  equals(other: SecretKey): boolean {
    if (!this.#bytes || other.destroyed) return false;
    const a = this.#bytes;
    const b = other.reveal();
    let diff = a.length ^ b.length;
    for (let i = 0; i < a.length; i++) diff |= a[i]! ^ (b[i % b.length] ?? 0);
    return diff === 0;
  }

  destroy(): void {
    wipe(this.#bytes);
    this.#bytes = null;
  }

  toString(): string {
    return `SecretKey(${this.label}, ${this.#bytes?.length ?? 0}o, [redacted])`;
  }

  toJSON(): string {
    return '[redacted]';
  }

  [inspect.custom](): string {
    return this.toString();
  }
}
