// The maker account section: the signed-in identity, the issuer in use, and
// the mailbox inventory with credential synchronisation, accounts awaiting
// their credentials, and device linking. Parts whose agent side does not
// answer say so instead of showing anything.

import type { RegistryEntry } from '../accounts/registry.ts';
import { isNotOffered } from '../host/agent-caller.ts';
import { awaitingKind, unlockAccount, UNLOCKED, type UnlockPorts } from './awaiting-credentials.ts';
import { button, esc, fieldset, form, input, note } from './page-markup.ts';
import { isObject } from './record.ts';
import {
  textField,
  type Json,
  type PageOps,
  type PageView,
  type SettingsPage,
} from './settings-page.ts';

export interface MakerSession {
  label: string;
  expired: boolean;
}

export interface MakerIssuer {
  /** "aucun": this installation names no identity service at all. */
  source: 'defaut' | 'fichier' | 'refuse' | 'aucun';
  url?: string;
  motif?: string;
}

/** The agent's inventory, credential and pairing methods (Json in, Json out). */
export type InventoryCall = (method: string, params?: Json) => Promise<unknown>;

export interface MakerServices {
  /** The signed-in person; null when signed out. */
  session(): MakerSession | null;
  issuer: MakerIssuer;
  /** The issuer's account page. */
  dashboard: string | null;
  signOut(): Promise<void>;
  reconnect?(): void;
  inventory?: InventoryCall;
  openLink?(url: string): void;
}

/** A dashboard address is used only over https, or plain http on this machine. */
export function usableDashboard(url: string | null | undefined): string | null {
  if (!url) return null;
  try {
    const parsed = new URL(url);
    if (parsed.protocol === 'https:') return parsed.href;
    if (parsed.protocol === 'http:' && ['127.0.0.1', 'localhost'].includes(parsed.hostname))
      return parsed.href;
  } catch {
    // Not an address.
  }
  return null;
}

/** The services the settings screen takes from the boot's maker account. */
export function makerServices(maker: MakerServices): {
  maker: MakerServices;
  makerDashboard: () => string | null;
} {
  return {
    maker,
    makerDashboard: () => (maker.session() ? usableDashboard(maker.dashboard) : null),
  };
}

/** A six-digit pairing code as people read it: "123 456". */
export function pairingCodeText(code: unknown): string {
  const digits = typeof code === 'string' ? code.replace(/\D/g, '') : '';
  return digits.length === 6 ? `${digits.slice(0, 3)} ${digits.slice(3)}` : digits;
}

export const PAIRING_POLL_MS = 2_000;
export const PAIRING_CODE_SHOWN_MS = 120_000;

interface MakerHost {
  maker?: MakerServices;
  accounts?: { listAccounts(): RegistryEntry[]; loadAccounts?(): Promise<unknown> } | null;
  /** Storing, testing and keeping a password typed for an account that awaits it. */
  unlock?: UnlockPorts;
  accountsChanged?(): void;
  now?(): Date;
  setTimer?(run: () => void, ms: number): unknown;
}

type MakerView = PageView<MakerHost>;
type MakerOps = PageOps<MakerHost>;

interface InventoryState {
  /** "unavailable" when the agent does not offer the inventory. */
  availability?: 'unknown' | 'offered' | 'unavailable';
  status?: Json;
  credentials?: Json | null;
  busy?: boolean;
  error?: string | null;
  code?: { code: string; until: number } | null;
  recoveryKey?: string | null;
  pairing?: Json | null;
  pairingOffered?: boolean;
  incoming?: Json[];
  /** Per account awaiting its password: the last result's key, or pending. */
  unlocking?: Record<string, { pending: boolean; key?: string }>;
  /** A pairing poll is already scheduled. */
  pollDue?: boolean;
}

const inv = (v: MakerView): InventoryState => v.state('calwend') as InventoryState;

