// The maker account section (the signed-in identity, the issuer in use, the
// mailbox inventory with credential synchronisation and device linking), the
// add-ons section (installed add-ons, their permissions and accounts, the
// catalogue, the built-in validation module) and the health producer section.
// Parts whose agent side does not answer say so instead of showing anything.

import type { AddonManifest } from '@voldrane/contract/addon-manifest';
import type { AddonHost } from '../addons/addon-host.ts';
import { permissionLabelKey } from '../addons/permissions.ts';
import type { RegistryEntry } from '../accounts/registry.ts';
import {
  CISIS_FACILITY_TYPES,
  CISIS_PRACTICE_SETTINGS,
  CISIS_SPECIALTIES,
  producerProblems,
  type ProducerIdentity,
} from '@voldrane/xdm';
import {
  addSituation,
  cpsErrorCode,
  producerSituations,
  removeSituation,
  useSituation,
  verificationState,
  type CpsErrorCode,
  type HealthProducerSettings,
} from '../clinical/producer.ts';
import { isNotOffered } from '../host/agent-caller.ts';
import { awaitingKind, unlockAccount, UNLOCKED, type UnlockPorts } from './awaiting-credentials.ts';
import { button, esc, fieldset, form, input, note, select } from './page-markup.ts';
import { isObject } from './record.ts';
import {
  textField,
  type FormFields,
  type Json,
  type PageOps,
  type PageView,
  type SettingsPage,
} from './settings-page.ts';

// ------------------------------------------------------------ maker account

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

// ------------------------------------------------------------ add-ons

export const DEMO_ADDONS = ['voldrane.hello', 'voldrane.hello-livre'];
export const VALIDATION_MODULE = 'module.crValidation';

interface AddonsHost {
  addonHost?(): AddonHost | null;
  accounts?: { listAccounts(): RegistryEntry[] } | null;
  /** The agent's proposals of permissions from another device; null when not offered. */
  addonProposals?(): Promise<{ addonId: string; permission: string }[] | null>;
  declineProposal?(addonId: string, permission: string): Promise<unknown>;
}

type AddonsView = PageView<AddonsHost>;
type AddonsOps = PageOps<AddonsHost>;

const isLoopback = (domain: string): boolean =>
  ['127.0.0.1', 'localhost', '::1', '[::1]'].includes(domain.toLowerCase().replace(/:\d+$/, ''));

/** The warnings of an add-on's permissions: mail leaving for outside domains, and loopback fetches. */
export function addonWarnings(manifest: AddonManifest): {
  mailLeaves: string[];
  loopback: string[];
} {
  const domains = manifest.netFetchDomains ?? [];
  const readsMail = manifest.permissions.includes('mail.read');
  const fetches = manifest.permissions.includes('net.fetch');
  return {
    mailLeaves: readsMail && fetches ? domains.filter((d) => !isLoopback(d)) : [],
    loopback: fetches ? domains.filter(isLoopback) : [],
  };
}

/** The add-ons listed: the demonstration ones only in developer mode. */
export function listedAddons(
  manifests: readonly AddonManifest[],
  developerMode: boolean,
): AddonManifest[] {
  return manifests.filter((m) => developerMode || !DEMO_ADDONS.includes(m.id));
}

