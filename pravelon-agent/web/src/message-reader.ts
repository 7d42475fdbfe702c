/** The message reader and the thread reader, with a message's actions here or in the host. */

import { api } from './api.ts';
import { personAvatar, senderName } from './avatars.ts';
import { cutLongRuns } from './digest-view.ts';
import { attachDock } from './dock.ts';
import { byId, el } from './dom.ts';
import { act, formatDate, toast } from './feedback.ts';
import { t } from './i18n.ts';
import { kindLine, quarnelBadge } from './message-marks.ts';
import { loadFolders } from './navigation.ts';
import { bridge } from './page-host.ts';
import { flow, listShown, state, type FullMessage, type ThreadRow } from './page-state.ts';

export async function openThread(row: ThreadRow): Promise<void> {
  const seq = ++state.readerSeq;
  const messages = await api<FullMessage[]>(`thread?id=${encodeURIComponent(row.id)}`);
  if (seq !== state.readerSeq || state.selectedKey !== row.id) return;
  byId('reader').replaceChildren(
    el(
      'article',
      { class: 'thread' },
      el('h1', {}, cutLongRuns(row.subject || t('message.noSubject'))),
      el(
        'ol',
        { class: 'thread-messages' },
        ...messages.map((m) => {
          const open = el('button', { type: 'button', class: 'link-button' }, t('message.open'));
          open.addEventListener('click', () => void act(() => openMessage(m.id, null)));
          return el(
            'li',
            {},
            el(
              'p',
              { class: 'thread-head' },
              el('strong', {}, senderName(m.from)),
              ' · ',
              el('time', { class: 'muted' }, formatDate(m.date, true)),
              ' ',
              open,
            ),
            el(
              'div',
              { class: 'message-body', lang: m.language || undefined },
              cutLongRuns(m.bodyText),
            ),
          );
        }),
      ),
    ),
  );
}

/** The message reader; `back` returns to the digest it was opened from. */
export async function openMessage(id: string, back: (() => void) | null): Promise<void> {
  const seq = ++state.readerSeq;
  const account = state.accountId!;
  let message = await api<FullMessage>(
    `message?id=${encodeURIComponent(id)}&account=${encodeURIComponent(account)}`,
  );
  if (!message.flags.seen) {
    message = await api<FullMessage>('flags', {
      method: 'POST',
      body: { id: message.id, flags: { seen: true } },
    }).then((m) => ({ ...message, flags: m?.flags ?? message.flags }));
    void loadFolders().catch(() => {});
    if (listShown()) void flow.renderView(false);
  }
  if (seq === state.readerSeq) drawMessage(message, back);
}

const marksHost = { act, toast: (text: string) => toast(text) };