const timeText = (v: MakerView, value: unknown): string => {
  const at = typeof value === 'string' || typeof value === 'number' ? new Date(value) : null;
  return at && !Number.isNaN(at.getTime())
    ? at.toLocaleTimeString(v.locale, { hour: '2-digit', minute: '2-digit' })
    : '';
};

function issuerLine(v: MakerView, issuer: MakerIssuer): string {
  if (issuer.source === 'refuse')
    return (
      `<p class="settings-note" data-role="issuer-line" data-tone="error">${esc(v.t('settings.calwend.issuer.refused'))} ` +
      `<code>${esc(issuer.motif ?? '')}</code></p>`
    );
  return (
    `<p class="settings-note" data-role="issuer-line"><code>${esc(issuer.url ?? '')}</code> ` +
    `${esc(v.t(issuer.source === 'fichier' ? 'settings.calwend.issuer.installation' : 'settings.calwend.issuer.default'))}</p>`
  );
}

function credentialsBlock(v: MakerView, state: InventoryState): string {
  const credentials = state.credentials;
  if (!credentials) return '';
  if (state.recoveryKey)
    return (
      `<div role="alert" class="settings-notice" data-role="recovery-key">` +
      note(v.t('settings.credentials.recoveryKey')) +
      `<p><code>${esc(state.recoveryKey)}</code></p>` +
      button('settings.credentials.recoveryDone', v.t('settings.credentials.recoveryDone')) +
      `</div>`
    );
  if (credentials.state === 'ready')
    return fieldset(
      v.t('settings.credentials.title'),
      note(
        v.t('settings.credentials.active', { time: timeText(v, credentials.lastSyncAt) }),
        'ok',
      ) +
        (credentials.error ? note(v.t('settings.credentials.syncFailed'), 'error') : '') +
        button('settings.credentials.disable', v.t('settings.credentials.disable')),
    );
  return fieldset(
    v.t('settings.credentials.title'),
    button('settings.credentials.enable', v.t('settings.credentials.enable')) +
      `<details><summary>${esc(v.t('settings.credentials.restore'))}</summary>` +
      form(
        'settings.credentials.restore',
        input(
          'recoveryKey',
          v.t('settings.credentials.recoveryKeyField'),
          '',
          ' type="password" autocomplete="off"',
        ),
        v.t('settings.credentials.restore'),
      ) +
      `</details>`,
  );
}

function pairingBlock(v: MakerView, state: InventoryState): string {
  const pairing = state.pairing;
  const incoming = (state.incoming ?? [])
    .map(
      (r) =>
        `<div class="settings-notice" data-role="incoming" data-id="${esc(r.id)}">` +
        note(v.t('settings.inventory.incomingTitle', { label: String(r.label ?? '') })) +
        (r.claimed
          ? r.code
            ? `<p data-role="incoming-code"><strong>${esc(pairingCodeText(r.code))}</strong></p>` +
              button(
                'settings.inventory.approve',
                v.t('settings.inventory.approve'),
                ` data-id="${esc(r.id)}"`,
              )
            : note(v.t('settings.inventory.incomingWaitCode'))
          : button(
              'settings.inventory.claim',
              v.t('app.devicePairing.itsMe'),
              ` data-id="${esc(r.id)}"`,
            )) +
        button(
          'settings.inventory.refuse',
          v.t('settings.inventory.refuse'),
          ` data-id="${esc(r.id)}"`,
        ) +
        `</div>`,
    )
    .join('');
  if (!state.pairingOffered) return incoming;
  const s = pairing?.state;
  const body =
    s === 'waiting' || s === 'confirm'
      ? (s === 'confirm'
          ? `<p data-role="pairing-code"><strong>${esc(pairingCodeText(pairing!.code))}</strong></p>` +
            note(v.t('settings.inventory.requestConfirm'))
          : note(v.t('settings.inventory.requestWaiting'))) +
        button('settings.inventory.requestCancel', v.t('imap.form.cancel'))
      : (s === 'linked' ? note(v.t('settings.inventory.requestLinked'), 'ok') : '') +
        (s === 'refused' ? note(v.t('settings.inventory.requestRefused'), 'error') : '') +
        (s === 'expired' ? note(v.t('settings.inventory.requestExpired'), 'error') : '') +
        (s === 'linked'
          ? ''
          : button('settings.inventory.request', v.t('settings.inventory.request')));
  return incoming + `<div data-role="pairing-request">${body}</div>`;
}