function addonDetail(v: AddonsView, host: AddonHost, manifest: AddonManifest): string {
  const addons = v.section('addons');
  const disabled = Array.isArray(addons.disabled) ? addons.disabled.map(String) : [];
  const enabled = !disabled.includes(manifest.id);
  const granted = host.permissions.granted(manifest.id);
  const accounts = v.services.accounts?.listAccounts() ?? [];
  const restriction = isObject(addons.accounts) ? addons.accounts[manifest.id] : undefined;
  const allowed = Array.isArray(restriction) ? restriction.map(String) : [];
  const proposals = (
    (v.state('addons').proposals ?? []) as { addonId: string; permission: string }[]
  ).filter((p) => p.addonId === manifest.id);
  const { mailLeaves, loopback } = addonWarnings(manifest);
  const delivered = host.catalogue
    .entries()
    .some((e) => e.manifest.id === manifest.id && e.kind === 'worker');
  return (
    `<div class="settings-detail" data-role="addon-detail" data-addon-id="${esc(manifest.id)}">` +
    `<h3>${esc(manifest.name)}</h3><p><small>${esc(manifest.publisher)} · ${esc(manifest.version)}</small></p>` +
    `<label class="settings-check"><input type="checkbox" data-action="settings.addon.toggle" data-addon-id="${esc(manifest.id)}"${enabled ? ' checked' : ''}><span>${esc(v.t('addons.settings.enabled'))}</span></label>` +
    (enabled
      ? (manifest.permissions.includes('mail.subscribe') && accounts.length >= 2
          ? fieldset(
              v.t('addons.settings.accounts'),
              accounts
                .map(
                  ({ account }) =>
                    `<label class="settings-check"><input type="checkbox" data-action="settings.addon.account" data-addon-id="${esc(manifest.id)}" data-account-id="${esc(account.id)}"${allowed.includes(account.id) ? ' checked' : ''}><span>${esc(account.displayName)}</span></label>`,
                )
                .join('') + note(v.t('addons.settings.accounts.allHint')),
            )
          : '') +
        fieldset(
          v.t('addons.settings.permissions'),
          manifest.permissions
            .map(
              (permission) =>
                `<label class="settings-check"><input type="checkbox" data-action="settings.addon.permission" data-addon-id="${esc(manifest.id)}" data-permission="${esc(permission)}"${granted.has(permission) ? ' checked' : ''}>` +
                `<span>${esc(v.t(permissionLabelKey(permission)))}</span></label>` +
                (proposals.some((p) => p.permission === permission)
                  ? note(v.t('addons.settings.proposed')) +
                    button(
                      'settings.addon.declineProposal',
                      v.t('addons.settings.decline'),
                      ` data-addon-id="${esc(manifest.id)}" data-permission="${esc(permission)}"`,
                    )
                  : ''),
            )
            .join(''),
        ) +
        (mailLeaves.length
          ? note(
              v.t('addons.settings.mailLeaves', { domains: mailLeaves.join(', ') }),
              'error',
              'mail-leaves',
            )
          : '') +
        (loopback.length
          ? note(
              v.t('addons.settings.loopbackAll', { domains: loopback.join(', ') }),
              'info',
              'loopback-all',
            )
          : '') +
        button(
          'settings.addon.revokeAll',
          v.t('addons.installed.revokeAll'),
          ` data-addon-id="${esc(manifest.id)}"`,
        )
      : '') +
    (delivered
      ? button(
          'settings.addon.uninstallDelivered',
          v.t('addons.settings.uninstall'),
          ` data-addon-id="${esc(manifest.id)}"`,
        )
      : '') +
    `</div>`
  );
}

function catalogueBlock(v: AddonsView, host: AddonHost): string {
  const state = v.state('addons');
  const installed = new Set(host.catalogue.entries().map((e) => e.manifest.id));
  const offers = host.catalogue.offers().filter((o) => !installed.has(o.addonId));
  const refused = host.catalogue.refused();
  const revoked = host.catalogue.revoked();
  return (
    `<div class="settings-dialog" role="dialog" data-role="addon-catalogue">` +
    `<h3>${esc(v.t('addons.settings.catalogue'))}</h3>` +
    (offers.length
      ? `<ul class="settings-list">` +
        offers
          .map(
            (o) =>
              `<li><span>${esc(o.addonId)} <small>${esc(o.version)}</small></span> ` +
              button(
                'settings.addon.installDelivered',
                v.t('addons.settings.install'),
                ` data-addon-id="${esc(o.addonId)}"${state.installing ? ' disabled' : ''}`,
              ) +
              `</li>`,
          )
          .join('') +
        `</ul>`
      : note(v.t('addons.settings.catalogue.empty'))) +
    (typeof state.installFailed === 'string'
      ? note(
          v.t('addons.settings.delivered.failed', { id: state.installFailed }),
          'error',
          'install-failed',
        )
      : '') +
    refused.map((id) => note(v.t('addons.settings.delivered.rejected', { id }), 'error')).join('') +
    revoked
      .map(
        (id) =>
          note(v.t('addons.settings.delivered.revoked', { id }), 'error') +
          button(
            'settings.addon.uninstallDelivered',
            v.t('addons.settings.uninstall'),
            ` data-addon-id="${esc(id)}"`,
          ),
      )
      .join('') +
    `<div class="settings-actions">${button('settings.addons.closeCatalogue', v.t('settings.close'))}</div>` +
    `</div>`
  );
}

