/** The routes that read the mail and act on a message: folders, lists, search, flags, moves. */

import { PravelonError } from '@voldrane/pravelon-core';
import { FLAG_NAMES, bodyText, messageScopeOf, n, q, query } from './route-input.ts';
import type { AddRoute, RouteDependencies } from './route-types.ts';

export function addMailRoutes(add: AddRoute, deps: RouteDependencies): void {
  const { service } = deps;
  const messageScope = messageScopeOf(service);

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
      if (id === '') throw new PravelonError('saisie-incomplete', 'message requis');
      return { forgotten: service.forgetMessage(id) };
    },
  });
  add('POST /api/purge-sender', {
    run: (ctx) => {
      const account = bodyText(ctx, 'account');
      const address = bodyText(ctx, 'address');
      if (account === '' || address === '')
        throw new PravelonError('saisie-incomplete', 'compte et adresse requis');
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
        throw new PravelonError(
          'saisie-incomplete',
          'compte, adresse et messages de la revue requis',
        );
      return { purged: service.purgeSenderMessages(account, address, ids) };
    },
  });
  add('POST /api/purge-account', {
    run: (ctx) => {
      const account = bodyText(ctx, 'account');
      if (account === '') throw new PravelonError('saisie-incomplete', 'compte manquant');
      const address = service.account(account)?.address;
      const purged = service.purgeAccount(account);
      return { account: address, purged };
    },
  });
}
