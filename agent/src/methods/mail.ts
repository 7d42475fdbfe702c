import { transferKey } from '../sessions/manager.ts';
import type { MethodModule } from '../catalogue/context.ts';
import {
  compactFolders,
  createFolder,
  deleteFolder,
  depositEntries,
  depositMessages,
  renameFolder,
  setFolderSubscription,
} from '../folders/folder-actions.ts';
import {
  MessageTransport,
  copyMessage,
  getAttachment,
  messageChanges,
  prefetchBodies,
  openMessage,
} from '../messages/message-transport.ts';
import { searchFolderUnreadCounts, searchMessages } from '../messages/search.ts';
import { findSimilarMessages } from '../search/similar-messages.ts';
import { outgoingMessage, rawOutgoingMessage } from '../messages/sending.ts';
import { isValidMessageId } from '@voldrane/contract/search-criteria';
import { PendingActionsOnFolderError } from '../deferred/deferred-actions.ts';
import type { MailSession } from '../sessions/mail-session.ts';
import { AccountOfflineError } from '../sessions/errors.ts';
import { checkMailRule, InvalidMailRuleError } from '@voldrane/contract/mail-rules';
import { publishRules } from '../rules/rule-records.ts';
import { MailRuleStore } from '../rules/rule-store.ts';
import { folderMessageIds } from '../rules/rule-engine.ts';
import { runRules } from '../rules/run-rules.ts';
import { optionalLimit, optionalObject, optionalText, requireText } from './params.ts';
import { mailSessions, namedSession } from './services.ts';
import { customTagsOf } from '../settings/settings-service.ts';