export const addonsPage: SettingsPage<AddonsHost> = {
  id: 'addons',
  render(v) {
    const host = v.services.addonHost?.() ?? null;
    const health = v.section('health');
    const addons = v.section('addons');
    const developerMode = addons.developerMode === true;
    const moduleSwitch = fieldset(
      v.t('addons.settings.module'),
      `<label class="settings-check"><input type="checkbox" data-action="settings.module.toggle" data-addon-id="${VALIDATION_MODULE}"${health.crValidation === true ? ' checked' : ''}><span>${esc(v.t('addons.settings.module.crValidation'))}</span></label>`,
    );
    if (!host)
      return note(v.t('addons.settings.unavailable'), 'info', 'addons-unavailable') + moduleSwitch;
    const disabled = Array.isArray(addons.disabled) ? addons.disabled.map(String) : [];
    const manifests = listedAddons(
      host.catalogue.entries().map((e) => e.manifest),
      developerMode,
    );
    const selected = manifests.find((m) => m.id === v.state('addons').selected) ?? null;
    const delivered = new Set(
      host.catalogue
        .entries()
        .filter((e) => e.kind === 'worker')
        .map((e) => e.manifest.id),
    );
    return (
      `<ul class="settings-list" data-role="addon-list">` +
      manifests
        .map(
          (m) =>
            `<li data-addon-id="${esc(m.id)}"><button type="button" data-action="settings.addon.select" data-addon-id="${esc(m.id)}"${m.id === selected?.id ? ' aria-current="true"' : ''}>` +
            `<strong>${esc(m.name)}</strong> <small>${esc(v.t(disabled.includes(m.id) ? 'addons.settings.disabled' : 'addons.settings.enabled'))}</small>` +
            (delivered.has(m.id)
              ? ` <span class="settings-badge">${esc(v.t('addons.settings.delivered'))}</span>`
              : '') +
            `</button></li>`,
        )
        .join('') +
      `</ul>` +
      `<div class="settings-actions">` +
      button('settings.addons.openCatalogue', v.t('addons.settings.add')) +
      `<label class="settings-check"><input type="checkbox" data-action="settings.addons.toggleDeveloperMode"${developerMode ? ' checked' : ''}><span>${esc(v.t('addons.settings.developerMode'))}</span></label>` +
      `</div>` +
      (v.state('addons').catalogue ? catalogueBlock(v, host) : '') +
      (selected ? addonDetail(v, host, selected) : '') +
      moduleSwitch
    );
  },
  load: async (page) => {
    const proposals = await page.services.addonProposals?.().catch(() => null);
    if (Array.isArray(proposals)) page.setState('addons', { proposals });
  },
  escape(page) {
    const state = page.state('addons');
    if (state.catalogue) page.setState('addons', { catalogue: false });
    else if (state.selected) page.setState('addons', { selected: null });
    else return false;
    return true;
  },
  actions: {
    'settings.addon.select': (data, page) =>
      page.setState('addons', { selected: data('data-addon-id') }),
    'settings.addons.openCatalogue': (_data, page) => page.setState('addons', { catalogue: true }),
    'settings.addons.closeCatalogue': (_data, page) =>
      page.setState('addons', { catalogue: false }),
    'settings.addons.toggleDeveloperMode': (_data, page) =>
      page.save('addons', {
        addons: { developerMode: page.section('addons').developerMode !== true },
      }),
    'settings.addon.toggle': (data, page) =>
      addonChange(page, (host) => {
        const id = data('data-addon-id') ?? '';
        const disabled = Array.isArray(page.section('addons').disabled)
          ? (page.section('addons').disabled as unknown[]).map(String)
          : [];
        return host.setEnabled(id, disabled.includes(id));
      }),
    'settings.addon.account': (data, page) => {
      const id = data('data-addon-id') ?? '';
      const accountId = data('data-account-id') ?? '';
      return page.saveFromFresh('addons', (fresh) => {
        const addons = isObject(fresh.addons) ? fresh.addons : {};
        const accounts = isObject(addons.accounts) ? { ...addons.accounts } : {};
        const current = Array.isArray(accounts[id]) ? (accounts[id] as unknown[]).map(String) : [];
        const next = current.includes(accountId)
          ? current.filter((a) => a !== accountId)
          : [...current, accountId];
        // No account ticked means every account.
        if (next.length) accounts[id] = next;
        else delete accounts[id];
        return { addons: { accounts } };
      });
    },
    'settings.addon.permission': (data, page) =>
      addonChange(page, (host) => {
        const id = data('data-addon-id') ?? '';
        const permission = data('data-permission') ?? '';
        const manifest = host.catalogue.entries().find((e) => e.manifest.id === id)?.manifest;
        if (!manifest) return Promise.resolve();
        return host.permissions.granted(id).has(permission)
          ? host.revoke(id, permission)
          : host.grant(id, permission);
      }),
    'settings.addon.revokeAll': (data, page) =>
      addonChange(page, (host) => host.revokeAll(data('data-addon-id') ?? '')),
    'settings.addon.uninstallDelivered': (data, page) =>
      addonChange(page, (host) => host.uninstall(data('data-addon-id') ?? '')),
    'settings.addon.installDelivered': async (data, page) => {
      const host = page.services.addonHost?.();
      const id = data('data-addon-id') ?? '';
      if (!host || page.state('addons').installing) return;
      page.setState('addons', { installing: true, installFailed: null });
      try {
        await host.install(id);
        page.setState('addons', { installing: false });
      } catch {
        page.setState('addons', { installing: false, installFailed: id });
      }
    },
    'settings.addon.declineProposal': async (data, page) => {
      await page.services
        .declineProposal?.(data('data-addon-id') ?? '', data('data-permission') ?? '')
        .catch(() => undefined);
      const proposals = await page.services.addonProposals?.().catch(() => null);
      page.setState('addons', { proposals: Array.isArray(proposals) ? proposals : [] });
    },
    'settings.module.toggle': (_data, page) =>
      page.save('addons', {
        health: { crValidation: page.section('health').crValidation !== true },
      }),
  },
};

