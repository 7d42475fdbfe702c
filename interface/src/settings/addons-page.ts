// The add-ons section: the installed add-ons with their permissions and the
// accounts each may read, proposals from another device, the catalogue, and
// the built-in validation module. Without the add-on host it says so.

import type { AddonManifest } from '@voldrane/contract/addon-manifest';
import type { AddonHost } from '../addons/addon-host.ts';
import { permissionLabelKey } from '../addons/permissions.ts';
import type { RegistryEntry } from '../accounts/registry.ts';
import { button, esc, fieldset, input, note, select } from './page-markup.ts';
import { isObject } from './record.ts';
import type { Json, PageOps, PageView, SettingsPage } from './settings-page.ts';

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
