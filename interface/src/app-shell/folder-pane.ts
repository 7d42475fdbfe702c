// The folder tree's view: one list per namespace (the personal one without a
// heading), each row a folder button with its expander, unread count and
// hints, and a hidden list of the folders the tree does not show, which the
// palette's folder mode offers.

import { escapeHtml } from '@voldrane/ui-socle/keys';
import { canRenameOrDelete } from './folder-manage.ts';
import { buildFolderTree, type FolderRow, type TreeFolder } from './folder-tree.ts';

export type T = (key: string, params?: Record<string, string | number>) => string;

export interface FolderTreeView {
  accountId: string;
  folders: readonly TreeFolder[];
  selected: string;
  expanded: readonly string[];
  unread: Readonly<Record<string, number>>;
  hideUnsubscribed: boolean;
  locale: string;
}

const attr = (name: string, value: string): string => ` ${name}="${escapeHtml(value)}"`;

export const rowLabel = (row: Pick<FolderRow, 'label' | 'labelIsKey'>, t: T): string =>
  row.labelIsKey ? t(row.label) : row.label;

function renderRow(row: FolderRow, t: T, locale: string, fixed: boolean): string {
  const label = rowLabel(row, t);
  const count = new Intl.NumberFormat(locale).format(row.unreadCount);
  const aggregate = row.hiddenUnreadCount > 0;
  const unread =
    row.unreadCount > 0
      ? `<span data-role="folder-unread"${aggregate ? ` data-aggregate=""${attr('data-tooltip', t('folders.unread.includesSubfolders'))}` : ''}>${escapeHtml(count)}</span>`
      : '';
  const hints = [
    row.subscribed ? '' : t('folders.subscriptions.unsubscribed'),
    row.readOnly ? t('folders.namespace.readOnly') : '',
  ].filter(Boolean);
  const expander = row.hasChildren
    ? `<button type="button" data-action="folder.toggle" data-role="folder-expander"${attr('data-folder', row.path)}` +
      ` aria-expanded="${row.expanded}"${attr('aria-label', t(row.expanded ? 'folders.collapse' : 'folders.expand', { name: label }))}>` +
      `<span aria-hidden="true">${row.expanded ? '▾' : '▸'}</span></button>`
    : '<span data-role="folder-expander" aria-hidden="true"></span>';
  const common =
    attr('data-folder', row.path) +
    attr('data-folder-id', row.id) +
    ` data-depth="${Math.min(row.depth, 12)}"` +
    (row.subscribed ? '' : ' data-unsubscribed=""') +
    (row.readOnly ? ' data-read-only=""' : '');
  const content =
    `<span data-role="folder-name">${escapeHtml(label)}</span>` +
    (hints.length
      ? `<span class="vd-visually-hidden"> (${escapeHtml(hints.join(', '))})</span>`
      : '') +
    unread;
  // A placeholder stands for a parent the server does not list: it only opens and closes.
  const button = row.placeholder
    ? `<span data-role="folder-placeholder"${common}>${content}</span>`
    : `<button type="button" data-action="select-folder" draggable="true"${common}` +
      (row.specialUse ? attr('data-special-use', row.specialUse) : '') +
      // Neither renamed nor deleted here (its rights, or a special folder inside).
      (fixed ? ' data-fixed=""' : '') +
      (row.selected ? ' aria-current="true" data-selected="true"' : '') +
      (hints.length ? attr('data-tooltip', hints.join(' · ')) : '') +
      `>${content}</button>`;
  return `<li data-role="folder-row" data-depth="${Math.min(row.depth, 12)}">${expander}${button}</li>`;
}

export function renderFolderTree(view: FolderTreeView, t: T): string {
  const collator = new Intl.Collator(view.locale, { sensitivity: 'base', numeric: true });
  const tree = buildFolderTree(view.folders, {
    accountId: view.accountId,
    selected: view.selected,
    expanded: new Set(view.expanded),
    unread: view.unread,
    hideUnsubscribed: view.hideUnsubscribed,
    compare: (a, b) => collator.compare(a, b),
  });
  const sections = tree.sections
    .map(
      (section) =>
        (section.headingKey
          ? `<h3 class="app-folder-namespace" data-role="folder-namespace"${attr('data-namespace', section.namespace)}>${escapeHtml(t(section.headingKey))}</h3>`
          : '') +
        `<ul data-role="inbox-screen-folders" class="app-folders"${attr('data-namespace', section.namespace)}>` +
        section.rows
          .map((row) => renderRow(row, t, view.locale, !canRenameOrDelete(view.folders, row.path)))
          .join('') +
        '</ul>',
    )
    .join('');
  // Folders out of sight stay reachable from the palette's folder mode: their
  // paths and labels in one attribute (thousands of rows would slow every
  // redraw), opened through one hidden button given the path at the click.
  const hidden = tree.hidden.map((row) => [row.path, rowLabel(row, t)]);
  return (
    sections +
    (hidden.length
      ? `<div data-role="folder-goto-list" hidden${attr('data-folders', JSON.stringify(hidden))}>` +
        '<button type="button" data-action="select-folder" data-role="folder-goto" tabindex="-1"></button></div>'
      : '')
  );
}