async function addonChange(
  page: AddonsOps,
  work: (host: AddonHost) => Promise<void>,
): Promise<void> {
  const host = page.services.addonHost?.();
  if (!host) return;
  try {
    await work(host);
    page.markSaved('addons');
  } catch {
    page.markFailed('addons');
  }
  // The host wrote the settings: the page shows them.
  try {
    page.adopt(
      (await (
        page.services as { settings?: { getSettings(): Promise<unknown> } }
      ).settings!.getSettings()) as Json,
    );
  } catch {
    // The next read shows it.
  }
}

// ------------------------------------------------------------ producer

/** A card reader's refusal, as the shell's text or an error carrying it, as one of the known codes. */
export function cardErrorCode(error: unknown): CpsErrorCode {
  const text = error instanceof Error ? error.message : error;
  return cpsErrorCode(typeof text === 'string' ? text.trim() : text);
}

interface ProducerHost {
  /** The shell's card reader; absent without the shell. */
  readCard?(pin: string | null): Promise<unknown>;
  accounts?: { listAccounts(): RegistryEntry[] } | null;
}

type Organization = ProducerIdentity['organization'];
const PROFESSIONAL_FIELDS = ['idNatPs', 'family', 'given', 'specialtyCode', 'telecom'] as const;
const ORGANIZATION_FIELDS = [
  'idNatSt',
  'name',
  'practiceSettingCode',
  'healthcareFacilityTypeCode',
] as const;
/** Which field each identity problem marks. */
const PROBLEM_FIELDS: Record<string, string> = {
  'idNatPs-invalide': 'idNatPs',
  'specialite-inconnue': 'specialtyCode',
  'nom-absent': 'family',
  'telecom-invalide': 'telecom',
  'idNatSt-invalide': 'idNatSt',
  'structure-sans-nom': 'name',
  'cadre-inconnu': 'practiceSettingCode',
  'secteur-inconnu': 'healthcareFacilityTypeCode',
};

