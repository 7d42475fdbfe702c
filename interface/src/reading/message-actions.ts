// The open message's own actions: flags, moves and deletion, links and
// addresses, find, view mode and remote content, source, reading aloud,
// printing, snooze and follow-up, and the assistant's and address book's
// entries.

import { agentErrorText } from '../host/agent-caller.ts';
import { scanAddressList } from '../mail/addresses.ts';
import { safeFileName } from '../mail/attachment-safety.ts';
import { printPage } from './print-pages.ts';
import { buildReadingModel, type ReadingModel } from './reading-model.ts';
import { normalizeSender } from '../mail/sorting-lists.ts';
import { changedAnything, emptyUndo, type UndoKind } from '../message-list/undo.ts';
import { addressOf, fieldValue, type PaneContext, type PaneActions } from './pane-context.ts';
import {
  SOURCE_MAX_BYTES,
  REMOTE_SENDERS_KEPT,
  type OpenTarget,
  type ActionElement,
} from './pane-state.ts';

export function messageActions(
  ctx: PaneContext,
  opening: { openMessage(next: OpenTarget): Promise<void>; closePane(): void },
) {
  const {
    agent,
    hooks,
    options,
    print,
    open,
    patch,
    run,
    forThis,
    folderOf,
    rawBytes,
    saveBytes,
    source,
  } = ctx;
  const paneErrors = ctx.texts.errors;
  const { openMessage, closePane } = opening;

  const rebuild = (allowed: boolean, htmlBody?: boolean): ReadingModel | null => {
    const current = open();
    if (!current) return null;
    return buildReadingModel(current.options.message, {
      remoteContentAllowed: allowed,
      offerReadReceipt: current.model.offerReadReceipt,
      clickableLinks: current.options.clickableLinks,
      htmlBody: htmlBody ?? current.options.viewMode === 'html',
    });
  };

  /** Moves the open message; the list's undo banner then offers to take the move back. */
  const moveTo = (
    key: string,
    destFolder: string | null,
    kind: Exclude<UndoKind, 'copy' | 'quickStep'>,
  ): Promise<void> =>
    run(key, async () => {
      const current = open()!;
      if (!destFolder) throw new Error(paneErrors.destinationMissing);
      const { place, message } = current.options;
      await agent.moveMessage({ ...place, destFolder });
      if (kind === 'move') ctx.movedTo(place.accountId, destFolder);
      const batch = emptyUndo(kind);
      if (message.messageId)
        batch.moves.push({
          accountId: place.accountId,
          messageId: message.messageId,
          from: message.folder,
          to: destFolder,
        });
      if (changedAnything(batch)) options.onUndoable?.(batch);
      options.onRemoved?.(place);
    });

  const openLink = (url: string): Promise<void> =>
    run('link', async () => {
      if (!hooks.openExternalLink) return;
      if (!/^https?:\/\//i.test(url) || linkCredentials(url))
        throw new Error(paneErrors.linkRefused);
      await hooks.openExternalLink(url);
      patch({ leaving: null });
    });

  const copy = async (text: string): Promise<void> => {
    if (!hooks.copyText) return;
    const mine = ctx.ticket();
    let outcome: 'copied' | 'error' = 'copied';
    try {
      await hooks.copyText(text);
    } catch (error) {
      outcome = 'error';
      options.journal?.(`Copie refusée : ${agentErrorText(error, ctx.print().t)}`);
    }
    if (forThis(mine)) patch({ copied: { text, outcome } });
  };

  /** An address of the open message's header named by the element, with its display name. */
  function headerAddress(e: ActionElement): { address: string; name: string } | null {
    const wanted = (e.getAttribute('data-address') ?? '').toLowerCase();
    const m = open()?.options.message;
    if (!m || !wanted) return null;
    for (const text of [m.from, m.sender ?? '', ...m.to, ...m.cc, ...m.replyTo])
      for (const found of scanAddressList(text))
        if (found.address.toLowerCase() === wanted)
          return { address: found.address, name: found.name ?? '' };
    return null;
  }

  const actions: PaneActions = {
    'message.sendToCrIntake': (e) =>
      run('crIntake', async (mine) => {
        if (!hooks.crIntake) return;
        const chosen = e.getFormFieldValue?.('crType');
        const loincCode = typeof chosen === 'string' && chosen ? chosen : '11488-4';
        const answer = await hooks.crIntake(open()!.options.place, { loincCode });
        if (forThis(mine))
          patch({ crIntake: { outcome: answer.outcome, reason: answer.reason ?? null } });
      }),
    'message.findSimilar': () =>
      run('similar', async (mine) => {
        const find = hooks.findSimilarMessages;
        if (!find) return;
        const found = await find(open()!.options.place);
        if (!forThis(mine)) return;
        patch({
          similar: found.flatMap((entry) => {
            const m = (entry ?? {}) as Record<string, unknown>;
            if (typeof m.id !== 'string') return [];
            const from = Array.isArray(m.from) ? String(m.from[0] ?? '') : String(m.from ?? '');
            return [
              {
                id: m.id,
                subject: String(m.subject ?? ''),
                from,
                folder: typeof m.folder === 'string' ? m.folder : '',
              },
            ];
          }),
        });
      }),
    'message.openSimilar': (e) => {
      const current = open()!;
      const found = current.options.similar?.[Number(e.getAttribute('data-similar-index'))];
      if (!found || !found.folder || !options.openMessage) return;
      options.openMessage(
        { accountId: current.options.place.accountId, messageId: found.id },
        found.folder,
      );
    },
    'snooze.set': (e) =>
      run('snooze', async () => {
        const preset = e.getAttribute('data-preset');
        const from = source();
        if (!hooks.compose?.snooze || !from) return;
        if (preset !== 'laterToday' && preset !== 'tomorrow' && preset !== 'nextWeek') return;
        await hooks.compose.snooze(from, preset);
        patch({ scheduled: 'snoozed' });
      }),
    'followUp.set': (e) =>
      run('followUp', async () => {
        const preset = e.getAttribute('data-preset');
        const from = source();
        if (!hooks.compose?.followUp || !from) return;
        if (
          preset !== 'laterToday' &&
          preset !== 'tomorrow' &&
          preset !== 'twoDays' &&
          preset !== 'oneWeek'
        )
          return;
        await hooks.compose.followUp(from, preset);
        patch({ scheduled: 'followUp' });
      }),
    'message.link.open': (e) => {
      const link = open()!.model.links[Number(e.getAttribute('data-link-index'))];
      if (!link || link.credentials) return;
      // A link whose shown text names another host, or an international one, is confirmed first.
      if ((link.shownHost && link.shownHost !== link.host) || link.international)
        patch({ leaving: { url: link.url, from: 'suspicious' } });
      else return openLink(link.url);
    },
    'message.link.confirmOpen': () => {
      const leaving = open()!.options.leaving;
      if (leaving) return openLink(leaving.url);
    },
    // A link followed inside the open message's body: the user confirms leaving first.
    'message.link.inBody': (e) => {
      const url = e.getAttribute('data-url');
      if (url && open()!.options.clickableLinks) patch({ leaving: { url, from: 'body' } });
    },
    'message.link.cancel': () => patch({ leaving: null }),
    'message.link.dismissLeaving': () => patch({ leaving: null }),
    'message.backToList': () => closePane(),
    'message.senderDigest': () => {
      const address = addressOf(open()!.options.message.from);
      if (address.includes('@') && hooks.senderDigest?.available())
        hooks.senderDigest.open(address);
    },
    'message.protection.toggle': () =>
      patch({ protectionDetails: !open()!.options.protectionDetails }),
    'message.email.write': (e) => {
      const current = open()!;
      const write = hooks.compose?.writeTo;
      const from = source();
      const index = e.getAttribute('data-address-index');
      const entry =
        index !== null
          ? current.model.addresses[Number(index)]
          : { address: e.getAttribute('data-address') ?? '', subject: '' };
      if (write && from && entry?.address.includes('@'))
        write(from, { address: entry.address, subject: entry.subject });
    },
    'message.address.addContact': (e) => {
      const address = headerAddress(e);
      if (address) hooks.contacts?.add(address.address, address.name);
    },
    'message.address.associateContact': (e) => {
      const address = headerAddress(e);
      if (address) hooks.contacts?.associate(address.address);
    },
    'message.address.openContact': (e) => {
      const address = headerAddress(e);
      if (address) hooks.contacts?.open(address.address);
    },
    'message.openInThread': (e) => {
      const current = open()!;
      const other = current.options.thread[Number(e.getAttribute('data-thread-index'))];
      const target = ctx.target();
      if (!other || !target) return;
      return openMessage({ ...target, ...other.place, rowId: current.options.rowId });
    },
    'message.link.copy': (e) => {
      const link = open()!.model.links[Number(e.getAttribute('data-link-index'))];
      if (link) return copy(link.url);
    },
    'message.email.copy': (e) => {
      const entry = open()!.model.addresses[Number(e.getAttribute('data-address-index'))];
      if (entry) return copy(entry.address);
    },
    'message.find': () => patch({ find: open()!.options.find ?? { text: '', current: 0 } }),
    'message.find.input': (e) => {
      const typed = e.getFormFieldValue?.('messageFind');
      patch({ find: { text: typeof typed === 'string' ? typed : '', current: 0 } });
    },
    'message.find.next': () => {
      const find = open()!.options.find;
      if (find) patch({ find: { ...find, current: find.current + 1 } });
    },
    'message.find.previous': () => {
      const find = open()!.options.find;
      if (find) patch({ find: { ...find, current: find.current - 1 } });
    },
    'message.find.close': () => patch({ find: null }),
    'message.viewMode': (e) => {
      const mode = e.getAttribute('data-mode');
      if (mode !== 'html' && mode !== 'text') return;
      // The HTML body is prepared the first time it is asked for.
      const model =
        mode === 'html' && !open()!.model.htmlReady
          ? rebuild(open()!.model.remoteContentAllowed, true)
          : null;
      patch({ viewMode: mode }, model ?? undefined);
    },
    'message.lightBackground': () => patch({ lightBackground: !open()!.options.lightBackground }),
    'message.showRemoteContent': () => {
      const model = rebuild(true);
      if (model) patch({}, model);
    },
    'message.showRemoteContentAlways': () =>
      run('remoteContent', async () => {
        const current = open()!;
        const sender = addressOf(current.options.message.from);
        const settings = await options.settings.getSettings();
        const list = Array.isArray(settings.security?.remoteContentSenders)
          ? (settings.security!.remoteContentSenders as string[]).filter((s) => s !== sender)
          : [];
        await options.settings.updateSettings({
          security: { remoteContentSenders: [...list, sender].slice(-REMOTE_SENDERS_KEPT) },
        });
        const model = rebuild(true);
        if (model) patch({}, model);
      }),
    'message.toggleFlag': () =>
      run('flag', async () => {
        const current = open()!;
        const flagged = !current.options.message.flagged;
        await agent.setMessageFlags({ ...current.options.place, flags: { flagged } });
        patch({ message: { ...open()!.options.message, flagged } });
        options.onMarkedRead?.(current.options.place);
      }),
    'message.toggleRead': () =>
      run('read', async () => {
        const current = open()!;
        const seen = !current.options.message.seen;
        await agent.setMessageFlags({ ...current.options.place, flags: { seen } });
        patch({ message: { ...open()!.options.message, seen } });
        options.onMarkedRead?.(current.options.place);
      }),
    'message.archive': () => moveTo('archive', folderOf('archive'), 'archive'),
    'message.junk': () => moveTo('junk', folderOf('junk'), 'junk'),
    'message.notJunk': () => moveTo('junk', folderOf('inbox') ?? 'INBOX', 'notJunk'),
    'message.delete': () => {
      const current = open()!;
      const trash = folderOf('trash');
      if (trash && current.options.message.folder !== trash)
        return moveTo('delete', trash, 'trash');
      return run('delete', async () => {
        await agent.deleteMessage(current.options.place);
        options.onRemoved?.(current.options.place);
      });
    },
    // The move menu's choice, kept through the pane's redraws; the buttons act on it only.
    'message.move.choose': (e) => patch({ moveTarget: fieldValue(e, 'destFolder') ?? '' }),
    'message.moveTo': () => {
      const chosen = open()!.options.moveTarget;
      return chosen ? moveTo('move', chosen, 'move') : undefined;
    },
    'message.copyTo': () => {
      const destFolder = open()!.options.moveTarget;
      if (!destFolder) return;
      return run('move', async () => {
        await agent.copyMessage({ ...open()!.options.place, destFolder });
      });
    },
    'message.viewSource': () =>
      run('source', async (mine) => {
        const bytes = await rawBytes(open()!.options.place);
        const text = new TextDecoder().decode(bytes.subarray(0, SOURCE_MAX_BYTES));
        if (forThis(mine)) patch({ source: text });
      }),
    'message.closeSource': () => patch({ source: null }),
    'message.saveSource': () =>
      run('source', async () => {
        const current = open()!;
        const bytes = await rawBytes(current.options.place);
        const name = safeFileName(`${current.options.message.subject || 'message'}.eml`);
        await saveBytes(name, 'message/rfc822', bytes);
      }),
    'message.readAloud': () => {
      const current = open()!;
      const speech = hooks.speech;
      if (!speech?.available) return;
      if (current.options.speaking) {
        speech.stop();
        patch({ speaking: false });
        return;
      }
      const m = current.options.message;
      const mine = ctx.ticket();
      // Speaking is shown first: without a voice the end comes at once, inside the call.
      patch({ speaking: true });
      speech.speak([m.subject, m.from, current.model.text].join('\n\n'), () => {
        if (forThis(mine)) patch({ speaking: false });
      });
    },
    'message.createEvent': () => {
      const m = open()!.options.message;
      hooks.createEventFromMessage?.({
        subject: m.subject,
        from: m.from,
        date: m.date ? new Date(m.date) : null,
        text: open()!.model.text,
        tags: m.tags,
      });
    },
    'message.searchSender': () => {
      const address = normalizeSender(open()!.options.message.from);
      if (address.includes('@')) options.searchSender?.(address);
    },
    'message.addSenderToContacts': () =>
      run('senderContact', async (mine) => {
        const add = hooks.addSenderToContacts;
        if (!add) return;
        const outcome = await add(open()!.options.message.from);
        if (forThis(mine)) patch({ senderContact: outcome });
      }),
    'message.createTask': () => {
      const m = open()!.options.message;
      hooks.createTaskFromMessage?.({
        subject: m.subject,
        from: m.from,
        date: m.date ? new Date(m.date) : null,
      });
    },
    'message.print': () => {
      const current = open()!;
      if (!hooks.printDocument) return;
      hooks.printDocument(printPage([current.options.message], current.options.viewMode, print()));
    },
  };
  return actions;
}

function linkCredentials(url: string): boolean {
  try {
    const parsed = new URL(url);
    return parsed.username !== '' || parsed.password !== '';
  } catch {
    return true;
  }
}
