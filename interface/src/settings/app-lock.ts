// The application lock: a code checked against a PBKDF2 verifier, refused
// entries slowed down, and the failure count kept across restarts.

import { base64ToBytes, bytesToBase64 } from '@voldrane/contract/base64';
import { codePointLength } from './backup.ts';
import { isObject } from './record.ts';

export const LOCK_ITERATIONS = 600_000;
export const LOCK_RETRIES_KEY = 'voldrane.appLock.retries';
const MIN_CODE = 6;

export interface LockVerifier {
  algorithm: 'PBKDF2-SHA-256';
  iterations: number;
  salt: string;
  hash: string;
}

const utf8 = new TextEncoder();

async function derive(code: string, salt: Uint8Array<ArrayBuffer>, iterations: number) {
  const material = await crypto.subtle.importKey(
    'raw',
    utf8.encode(code.normalize('NFC')),
    'PBKDF2',
    false,
    ['deriveBits'],
  );
  return new Uint8Array(
    await crypto.subtle.deriveBits(
      { name: 'PBKDF2', hash: 'SHA-256', salt, iterations },
      material,
      256,
    ),
  );
}

export function lockCodeProblem(
  code: string,
  confirmation: string,
): 'too-short' | 'mismatch' | null {
  if (codePointLength(code) < MIN_CODE) return 'too-short';
  if (code !== confirmation) return 'mismatch';
  return null;
}

export async function createLockVerifier(code: string): Promise<LockVerifier> {
  const salt = crypto.getRandomValues(new Uint8Array(16));
  const hash = await derive(code, salt, LOCK_ITERATIONS);
  return {
    algorithm: 'PBKDF2-SHA-256',
    iterations: LOCK_ITERATIONS,
    salt: bytesToBase64(salt),
    hash: bytesToBase64(hash),
  };
}

/** True only for the right code; a weak or damaged verifier, or any failure, is a wrong code. */
export async function checkLockCode(code: string, verifier: unknown): Promise<boolean> {
  try {
    if (!isObject(verifier)) return false;
    const { algorithm, iterations, salt, hash } = verifier;
    if (algorithm !== 'PBKDF2-SHA-256') return false;
    if (
      typeof iterations !== 'number' ||
      !Number.isInteger(iterations) ||
      iterations < LOCK_ITERATIONS
    )
      return false;
    if (typeof salt !== 'string' || !salt || typeof hash !== 'string' || !hash) return false;
    const expected = base64ToBytes(hash);
    const derived = await derive(code, base64ToBytes(salt), iterations);
    // Every byte is compared: the time taken says nothing of where they differ.
    let difference = expected.length ^ derived.length;
    for (let i = 0; i < derived.length; i++) difference |= derived[i]! ^ (expected[i] ?? 0);
    return difference === 0;
  } catch {
    return false;
  }
}

/** Seconds to wait after this many wrong codes in a row. */
export function lockDelaySeconds(failures: number): number {
  if (!(failures >= 5)) return 0;
  return Math.min(900, 30 * 2 ** (failures - 5));
}

export interface LockRetries {
  failures: number;
  blockedUntil: number;
}

export interface KeyValueStorage {
  getItem(key: string): string | null;
  setItem(key: string, value: string): void;
}

export function loadRetries(storage: KeyValueStorage): LockRetries {
  let value: unknown = null;
  try {
    value = JSON.parse(storage.getItem(LOCK_RETRIES_KEY) ?? 'null');
  } catch {
    value = null;
  }
  const count = (n: unknown) => (typeof n === 'number' && Number.isFinite(n) && n >= 0 ? n : 0);
  return isObject(value)
    ? { failures: Math.floor(count(value.failures)), blockedUntil: count(value.blockedUntil) }
    : { failures: 0, blockedUntil: 0 };
}

export function saveRetries(storage: KeyValueStorage, retries: LockRetries): void {
  try {
    storage.setItem(LOCK_RETRIES_KEY, JSON.stringify(retries));
  } catch {
    // A full or refused storage only loses the count.
  }
}

