/** The records of the route table: a route, what it is given, and what the table is built from. */

import type { AgentService } from '@voldrane/pravelon-service';
import type { AddonManifest, PractitionerRole } from './tokens.ts';

/** What the host hands over (`POST /api/addon/account`). */
export interface ProvisionedAccount {
  readonly address: string;
  readonly label: string;
  readonly host: string;
  readonly port?: number;
  readonly secure?: boolean;
  /** PEM certificates trusted beside the platform's for this server (the host's TLS policy). */
  readonly trustedRoots?: readonly string[];
  readonly user: string;
  readonly pass: string;
  readonly mailbox: string;
  readonly domains?: readonly string[];
}

/** What the standalone add screen sends (`POST /api/account/add`). */
export interface AccountAddCandidate {
  readonly address: string;
  readonly operator?: 'mailiz';
  readonly pass?: string;
  readonly token?: string;
  readonly host?: string;
  readonly port?: number;
  readonly secure?: boolean;
  readonly mailbox?: string;
}

export type AccountCallback<T> = (
  input: T,
  ownerId: string | undefined,
) => { accountId: string } | Promise<{ accountId: string }>;

export interface RouteContext {
  readonly url: URL;
  readonly body: Record<string, unknown>;
  readonly ownerId?: string;
  readonly role?: PractitionerRole;
  readonly addon?: AddonManifest;
}

export interface Route {
  readonly run: (ctx: RouteContext) => unknown;
  /** The account of the request for an owner-scoped token; the default reads `account`. */
  readonly scope?: (ctx: RouteContext) => string | undefined;
  readonly clinical?: true;
  /** Writing without an account needs the administration token. */
  readonly installationWrite?: true;
}

export interface RouteDependencies {
  readonly service: AgentService;
  readonly encryptedAtRest: boolean;
  readonly addons: readonly { readonly manifest: AddonManifest }[];
  readonly fentrumConfigured: boolean;
  /**
   * This start of the process: a page checks that the answers it acts on come
   * from the very process it was opened on, never from one that took the port since.
   */
  readonly instance: string;
  readonly onAccountProvisioned?: AccountCallback<ProvisionedAccount>;
  readonly onAccountAdd?: AccountCallback<AccountAddCandidate>;
}

/** Puts one route in the table under its key (method, a blank, path). */
export type AddRoute = (key: string, route: Route) => void;
