/** The routes of message kinds: classify, suggest, correct, and the rules learned. */

import { MESSAGE_KINDS, PravelonError } from '@voldrane/pravelon-core';
import { KNOWN_KINDS, bodyText, messageScopeOf, q, query } from './route-input.ts';
import type { AddRoute, RouteDependencies } from './route-types.ts';

export function addKindRoutes(add: AddRoute, deps: RouteDependencies): void {
  const { service } = deps;
  const messageScope = messageScopeOf(service);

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
      if (!KNOWN_KINDS.includes(kind)) throw new PravelonError('version', `type inconnu : ${kind}`);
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
        throw new PravelonError('version', `type inconnu : ${kind}`);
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
}
