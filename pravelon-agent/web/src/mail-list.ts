/** The messages, threads and search results as list rows, and moving through them by key. */

import { api } from './api.ts';
import { personAvatar, senderName } from './avatars.ts';
import { cutLongRuns } from './digest-view.ts';
import { byId, el } from './dom.ts';
import { act, formatDate, showListFailure } from './feedback.ts';
import { problemAlert } from './fetch-problem.ts';
import { t } from './i18n.ts';
import { openMessage, openThread } from './message-reader.ts';
import { state, type MessageRow, type Participant, type ThreadRow } from './page-state.ts';

export function moveInList(key: string): void {
  const rows = state.listed;
  if (rows.length === 0) return;
  const at = rows.findIndex((r) => r.key === state.selectedKey);
  const last = rows.length - 1;
  const next =
    key === 'Home'
      ? 0
      : key === 'End'
        ? last
        : key === 'ArrowDown'
          ? Math.min(last, at + 1)
          : Math.max(0, at - 1);
  rows[next]!.open();
  byId('rows').querySelector<HTMLElement>('[aria-selected="true"]')?.focus();
}

function markSelected(key: string): void {
  state.selectedKey = key;
  for (const node of byId('rows').querySelectorAll<HTMLElement>('[data-key]')) {
    const on = node.dataset['key'] === key;
    node.setAttribute('aria-selected', String(on));
    node.tabIndex = on ? 0 : -1;
  }
}

function messageRowNode(row: MessageRow, open: () => void): HTMLElement {
  const node = el(
    'div',
    {
      class: `row${row.flags.seen ? '' : ' unread'}`,
      role: 'option',
      'data-key': row.id,
      'aria-selected': String(state.selectedKey === row.id),
      tabindex: state.selectedKey === row.id ? '0' : '-1',
    },
    personAvatar(row.from),
    el(
      'div',
      { class: 'row-main' },
      el(
        'div',
        { class: 'row-head' },
        el('span', { class: 'row-title' }, cutLongRuns(senderName(row.from))),
        el('time', {}, formatDate(row.date)),
      ),
      el(
        'div',
        { class: 'row-meta' },
        row.flags.seen ? null : el('span', { class: 'badge' }, t('message.unread')),
        row.hasAttachments ? el('span', { class: 'badge' }, t('message.withAttachments')) : null,
        cutLongRuns(row.subject || t('message.noSubject')),
      ),
      row.preview ? el('div', { class: 'row-preview' }, cutLongRuns(row.preview)) : null,
    ),
  );
  node.addEventListener('click', open);
  return node;
}

function threadRowNode(row: ThreadRow, open: () => void): HTMLElement {
  const first = row.participants[0];
  const node = el(
    'div',
    {
      class: `row${row.unreadCount > 0 ? ' unread' : ''}`,
      role: 'option',
      'data-key': row.id,
      'aria-selected': String(state.selectedKey === row.id),
      tabindex: state.selectedKey === row.id ? '0' : '-1',
    },
    first ? personAvatar(first) : null,
    el(
      'div',
      { class: 'row-main' },
      el(
        'div',
        { class: 'row-head' },
        el('span', { class: 'row-title' }, cutLongRuns(row.subject || t('message.noSubject'))),
        el('time', {}, formatDate(row.lastDate)),
      ),
      el(
        'div',
        { class: 'row-meta' },
        t('review.countWithNew', {
          n: row.messageCount,
          extra: row.unreadCount > 0 ? t('review.newSuffix', { n: row.unreadCount }) : '',
        }),
      ),
      el('div', { class: 'row-preview' }, row.participants.slice(0, 3).map(senderName).join(', ')),
    ),
  );
  node.addEventListener('click', open);
  return node;
}

interface SearchHit {
  readonly messageId: string;
  readonly folderId: string;
  readonly date: string;
  readonly subject?: string;
  readonly from: Participant;
  readonly snippet: string;
}

/** A search hit as a list row (a hit says nothing of flags: shown as read). */
const fromHit = (hit: SearchHit): MessageRow => ({
  id: hit.messageId,
  folderId: hit.folderId,
  date: hit.date,
  ...(hit.subject !== undefined ? { subject: hit.subject } : {}),
  from: hit.from,
  preview: hit.snippet,
  hasAttachments: false,
  flags: { seen: true, flagged: false },
});

export async function renderMailList(arriving: boolean): Promise<void> {
  const seq = ++state.renderSeq;
  const rowsBox = byId('rows');
  const account = encodeURIComponent(state.accountId!);
  const searching = state.query.trim() !== '';
  try {
    let nodes: HTMLElement[];
    const listed: Array<{ key: string; open: () => void }> = [];
    if (state.view === 'threads' && !searching) {
      const threads = await api<ThreadRow[]>(`threads?account=${account}&limit=100`);
      if (seq !== state.renderSeq) return;
      nodes = threads.map((row) => {
        const open = () => {
          markSelected(row.id);
          void act(() => openThread(row));
        };
        listed.push({ key: row.id, open });
        return threadRowNode(row, open);
      });
    } else {
      const messages = searching
        ? (
            await api<SearchHit[]>(
              `search?account=${account}&q=${encodeURIComponent(state.query.trim())}`,
            )
          ).map(fromHit)
        : state.folderId
          ? await api<MessageRow[]>(
              `messages?folder=${encodeURIComponent(state.folderId)}&limit=200`,
            )
          : [];
      if (seq !== state.renderSeq) return;
      nodes = messages.map((row) => {
        const open = () => {
          markSelected(row.id);
          void act(() => openMessage(row.id, null));
        };
        listed.push({ key: row.id, open });
        return messageRowNode(row, open);
      });
      if (searching)
        byId('list-status').textContent = t('search.resultsStatus', { n: messages.length });
    }
    state.listed = listed;
    rowsBox.removeAttribute('aria-busy');
    if (nodes.length === 0) {
      rowsBox.replaceChildren(
        problemAlert() ??
          el(
            'p',
            { class: 'empty' },
            t(
              searching
                ? 'empty.noResults'
                : state.view === 'threads'
                  ? 'empty.noThreads'
                  : 'empty.noMessages',
            ),
          ),
      );
      if (arriving)
        byId('reader').replaceChildren(el('p', { class: 'empty' }, t('empty.selectEntry')));
      return;
    }
    rowsBox.replaceChildren(...nodes);
    const still = listed.find((r) => r.key === state.selectedKey);
    if (!still && arriving)
      byId('reader').replaceChildren(el('p', { class: 'empty' }, t('empty.selectEntry')));
  } catch (error) {
    if (seq !== state.renderSeq) return;
    showListFailure(rowsBox, error);
  }
}