function codeForm(v: MakerView): string {
  return form(
    'settings.inventory.pair',
    input(
      'code',
      v.t('settings.inventory.codeField'),
      '',
      ' inputmode="numeric" autocomplete="off"',
    ),
    v.t('settings.inventory.pair'),
  );
}

/** The accounts that came without their secret: a password field each, or a sign-in note. */
function awaitingBlock(v: MakerView, state: InventoryState): { html: string; listed: string[] } {
  // An account just unlocked stays listed with its result.
  const entries = (v.services.accounts?.listAccounts() ?? []).filter(
    (e) => awaitingKind(e.account) || state.unlocking?.[e.account.id]?.key === UNLOCKED,
  );
  if (!entries.length) return { html: '', listed: [] };
  const html = entries
    .map(({ account }) => {
      const result = state.unlocking?.[account.id];
      const kind = awaitingKind(account);
      const typed = kind === 'password' && v.services.unlock;
      return (
        `<div class="settings-notice" data-role="awaiting-account" data-account="${esc(account.id)}">` +
        `<p><strong>${esc(account.displayName)}</strong> <small>${esc(account.email)}</small></p>` +
        (typed
          ? form(
              'settings.inventory.unlock',
              `<input type="hidden" name="accountId" value="${esc(account.id)}">` +
                input(
                  'password',
                  v.t('settings.inventory.unlock.password'),
                  '',
                  ' type="password" autocomplete="off"',
                  { disabled: Boolean(result?.pending) },
                ),
              v.t('settings.inventory.unlock'),
            )
          : kind
            ? note(v.t('settings.inventory.awaitingSignIn'))
            : '') +
        (result?.pending ? note(v.t('settings.inventory.unlock.pending')) : '') +
        (result?.key
          ? note(v.t(result.key), result.key === UNLOCKED ? 'ok' : 'error', 'unlock-result')
          : '') +
        `</div>`
      );
    })
    .join('');
  return {
    html: `<div data-role="awaiting-accounts">${html}</div>`,
    listed: entries.filter((e) => awaitingKind(e.account)).map((e) => e.account.id),
  };
}

