/**
 * The route table of the API: each key (method, a blank, path) with the one
 * service operation it runs and how its account is found for a token that
 * carries an owner.
 */

import { addClinicalRoutes } from './clinical-routes.ts';
import { addDraftRoutes } from './draft-routes.ts';
import { addKindRoutes } from './kind-routes.ts';
import { addMailRoutes } from './mail-routes.ts';
import { addReviewRoutes } from './review-routes.ts';
import type { Route, RouteDependencies } from './route-types.ts';
import { addStateRoutes } from './state-routes.ts';
import { ADDON_CAPABILITY_ROUTES, type AddonCapability, type AddonManifest } from './tokens.ts';

export { defaultScope } from './route-input.ts';
export type {
  AccountAddCandidate,
  AccountCallback,
  ProvisionedAccount,
  Route,
  RouteContext,
  RouteDependencies,
} from './route-types.ts';

/** The table; `routeKeys` of the running server are its keys. */
export function routeTable(deps: RouteDependencies): Map<string, Route> {
  const routes = new Map<string, Route>();
  const add = (key: string, route: Route) => routes.set(key, route);
  // The table's order is the order of these groups.
  addStateRoutes(add, deps);
  addMailRoutes(add, deps);
  addReviewRoutes(add, deps);
  addKindRoutes(add, deps);
  addClinicalRoutes(add, deps);
  addDraftRoutes(add, deps);
  return routes;
}

/** The routes only an add-on token's manifest opens. */
export function addonRoutes(manifest: AddonManifest): Set<string> {
  const open = new Set(['GET /api/addon']);
  for (const capability of manifest.capabilities)
    if (Object.hasOwn(ADDON_CAPABILITY_ROUTES, capability))
      open.add(ADDON_CAPABILITY_ROUTES[capability as AddonCapability]);
  return open;
}