/** A code list as choices sorted by label (a code without label shows as itself). */
export function codeChoices(table: ReadonlyMap<string, { label: string }>): [string, string][] {
  return [...table.entries()]
    .map(([code, value]) => [code, value.label || code] as [string, string])
    .sort((a, b) => a[1].localeCompare(b[1], 'fr'));
}

/** The identity typed in the producer form. */
export function producerFromForm(fields: FormFields): ProducerIdentity {
  const text = (name: string) => textField(fields, name).trim();
  const given = text('given');
  const telecom = text('telecom');
  return {
    professional: {
      idNatPs: text('idNatPs'),
      family: text('family'),
      specialtyCode: text('specialtyCode'),
      ...(given ? { given } : {}),
      ...(telecom ? { telecom } : {}),
    },
    organization: {
      idNatSt: text('idNatSt'),
      name: text('name'),
      practiceSettingCode: text('practiceSettingCode'),
      healthcareFacilityTypeCode: text('healthcareFacilityTypeCode'),
    },
  };
}

const healthOf = (v: PageView<ProducerHost>): HealthProducerSettings =>
  v.section('health') as HealthProducerSettings;

function producerBanner(v: PageView<ProducerHost>, health: HealthProducerSettings): string {
  const identity = health.producer;
  if (!identity) return '';
  const outcome = verificationState(identity, health.producerVerification);
  if (outcome === 'non-verifiee')
    return note(v.t('settings.producer.unverified'), 'info', 'producer-verification');
  const result = health.producerVerification!.result!;
  const checked = new Date(result.checkedAt);
  return (
    note(
      v.t(`settings.producer.check.${outcome}`),
      outcome === 'verifiee' ? 'ok' : 'error',
      'producer-verification',
    ) +
    result.check.divergences
      .map((d) => note(v.t(`settings.producer.divergence.${d}`), 'error'))
      .join('') +
    (Number.isNaN(checked.getTime())
      ? ''
      : note(
          v.t('settings.producer.check.checkedOn', { date: checked.toLocaleDateString(v.locale) }),
        ))
  );
}