/** Folders, messages, the queue of changes made offline, search and folder watches. */
export const mailMethods: MethodModule = (context, define) => {
  const manager = mailSessions(context);
  const session = (params: Record<string, unknown>) => namedSession(manager, params);
  const connected = (params: Record<string, unknown>) => {
    const s = session(params);
    if (!s.connected) throw new AccountOfflineError(s.accountId);
    return s;
  };

  define('syncOpenedFolder', async (params) => {
    const s = session(params);
    const folder = requireText(params, 'folder', 'syncOpenedFolder');
    if (s.closed || !s.connected) return { online: false };
    await s.syncFolder(folder);
    return { online: true };
  });

  const guards = (s: MailSession) => ({
    assertNoPendingActions: (paths: string[]) => {
      const waiting = s.queue.folderIds();
      if (paths.some((p) => waiting.has(`${s.accountId}:${p}`)))
        throw new PendingActionsOnFolderError();
    },
  });
  /** After a user change: the interface hears of the queue, and it is replayed when connected. */
  const flushed = async <T>(
    params: Record<string, unknown>,
    change: (s: MailSession) => T | Promise<T>,
  ) => {
    const s = session(params);
    const result = await change(s);
    await manager.replays(s.accountId).flush();
    return result;
  };

  define('sendMessage', async (params) => {
    const s = session(params);
    const message = outgoingMessage(
      s.accountId,
      manager.config(s.accountId).fromAddress,
      params.message,
    );
    const input = (params.message ?? {}) as Record<string, unknown>;
    const forwardOf = isValidMessageId(input.forwardOf) ? input.forwardOf : undefined;
    await flushed(params, (x) =>
      x.queue.sendOffline(message, x.tree.getBySpecialUse('sent') ?? null, forwardOf),
    );
    return { messageId: message.messageId };
  });
  define('sendRaw', async (params) => {
    const s = session(params);
    const message = rawOutgoingMessage(
      s.accountId,
      manager.config(s.accountId).fromAddress,
      params.message,
    );
    await flushed(params, (x) => x.queue.sendOffline(message, null));
    return { messageId: message.messageId };
  });
  define('setMessageFlags', async (params) => {
    await flushed(params, (s) =>
      messageChanges.setFlags(s, requireText(params, 'messageId', 'setMessageFlags'), params.flags),
    );
  });
  define('setMessagesFlags', (params) =>
    flushed(params, (s) =>
      messageChanges.each(params.messageIds, (id) => messageChanges.setFlags(s, id, params.flags)),
    ),
  );
  define('deleteMessage', async (params) => {
    await flushed(params, (s) =>
      messageChanges.delete(s, requireText(params, 'messageId', 'deleteMessage')),
    );
  });
  define('moveMessage', async (params) => {
    await flushed(params, (s) =>
      messageChanges.move(
        s,
        requireText(params, 'messageId', 'moveMessage'),
        requireText(params, 'destFolder', 'moveMessage'),
      ),
    );
  });
  define('moveMessages', (params) =>
    flushed(params, (s) => {
      const dest = requireText(params, 'destFolder', 'moveMessages');
      return messageChanges.each(params.messageIds, (id) => messageChanges.move(s, id, dest));
    }),
  );
  define('markFolderRead', async (params) => {
    const s = session(params);
    const folder = s.tree.require(requireText(params, 'folder', 'markFolderRead'));
    const result = s.queue.markFolderSeenOffline(folder);
    if (result.marked > 0) {
      s.notifyWatchers(folder.path);
      await manager.replays(s.accountId).flush();
    }
    return result;
  });
  define('retryPendingActions', (params) =>
    manager.replays(session(params).accountId).replay(true),
  );
  define('listPendingActions', (params) => manager.replays(session(params).accountId).list());
  define('discardPendingAction', async (params) => {
    await manager
      .replays(session(params).accountId)
      .discard(requireText(params, 'actionId', 'discardPendingAction'));
  });

  define('listFolders', (params) => session(params).tree.list());
  define('createFolder', (params) =>
    createFolder(
      connected(params),
      params.name,
      typeof params.parentPath === 'string' ? params.parentPath : null,
    ),
  );
  define('renameFolder', async (params) => {
    const s = session(params);
    const path = requireText(params, 'path', 'renameFolder');
    const key = transferKey(s.accountId, path);
    manager.transferStops.delete(key);
    try {
      return await renameFolder(
        s,
        path,
        params.name,
        params.parentPath === undefined
          ? undefined
          : typeof params.parentPath === 'string'
            ? params.parentPath
            : null,
        guards(s),
      );
    } finally {
      manager.transferStops.delete(key);
    }
  });
  define('cancelFolderTransfer', (params) => {
    manager.transferStops.add(
      transferKey(
        requireText(params, 'accountId', 'cancelFolderTransfer'),
        requireText(params, 'path', 'cancelFolderTransfer'),
      ),
    );
  });
  define('deleteFolder', async (params) => {
    const s = session(params);
    await deleteFolder(s, requireText(params, 'path', 'deleteFolder'), guards(s));
  });
  define('setFolderSubscription', async (params) => {
    const s = session(params);
    await setFolderSubscription(
      s,
      requireText(params, 'path', 'setFolderSubscription'),
      params.subscribed === true,
      guards(s),
    );
  });
  define('compactFolders', (params) => compactFolders(connected(params)));
  define('depositMessages', (params) => {
    const entries = depositEntries(params.messages);
    return depositMessages(
      session(params),
      requireText(params, 'folder', 'depositMessages'),
      entries,
    );
  });
  define('listMessages', (params) => {
    const options = optionalObject(params.options, 'options', 'listMessages');
    return new MessageTransport(session(params), context.log).listMessages(
      requireText(params, 'folder', 'listMessages'),
      {
        limit: optionalLimit(options.limit, 'options.limit', 'listMessages'),
        cursor: optionalText(options.cursor, 'options.cursor', 'listMessages'),
        messageId: optionalText(options.messageId, 'options.messageId', 'listMessages'),
      },
    );
  });
  define('folderUnreadCounts', (params) =>
    new MessageTransport(session(params)).folderUnreadCounts(),
  );
  define('searchMessages', (params) =>
    searchMessages(session(params), params.criteria, params.limit),
  );
  define('findSimilarMessages', (params) =>
    findSimilarMessages(
      session(params),
      requireText(params, 'messageId', 'findSimilarMessages'),
      optionalLimit(params.limit, 'limit', 'findSimilarMessages'),
    ),
  );
  define('searchFolderUnreadCounts', (params) =>
    searchFolderUnreadCounts(session(params), params.searches),
  );
  define('getMessage', (params) =>
    openMessage(
      new MessageTransport(session(params)),
      requireText(params, 'messageId', 'getMessage'),
      context.log,
      manager.config(session(params).accountId).fromAddress,
    ),
  );
  define('getAttachment', (params) =>
    getAttachment(
      new MessageTransport(session(params)),
      requireText(params, 'messageId', 'getAttachment'),
      requireText(params, 'attachmentId', 'getAttachment'),
    ),
  );
  define('copyMessage', async (params) => {
    await copyMessage(
      session(params),
      requireText(params, 'messageId', 'copyMessage'),
      requireText(params, 'destFolder', 'copyMessage'),
    );
  });
  define('prefetchBodies', (params) =>
    prefetchBodies(new MessageTransport(session(params), context.log), params.messageIds),
  );
  define('getRawMessage', (params) =>
    new MessageTransport(session(params)).getRawMessage(
      requireText(params, 'messageId', 'getRawMessage'),
    ),
  );
  define('subscribe', (params) =>
    manager.subscribe(
      requireText(params, 'accountId', 'subscribe'),
      requireText(params, 'folder', 'subscribe'),
    ),
  );
  define('unsubscribe', (params) => {
    manager.unsubscribe(String(params.subscriptionId));
  });

  // Sorting rules: the offline store holds them, the account record carries
  // a copy to the user's other devices.
  const publish = (s: MailSession, rules: MailRuleStore) => {
    if (publishRules(context.stores.accounts, s.accountId, rules.list()))
      context.scheduleFullSync();
  };
  define('listRules', (params) => new MailRuleStore(session(params).cache.db).list());
  define('saveRule', (params) => {
    const s = session(params);
    const rule = checkMailRule(params.rule);
    const folderIds = new Set(s.tree.list().map((f) => f.id));
    for (const action of rule.actions)
      if (action.kind === 'move' && !folderIds.has(action.destFolderId))
        throw new InvalidMailRuleError();
    const rules = new MailRuleStore(s.cache.db);
    rules.save(rule);
    publish(s, rules);
  });
  define('runRulesOnFolder', async (params) => {
    const s = session(params);
    const folder = s.tree.require(requireText(params, 'folder', 'runRulesOnFolder'));
    const result = runRules(
      s,
      folderMessageIds(s.cache.db, folder.id),
      customTagsOf(context.stores.settings.getSettings()),
      context.log,
    );
    if (result.changed) {
      await manager.replays(s.accountId).flush();
      for (const path of new Set([folder.path, ...result.movedTo])) s.notifyWatchers(path);
    }
    return { rules: result.rules, changed: result.changed };
  });
  define('removeRule', (params) => {
    const s = session(params);
    const rules = new MailRuleStore(s.cache.db);
    rules.remove(requireText(params, 'ruleId', 'removeRule'));
    publish(s, rules);
  });
};
