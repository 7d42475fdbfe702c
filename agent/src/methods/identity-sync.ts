import type { AgentContext, Define } from '../catalogue/context.ts';
import { credentialSyncMethods, type IdentityHold } from './credential-sync.ts';
import { devicePairingMethods } from './device-pairing.ts';
import { alignRules } from '../rules/rule-records.ts';
import { MailRuleStore } from '../rules/rule-store.ts';
import { addonPermissionsAdapter } from '../sync/adapters/addon-permissions-adapter.ts';
import { collectionsAdapter, subscribedCalendars } from '../sync/adapters/collections-adapter.ts';
import { contactsAdapter } from '../sync/adapters/contacts-adapter.ts';
import { feedsAdapter } from '../sync/adapters/feeds-adapter.ts';
import { settingsAdapter } from '../sync/adapters/settings-adapter.ts';
import { templatesAdapter } from '../sync/adapters/templates-adapter.ts';
import { createDomainSync } from '../sync/domain-sync.ts';
import { createInventoryService } from '../sync/inventory-service.ts';
import {
  PORTABLE_STATE_KEY,
  applySecrets,
  collectSecrets,
  loadPortableState,
  staleSecrets,
  type SecretCredential,
} from '../sync/portable-secrets.ts';
import { sharedSections } from '../sync/adapters/settings-adapter.ts';
import { singleFlight } from '../sync/single-flight.ts';
import { mailSessions, settingsHooks, settingsService } from './services.ts';

/**
 * What the later credential synchronisation and device pairing plug in: the
 * credential run of the full synchronisation, and the received-key adoption
 * they call.
 */
export interface SyncHooks {
  credentialSync?: () => Promise<unknown> | unknown;
  adoptInventoryKey?: (key: Buffer) => Promise<unknown>;
  inventoryKey?: () => Buffer | null;
  /** The secrets the synchronised settings name, for the credential synchronisation. */
  portableSecrets?: PortableSecrets;
  /** Hands a received vault key to the live credential synchronisation. */
  adoptVaultKey?: (key: Uint8Array) => Promise<unknown>;
  /** A copy of the live vault key (the caller wipes it), when the live synchronisation is on. */
  vaultKey?: () => Uint8Array | null;
}

export interface PortableSecrets {
  /** "secret:" and portable id → the secret with its binding, for every local reference shared. */
  collect(): Record<string, SecretCredential>;
  /** Takes received secrets (the changed entries named); answers whether the settings changed. */
  apply(
    entries: Record<string, { authKind?: unknown; secret?: unknown }>,
    changed: ReadonlySet<string>,
  ): Promise<boolean>;
  /** The "secret:" ids published once that the settings no longer name. */
  stale(): string[];
}

export function syncHooks(context: AgentContext): SyncHooks {
  return context.hooks as unknown as SyncHooks;
}

/**
 * The mailbox inventory and the synchronised domains, with the full
 * synchronisation (inventory, credentials, domains) and the domain push the
 * catalogue's timers run.
 */
