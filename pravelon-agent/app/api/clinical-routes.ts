/** The routes of the clinical validation queue and of the outside services (documents store, scam check). */

import { PravelonError } from '@voldrane/pravelon-core';
import { VALIDATION_STATES, bodyText, messageScopeOf, q, query, trimmed } from './route-input.ts';
import type { AddRoute, RouteContext, RouteDependencies } from './route-types.ts';

export function addClinicalRoutes(add: AddRoute, deps: RouteDependencies): void {
  const { service } = deps;
  const messageScope = messageScopeOf(service);

  const validationScope = (ctx: RouteContext) =>
    service.accountOfValidation(query(ctx, 'id') ?? bodyText(ctx, 'id'));
  // Who decided: the typed name, and beside it the authenticated caller.
  const signedBy = (ctx: RouteContext, typed: string) =>
    `${typed} (${ctx.ownerId !== undefined ? `praticien ${ctx.ownerId}` : 'poste local'})`;
  add('GET /api/validations', {
    clinical: true,
    run: (ctx) => {
      const status = query(ctx, 'status') ?? 'pending';
      if (!VALIDATION_STATES.includes(status))
        throw new PravelonError('version', `état inconnu : ${status}`);
      const account = q(ctx, 'account');
      return {
        status: service.clinical.status(),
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
          throw new PravelonError(
            'version',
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
      if (by === '')
        throw new PravelonError(
          'saisie-incomplete',
          'la décision doit être signée : « par qui ? »',
        );
      const decision = ctx.body['decision'];
      if (decision !== 'confirm' && decision !== 'reject')
        throw new PravelonError('version', `décision inconnue : ${String(decision)}`);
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
      if (entry === null) throw new PravelonError('introuvable', `entrée de file inconnue : ${id}`);
      return { entry };
    },
  });

  // Outside services

  add('POST /api/fentrum-deposit', {
    scope: messageScope,
    run: (ctx) => {
      const id = bodyText(ctx, 'id');
      const account = service.accountOfMessage(id);
      if (account === undefined)
        throw new PravelonError('introuvable', `message hors compte : ${id}`);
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
}
