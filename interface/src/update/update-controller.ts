// The page's side of updates: the controller the settings drive (check,
// install, pending version), gated by the release feed, and the two notices
// of the mail view (unsupported version, repeated exits without installing).

import type { ReleaseFeed } from '@voldrane/contract/release-feed';
import { checkReleaseFeed, isUnsupported, isVersionAllowed } from './release-feed.ts';
import type { ShellBridge } from '../host/shell-bridge.ts';

export const INTERFACE_VERSION = '0.1.205';

export type UpdateStatus = 'idle' | 'checking' | 'ready' | 'error';

export interface UpdateState {
  status: UpdateStatus;
  version?: string;
}

export interface UpdateSettings {
  channel: 'stable' | 'beta';
  installSeed: string;
}

export interface UpdateControllerOptions {
  bridge: ShellBridge | null;
  /** The agent's releaseFeed answer; a failure reads as no feed. */
  readFeed: () => Promise<unknown>;
  /** The channel and the installation seed (created and saved when first needed). */
  updateSettings: () => Promise<UpdateSettings>;
  currentVersion?: string;
}

/**
 * Why the installation can neither check nor verify updates, as the shell names it: no manifest
 * address, no public key to verify packages with, or a key that does not read.
 */
export type UnconfiguredReason = 'no-address' | 'no-key' | 'bad-key';

const REASONS: readonly string[] = ['no-address', 'no-key', 'bad-key'];

/** The shell's reason, when it gives one of the known kinds. */
function readReason(value: unknown): UnconfiguredReason | null {
  return typeof value === 'string' && REASONS.includes(value)
    ? (value as UnconfiguredReason)
    : null;
}

export interface UpdateController {
  getState(): UpdateState;
  subscribe(listener: (state: UpdateState) => void): () => void;
  readonly currentVersion: string;
  /** False once the shell said updates cannot be checked and verified here. */
  readonly configured: boolean;
  readonly unconfiguredReason: UnconfiguredReason | null;
  readonly managedBy: string | null;
  /** The settings' view of the controller. */
  settingsView(): Record<string, unknown>;
  check(): Promise<void>;
  install(): Promise<void>;
  refreshPending(): Promise<string | null>;
  /** Settles once the system package manager question has been answered. */
  ready: Promise<void>;
}

export async function readFeed(
  readFeedAnswer: () => Promise<unknown>,
): Promise<ReleaseFeed | null> {
  try {
    return checkReleaseFeed(await readFeedAnswer());
  } catch {
    return null;
  }
}

const MANAGERS = ['flatpak', 'apt', 'rpm'];