export function identitySyncMethods(context: AgentContext, define: Define, identity: IdentityHold) {
  const { stores } = context;
  const access = async () => (await settingsHooks(context).identityAccess?.()) ?? null;
  const hooks = syncHooks(context);
  const credentialSync = async () => {
    try {
      await hooks.credentialSync?.();
    } catch {
      // the credential run keeps its own status
    }
  };

  const inventory = createInventoryService({
    store: stores.inventory,
    accounts: stores.accounts,
    access,
    configured: identity.configured,
    onChanged: ({ needsCredentials, conflicts }) => {
      context.events.accountsChanged(needsCredentials, conflicts);
      const manager = mailSessions(context);
      for (const session of manager.openSessions()) {
        try {
          alignRules(stores.accounts, new MailRuleStore(session.cache.db), session.accountId);
        } catch (error) {
          context.log(`[regles] alignement impossible : ${(error as Error).name}`);
        }
      }
      void credentialSync();
    },
  });
  hooks.inventoryKey = () => inventory.key();

  const settings = settingsService(context);
  const domains = createDomainSync({
    store: stores.domainSync,
    adapters: {
      settings: settingsAdapter(settings, stores.domainSync),
      contacts: contactsAdapter(stores.contacts),
      calendars: collectionsAdapter({
        listPrefix: 'calendar',
        itemPrefix: 'event',
        store: stores.calendars,
        subscribed: () => subscribedCalendars(settings.get()),
      }),
      tasks: collectionsAdapter({ listPrefix: 'list', itemPrefix: 'task', store: stores.tasks }),
      journals: collectionsAdapter({
        listPrefix: 'jlist',
        itemPrefix: 'journal',
        store: stores.journals,
        notes: true,
      }),
      feeds: feedsAdapter(stores.feeds),
      templates: templatesAdapter(stores.templates),
      'addon-permissions': addonPermissionsAdapter(stores.addonPermissions, stores.domainSync),
    },
    key: () => inventory.key(),
    deviceId: () => inventory.deviceId(),
    access,
    scope: async () => identity.scope(),
    onApplied: (applied) => context.events.syncDomainsChanged(applied),
    log: context.log,
  });
  hooks.portableSecrets = {
    collect: () => {
      const state = loadPortableState(stores.domainSync);
      const out = collectSecrets(sharedSections(settings.get()), state, stores.secrets);
      stores.domainSync.put(PORTABLE_STATE_KEY, state);
      return out;
    },
    apply: async (entries, changed) => {
      let applied = false;
      await settings.update((current) => {
        const state = loadPortableState(stores.domainSync);
        const next = applySecrets(entries, changed, current, state, stores.secrets);
        stores.domainSync.put(PORTABLE_STATE_KEY, state);
        applied = next !== null;
        return next ?? current;
      });
      if (applied) context.events.syncDomainsChanged([{ domain: 'settings', applied: 1 }]);
      return applied;
    },
    stale: () => staleSecrets(sharedSections(settings.get()), loadPortableState(stores.domainSync)),
  };

  const credentials = credentialSyncMethods(context, define, identity, () => hooks.portableSecrets);
  hooks.credentialSync = () => credentials.synchronise();
  hooks.adoptVaultKey = (key) => credentials.adoptKey(key);
  hooks.vaultKey = () => credentials.vaultKey();

  const devicePairing = devicePairingMethods(context, define, {
    configured: identity.configured,
    inventoryKey: () => inventory.key(),
    vaultKey: () => credentials.vaultKey(),
    adoptInventoryKey: (key) => inventory.adoptKey(key),
    adoptVaultKey: (key) => credentials.adoptKey(key),
    domainPass: () => domains.pass(),
  });

  const domainsInBackground = () => void domains.pass().catch(() => undefined);

  const fullSync = singleFlight(async () => {
    await inventory.syncNow();
    await credentialSync();
    await domains.pass();
  });
  context.hooks.fullSync = () => fullSync().then(() => undefined);
  context.hooks.pushDomains = () => domains.pass().then(() => undefined);
  hooks.adoptInventoryKey = async (key) => {
    const status = await inventory.adoptKey(key);
    domainsInBackground();
    return status;
  };

  const thenDomains = async (work: Promise<unknown>) => {
    const status = await work;
    domainsInBackground();
    return status;
  };

  define('inventoryConfigure', async (params) => {
    identity.configure(params.config);
    devicePairing.watchIncoming();
    void settingsHooks(context)
      .refreshOrganizationPolicy?.()
      ?.catch(() => undefined);
    const status = await inventory.syncNow();
    void (async () => {
      await credentialSync();
      await domains.pass();
    })().catch(() => undefined);
    return status;
  });
  define('inventoryStatus', () => inventory.status());
  define('inventoryEnable', () => thenDomains(inventory.enable()));
  define('inventoryPairingCode', () => inventory.pairingCode());
  define('inventoryPair', (params) => thenDomains(inventory.pair(params.code)));
  define('inventoryDisable', () => {
    inventory.disable();
    return null;
  });
  define('inventoryKnownElsewhere', () => inventory.knownElsewhere());
  define('inventorySyncNow', () => thenDomains(inventory.syncNow()));
  define('syncDomainsStatus', () => domains.status());
  define('syncDomainsNow', () => domains.pass());
}