function drawMessage(message: FullMessage, back: (() => void) | null): void {
  const reader = byId('reader');
  const address = state.accounts.find((a) => a.id === message.accountId)?.address;
  const framed = bridge.embedded();
  const actions = el('div', {
    class: 'message-actions',
    role: 'group',
    'aria-label': t('message.actions'),
  });
  const button = (label: string, run: () => Promise<void>, cls = 'quiet-button') => {
    const node = el('button', { type: 'button', class: cls }, label);
    node.addEventListener('click', () => void act(run));
    actions.append(node);
    return node;
  };
  const refreshLists = () => {
    void loadFolders().catch(() => {});
    void flow.renderView(false);
  };
  const empty = () => reader.replaceChildren(el('p', { class: 'empty' }, t('empty.selectEntry')));
  button(t(message.flags.flagged ? 'message.unfollow' : 'message.follow'), async () => {
    const flagged = !message.flags.flagged;
    await api('flags', { method: 'POST', body: { id: message.id, flags: { flagged } } });
    drawMessage({ ...message, flags: { ...message.flags, flagged } }, back);
  });
  button(t('message.markUnread'), async () => {
    await api('flags', { method: 'POST', body: { id: message.id, flags: { seen: false } } });
    empty();
    refreshLists();
  });
  if (framed && message.messageId && message.uid !== undefined && address) {
    const uid = message.uid;
    const messageId = message.messageId;
    const folderPath = state.folders.find((f) => f.id === message.folderId)?.path ?? 'INBOX';
    button(t('message.openInHost'), async () => {
      bridge.openMessage(folderPath, messageId, uid, address);
    });
    const move = el('select', { 'aria-label': t('message.moveTo') });
    move.append(el('option', { value: '' }, t('message.moveTo')));
    void bridge.listFolders(address).then((folders) => {
      for (const f of folders)
        if (f.path !== folderPath) move.append(el('option', { value: f.path }, f.name));
    });
    move.addEventListener('change', () => {
      const dest = move.value;
      if (!dest) return;
      void act(async () => {
        const done = await bridge.messageAction(folderPath, messageId, uid, address, 'move', dest);
        if (!done.done)
          throw new Error(
            t(done.reason === 'not-found' ? 'message.hostNotFound' : 'message.hostFailed'),
          );
        await api('forget-message', { method: 'POST', body: { id: message.id } });
        empty();
        refreshLists();
      });
    });
    actions.append(move);
    button(
      t('message.delete'),
      async () => {
        const done = await bridge.messageAction(folderPath, messageId, uid, address, 'trash');
        if (!done.done)
          throw new Error(
            t(done.reason === 'not-found' ? 'message.hostNotFound' : 'message.hostFailed'),
          );
        await api('forget-message', { method: 'POST', body: { id: message.id } });
        empty();
        refreshLists();
      },
      'discreet',
    );
  } else if (!framed) {
    const others = state.folders.filter((f) => f.id !== message.folderId);
    if (others.length > 0) {
      const move = el('select', { 'aria-label': t('message.moveTo') });
      move.append(el('option', { value: '' }, t('message.moveTo')));
      for (const f of others) move.append(el('option', { value: f.id }, f.name));
      move.addEventListener('change', () => {
        const folder = move.value;
        if (!folder) return;
        void act(async () => {
          await api('move', { method: 'POST', body: { id: message.id, folder } });
          empty();
          refreshLists();
        });
      });
      actions.append(move);
    }
    button(
      t('message.delete'),
      async () => {
        await api('delete', { method: 'POST', body: { id: message.id } });
        empty();
        refreshLists();
      },
      'discreet',
    );
  }
  const readable = message.attachments.filter((a) => (a.text ?? '').trim() !== '');
  const unreadable = message.attachments.filter((a) => (a.text ?? '').trim() === '');
  const backButton = back
    ? el('button', { type: 'button', class: 'link-button back' }, t('message.backToDigest'))
    : null;
  backButton?.addEventListener('click', back!);
  reader.replaceChildren(
    el(
      'article',
      { class: 'message' },
      backButton,
      el(
        'header',
        {},
        personAvatar(message.from),
        el(
          'div',
          {},
          el(
            'h1',
            { lang: message.language || undefined },
            cutLongRuns(message.subject || t('message.noSubject')),
          ),
          el(
            'p',
            {},
            el('strong', {}, senderName(message.from)),
            message.from.name ? el('span', { class: 'muted' }, ` ${message.from.address}`) : null,
          ),
          el('p', { class: 'muted' }, el('time', {}, formatDate(message.date, true))),
        ),
      ),
      actions,
      kindLine(message.id, marksHost),
      quarnelBadge(message.id, marksHost),
      el(
        'div',
        { class: 'message-body', lang: message.language || undefined },
        cutLongRuns(message.bodyText),
      ),
    ),
  );
  // Attachments sit in the dock: the readable ones, then those no summary ever reads.
  attachDock(
    reader.firstElementChild as HTMLElement,
    message.attachments.length === 0
      ? []
      : [
          {
            id: 'attachments',
            label: t('message.attachmentsHead'),
            fill: (panel) =>
              panel.append(
                el(
                  'ul',
                  { class: 'attachments' },
                  ...readable.map((a) => el('li', {}, a.filename)),
                  ...unreadable.map((a) =>
                    el(
                      'li',
                      {},
                      a.filename,
                      ' — ',
                      el('span', { class: 'muted' }, t('message.unreadableAttachment')),
                    ),
                  ),
                ),
              ),
          },
        ],
  );
}
