// The add-on host: loads the catalogue and the grants, activates each add-on
// the user enabled and fully granted (its signature and manifest checked
// again just before), binds it to an account, and shows its panels. Any
// change of catalogue, grants, disabled list or accounts restarts what it
// concerns. The settings page drives it through grant, revoke, enable,
// install and uninstall.

import {
  FIRST_PARTY_TRUST,
  verifiedAddonManifest,
  type AddonManifest,
  type SignatureTrust,
} from '@voldrane/contract/addon-manifest';
import { sanitizeEditableHtml } from '../mail/editable-html.ts';
import {
  createAddonApi,
  type ActiveApi,
  type CopilotPort,
  type LocalePort,
  type MailPort,
  type NetFetchPort,
  type ProvisioningSource,
} from './addon-api.ts';
import type { AssistantToolRegistry } from './assistant-tools.ts';
import {
  SYNC_EVERY_MS,
  type AddonSettingsPort,
  type Catalogue,
  type CatalogueEntry,
} from './catalogue.ts';
import { checkDeliveredCode } from './package-check.ts';
import { permissionLabelKey, type PermissionStore } from './permissions.ts';
import { startWorkerAddon, type RunningWorkerAddon, type WorkerLike } from './worker-host.ts';

type Json = Record<string, unknown>;
export type Translate = (key: string, params?: Record<string, string | number>) => string;

/** What a panel shows: the add-on's own content (sanitised) or one of the host's notices. */
export interface PanelView {
  addonId: string;
  addonName: string;
  panelId: string;
  title: string;
  html: string;
  /** The host's notice in place of the content (waiting for permissions, install failed). */
  notice: string | null;
}

type NoticeKind = 'awaitingPermissions' | 'installFailed';

export interface AccountChoice {
  /** The mailbox the page shows. */
  shown: string | null;
  /** Every account of the page, in order. */
  all: readonly string[];
}

export interface AddonHostOptions {
  catalogue: Catalogue;
  permissions: PermissionStore;
  tools: AssistantToolRegistry;
  settings: AddonSettingsPort;
  accounts: () => AccountChoice;
  mailFor: (accountId: string) => MailPort | null;
  netFetchJson: NetFetchPort;
  locale: LocalePort;
  t: Translate;
  startWorker: () => WorkerLike;
  provisioning?: ProvisioningSource | null;
  copilot?: CopilotPort;
  trust?: SignatureTrust;
  log?: (line: string) => void;
  /** Timers of the feed synchronisation (the page's by default). */
  every?: (ms: number, work: () => void) => () => void;
}

export interface AddonHost {
  start(): Promise<void>;
  stop(): void;
  /** Activates what may run and is not running (after any change). */
  refresh(): Promise<void>;
  synchronise(): Promise<void>;
  install(id: string): Promise<void>;
  uninstall(id: string): Promise<void>;
  grant(id: string, permission: string): Promise<void>;
  revoke(id: string, permission: string): Promise<void>;
  revokeAll(id: string): Promise<void>;
  setEnabled(id: string, enabled: boolean): Promise<void>;
  /** Another device changed the grants. */
  grantsChanged(): Promise<void>;
  isActive(id: string): boolean;
  catalogue: Catalogue;
  permissions: PermissionStore;
  panels(): PanelView[];
  subscribe(listener: () => void): () => void;
}

interface Active {
  accountId: string;
  allowed: string;
  api: ActiveApi;
  worker: RunningWorkerAddon | null;
}

const PANEL_DATA = ['data-message-ref', 'data-message-folder'];

/** Panel HTML as it may enter the page: no scripts, handlers, forms, styles or remote loads. */
export const sanitizePanelHtml = (html: string) =>
  sanitizeEditableHtml(html, { dataAttributes: PANEL_DATA, styles: false });

const errorText = (error: unknown) => (error instanceof Error ? error.message : String(error));

