import type { MethodModule } from '../catalogue/context.ts';
import { FIRST_PARTY_TRUST, type SignatureTrust } from '@voldrane/contract/addon-manifest';
import { onDemandServers, IDLE_STOP_MS } from '../addons/loopback-servers.ts';
import { MCP_PORT, startMcpServer } from '../addons/mcp-server.ts';
import { createNetRelay, type ResolveHost } from '../addons/net-relay.ts';
import { checkExternalLink, systemBrowserOpener } from '../oauth/external-link.ts';
import type { AddonGrants } from '../stores/settings.ts';
import { declineProposal, pendingProposals } from '../sync/adapters/addon-permissions-adapter.ts';
import { requireObject } from './params.ts';

export interface AddonsMethodsConfig {
  /** The local MCP server's port (7847). */
  mcpPort?: number;
  /** The publisher keys trusted (the first-party key) and the withdrawn ids. */
  trust?: SignatureTrust;
  resolveHost?: ResolveHost;
  /** false lets a declared Internet host resolve to loopback (tests only). */
  publicAddressesOnly?: boolean;
  idleStopMs?: number;
  /** Told the port and bearer token of each start of the MCP server (tests). */
  onMcpStart?: (started: { port: number; token: string }) => void;
}

function checkGrants(value: unknown): AddonGrants {
  const grants = requireObject(value, 'grants', 'saveAddonPermissions');
  for (const [id, list] of Object.entries(grants))
    if (!Array.isArray(list) || !list.every((p) => typeof p === 'string'))
      throw new TypeError(`saveAddonPermissions : liste de permissions attendue pour "${id}".`);
  return grants as AddonGrants;
}

/** The add-ons' grants, the JSON relay and the on-demand local MCP server. */
export function createAddonsMethods(config: AddonsMethodsConfig = {}): MethodModule {
  return (context, define) => {
    const store = context.stores.addonPermissions;
    const port = config.mcpPort ?? MCP_PORT;
    const servers = onDemandServers(
      [
        {
          host: `127.0.0.1:${port}`,
          start: async () => {
            const running = await startMcpServer(port);
            config.onMcpStart?.({ port: running.port, token: running.token });
            return { headers: { authorization: `Bearer ${running.token}` }, close: running.close };
          },
        },
      ],
      context.log,
      config.idleStopMs ?? IDLE_STOP_MS,
    );
    context.onClose('loopback-servers', () => servers.stopAll());
    const relay = createNetRelay({
      trust: config.trust ?? FIRST_PARTY_TRUST,
      grants: () => store.loadGrants(),
      servers,
      resolveHost: config.resolveHost,
      publicAddressesOnly: config.publicAddressesOnly,
    });

    define('loadAddonPermissions', () => store.loadGrants());
    define('saveAddonPermissions', (params) => {
      store.saveGrants(checkGrants(params.grants));
    });
    define('netFetchJson', (params) => relay(params));
    // Permissions granted on the user's other devices wait here for the user's answer.
    define('addonGrantProposals', () => pendingProposals(store, context.stores.domainSync));
    define('addonGrantProposalDecline', (params) => {
      declineProposal(store, context.stores.domainSync, params.addonId, params.permission);
      return null;
    });

    // Links opened in the user's browser, never through a shell.
    const open = context.options.oauth?.openBrowser ?? systemBrowserOpener();
    define('openExternalLink', async (params) => {
      await open(checkExternalLink(params.url).url);
    });
  };
}

export const addonsMethods: MethodModule = createAddonsMethods();