export function createUpdateController(options: UpdateControllerOptions): UpdateController {
  const currentVersion = options.currentVersion ?? INTERFACE_VERSION;
  const listeners = new Set<(state: UpdateState) => void>();
  let state: UpdateState = { status: 'idle' };
  let managedBy: string | null = null;
  let unconfigured: UnconfiguredReason | null = null;
  const { bridge } = options;

  const setState = (next: UpdateState): void => {
    state = next;
    for (const listener of [...listeners]) listener(state);
  };

  const allowed = async (version: string): Promise<boolean> => {
    try {
      const [feed, settings] = await Promise.all([
        readFeed(options.readFeed),
        options.updateSettings(),
      ]);
      return isVersionAllowed(version, { feed, runningVersion: currentVersion, ...settings });
    } catch {
      return true;
    }
  };

  const pendingVersion = async (): Promise<string | null> => {
    if (!bridge) return null;
    try {
      const answer = await bridge.invoke('pending_update_version');
      return typeof answer === 'string' && answer !== '' ? answer : null;
    } catch {
      return null;
    }
  };

  const ready = (async () => {
    if (!bridge) return;
    try {
      const answer = await bridge.invoke('update_managed_by');
      if (typeof answer === 'string') {
        managedBy = answer;
        setState({ status: 'idle' });
      }
    } catch {
      // No answer: the installation updates itself.
    }
    try {
      const setup = (await bridge.invoke('update_setup')) as { reason?: unknown } | null;
      const reason = readReason(setup?.reason);
      if (reason) {
        unconfigured = reason;
        setState({ status: 'idle' });
      }
    } catch {
      // No answer: the check itself will say.
    }
  })();

  return {
    getState: () => state,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    currentVersion,
    get configured() {
      return unconfigured === null;
    },
    get unconfiguredReason() {
      return unconfigured;
    },
    get managedBy() {
      return managedBy;
    },
    settingsView() {
      return {
        currentVersion,
        status: state.status,
        ...(state.status === 'ready' ? { availableVersion: state.version } : {}),
        configured: unconfigured === null,
        ...(unconfigured ? { unconfiguredReason: unconfigured } : {}),
        ...(managedBy && MANAGERS.includes(managedBy) ? { managedBy } : {}),
      };
    },
    async check() {
      setState({ status: 'checking' });
      if (!bridge) {
        setState({ status: 'idle' });
        return;
      }
      try {
        const answer = (await bridge.invoke('check_update_now')) as {
          status?: unknown;
          version?: unknown;
          reason?: unknown;
        } | null;
        const version = typeof answer?.version === 'string' ? answer.version : null;
        if (answer?.status === 'unconfigured') {
          unconfigured = readReason(answer.reason) ?? 'no-address';
          setState({ status: 'idle' });
        } else if (answer?.status === 'ready' && version && (await allowed(version))) {
          setState({ status: 'ready', version });
        } else {
          setState({ status: 'idle' });
        }
      } catch {
        setState({ status: 'error' });
      }
    },
    async install() {
      const pending = await pendingVersion();
      if (pending && !(await allowed(pending))) {
        setState({ status: 'idle' });
        return;
      }
      if (bridge) await bridge.invoke('restart_now');
    },
    async refreshPending() {
      const pending = await pendingVersion();
      if (!pending || !(await allowed(pending))) return null;
      if (state.status !== 'ready') setState({ status: 'ready', version: pending });
      return pending;
    },
    ready,
  };
}

/** The text of the unsupported-version line, or "" to hide it. */
export async function unsupportedVersionText(
  readFeedAnswer: () => Promise<unknown>,
  t: (key: string) => string,
  runningVersion = INTERFACE_VERSION,
): Promise<string> {
  return isUnsupported(await readFeed(readFeedAnswer), runningVersion)
    ? t('update.unsupported.message')
    : '';
}

export interface ExitRefusals {
  consecutive: number;
  version: string;
  cause: string;
  at: number;
  alert: boolean;
}

function readExitRefusals(value: unknown): ExitRefusals | null {
  const r = value as Partial<ExitRefusals> | null;
  if (!r || typeof r !== 'object') return null;
  if (typeof r.consecutive !== 'number' || typeof r.version !== 'string') return null;
  if (typeof r.cause !== 'string' || typeof r.at !== 'number' || typeof r.alert !== 'boolean')
    return null;
  return r as ExitRefusals;
}

/** The text of the update-exit-refused line, or "" to hide it. */
export function exitRefusedText(
  value: unknown,
  t: (key: string, params?: Record<string, string | number>) => string,
): string {
  const record = readExitRefusals(value);
  if (!record?.alert) return '';
  return t('update.exitRefused.banner', {
    count: record.consecutive,
    version: record.version,
    where: `${t('settings.title')} › ${t('settings.updates.title')}`,
  });
}

/** The settings' sentence about the refused exits. */
export function exitRefusedSettingsText(
  value: unknown,
  t: (key: string, params?: Record<string, string | number>) => string,
  locale: string,
): string {
  const record = readExitRefusals(value);
  if (!record) return '';
  const cause =
    record.cause === 'refused' || record.cause === 'malformed' ? record.cause : 'unreachable';
  const date = new Intl.DateTimeFormat(locale, { dateStyle: 'medium', timeStyle: 'short' }).format(
    new Date(record.at * 1000),
  );
  return t('update.exitRefused.settings', {
    date,
    version: record.version,
    count: record.consecutive,
    cause: t(`update.exitRefused.cause.${cause}`),
  });
}
