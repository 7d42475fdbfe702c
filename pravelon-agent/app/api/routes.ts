/**
 * The route table of the API: each key (method, a blank, path) with the one
 * service operation it runs and how its account is found for a token that
 * carries an owner.
 */

import { MESSAGE_KINDS, availableDomains, fr, type Disposition } from '@voldrane/pravelon-core';
import {
  RELEVE_AU_REPOS,
  engineCapabilities,
  releveView,
  type AgentService,
  type DigestQuery,
} from '@voldrane/pravelon-service';
import { COMMAND_CATALOG, COMMAND_DESCRIPTIONS, availableCommands } from './commands.ts';
import {
  ADDON_CAPABILITY_ROUTES,
  type AddonCapability,
  type AddonManifest,
  type PractitionerRole,
} from './tokens.ts';

/** What the host hands over (`POST /api/addon/account`). */
export interface ProvisionedAccount {
  readonly address: string;
  readonly label: string;
  readonly host: string;
  readonly port?: number;
  readonly secure?: boolean;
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
  readonly onAccountProvisioned?: AccountCallback<ProvisionedAccount>;
  readonly onAccountAdd?: AccountCallback<AccountAddCandidate>;
}

// Reading the request

const query = (ctx: RouteContext, name: string): string | undefined =>
  ctx.url.searchParams.get(name) ?? undefined;
const q = (ctx: RouteContext, name: string): string => query(ctx, name) ?? '';

/** The query value as a base-10 integer when finite and above 0, else the default. */
function n(value: string | undefined, fallback: number): number {
  if (value === undefined) return fallback;
  const parsed = Number.parseInt(value, 10);
  return Number.isFinite(parsed) && parsed > 0 ? parsed : fallback;
}

const text = (value: unknown): string | undefined =>
  typeof value === 'string' ? value : undefined;
const bodyText = (ctx: RouteContext, name: string): string => text(ctx.body[name]) ?? '';
const trimmed = (value: unknown): string => (typeof value === 'string' ? value.trim() : '');

/** The `account` query value, else a non-empty `account` text of the body. */
export function defaultScope(ctx: RouteContext): string | undefined {
  const fromQuery = query(ctx, 'account');
  if (fromQuery !== undefined) return fromQuery;
  const fromBody = text(ctx.body['account']);
  return fromBody !== undefined && fromBody !== '' ? fromBody : undefined;
}

function digestQuery(ctx: RouteContext, withMax: boolean): DigestQuery {
  const by = q(ctx, 'by');
  const domains = query(ctx, 'domains');
  const max = query(ctx, 'max');
  return {
    ...(by === 'sender' || by === 'thread' || by === 'entity' ? { by } : {}),
    ...(domains !== undefined
      ? {
          domains: domains
            .split(',')
            .map((d) => d.trim())
            .filter((d) => d !== ''),
        }
      : {}),
    ...(withMax && max !== undefined ? { maxPoints: n(max, 10) } : {}),
  };
}

function bodyDigestQuery(ctx: RouteContext): DigestQuery {
  const by = text(ctx.body['by']);
  const domains = ctx.body['domains'];
  return {
    ...(by === 'sender' || by === 'thread' || by === 'entity' ? { by } : {}),
    ...(Array.isArray(domains)
      ? { domains: domains.filter((d): d is string => typeof d === 'string' && d !== '') }
      : {}),
  };
}

const DISPOSITIONS: readonly Disposition[] = ['acknowledged', 'kept', 'archived', 'deleted'];
const FLAG_NAMES = ['seen', 'flagged', 'answered', 'draft', 'deleted'] as const;
const SETTING_KEYS = [
  'clientStatus',
  'domains',
  'summaryConsent',
  'displayLanguage',
  'groupBy',
  'inReview',
  'maxPoints',
  'theme',
];
const KNOWN_KINDS: readonly string[] = MESSAGE_KINDS;
const VALIDATION_STATES = ['pending', 'confirmed', 'rejected', 'all'];