function inventoryBlock(v: MakerView): string {
  const state = inv(v);
  if (state.availability === 'unavailable')
    return note(v.t('settings.calwend.unavailable'), 'info', 'inventory-unavailable');
  if (state.availability !== 'offered') return '';
  const status = state.status ?? {};
  const error = state.error ? note(v.t(state.error), 'error', 'inventory-error') : '';
  if (status.state !== 'ready')
    return fieldset(
      v.t('settings.inventory.title'),
      button(
        'settings.inventory.enable',
        v.t('settings.inventory.enable'),
        state.busy ? ' disabled' : '',
      ) +
        (state.pairingOffered
          ? pairingBlock(v, state) +
            `<details><summary>${esc(v.t('settings.inventory.otherMethod'))}</summary>${codeForm(v)}</details>`
          : codeForm(v)) +
        error,
    );
  const names = (ids: unknown): string => {
    const list = Array.isArray(ids) ? ids : [];
    const accounts = v.services.accounts?.listAccounts() ?? [];
    return list
      .map((n) => {
        const id = isObject(n) ? String(n.accountId) : String(n);
        return accounts.find((e) => e.account.id === id)?.account.displayName ?? id;
      })
      .join(', ');
  };
  const conflicts = Array.isArray(status.conflicts) ? status.conflicts.filter(isObject) : [];
  const awaiting = awaitingBlock(v, state);
  // Accounts listed for unlocking are not named again in the note.
  const unnamed = (Array.isArray(status.needsCredentials) ? status.needsCredentials : []).filter(
    (n) => !awaiting.listed.includes(isObject(n) ? String(n.accountId) : String(n)),
  );
  const now = (v.services.now?.() ?? new Date()).getTime();
  const code = state.code && state.code.until > now ? state.code.code : null;
  return fieldset(
    v.t('settings.inventory.title'),
    note(v.t('settings.inventory.active', { time: timeText(v, status.lastSyncAt) }), 'ok') +
      pairingBlock(v, { ...state, pairingOffered: false }) +
      (unnamed.length
        ? note(v.t('settings.inventory.needsCredentials', { names: names(unnamed) }))
        : '') +
      awaiting.html +
      conflicts
        .map((c) =>
          note(
            v.t(
              c.reason === 'edit-beats-delete'
                ? 'settings.inventory.conflictKeptAfterDelete'
                : 'settings.inventory.conflictFirstWins',
              { name: names([c.accountId]) },
            ),
          ),
        )
        .join('') +
      (code
        ? `<p data-role="inventory-code"><strong>${esc(pairingCodeText(code))}</strong></p>` +
          note(v.t('settings.inventory.codeHint'))
        : '') +
      `<div class="settings-actions">` +
      button('settings.inventory.code', v.t('settings.inventory.code')) +
      button('settings.inventory.syncNow', v.t('settings.inventory.syncNow')) +
      button('settings.inventory.disable', v.t('settings.inventory.disable')) +
      `</div>` +
      credentialsBlock(v, state) +
      error,
  );
}

/** Reads the inventory, credentials and pairing states; a method the agent lacks marks the part unavailable. */
async function refreshInventory(page: MakerOps): Promise<void> {
  const call = page.services.maker?.inventory;
  if (!call) {
    page.setState('calwend', { availability: 'unavailable' });
    return;
  }
  try {
    const status = (await call('inventoryStatus')) as Json;
    const [credentials, incoming] = await Promise.all([
      call('credentialSyncLiveStatus').catch(() => null) as Promise<Json | null>,
      call('devicePairingIncoming').then(
        (list) => ({ offered: true, list: Array.isArray(list) ? list.filter(isObject) : [] }),
        (error) => ({ offered: !isNotOffered(error), list: [] as Json[] }),
      ),
    ]);
    page.setState('calwend', {
      availability: 'offered',
      status: isObject(status) ? status : {},
      credentials: isObject(credentials) ? credentials : null,
      pairingOffered: incoming.offered,
      incoming: incoming.list,
    });
  } catch (error) {
    page.setState('calwend', {
      availability: isNotOffered(error) ? 'unavailable' : 'offered',
      ...(isNotOffered(error) ? {} : { error: 'settings.inventory.failed' }),
    });
  }
}

/** One inventory operation at a time; each ends by reading the states again. */
async function inventoryStep(
  page: MakerOps,
  method: string,
  params: Json = {},
  failure = 'settings.inventory.failed',
  after?: (answer: unknown) => void,
): Promise<void> {
  const call = page.services.maker?.inventory;
  if (!call || inv(page).busy) return;
  page.setState('calwend', { busy: true, error: null });
  try {
    // Called first: an absent `after` must not skip the call itself.
    const answer = await call(method, params);
    after?.(answer);
  } catch {
    page.setState('calwend', { error: failure });
  }
  page.setState('calwend', { busy: false });
  await refreshInventory(page);
}

