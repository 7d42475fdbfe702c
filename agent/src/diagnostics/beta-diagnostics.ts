// The diagnostic log sent to the identity service while the user is in the
// beta programme (choosing that channel is the consent), erased when the
// user leaves it. Every outgoing text has its host names and e-mail
// addresses masked; the interface adds its probe lines and batch failures
// to the log through the agent.

import { createHash } from 'node:crypto';
import { readFile } from 'node:fs/promises';
import { hostname } from 'node:os';
import { dirname, join } from 'node:path';
import { identityServiceRequest, InventorySignedOutError } from '../identity/identity-service.ts';
import type { IdentityAccess } from '../settings/policy-refresh.ts';

export const DIAGNOSTIC_PRODUCTS = ['voldrane', 'pravelon', 'bristane'] as const;
export const MASKED_MAX_BYTES = 500_000;
export const LOG_TAIL_BYTES = 524_288;
export const PROBE_TEXT_MAX = 200_000;
export const UPLOAD_EVERY_MS = 15 * 60_000;

export type UploadOutcome = 'sent' | 'failed' | 'not-signed-in';
export type EraseOutcome = 'erased' | 'failed' | 'not-signed-in';

/** "poste-" and 16 hexadecimal characters of the host name and data folder. */
export function diagnosticDeviceId(dataDir: string | null, host = hostname()): string {
  const digest = createHash('sha256')
    .update(`${host}|${dataDir ?? 'memoire'}`, 'utf8')
    .digest('hex');
  return `poste-${digest.slice(0, 16)}`;
}

/** The last `max` bytes of a UTF-8 text, a character broken by the cut dropped. */
function lastBytes(text: string, max: number): string {
  const bytes = Buffer.from(text, 'utf8');
  if (bytes.length <= max) return text;
  let start = bytes.length - max;
  // Continuation bytes of a character whose start was cut away.
  while (start < bytes.length && (bytes[start]! & 0xc0) === 0x80) start++;
  return bytes.subarray(start).toString('utf8');
}

/** An e-mail address, as both masks find it. */
const EMAIL = /[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,}/g;

const LOCAL_HOST = /^(?:localhost|::1|\[::1\])$|^127\./i;