export type UnlockAnswer =
  | { outcome: 'unlocked' }
  | { outcome: 'wait'; seconds: number }
  | { outcome: 'wrong'; seconds: number };

/**
 * The lock's state without its layer: whether the page is locked and what an
 * entered code does. The layer shows the answers.
 */
export function createLockGate(options: {
  storage: KeyValueStorage;
  verifier: () => unknown;
  now?: () => number;
}) {
  const now = options.now ?? Date.now;
  let retries = loadRetries(options.storage);
  let locked = false;
  let lastActivity = now();
  return {
    isLocked: () => locked,
    lock() {
      if (options.verifier()) locked = true;
    },
    activity() {
      lastActivity = now();
    },
    /** When the page will have been idle for the minutes; null when nothing can lock it. */
    idleAt(idleMinutes: number): number | null {
      return locked || !options.verifier() ? null : lastActivity + idleMinutes * 60_000;
    },
    /** Locks once the page has been idle for the configured minutes. */
    checkIdle(idleMinutes: number) {
      if (!locked && options.verifier() && now() - lastActivity >= idleMinutes * 60_000)
        locked = true;
      return locked;
    },
    retries: () => ({ ...retries }),
    async submit(code: string): Promise<UnlockAnswer> {
      const verifier = options.verifier();
      if (!verifier) {
        locked = false;
        return { outcome: 'unlocked' };
      }
      const before = now();
      if (before < retries.blockedUntil)
        return { outcome: 'wait', seconds: Math.ceil((retries.blockedUntil - before) / 1000) };
      if (await checkLockCode(code, verifier)) {
        retries = { failures: 0, blockedUntil: 0 };
        saveRetries(options.storage, retries);
        locked = false;
        lastActivity = now();
        return { outcome: 'unlocked' };
      }
      const failures = retries.failures + 1;
      const seconds = lockDelaySeconds(failures);
      retries = { failures, blockedUntil: now() + seconds * 1000 };
      saveRetries(options.storage, retries);
      return { outcome: 'wrong', seconds };
    },
  };
}

interface LockSettingsService {
  getSettings(): Promise<Record<string, Record<string, unknown>>>;
  updateSettings(partial: Record<string, unknown>): Promise<unknown>;
  getOrganizationPolicyStatus(): Promise<{ appLockRequired: boolean }>;
}

export type LockChangeProblem =
  'too-short' | 'mismatch' | 'wrong-current' | 'wrong-code' | 'required';

/** Sets a new code; changing one asks for the current code first. */
export async function setLockCode(
  service: LockSettingsService,
  input: { current?: string; code: string; confirmation: string; idleMinutes?: number },
): Promise<LockChangeProblem | null> {
  const problem = lockCodeProblem(input.code, input.confirmation);
  if (problem) return problem;
  const lock = (await service.getSettings()).security?.appLock;
  const existing = isObject(lock) ? lock.verifier : undefined;
  if (existing && !(await checkLockCode(input.current ?? '', existing))) return 'wrong-current';
  const verifier = await createLockVerifier(input.code);
  const idleMinutes = input.idleMinutes ?? (isObject(lock) ? lock.idleMinutes : undefined) ?? 5;
  await service.updateSettings({ security: { appLock: { verifier, idleMinutes } } });
  return null;
}

/** Removes the code: the code itself is asked, and never while the organisation requires a lock. */
export async function removeLockCode(
  service: LockSettingsService,
  code: string,
): Promise<LockChangeProblem | null> {
  if ((await service.getOrganizationPolicyStatus()).appLockRequired) return 'required';
  const lock = (await service.getSettings()).security?.appLock;
  if (!isObject(lock)) return null;
  if (!(await checkLockCode(code, lock.verifier))) return 'wrong-code';
  await service.updateSettings({ security: { appLock: undefined } });
  return null;
}
