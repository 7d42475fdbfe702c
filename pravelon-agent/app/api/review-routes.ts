/** The routes of the review and the digests, their assistance and the assistant’s chat. */

import { type Disposition, PravelonError } from '@voldrane/pravelon-core';
import {
  DISPOSITIONS,
  bodyDigestQuery,
  bodyText,
  chatTurns,
  digestQuery,
  n,
  q,
  query,
  trimmed,
} from './route-input.ts';
import { COMMAND_CATALOG, COMMAND_DESCRIPTIONS, availableCommands } from './commands.ts';
import type { AddRoute, RouteDependencies } from './route-types.ts';

export function addReviewRoutes(add: AddRoute, deps: RouteDependencies): void {
  const { service } = deps;
  const gates = () => ({
    engines: service.engines,
    fentrumConfigured: deps.fentrumConfigured,
    insiConfigured: service.clinical.confirmable,
  });

  add('GET /api/digests', {
    run: (ctx) => service.digests(q(ctx, 'account'), digestQuery(ctx, true)),
  });
  add('GET /api/review', {
    run: async (ctx) => {
      const account = q(ctx, 'account');
      let excluded = 0;
      // Built in slices: the other requests are answered while a large mailbox's review is built.
      const items = await service.reviewSoon(account, digestQuery(ctx, true), (count) => {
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
    run: async (ctx) => {
      const account = q(ctx, 'account');
      const query = digestQuery(ctx, false);
      await service.reviewSoon(account, query);
      return service.reviewNotifications(account, query);
    },
  });
  add('POST /api/acknowledge', {
    run: async (ctx) => {
      const given = ctx.body['disposition'] ?? 'acknowledged';
      if (!DISPOSITIONS.includes(given as Disposition))
        throw new PravelonError('version', `décision inconnue : ${String(given)}`);
      await service.reviewSoon(bodyText(ctx, 'account'), bodyDigestQuery(ctx));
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
        throw new PravelonError(
          'saisie-incomplete',
          'sélection de points manquante ou insuffisante',
        );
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
      if (text === '' || target === '')
        throw new PravelonError('saisie-incomplete', 'texte ou langue cible manquant');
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
        throw new PravelonError(
          'saisie-incomplete',
          'entité à rattacher manquante (clé ou libellé)',
        );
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
}