function producerForm(v: PageView<ProducerHost>, health: HealthProducerSettings): string {
  const state = v.state('producer');
  const typed = (state.typed as ProducerIdentity | undefined) ?? health.producer;
  const problems = (state.problems as string[] | undefined) ?? [];
  const marked = new Set(problems.map((p) => PROBLEM_FIELDS[p]));
  const value = (group: 'professional' | 'organization', name: string) =>
    String((typed?.[group] as Record<string, unknown> | undefined)?.[name] ?? '');
  const field = (group: 'professional' | 'organization', name: string) =>
    input(
      name,
      v.t(`settings.producer.field.${name}`),
      value(group, name),
      marked.has(name) ? ' aria-invalid="true"' : '',
    );
  const list = (
    group: 'professional' | 'organization',
    name: string,
    table: ReadonlyMap<string, { label: string }>,
  ) =>
    `<label class="settings-field"><span>${esc(v.t(`settings.producer.field.${name}`))}</span><select name="${name}"${marked.has(name) ? ' aria-invalid="true"' : ''}>` +
    `<option value="">—</option>` +
    codeChoices(table)
      .map(
        ([code, label]) =>
          `<option value="${esc(code)}"${value(group, name) === code ? ' selected' : ''}>${esc(label)}</option>`,
      )
      .join('') +
    `</select></label>`;
  return (
    `<form data-form="settings.producer" class="settings-form" novalidate>` +
    fieldset(
      v.t('settings.producer.professional'),
      field('professional', 'idNatPs') +
        field('professional', 'family') +
        field('professional', 'given') +
        list('professional', 'specialtyCode', CISIS_SPECIALTIES) +
        field('professional', 'telecom'),
    ) +
    fieldset(
      v.t('settings.producer.organization'),
      field('organization', 'idNatSt') +
        field('organization', 'name') +
        list('organization', 'practiceSettingCode', CISIS_PRACTICE_SETTINGS) +
        list('organization', 'healthcareFacilityTypeCode', CISIS_FACILITY_TYPES),
    ) +
    (problems.length
      ? `<ul class="settings-list" role="alert" data-role="producer-problems">` +
        problems.map((p) => `<li>${esc(v.t(`settings.producer.problem.${p}`))}</li>`).join('') +
        `</ul>`
      : '') +
    `<div class="settings-actions">` +
    (health.producer
      ? `<button type="submit" name="intent" value="addSituation">${esc(v.t('settings.producer.addSituation'))}</button>` +
        button('settings.producer.clear', v.t('settings.producer.clear'), ' class="vd-danger"')
      : '') +
    `<button type="submit" name="intent" value="save" class="vd-primary">${esc(v.t('settings.save'))}</button>` +
    `</div></form>`
  );
}

function situationsBlock(v: PageView<ProducerHost>, health: HealthProducerSettings): string {
  if (!health.producer) return '';
  const situations = producerSituations(health);
  const current = health.producer.organization.idNatSt;
  const mailboxes = (v.services.accounts?.listAccounts() ?? []).filter(
    (e) => e.account.type === 'mssante',
  );
  const byAccount = health.producerSituationByAccount ?? {};
  return fieldset(
    v.t('settings.producer.situations'),
    `<ul class="settings-list" data-role="producer-situations">` +
      situations
        .map(
          (o: Organization) =>
            `<li><span>${esc(o.name)} <small>${esc(o.idNatSt)}</small></span>` +
            (o.idNatSt === current
              ? ` <span class="settings-badge">${esc(v.t('settings.producer.defaultBadge'))}</span>`
              : button(
                  'settings.producer.defaultSituation',
                  v.t('settings.producer.makeDefault'),
                  ` data-id="${esc(o.idNatSt)}"`,
                ) +
                button(
                  'settings.producer.removeSituation',
                  v.t('settings.remove'),
                  ` data-id="${esc(o.idNatSt)}"`,
                )) +
            `</li>`,
        )
        .join('') +
      `</ul>` +
      (situations.length > 1 && mailboxes.length
        ? `<form data-form="settings.producer.accountSituation" class="settings-form">` +
          mailboxes
            .map(({ account }) =>
              select(
                `account.${account.id}`,
                account.displayName,
                byAccount[account.id] ?? '',
                [['', v.t('settings.producer.defaultChoice')] as [string, string]].concat(
                  situations.map((o) => [o.idNatSt, o.name] as [string, string]),
                ),
              ),
            )
            .join('') +
          `<div class="settings-actions"><button type="submit">${esc(v.t('settings.save'))}</button></div></form>`
        : ''),
  );
}