async function pollPairing(page: MakerOps): Promise<void> {
  const call = page.services.maker?.inventory;
  if (!call) return;
  const answer = await call('devicePairingPoll').catch(() => null);
  if (isObject(answer)) page.setState('calwend', { pairing: answer });
  const incoming = await call('devicePairingIncoming').catch(() => null);
  if (Array.isArray(incoming)) page.setState('calwend', { incoming: incoming.filter(isObject) });
  const s = isObject(answer) ? answer.state : null;
  if (s === 'linked') await refreshInventory(page);
  // While waiting or confirming, or while a claimed request has no code yet, the
  // page asks again every two seconds (one timer at a time).
  const codeAwaited = (inv(page).incoming ?? []).some((r) => r.claimed && !r.code);
  if ((s === 'waiting' || s === 'confirm' || codeAwaited) && !inv(page).pollDue) {
    page.setState('calwend', { pollDue: true });
    const timer = page.services.setTimer ?? ((run: () => void, ms: number) => setTimeout(run, ms));
    timer(() => {
      page.setState('calwend', { pollDue: false });
      void pollPairing(page);
    }, PAIRING_POLL_MS);
  }
}

/**
 * The account closed for this installation (no identity service, or a refused
 * installation file): what it would give is said to be out of reach, and no
 * sign-in, inventory, credential or pairing control is offered.
 */
function closedAccount(v: MakerView, issuer: MakerIssuer): string {
  return (
    (issuer.source === 'aucun'
      ? note(v.t('settings.calwend.noService'), 'info', 'no-identity-service')
      : issuerLine(v, issuer) +
        note(v.t('settings.calwend.unavailable'), 'info', 'inventory-unavailable')) +
    note(v.t('settings.calwend.hint'))
  );
}

const closed = (issuer: MakerIssuer): boolean =>
  issuer.source === 'aucun' || issuer.source === 'refuse';

