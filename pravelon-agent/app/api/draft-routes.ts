/** The draft routes: nothing in the agent sends; the interface never calls these. */

import { PravelonError } from '@voldrane/pravelon-core';
import { bodyText, messageScopeOf, q, recipients, text } from './route-input.ts';
import type { AddRoute, RouteContext, RouteDependencies } from './route-types.ts';

export function addDraftRoutes(add: AddRoute, deps: RouteDependencies): void {
  const { service } = deps;
  const messageScope = messageScopeOf(service);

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
      if (service.accountOfDraft(id) === undefined)
        throw new PravelonError('introuvable', `brouillon inconnu : ${id}`);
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
}