function recipients(value: unknown): { address: string; kind: 'email' }[] | undefined {
  if (value === undefined) return undefined;
  const items: unknown[] =
    typeof value === 'string' ? value.split(/[,;]/) : Array.isArray(value) ? value : [];
  return items
    .map((item) =>
      typeof item === 'string'
        ? item.trim()
        : typeof item === 'object' && item !== null
          ? trimmed((item as { address?: unknown }).address)
          : '',
    )
    .filter((address) => address !== '')
    .map((address) => ({ address, kind: 'email' as const }));
}

function chatTurns(value: unknown): { role: 'user' | 'assistant'; content: string }[] {
  if (!Array.isArray(value) || value.length < 1 || value.length > 20)
    throw new Error('échange manquant ou hors bornes');
  return value.map((turn: unknown) => {
    const t = (turn ?? {}) as { role?: unknown; content?: unknown };
    const content = text(t.content);
    if (
      (t.role !== 'user' && t.role !== 'assistant') ||
      content === undefined ||
      content.length < 1 ||
      content.length > 4000
    )
      throw new Error('échange invalide');
    return { role: t.role, content };
  });
}

/** The table; `routeKeys` of the running server are its keys. */
export function routeTable(deps: RouteDependencies): Map<string, Route> {
  const { service } = deps;
  const routes = new Map<string, Route>();
  const add = (key: string, route: Route) => routes.set(key, route);
  const ofMessage = (ctx: RouteContext, id: unknown) =>
    typeof id === 'string' ? service.accountOfMessage(id) : undefined;
  const messageScope = (ctx: RouteContext) => ofMessage(ctx, query(ctx, 'id') ?? ctx.body['id']);
  const gates = () => ({
    engines: service.engines,
    fentrumConfigured: deps.fentrumConfigured,
    insiConfigured: service.clinical.confirmable,
  });
  const clinicalStatus = () => service.clinical.status();
  const provisioning = () =>
    deps.onAccountProvisioned !== undefined &&
    deps.addons.some((a) => a.manifest.capabilities.includes('account:provision'));

  // State, accounts and settings

  add('GET /api/health', {
    run: (ctx) => {
      const account = query(ctx, 'account');
      const visible = service.accounts(ctx.ownerId).length;
      const setup =
        visible > 0
          ? null
          : (service.setupProblem() ??
            (provisioning() ? { code: 'never-provisioned', detail: null } : null));
      return {
        ok: true,
        encryptedAtRest: deps.encryptedAtRest,
        accounts: visible,
        clinical: clinicalStatus(),
        hestramo: engineCapabilities(service.engines),
        fentrum: { configured: deps.fentrumConfigured },
        releve: account ? service.releveView(account) : releveView(RELEVE_AU_REPOS),
        releves: service.releveParCompte(ctx.ownerId),
        summary: account ? service.summaryHealth(account) : null,
        setup,
      };
    },
  });

  add('GET /api/addon', {
    run: (ctx) => {
      const m = ctx.addon;
      if (!m) throw new Error('pas un jeton addon');
      return {
        id: m.id,
        host: m.host,
        version: m.version,
        commit: m.commit,
        minHostVersion: m.minHostVersion,
        capabilities: m.capabilities,
      };
    },
  });

  add('POST /api/addon/account', {
    run: async (ctx) => {
      if (!ctx.addon) throw new Error('pas un jeton addon');
      if (!deps.onAccountProvisioned)
        throw new Error('provisionnement de compte non supporté par cet agent');
      const address = trimmed(ctx.body['address']);
      const host = trimmed(ctx.body['host']);
      const user = trimmed(ctx.body['user']);
      const pass = bodyText(ctx, 'pass');
      if (address === '' || host === '' || user === '' || pass === '')
        throw new Error('compte provisionné incomplet (address/host/user/pass obligatoires)');
      const known = new Set(availableDomains(fr));
      const domains = Array.isArray(ctx.body['domains'])
        ? [
            ...new Set(
              (ctx.body['domains'] as unknown[]).filter(
                (d): d is string => typeof d === 'string' && known.has(d),
              ),
            ),
          ]
        : [];
      const port = ctx.body['port'];
      const secure = ctx.body['secure'];
      const { accountId } = await deps.onAccountProvisioned(
        {
          address,
          label: trimmed(ctx.body['label']) || address,
          host,
          user,
          pass,
          mailbox: trimmed(ctx.body['mailbox']) || 'INBOX',
          ...(typeof port === 'number' ? { port } : {}),
          ...(typeof secure === 'boolean' ? { secure } : {}),
          ...(domains.length > 0 ? { domains } : {}),
        },
        ctx.ownerId,
      );
      return { ok: true, accountId };
    },
  });

  add('POST /api/account/add', {
    installationWrite: true,
    run: async (ctx) => {
      if (!deps.onAccountAdd) throw new Error('ajout de compte non supporté par cet agent');
      const address = trimmed(ctx.body['address']);
      if (address === '') throw new Error('adresse obligatoire');
      const pass = text(ctx.body['pass']);
      const token = text(ctx.body['token']);
      const mailiz = ctx.body['operator'] === 'mailiz';
      if (mailiz) {
        if (pass)
          throw new Error('mot de passe refusé pour Mailiz : jeton Pro Santé Connect obligatoire');
        if (!token) throw new Error('jeton Pro Santé Connect obligatoire pour Mailiz');
      } else if (!pass) {
        throw new Error('adresse et mot de passe d’application obligatoires');
      }
      const host = trimmed(ctx.body['host']);
      const mailbox = trimmed(ctx.body['mailbox']);
      const port = ctx.body['port'];
      const secure = ctx.body['secure'];
      const { accountId } = await deps.onAccountAdd(
        {
          address,
          ...(mailiz ? { operator: 'mailiz' as const, token: token! } : { pass: pass! }),
          ...(host ? { host } : {}),
          ...(mailbox ? { mailbox } : {}),
          ...(typeof port === 'number' ? { port } : {}),
          ...(typeof secure === 'boolean' ? { secure } : {}),
        },
        ctx.ownerId,
      );
      return { ok: true, accountId };
    },
  });

  add('GET /api/accounts', { run: (ctx) => service.accounts(ctx.ownerId) });
  add('GET /api/practitioners', { run: () => service.practitioners() });
  add('POST /api/practitioners', {
    installationWrite: true,
    run: (ctx) => {
      const label = trimmed(ctx.body['label']);
      if (label === '') throw new Error('un praticien doit avoir un nom');
      return service.registerPractitioner(label);
    },
  });
  add('GET /api/settings', {
    run: (ctx) => service.settingsOf(query(ctx, 'account') || undefined),
  });
  add('POST /api/settings', {
    installationWrite: true,
    run: (ctx) => {
      const key = bodyText(ctx, 'key');
      if (!SETTING_KEYS.includes(key)) throw new Error(`réglage inconnu : ${key}`);
      const account = text(ctx.body['account']) || undefined;
      if (ctx.body['value'] === null) {
        service.clearSetting(key, account);
        return service.settingsOf(account);
      }
      if (account !== undefined && !service.account(account))
        throw new Error(`compte inconnu : ${account}`);
      const value = ctx.body['value'];
      service.setSetting(key, value === undefined ? '' : String(value), account);
      return service.settingsOf(account);
    },
  });

  // Mail

  add('GET /api/folders', { run: (ctx) => service.folders(q(ctx, 'account')) });
  add('GET /api/messages', {
    scope: (ctx) => service.accountOfFolder(q(ctx, 'folder')),
    run: (ctx) =>
      service.messages(q(ctx, 'folder'), {
        limit: n(query(ctx, 'limit'), 50),
        offset: n(query(ctx, 'offset'), 0),
        ...(query(ctx, 'unread') === '1' ? { unreadOnly: true } : {}),
      }),
  });
  add('GET /api/message', {
    scope: (ctx) => service.accountOfMessage(q(ctx, 'id')) ?? query(ctx, 'account'),
    run: (ctx) => {
      const id = q(ctx, 'id');
      const account = query(ctx, 'account') || undefined;
      const stored = service.accountOfMessage(id);
      if (stored !== undefined && (account === undefined || stored === account))
        return service.openMessage(id);
      return account === undefined ? null : service.openMessage(id, account);
    },
  });
  add('GET /api/threads', {
    run: (ctx) => service.threads(q(ctx, 'account'), { limit: n(query(ctx, 'limit'), 50) }),
  });
  add('GET /api/thread', {
    scope: (ctx) => service.accountOfThread(q(ctx, 'id'), ctx.ownerId),
    run: (ctx) => service.thread(q(ctx, 'id'), ctx.ownerId),
  });
  add('GET /api/search', {
    run: (ctx) => service.search(q(ctx, 'account'), q(ctx, 'q'), n(query(ctx, 'limit'), 30)),
  });
  add('GET /api/documents', {
    run: (ctx) => {
      const text = q(ctx, 'q');
      return text.trim() !== ''
        ? service.searchDocuments(q(ctx, 'account'), text, n(query(ctx, 'limit'), 30))
        : service.documents(q(ctx, 'account'), { limit: n(query(ctx, 'limit'), 100) });
    },
  });
  add('GET /api/unresolved', { run: (ctx) => service.unresolved(q(ctx, 'account')) });
  add('GET /api/related', {
    run: (ctx) => service.relatedDocuments(q(ctx, 'account'), q(ctx, 'id')),
  });
  add('POST /api/flags', {
    scope: messageScope,
    run: (ctx) => {
      const id = bodyText(ctx, 'id');
      const given = (ctx.body['flags'] ?? {}) as Record<string, unknown>;
      const patch: Record<string, boolean> = {};
      for (const name of FLAG_NAMES)
        if (typeof given[name] === 'boolean') patch[name] = given[name];
      service.setFlags(id, patch);
      return service.message(id);
    },
  });
  add('POST /api/move', {
    scope: messageScope,
    run: (ctx) => {
      const id = bodyText(ctx, 'id');
      service.move(id, bodyText(ctx, 'folder'));
      return service.message(id);
    },
  });
  add('POST /api/delete', {
    scope: messageScope,
    run: (ctx) => {
      const id = bodyText(ctx, 'id');
      service.delete(id);
      return service.message(id);
    },
  });
  add('POST /api/forget-message', {
    run: (ctx) => {
      const id = bodyText(ctx, 'id');
      if (id === '') throw new Error('message requis');
      return { forgotten: service.forgetMessage(id) };
    },
  });
  add('POST /api/purge-sender', {
    run: (ctx) => {
      const account = bodyText(ctx, 'account');
      const address = bodyText(ctx, 'address');
      if (account === '' || address === '') throw new Error('compte et adresse requis');
      return { purged: service.purgeSender(account, address) };
    },
  });
  add('POST /api/purge-review-sender', {
    run: (ctx) => {
      const account = bodyText(ctx, 'account');
      const address = bodyText(ctx, 'address');
      const given = ctx.body['messageIds'];
      const ids = Array.isArray(given)
        ? given
            .slice(0, 2000)
            .filter(
              (id): id is string => typeof id === 'string' && id.length >= 1 && id.length <= 998,
            )
        : [];
      if (account === '' || address === '' || ids.length === 0)
        throw new Error('compte, adresse et messages de la revue requis');
      return { purged: service.purgeSenderMessages(account, address, ids) };
    },
  });
  add('POST /api/purge-account', {
    run: (ctx) => {
      const account = bodyText(ctx, 'account');
      if (account === '') throw new Error('compte manquant');
      const address = service.account(account)?.address;
      const purged = service.purgeAccount(account);
      return { account: address, purged };
    },
  });

  // Review and digests

  add('GET /api/digests', {
    run: (ctx) => service.digests(q(ctx, 'account'), digestQuery(ctx, true)),
  });
  add('GET /api/review', {
    run: (ctx) => {
      const account = q(ctx, 'account');
      let excluded = 0;
      const items = service.review(account, digestQuery(ctx, true), (count) => {
        excluded = count;
      });
      // A page of the entries when asked (`limit`, `offset`), with how many there are
      // in all: a large mailbox's whole review weighs tens of megabytes.
      const limit = query(ctx, 'limit');
      const from = n(query(ctx, 'offset'), 0);
      return {
        lastVisit: service.lastVisit(account) ?? null,
        ...(limit === undefined
          ? { items }
          : { items: items.slice(from, from + n(limit, 50)), total: items.length }),
        ...(excluded > 0 ? { excluded } : {}),
      };
    },
  });
  add('GET /api/review/notifications', {
    run: (ctx) => service.reviewNotifications(q(ctx, 'account'), digestQuery(ctx, false)),
  });
  add('POST /api/acknowledge', {
    run: (ctx) => {
      const given = ctx.body['disposition'] ?? 'acknowledged';
      if (!DISPOSITIONS.includes(given as Disposition))
        throw new Error(`décision inconnue : ${String(given)}`);
      return service.acknowledge(
        bodyText(ctx, 'account'),
        bodyText(ctx, 'key'),
        given as Disposition,
        bodyDigestQuery(ctx),
      );
    },
  });
  add('POST /api/reopen', {
    run: (ctx) => {
      const key = bodyText(ctx, 'key');
      service.reopen(bodyText(ctx, 'account'), key);
      return { reopened: key };
    },
  });
  add('POST /api/visit', {
    run: (ctx) => {
      const account = bodyText(ctx, 'account');
      service.markVisit(account);
      return { lastVisit: service.lastVisit(account) ?? null };
    },
  });
  add('POST /api/digest-assist', {
    run: (ctx) =>
      service.digestAssisted(bodyText(ctx, 'account'), bodyText(ctx, 'key'), bodyDigestQuery(ctx)),
  });
  add('POST /api/condense-assist', {
    run: (ctx) => {
      const points = ctx.body['points'];
      if (
        !Array.isArray(points) ||
        points.length < 2 ||
        !points.every((p) => typeof p === 'number' && Number.isInteger(p))
      )
        throw new Error('sélection de points manquante ou insuffisante');
      return service.condenseAssisted(
        bodyText(ctx, 'account'),
        bodyText(ctx, 'key'),
        points as number[],
        bodyDigestQuery(ctx),
      );
    },
  });
  add('POST /api/translate-assist', {
    run: async (ctx) => {
      const text = bodyText(ctx, 'text');
      const target = bodyText(ctx, 'target');
      if (text === '' || target === '') throw new Error('texte ou langue cible manquant');
      return { text: await service.translateAssisted(bodyText(ctx, 'account'), text, target) };
    },
  });
  add('POST /api/assistant-chat', {
    run: async (ctx) => {
      const turns = chatTurns(ctx.body['turns']);
      const offered = Array.isArray(ctx.body['commandIds'])
        ? (ctx.body['commandIds'] as unknown[])
            .slice(0, 5)
            .filter((id): id is string => typeof id === 'string')
        : [];
      const open = new Set(availableCommands(gates()).map((c) => c.id));
      const actions = offered
        .filter((id) => open.has(id) && COMMAND_DESCRIPTIONS[id] !== undefined)
        .map((id) => ({ id, title: COMMAND_DESCRIPTIONS[id]! }));
      const reply = await service.assistantChat(bodyText(ctx, 'account'), turns, actions);
      if (!reply) return { content: null, command: null };
      const chosen = COMMAND_CATALOG.find((c) => c.id === reply.command);
      return {
        content: reply.text,
        command: chosen
          ? { id: chosen.id, titleKey: chosen.titleKey, nature: chosen.nature }
          : null,
      };
    },
  });
  add('GET /api/entity-link-suggestions', {
    run: (ctx) => service.entityLinkSuggestions(q(ctx, 'account')),
  });
  add('GET /api/entity-links', { run: (ctx) => service.entityLinkList(q(ctx, 'account')) });
  add('POST /api/entity-link-confirm', {
    run: (ctx) => {
      const key = trimmed(ctx.body['key']);
      const label = trimmed(ctx.body['label']);
      if (key === '' || label === '')
        throw new Error('entité à rattacher manquante (clé ou libellé)');
      return service.confirmEntityLink(
        bodyText(ctx, 'account'),
        bodyText(ctx, 'messageId'),
        key,
        label,
      );
    },
  });
  add('POST /api/entity-link-forget', {
    scope: (ctx) => service.accountOfEntityLink(bodyText(ctx, 'id')),
    run: (ctx) => {
      const id = bodyText(ctx, 'id');
      service.forgetEntityLink(id);
      return { forgotten: id };
    },
  });

  // Kinds

  add('GET /api/kind', {
    scope: messageScope,
    run: (ctx) => {
      const domains = query(ctx, 'domains');
      return service.classify(
        q(ctx, 'id'),
        domains === undefined
          ? undefined
          : domains
              .split(',')
              .map((d) => d.trim())
              .filter((d) => d !== ''),
      );
    },
  });
  add('GET /api/kind-suggestion', {
    scope: messageScope,
    run: async (ctx) => ({ kind: await service.suggestKind(q(ctx, 'id')) }),
  });
  add('POST /api/kind-suggestion-apply', {
    scope: messageScope,
    run: (ctx) => {
      const kind = bodyText(ctx, 'kind');
      if (!KNOWN_KINDS.includes(kind)) throw new Error(`type inconnu : ${kind}`);
      service.applyKindSuggestion(bodyText(ctx, 'id'), kind as (typeof MESSAGE_KINDS)[number], {
        confirmed: ctx.body['confirmed'] === true,
        author: ctx.ownerId ?? 'utilisateur',
      });
      return { applied: kind };
    },
  });
  add('GET /api/kind-rules', { run: (ctx) => service.kindRules(q(ctx, 'account')) });
  add('POST /api/correct-kind', {
    scope: messageScope,
    run: (ctx) => {
      const kind = bodyText(ctx, 'kind');
      if (!KNOWN_KINDS.includes(kind) && kind !== 'inconnu')
        throw new Error(`type inconnu : ${kind}`);
      return service.correctKind(
        bodyText(ctx, 'id'),
        kind as (typeof MESSAGE_KINDS)[number] | 'inconnu',
        ctx.body['applyToSender'] === true ? { applyToSender: true } : {},
      );
    },
  });
  add('POST /api/forget-kind-rule', {
    scope: (ctx) => service.accountOfKindRule(bodyText(ctx, 'id')),
    run: (ctx) => {
      const id = bodyText(ctx, 'id');
      service.forgetKindRule(id);
      return { forgotten: id };
    },
  });

  // Clinical validation queue

  const validationScope = (ctx: RouteContext) =>
    service.accountOfValidation(query(ctx, 'id') ?? bodyText(ctx, 'id'));
  // Who decided: the typed name, and beside it the authenticated caller.
  const signedBy = (ctx: RouteContext, typed: string) =>
    `${typed} (${ctx.ownerId !== undefined ? `praticien ${ctx.ownerId}` : 'poste local'})`;
  add('GET /api/validations', {
    clinical: true,
    run: (ctx) => {
      const status = query(ctx, 'status') ?? 'pending';
      if (!VALIDATION_STATES.includes(status)) throw new Error(`état inconnu : ${status}`);
      const account = q(ctx, 'account');
      return {
        status: clinicalStatus(),
        pending: service.clinical.pendingCount(account),
        items: service.clinical.list(account, status as 'pending'),
      };
    },
  });
  add('GET /api/validation', {
    clinical: true,
    scope: validationScope,
    run: (ctx) => service.clinical.detail(q(ctx, 'id')),
  });
  add('POST /api/validation-scan', {
    clinical: true,
    run: (ctx) => {
      let limit: number | undefined;
      if (Object.hasOwn(ctx.body, 'limit')) {
        const value = ctx.body['limit'];
        if (typeof value !== 'number' || !Number.isInteger(value) || value <= 0)
          throw new Error(
            `plafond de balayage invalide (${JSON.stringify(value)}) — un entier positif est obligatoire`,
          );
        limit = value;
      }
      return service.clinical.scan(bodyText(ctx, 'account'), limit !== undefined ? { limit } : {});
    },
  });
  add('POST /api/validate', {
    clinical: true,
    scope: validationScope,
    run: (ctx) => {
      const by = trimmed(ctx.body['by']);
      if (by === '') throw new Error('la décision doit être signée : « par qui ? »');
      const decision = ctx.body['decision'];
      if (decision !== 'confirm' && decision !== 'reject')
        throw new Error(`décision inconnue : ${String(decision)}`);
      const id = bodyText(ctx, 'id');
      if (decision === 'reject') {
        const note = trimmed(ctx.body['note']);
        return {
          entry: service.clinical.reject(id, {
            by: signedBy(ctx, by),
            ...(note !== '' ? { note } : {}),
          }),
        };
      }
      return service.clinical.confirm(id, {
        by: signedBy(ctx, by),
        matricule: trimmed(ctx.body['matricule']),
        confidentialityCode: trimmed(ctx.body['confidentialityCode']),
      });
    },
  });
  add('POST /api/validation-reopen', {
    clinical: true,
    scope: validationScope,
    run: (ctx) => {
      const id = bodyText(ctx, 'id');
      const entry = service.clinical.reopen(id);
      if (entry === null) throw new Error(`entrée de file inconnue : ${id}`);
      return { entry };
    },
  });

  // Outside services

  add('POST /api/fentrum-deposit', {
    scope: messageScope,
    run: (ctx) => {
      const id = bodyText(ctx, 'id');
      const account = service.accountOfMessage(id);
      if (account === undefined) throw new Error(`message hors compte : ${id}`);
      return service.fentrum.depositMessages(account, [id]);
    },
  });
  add('GET /api/quarnel', {
    scope: messageScope,
    run: (ctx) => service.quarnelVerdict(q(ctx, 'id')),
  });
  add('POST /api/quarnel-analyse', {
    scope: messageScope,
    run: (ctx) => service.analyseMessage(bodyText(ctx, 'id')),
  });

  // Drafts: nothing in the agent sends; the interface never calls these.

  const draftScope = (ctx: RouteContext) => service.accountOfDraft(bodyText(ctx, 'id'));
  add('GET /api/drafts', { run: (ctx) => service.draftsOf(q(ctx, 'account')) });
  const draftInput = (ctx: RouteContext) => ({
    accountId: bodyText(ctx, 'account'),
    to: recipients(ctx.body['to']) ?? [],
    ...(ctx.body['cc'] !== undefined ? { cc: recipients(ctx.body['cc'])! } : {}),
    ...(ctx.body['bcc'] !== undefined ? { bcc: recipients(ctx.body['bcc'])! } : {}),
    ...(text(ctx.body['subject']) !== undefined ? { subject: text(ctx.body['subject'])! } : {}),
    ...(text(ctx.body['bodyText']) !== undefined ? { bodyText: text(ctx.body['bodyText'])! } : {}),
  });
  add('POST /api/compose', { run: (ctx) => service.createDraft(draftInput(ctx)) });
  add('POST /api/reply', {
    scope: messageScope,
    run: (ctx) => service.reply(bodyText(ctx, 'id'), { all: ctx.body['all'] === true }),
  });
  add('POST /api/draft', {
    scope: (ctx) => draftScope(ctx) ?? (bodyText(ctx, 'account') || undefined),
    run: (ctx) => {
      const id = text(ctx.body['id']);
      if (id === undefined) return service.createDraft(draftInput(ctx));
      if (service.accountOfDraft(id) === undefined) throw new Error(`brouillon inconnu : ${id}`);
      const patch: Record<string, unknown> = {};
      for (const field of ['to', 'cc', 'bcc'] as const) {
        const list = recipients(ctx.body[field]);
        if (list !== undefined) patch[field] = list;
      }
      for (const field of ['subject', 'bodyText'] as const) {
        const value = text(ctx.body[field]);
        if (value !== undefined) patch[field] = value;
      }
      return service.updateDraft(id, patch);
    },
  });
  add('POST /api/queue', {
    scope: draftScope,
    run: (ctx) => service.queueDraft(bodyText(ctx, 'id')),
  });
  add('POST /api/discard', {
    scope: draftScope,
    run: (ctx) => {
      service.discardDraft(bodyText(ctx, 'id'));
      return { discarded: true };
    },
  });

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