export const makerPage: SettingsPage<MakerHost> = {
  id: 'calwend',
  shown: (v) => Boolean(v.services.maker),
  render(v) {
    const maker = v.services.maker!;
    if (closed(maker.issuer)) return closedAccount(v, maker.issuer);
    const session = maker.session();
    const dashboard = usableDashboard(maker.dashboard);
    const dashboardButton = dashboard
      ? button(
          'settings.calwend.dashboard',
          v.t('settings.calwend.dashboard'),
          ` data-url="${esc(dashboard)}"`,
        )
      : '';
    const hints = note(v.t('settings.calwend.hint'));
    if (!session)
      return (
        note(v.t('settings.calwend.signedOut')) +
        (inv(v).pairingOffered
          ? pairingBlock(v, inv(v))
          : note(v.t('settings.calwend.unavailable'))) +
        issuerLine(v, maker.issuer) +
        hints +
        dashboardButton
      );
    const initial = [...session.label.trim()][0]?.toUpperCase() ?? '?';
    return (
      `<div class="settings-identity" data-role="maker-identity"><span class="settings-avatar" aria-hidden="true">${esc(initial)}</span>` +
      `<div><strong>${esc(session.label)}</strong>` +
      (session.expired
        ? note(v.t('settings.calwend.expired'), 'error') +
          (maker.reconnect
            ? button('settings.calwend.reconnect', v.t('settings.calwend.reconnect'))
            : '')
        : `<small>${esc(v.t('settings.calwend.signedInAs'))}</small>`) +
      `</div></div>` +
      dashboardButton +
      inventoryBlock(v) +
      issuerLine(v, maker.issuer) +
      hints +
      `<div class="settings-actions">${button('settings.calwend.signOut', v.t('settings.calwend.signOut'))}</div>` +
      note(v.t('settings.calwend.signOutHint'))
    );
  },
  load: (page) =>
    page.services.maker && !closed(page.services.maker.issuer) ? refreshInventory(page) : undefined,
  forms: {
    'settings.inventory.pair': (fields, page) => {
      const code = textField(fields, 'code').replace(/\D/g, '');
      return inventoryStep(page, 'inventoryPair', { code }, 'settings.inventory.pairInvalid');
    },
    'settings.inventory.unlock': async (fields, page) => {
      const accountId = textField(fields, 'accountId');
      const ports = page.services.unlock;
      const unlocking = (patch: { pending: boolean; key?: string }) =>
        page.setState('calwend', {
          unlocking: { ...inv(page).unlocking, [accountId]: patch },
        });
      if (!ports || !accountId || inv(page).unlocking?.[accountId]?.pending) return;
      unlocking({ pending: true });
      const key = await unlockAccount(accountId, textField(fields, 'password'), ports).catch(
        () => 'settings.inventory.failed',
      );
      unlocking({ pending: false, key });
      if (key !== UNLOCKED) return;
      await page.services.accounts?.loadAccounts?.().catch(() => undefined);
      page.services.accountsChanged?.();
      await refreshInventory(page);
    },
    'settings.credentials.restore': (fields, page) =>
      inventoryStep(
        page,
        'credentialSyncLiveRestore',
        { recoveryKey: textField(fields, 'recoveryKey').trim() },
        'settings.credentials.restoreFailed',
      ),
  },
  actions: {
    'settings.calwend.signOut': (_data, page) => page.services.maker?.signOut(),
    'settings.calwend.reconnect': (_data, page) => page.services.maker?.reconnect?.(),
    'settings.calwend.dashboard': (data, page) => {
      const url = usableDashboard(data('data-url'));
      if (url) page.services.maker?.openLink?.(url);
    },
    'settings.inventory.enable': (_data, page) => inventoryStep(page, 'inventoryEnable'),
    'settings.inventory.disable': (_data, page) => inventoryStep(page, 'inventoryDisable'),
    'settings.inventory.syncNow': (_data, page) => inventoryStep(page, 'inventorySyncNow'),
    'settings.inventory.code': (_data, page) =>
      inventoryStep(page, 'inventoryPairingCode', {}, 'settings.inventory.failed', (answer) => {
        const code = isObject(answer) ? answer.code : answer;
        const now = (page.services.now?.() ?? new Date()).getTime();
        if (typeof code === 'string')
          page.setState('calwend', { code: { code, until: now + PAIRING_CODE_SHOWN_MS } });
        // Hidden again once its time on screen is over.
        const timer =
          page.services.setTimer ?? ((run: () => void, ms: number) => setTimeout(run, ms));
        timer(() => page.setState('calwend', { code: null }), PAIRING_CODE_SHOWN_MS);
      }),
    'settings.credentials.enable': (_data, page) =>
      inventoryStep(
        page,
        'credentialSyncLiveEnable',
        { confirm: true },
        'settings.credentials.failed',
        (answer) => {
          const key = isObject(answer) ? answer.recoveryKey : null;
          if (typeof key === 'string') page.setState('calwend', { recoveryKey: key });
        },
      ),
    'settings.credentials.recoveryDone': (_data, page) =>
      page.setState('calwend', { recoveryKey: null }),
    'settings.credentials.disable': (_data, page) =>
      inventoryStep(page, 'credentialSyncLiveDisable', {}, 'settings.credentials.failed'),
    'settings.inventory.request': async (_data, page) => {
      const call = page.services.maker?.inventory;
      if (!call) return;
      try {
        const answer = await call('devicePairingRequest');
        page.setState('calwend', {
          pairing: isObject(answer) ? answer : { state: 'waiting' },
          error: null,
        });
        await pollPairing(page);
      } catch {
        page.setState('calwend', { error: 'settings.inventory.requestFailed' });
      }
    },
    'settings.inventory.requestCancel': async (_data, page) => {
      await page.services.maker?.inventory?.('devicePairingCancel').catch(() => undefined);
      page.setState('calwend', { pairing: null });
    },
    'settings.inventory.claim': (data, page) =>
      incomingStep(page, 'devicePairingClaim', data('data-id')),
    'settings.inventory.approve': (data, page) =>
      incomingStep(page, 'devicePairingApprove', data('data-id')),
    'settings.inventory.refuse': (data, page) =>
      incomingStep(page, 'devicePairingRefuse', data('data-id')),
  },
};

async function incomingStep(page: MakerOps, method: string, id: string | null): Promise<void> {
  if (!id) return;
  await page.services.maker?.inventory?.(method, { id }).catch(() => undefined);
  await pollPairing(page);
}
