/** The routes of the agent’s state, its accounts, the practice and the settings. */

import { availableDomains, fr, PravelonError } from '@voldrane/pravelon-core';
import { RELEVE_AU_REPOS, engineCapabilities, releveView } from '@voldrane/pravelon-service';
import { SETTING_KEYS, bodyText, certificates, query, text, trimmed } from './route-input.ts';
import type { AddRoute, RouteDependencies } from './route-types.ts';

export function addStateRoutes(add: AddRoute, deps: RouteDependencies): void {
  const { service } = deps;
  const provisioning = () =>
    deps.onAccountProvisioned !== undefined &&
    deps.addons.some((a) => a.manifest.capabilities.includes('account:provision'));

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
        instance: deps.instance,
        encryptedAtRest: deps.encryptedAtRest,
        accounts: visible,
        clinical: service.clinical.status(),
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
      if (!m) throw new PravelonError('acces-refuse', 'pas un jeton addon');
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
      if (!ctx.addon) throw new PravelonError('acces-refuse', 'pas un jeton addon');
      if (!deps.onAccountProvisioned)
        throw new PravelonError(
          'non-supporte',
          'provisionnement de compte non supporté par cet agent',
        );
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
      const trustedRoots = certificates(ctx.body['trustedRoots']);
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
          ...(trustedRoots.length > 0 ? { trustedRoots } : {}),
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
      if (!deps.onAccountAdd)
        throw new PravelonError('non-supporte', 'ajout de compte non supporté par cet agent');
      const address = trimmed(ctx.body['address']);
      if (address === '') throw new PravelonError('saisie-incomplete', 'adresse obligatoire');
      const pass = text(ctx.body['pass']);
      const token = text(ctx.body['token']);
      const mailiz = ctx.body['operator'] === 'mailiz';
      if (mailiz) {
        if (pass)
          throw new PravelonError(
            'mailiz-psc',
            'mot de passe refusé pour Mailiz : jeton Pro Santé Connect obligatoire',
          );
        if (!token)
          throw new PravelonError('mailiz-psc', 'jeton Pro Santé Connect obligatoire pour Mailiz');
      } else if (!pass) {
        throw new PravelonError(
          'mot-de-passe-requis',
          'adresse et mot de passe d’application obligatoires',
        );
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
      if (label === '')
        throw new PravelonError('saisie-incomplete', 'un praticien doit avoir un nom');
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
      if (!SETTING_KEYS.includes(key))
        throw new PravelonError('version', `réglage inconnu : ${key}`);
      const account = text(ctx.body['account']) || undefined;
      if (ctx.body['value'] === null) {
        service.clearSetting(key, account);
        return service.settingsOf(account);
      }
      if (account !== undefined && !service.account(account))
        throw new PravelonError('compte-inconnu', `compte inconnu : ${account}`);
      const value = ctx.body['value'];
      service.setSetting(key, value === undefined ? '' : String(value), account);
      return service.settingsOf(account);
    },
  });
}