/** Outside hosts and e-mail addresses masked; at most 500,000 bytes, the end kept. */
export function maskOutgoing(text: string): string {
  const urls = text.replace(
    /([a-z][a-z0-9+.-]*):\/\/([^\s/?#<>"'«»(),;]*)([^\s?#<>"'«»()]*)([?#][^\s<>"'«»()]*)?/gi,
    (whole, scheme: string, authority: string, path: string, rest: string | undefined) => {
      const host = authority.replace(/:\d*$/, '');
      if (!authority.includes('@') && (LOCAL_HOST.test(host) || LOCAL_HOST.test(authority)))
        return whole;
      return `${scheme}://[hôte]${path}${rest ? `${rest[0]}[…]` : ''}`;
    },
  );
  const addresses = urls.replace(EMAIL, '[adresse]');
  return lastBytes(addresses, MASKED_MAX_BYTES);
}

async function readOrEmpty(path: string): Promise<string> {
  try {
    return lastBytes(await readFile(path, 'utf8'), LOG_TAIL_BYTES);
  } catch {
    return '';
  }
}

/**
 * The end of the log: the previous file then the current one, at most
 * 524,288 bytes, starting at a whole line when cut.
 */
export async function readLogTail(logFile: string): Promise<string> {
  const joined =
    (await readOrEmpty(join(dirname(logFile), 'agent.1.log'))) + (await readOrEmpty(logFile));
  if (Buffer.byteLength(joined, 'utf8') <= LOG_TAIL_BYTES) return joined;
  const tail = lastBytes(joined, LOG_TAIL_BYTES);
  const newline = tail.indexOf('\n');
  return newline < 0 ? '' : tail.slice(newline + 1);
}

const PROBE_LINE = /^\d{4}-\d{2}-\d{2}T[\d:.]+Z \[interface\] /;

/** The interface's probe lines of `current` not already in `previous` (and, with `since`, not older). */
export function newInterfaceProbeLines(
  previous: string,
  current: string,
  since?: string,
): string[] {
  const kept = current.slice(-PROBE_TEXT_MAX);
  const before = new Set(previous.split('\n'));
  return kept
    .split('\n')
    .filter(
      (line) =>
        line.trim() !== '' &&
        PROBE_LINE.test(line) &&
        !before.has(line) &&
        (since === undefined || line.slice(0, 24) >= since),
    );
}

/** The journal line of a batch action that failed, addresses hidden. */
export function clientFailureLine(total: unknown, reasons: unknown): string {
  const n = typeof total === 'number' && Number.isFinite(total) ? total : 0;
  const list = Array.isArray(reasons)
    ? reasons.slice(0, 5).map((r) => String(r).slice(0, 200).replace(EMAIL, '<adresse>'))
    : [];
  return `[coque] échec d'une action groupée sur ${n} message(s) : ${list.length ? list.join(' | ') : 'sans raison'}`;
}

class DiagnosticsAddressRefusedError extends Error {
  override name = 'DiagnosticsAddressRefusedError';
}

export interface DiagnosticsClient {
  upload(product: string, text: string): Promise<UploadOutcome>;
  erase(): Promise<EraseOutcome>;
}

/** Uploads and erasures at `{issuer}/api/beta-diagnostics` as the signed-in user. */
export function diagnosticsClient(access: IdentityAccess, deviceId: string): DiagnosticsClient {
  const call = async (method: 'PUT' | 'DELETE', body?: unknown) => {
    try {
      const answer = await identityServiceRequest({
        access,
        path: '/api/beta-diagnostics',
        method,
        ...(body !== undefined ? { body } : {}),
        refused: (issuer) => new DiagnosticsAddressRefusedError(issuer),
      });
      return answer.status >= 200 && answer.status < 300 ? 'ok' : 'failed';
    } catch (error) {
      return error instanceof InventorySignedOutError ? 'not-signed-in' : 'failed';
    }
  };
  return {
    async upload(product, text) {
      if (!(DIAGNOSTIC_PRODUCTS as readonly string[]).includes(product) || !text.trim())
        return 'failed';
      const outcome = await call('PUT', { deviceId, product, content: maskOutgoing(text) });
      return outcome === 'ok' ? 'sent' : outcome;
    },
    async erase() {
      const outcome = await call('DELETE');
      return outcome === 'ok' ? 'erased' : outcome;
    },
  };
}

export interface DiagnosticsLoopOptions {
  client: DiagnosticsClient;
  /** The update channel; anything unreadable counts as stable. */
  channel: () => string;
  readLog: () => Promise<string>;
  appVersion: string;
  /** The interface probe text last received. */
  probes: () => string;
  now?: () => number;
}

/** One run a minute: upload in beta at most every 15 minutes, erase once on leaving beta. */
export function createDiagnosticsLoop(options: DiagnosticsLoopOptions) {
  const now = options.now ?? (() => Date.now());
  let lastUpload: number | null = null;
  let previousChannel: string | null = null;
  let outcome: UploadOutcome | null = null;
  let running: Promise<void> | null = null;

  const run = async (): Promise<void> => {
    let channel = 'stable';
    try {
      channel = options.channel() || 'stable';
    } catch {
      channel = 'stable';
    }
    const wasBeta = previousChannel === 'beta';
    previousChannel = channel;
    if (channel !== 'beta') {
      if (wasBeta) {
        lastUpload = null;
        await options.client.erase();
      }
      return;
    }
    if (lastUpload !== null && now() - lastUpload < UPLOAD_EVERY_MS) return;
    let tail = '';
    try {
      tail = await options.readLog();
    } catch {
      tail = '';
    }
    if (!tail.trim()) return;
    const text = `${tail}\n${options.probes()}`.replace(/\n+$/, '');
    lastUpload = now();
    outcome = await options.client.upload(
      'voldrane',
      `${text}\n— envoyé par VOLDRANE ${options.appVersion} —\n`,
    );
    // Signed out: the next minute tries again.
    if (outcome === 'not-signed-in') lastUpload = null;
  };

  return {
    /** One run; a run already going is shared. */
    tick(): Promise<void> {
      running ??= run().finally(() => {
        running = null;
      });
      return running;
    },
    status: (): UploadOutcome | null => outcome,
  };
}