export const producerPage: SettingsPage<ProducerHost> = {
  id: 'producer',
  // The health professional stays one whatever the interface's language.
  shown: () => true,
  render(v) {
    const state = v.state('producer');
    const health = healthOf(v);
    return (
      producerBanner(v, health) +
      (v.services.readCard
        ? fieldset(
            v.t('settings.producer.cps.title'),
            button(
              'settings.producer.readCps',
              v.t('settings.producer.cps.read'),
              state.reading ? ' disabled' : '',
            ) +
              `<details><summary>${esc(v.t('settings.producer.cps.withPin'))}</summary>` +
              form(
                'settings.producer.readCpsWithPin',
                input(
                  'pin',
                  v.t('settings.producer.cps.pin'),
                  '',
                  ' type="password" inputmode="numeric" maxlength="8" autocomplete="off"',
                ) + note(v.t('settings.producer.cps.pin.warning')),
                v.t('settings.producer.cps.read'),
              ) +
              `</details>` +
              (typeof state.cardError === 'string'
                ? note(v.t(`settings.producer.cps.error.${state.cardError}`), 'error', 'card-error')
                : '') +
              (state.cardRead ? note(v.t('settings.producer.cps.done'), 'ok', 'card-read') : ''),
          )
        : '') +
      producerForm(v, health) +
      situationsBlock(v, health)
    );
  },
  forms: {
    'settings.producer': async (fields, page) => {
      const identity = producerFromForm(fields);
      const problems = producerProblems(identity);
      if (problems.length) {
        page.setState('producer', { typed: identity, problems });
        return;
      }
      if (textField(fields, 'intent') === 'addSituation') {
        const outcome = addSituation(healthOf(page), identity.organization);
        if ('problems' in outcome) {
          page.setState('producer', { typed: identity, problems: outcome.problems });
          return;
        }
        page.setState('producer', { typed: undefined, problems: [] });
        return page.save('producer', { health: outcome.patch as Json });
      }
      page.setState('producer', { typed: undefined, problems: [] });
      return page.save('producer', { health: { producer: identity } });
    },
    'settings.producer.readCpsWithPin': (fields, page) => {
      const pin = textField(fields, 'pin');
      if (!/^\d{1,8}$/.test(pin)) {
        page.setState('producer', { cardError: 'code-faux', cardRead: false });
        return;
      }
      return readCard(page, pin);
    },
    'settings.producer.accountSituation': (fields, page) => {
      const byAccount: Record<string, string> = {};
      for (const { account } of page.services.accounts?.listAccounts() ?? []) {
        const chosen = textField(fields, `account.${account.id}`);
        if (chosen) byAccount[account.id] = chosen;
      }
      return page.save('producer', { health: { producerSituationByAccount: byAccount } });
    },
  },
  actions: {
    'settings.producer.readCps': (_data, page) => readCard(page, null),
    'settings.producer.defaultSituation': (data, page) =>
      page.saveFromFresh('producer', (fresh) => {
        const patch = useSituation(
          (fresh.health ?? {}) as HealthProducerSettings,
          data('data-id') ?? '',
        );
        return Object.keys(patch).length ? { health: patch as Json } : null;
      }),
    'settings.producer.removeSituation': (data, page) =>
      page.saveFromFresh('producer', (fresh) => {
        const patch = removeSituation(
          (fresh.health ?? {}) as HealthProducerSettings,
          data('data-id') ?? '',
        );
        return Object.keys(patch).length ? { health: patch as Json } : null;
      }),
    // Removes the identity and its verification; situations go with it.
    'settings.producer.clear': (_data, page) =>
      page.save('producer', {
        health: {
          producer: undefined,
          producerVerification: undefined,
          producerSituations: undefined,
          producerSituationByAccount: undefined,
        },
      }),
  },
};

async function readCard(page: PageOps<ProducerHost>, pin: string | null): Promise<void> {
  if (!page.services.readCard || page.state('producer').reading) return;
  page.setState('producer', { reading: true, cardError: null, cardRead: false });
  try {
    await page.services.readCard(pin);
    page.setState('producer', { reading: false, cardRead: true });
  } catch (error) {
    // The PIN never travels further than the reader: only the code is kept.
    page.setState('producer', { reading: false, cardError: cardErrorCode(error) });
  }
}