export function createAddonHost(options: AddonHostOptions): AddonHost {
  const { catalogue, permissions, tools, t } = options;
  const trust = options.trust ?? FIRST_PARTY_TRUST;
  const log = options.log ?? ((line: string) => console.warn(line));
  const active = new Map<string, Active>();
  const storages = new Map<string, Map<string, unknown>>();
  const contents = new Map<string, Map<string, { title: string; html: string }>>();
  const notices = new Map<string, NoticeKind>();
  const listeners = new Set<() => void>();
  let chain: Promise<unknown> = Promise.resolve();
  let stopTimer: (() => void) | null = null;

  const notify = () => {
    for (const listener of listeners) listener();
  };
  const queued = (work: () => Promise<void>): Promise<void> => {
    const next = chain.then(work, work);
    chain = next.catch(() => undefined);
    return next;
  };
  const manifests = () => catalogue.entries().map((e) => e.manifest);
  const addonSettings = async () => options.settings.read();

  const panelSink = {
    setContent(addonId: string, panelId: string, content: { title: string; html: string }) {
      const panels = contents.get(addonId) ?? new Map();
      panels.set(panelId, { title: content.title, html: sanitizePanelHtml(content.html) });
      contents.set(addonId, panels);
      notices.delete(addonId);
      notify();
    },
    clear(addonId: string, panelId: string) {
      contents.get(addonId)?.delete(panelId);
      notify();
    },
  };

  const setNotice = (manifest: AddonManifest, notice: NoticeKind | null) => {
    contents.delete(manifest.id);
    if (notice) notices.set(manifest.id, notice);
    else notices.delete(manifest.id);
    notify();
  };

  const deactivate = (id: string) => {
    const running = active.get(id);
    if (!running) return;
    active.delete(id);
    running.worker?.stop();
    running.api.deactivate();
    contents.delete(id);
    notify();
  };

  /** The account the add-on works on, and the allowed list it was chosen from. */
  const chooseAccount = (id: string, addons: Json): { accountId: string; allowed: string } => {
    const { shown, all } = options.accounts();
    const setting = (addons.accounts as Json | undefined)?.[id];
    const allowed =
      setting === undefined
        ? [...all]
        : Array.isArray(setting)
          ? setting.map(String)
          : [String(setting)];
    const accountId =
      shown !== null && allowed.includes(shown)
        ? shown
        : (allowed.find((a) => all.includes(a)) ?? '');
    return { accountId, allowed: JSON.stringify(allowed) };
  };

  const activate = async (entry: CatalogueEntry, addons: Json): Promise<void> => {
    const manifest = entry.manifest;
    const granted = permissions.granted(manifest.id);
    const missing = manifest.permissions.filter((p) => !granted.has(p));
    if (missing.length > 0) {
      if (manifest.permissions.length === missing.length) setNotice(manifest, null);
      else setNotice(manifest, 'awaitingPermissions');
      return;
    }
    const { accountId, allowed } = chooseAccount(manifest.id, addons);
    let api: ActiveApi | null = null;
    try {
      // Nothing of an add-on runs before its signature and manifest (and its code) check again.
      if (entry.kind === 'worker') await checkDeliveredCode(entry, trust);
      else await verifiedAddonManifest(manifest, entry.trust ?? trust);
      const storage = storages.get(manifest.id) ?? new Map<string, unknown>();
      storages.set(manifest.id, storage);
      api = createAddonApi({
        manifest,
        granted: () => permissions.granted(manifest.id),
        accountId,
        mail: accountId ? options.mailFor(accountId) : null,
        panels: panelSink,
        storage,
        netFetchJson: options.netFetchJson,
        tools,
        locale: options.locale,
        provisioning: options.provisioning ?? null,
        copilot: options.copilot,
      });
      const record: Active = { accountId, allowed, api, worker: null };
      active.set(manifest.id, record);
      notices.delete(manifest.id);
      if (entry.kind === 'builtin') await entry.activate(api.api);
      else
        record.worker = startWorkerAddon({
          manifest,
          code: entry.code,
          api: api.api,
          tools,
          startWorker: options.startWorker,
          onStatus: (status) => {
            if (status.type !== 'ready')
              log(
                `[voldrane] addon « ${manifest.id} » : ${status.type} ${status.message ?? (status.remaining ?? []).join(', ')}`,
              );
          },
        });
      notify();
    } catch (error) {
      log(`[voldrane] addon « ${manifest.id} » non installé : ${errorText(error)}`);
      deactivate(manifest.id);
      setNotice(manifest, 'installFailed');
    }
  };

  const refresh = () =>
    queued(async () => {
      const addons = await addonSettings();
      const disabled = new Set(Array.isArray(addons.disabled) ? addons.disabled.map(String) : []);
      const known = new Set(manifests().map((m) => m.id));
      for (const id of [...active.keys()]) if (!known.has(id) || disabled.has(id)) deactivate(id);
      for (const entry of catalogue.entries()) {
        const id = entry.manifest.id;
        const running = active.get(id);
        if (running) {
          const granted = permissions.granted(id);
          const choice = chooseAccount(id, addons);
          const stillGranted = entry.manifest.permissions.every((p) => granted.has(p));
          if (
            stillGranted &&
            choice.accountId === running.accountId &&
            choice.allowed === running.allowed
          )
            continue;
          deactivate(id);
        }
        if (disabled.has(id)) continue;
        await activate(entry, addons);
      }
    });

  const afterCatalogueChange = async (changed: readonly string[]) => {
    for (const id of changed) deactivate(id);
    await permissions.hydrate(manifests());
    await refresh();
  };

  const host: AddonHost = {
    catalogue,
    permissions,
    async start() {
      await catalogue.load();
      await permissions.hydrate(manifests());
      await refresh();
      await host.synchronise();
      const every =
        options.every ??
        ((ms, work) => {
          const timer = setInterval(work, ms);
          return () => clearInterval(timer);
        });
      stopTimer = every(SYNC_EVERY_MS, () => void host.synchronise());
    },
    stop() {
      stopTimer?.();
      for (const id of [...active.keys()]) deactivate(id);
    },
    refresh,
    async synchronise() {
      const changed = await catalogue.synchronise();
      await afterCatalogueChange(changed);
      notify();
    },
    async install(id) {
      await catalogue.install(id);
      await afterCatalogueChange([]);
    },
    async uninstall(id) {
      deactivate(id);
      await permissions.revokeAll(id);
      await catalogue.uninstall(id);
      contents.delete(id);
      notices.delete(id);
      await afterCatalogueChange([]);
    },
    async grant(id, permission) {
      const manifest = manifests().find((m) => m.id === id);
      if (!manifest) return;
      await permissions.grant(manifest, permission);
      await refresh();
    },
    async revoke(id, permission) {
      await permissions.revoke(id, permission);
      await refresh();
    },
    async revokeAll(id) {
      await permissions.revokeAll(id);
      await refresh();
    },
    async setEnabled(id, enabled) {
      const addons = await addonSettings();
      const disabled = new Set(Array.isArray(addons.disabled) ? addons.disabled.map(String) : []);
      if (enabled) disabled.delete(id);
      else disabled.add(id);
      await options.settings.write({ ...addons, disabled: [...disabled] });
      await refresh();
    },
    async grantsChanged() {
      await permissions.reapplyRevocations();
      await refresh();
    },
    isActive: (id) => active.has(id),
    panels() {
      const out: PanelView[] = [];
      for (const entry of catalogue.entries()) {
        const manifest = entry.manifest;
        const declared = manifest.panels ?? [];
        const notice = notices.get(manifest.id) ?? null;
        declared.forEach((panel, index) => {
          const content = contents.get(manifest.id)?.get(panel.id);
          const base = {
            addonId: manifest.id,
            addonName: manifest.name,
            panelId: panel.id,
            title: content?.title || panel.title || manifest.name,
          };
          if (index === 0 && notice) {
            const missing = manifest.permissions
              .filter((p) => !permissions.granted(manifest.id).has(p))
              .map((p) => t(permissionLabelKey(p)))
              .join(', ');
            out.push({
              ...base,
              html: '',
              notice: t(`addons.panel.${notice}`, { name: manifest.name, permissions: missing }),
            });
          } else if (content) out.push({ ...base, html: content.html, notice: null });
        });
      }
      return out;
    },
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
  return host;
}
