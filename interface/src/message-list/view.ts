// The list's markup: rows keyed by message id (the render host reuses them,
// so scroll and focus survive redraws), headings, the empty texts, the undo
// banner and the delete confirmation. Every value is escaped.

import { inlineStyle } from '../host/inline-style.ts';
import { MESSAGE_IMPORTANT_ICON, MESSAGE_LIST_ICONS as ICON } from '@voldrane/ui-socle/icons';
import { escapeHtml as escapeAll } from '../mail/html.ts';
import { BUILT_IN_TAGS } from '@voldrane/contract/tag-keywords';
import { previewText } from '../mail/text.ts';
import type { MailLocale } from '../mail/texts.ts';
import { normalizeSender } from '../mail/sorting-lists.ts';
import { formatAddress, scanAddressList } from '../mail/addresses.ts';
import { avatarInitials, avatarTone, splitSender } from './avatar.ts';
import type { MessageListModel } from './controller.ts';
import { dateGroups, dayDifference, localDay, type RowGroup } from './filters.ts';
import type { MessageListItem } from './rows.ts';
import { listCollator } from './sorting.ts';
import { listText } from './texts.ts';

export interface ListViewContext {
  locale: MailLocale;
  now: Date;
  /** Tag keyword → display name and colour. */
  tagInfo?: (keyword: string) => { name: string; color: string } | null;
  /** What the rows are (the folder or the search shown): another listing opens at its top. */
  listing?: string;
  /** Whether replies and forwards can be written (the row menu offers them only then). */
  canCompose?: boolean;
  /** The entries drawn (see listEntries); every one when absent. */
  rowWindow?: ListWindow;
}

/** A line of the list: a date heading or a row, with the row's place among the rows. */
export type ListEntry =
  | { kind: 'heading'; group: RowGroup }
  | { kind: 'row'; row: MessageListItem; index: number; group: RowGroup | null };

/** The entries drawn, from `start` up to (not including) `end`. */
export interface ListWindow {
  start: number;
  end: number;
}

/** The list's lines in order: each date heading before its rows. */
export function listEntries(
  model: MessageListModel['messageList'],
  view: Pick<ListViewContext, 'now'>,
): ListEntry[] {
  const o = model.options;
  const groups =
    o.groupByDate && !o.categoryTabs
      ? dateGroups(model.items, model.sort, view.now, o.weekStart)
      : null;
  const entries: ListEntry[] = [];
  let index = 0;
  for (const group of groups ?? [{ key: '', rows: model.items }]) {
    if (groups) entries.push({ kind: 'heading', group });
    for (const row of group.rows)
      entries.push({ kind: 'row', row, index: index++, group: groups ? group : null });
  }
  return entries;
}

// Most texts of a row have nothing to escape: they are then taken as they are.
const SPECIAL = /[&<>"]/;
const escapeHtml = (text: string) => (SPECIAL.test(text) ? escapeAll(text) : text);

const attr = (name: string, value: string | number | null | undefined) =>
  value === null || value === undefined ? '' : ` ${name}="${escapeHtml(String(value))}"`;

// Date and number formatters are costly to make (the first one of a
// language loads its locale data): one of each per language, kept, and made
// while the list waits for its first answer.
type DateStyle = 'full' | 'time' | 'weekday' | 'short' | 'day' | 'month';
const DATE_OPTIONS: Record<DateStyle, Intl.DateTimeFormatOptions> = {
  full: { dateStyle: 'full', timeStyle: 'short' },
  time: { timeStyle: 'short' },
  weekday: { weekday: 'long' },
  short: { dateStyle: 'short' },
  day: { dateStyle: 'medium' },
  month: { month: 'long', year: 'numeric' },
};
const formatters = new Map<string, Intl.DateTimeFormat>();
function dateFormat(language: string, style: DateStyle): Intl.DateTimeFormat {
  const key = `${language}|${style}`;
  let format = formatters.get(key);
  if (!format) {
    format = new Intl.DateTimeFormat(language, DATE_OPTIONS[style]);
    formatters.set(key, format);
  }
  return format;
}
const relative = new Map<string, Intl.RelativeTimeFormat>();
function relativeFormat(language: string): Intl.RelativeTimeFormat {
  let format = relative.get(language);
  if (!format)
    relative.set(language, (format = new Intl.RelativeTimeFormat(language, { numeric: 'auto' })));
  return format;
}
const numbers = new Map<string, Intl.NumberFormat>();
function sizeFormat(language: string): Intl.NumberFormat {
  let format = numbers.get(language);
  if (!format)
    numbers.set(language, (format = new Intl.NumberFormat(language, { maximumFractionDigits: 1 })));
  return format;
}

/** Makes every formatter the rows use, and the sorting collator, ahead of the rows. */
export function prepareListFormats(language: string): void {
  for (const style of Object.keys(DATE_OPTIONS) as DateStyle[]) dateFormat(language, style);
  relativeFormat(language);
  sizeFormat(language);
  listCollator(language);
}

/** A sender or recipient list as display names; a name that hides another address is shown whole. */
export function displayNames(text: string): string {
  const entries = scanAddressList(text);
  if (entries.length === 0) return text.trim();
  return entries
    .map(({ name, address }) => {
      if (!name) return address;
      const inside = name.match(/[^\s<>()"]+@[^\s<>()"]+/g) ?? [];
      const other = inside.some((a) => normalizeSender(a) !== address.toLowerCase());
      return other ? formatAddress(name, address) : name;
    })
    .join(', ');
}

interface SenderLook {
  /** Display names of the sender (or of the recipients of an outgoing row). */
  names: string;
  tone: number;
  initials: string;
}
// The same senders come back row after row: their looks are kept, up to a bound.
const senderLooks = new Map<string, SenderLook>();
function senderLook(who: string, from: string): SenderLook {
  const key = `${who}\u0000${from}`;
  let look = senderLooks.get(key);
  if (!look) {
    const { address } = splitSender(from);
    look = {
      names: displayNames(who),
      tone: avatarTone(address || from),
      initials: avatarInitials(from),
    };
    if (senderLooks.size >= 5_000) senderLooks.clear();
    senderLooks.set(key, look);
  }
  return look;
}

/** The time today, "yesterday", a weekday within six days, else the short date. */
export function rowDate(date: string, now: Date, language: string): { text: string; full: string } {
  const t = Date.parse(date);
  if (Number.isNaN(t)) return { text: '', full: '' };
  const d = new Date(t);
  const full = dateFormat(language, 'full').format(d);
  const diff = dayDifference(now, d);
  let text: string;
  if (diff <= 0) text = dateFormat(language, 'time').format(d);
  else if (diff === 1) text = relativeFormat(language).format(-1, 'day');
  else if (diff <= 6) text = dateFormat(language, 'weekday').format(d);
  else text = dateFormat(language, 'short').format(d);
  return { text, full };
}

function formatDay(day: string, language: string): string {
  const [y, m, d] = day.split('-').map(Number) as [number, number, number];
  return dateFormat(language, 'day').format(new Date(y, m - 1, d));
}

/**
 * A mark: its icon (a fixed drawing) or its escaped text, with its meaning as
 * tooltip. The drawings stay in the markup: the window's engine draws them
 * cheaper than masks from the style sheet, at every scrolled frame.
 */
// The window's own tooltips, kept inside the window: the system's title
// tooltips are cut at the list's edge and can stay behind as a blank box.
const label = (text: string): string => attr('aria-label', text) + attr('data-tooltip', text);

function mark(role: string, title: string, icon = '', text = ''): string {
  return `<span data-role="mark-${role}"${attr('data-tooltip', title)}${attr('aria-label', title)}>${icon}${escapeHtml(text)}</span>`;
}

function healthSummary(row: MessageListItem): string {
  const docs = row.healthDocuments ?? [];
  if (!docs.length) return '';
  const titles = docs
    .map((d) => (d && typeof d === 'object' ? (d as { title?: unknown }).title : null))
    .filter((t): t is string => typeof t === 'string' && t !== '');
  const text = titles.length ? titles.join(', ') : String(docs.length);
  return `<span data-role="health-documents">${escapeHtml(text)}</span>`;
}

// The texts every row shows, read once per drawing.
const ROW_TEXT_KEYS = [
  'messageList.select',
  'messageList.markRead',
  'messageList.markUnread',
  'messageList.archive',
  'messageList.delete',
  'messageList.flag',
  'messageList.unflag',
  'messageList.noSubject',
  'messageList.mark.pinned',
  'messageList.mark.important',
  'messageList.mark.high',
  'messageList.mark.low',
  'messageList.mark.answered',
  'messageList.mark.forwarded',
  'messageList.mark.vip',
  'messageList.mark.junk',
  'messageList.mark.muted',
  'messageList.mark.attachment',
  'messageList.mark.complete',
  'messageList.mark.count',
  'messageList.mark.expiry',
  'messageList.mark.flagRequest',
  'messageList.due.label',
] as const;

/**
 * A row's markup depends on the row record and on these few things around
 * it; it is kept per row record (the row cache keeps a record while its
 * message is unchanged), so a redraw rebuilds only the rows that changed.
 * Only the rows drawn lately are kept: a list scrolled through from end to
 * end would otherwise keep the markup of every row of the folder.
 */
interface RowMarkupCache {
  /** The texts, tags and options the kept markup was made with. */
  generation: string;
  rows: Map<MessageListItem, { key: string; html: string }>;
}
/** Rows whose markup is kept: many screens of rows, a small share of a large folder. */
export const KEPT_ROW_MARKUP = 1_000;
/** The kept markup and the local day of this drawing (relative dates change with the day only). */
interface RowMarkupScope {
  rows: RowMarkupCache['rows'];
  day: string;
  /** The texts without parameters, each looked up once per drawing. */
  text: (key: string) => string;
}
let markupCache: RowMarkupCache = { generation: '', rows: new Map() };
let lastTagInfo: ListViewContext['tagInfo'] = undefined;

function rowMarkupScope(
  model: MessageListModel['messageList'],
  view: ListViewContext,
): RowMarkupScope {
  const generation = JSON.stringify([
    view.locale.language,
    ROW_TEXT_KEYS.map((key) => view.locale.t(key)),
    model.options.customTags,
  ]);
  if (generation !== markupCache.generation || view.tagInfo !== lastTagInfo) {
    markupCache = { generation, rows: new Map() };
    lastTagInfo = view.tagInfo;
  }
  const texts = new Map<string, string>();
  const text = (key: string) => {
    let value = texts.get(key);
    if (value === undefined) texts.set(key, (value = listText(view.locale, key)));
    return value;
  };
  return { rows: markupCache.rows, day: localDay(view.now), text };
}

export function rowView(
  row: MessageListItem,
  model: MessageListModel['messageList'],
  view: ListViewContext,
  scope: RowMarkupScope = rowMarkupScope(model, view),
  place: { index: number; count: number } | null = null,
): string {
  const options = model.options;
  const checked = options.selection.checkedIds.includes(row.id);
  const selected = options.selectedId === row.id;
  const key = `${+checked}${+selected}${+(model.sort.field === 'size')}${+options.showAccount}${scope.day}${place ? `|${place.index}/${place.count}` : ''}`;
  const kept = scope.rows.get(row);
  if (kept?.key === key) return kept.html;
  const html = rowMarkup(row, model, view, scope, checked, selected, place);
  if (!kept && scope.rows.size >= KEPT_ROW_MARKUP) scope.rows.clear();
  scope.rows.set(row, { key, html });
  return html;
}

function rowMarkup(
  row: MessageListItem,
  model: MessageListModel['messageList'],
  view: ListViewContext,
  scope: RowMarkupScope,
  checked: boolean,
  selected: boolean,
  place: { index: number; count: number } | null,
): string {
  const { locale } = view;
  const t = (key: string, params?: Record<string, string | number>) =>
    params ? listText(locale, key, params) : scope.text(key);
  const options = model.options;
  const who = row.recipients !== undefined ? row.recipients : row.from;
  const look = senderLook(who, row.from);
  const date = rowDate(row.date, view.now, locale.language);
  const marks: string[] = [];
  if (options.showAccount && row.accountColor)
    marks.push(
      `<span data-role="account-dot"${attr('data-tooltip', row.accountName ?? '')}${inlineStyle({ 'background-color': row.accountColor })}></span>`,
    );
  if (row.pinned) marks.push(mark('pinned', t('messageList.mark.pinned'), ICON.pin));
  if (row.important)
    marks.push(
      mark(
        'important',
        row.signals.join(', ') || t('messageList.mark.important'),
        MESSAGE_IMPORTANT_ICON,
      ),
    );
  if (row.priority)
    marks.push(
      mark(`priority-${row.priority}`, t(`messageList.mark.${row.priority}`), ICON[row.priority]),
    );
  if (row.answered) marks.push(mark('answered', t('messageList.mark.answered'), ICON.answered));
  if (row.forwarded) marks.push(mark('forwarded', t('messageList.mark.forwarded'), ICON.forwarded));
  for (const tag of row.tags) {
    const info =
      view.tagInfo?.(tag) ??
      BUILT_IN_TAGS.find((c) => c.keyword === tag) ??
      options.customTags.find((c) => c.keyword === tag) ??
      null;
    marks.push(
      `<span data-role="tag-dot"${attr('data-tag', tag)}${attr('data-color', info?.color ?? null)}${attr('data-tooltip', info?.name ?? tag)}></span>`,
    );
  }
  if (row.vip) marks.push(mark('vip', t('messageList.mark.vip'), ICON.vip));
  if (row.junkSuspected) marks.push(mark('junk', t('messageList.mark.junk'), ICON.junk));
  if (row.count > 1)
    marks.push(
      mark('count', t('messageList.mark.count', { count: row.count }), '', String(row.count)),
    );
  if (row.muted) marks.push(mark('muted', t('messageList.mark.muted'), ICON.muted));
  if (row.hasAttachments)
    marks.push(mark('attachment', t('messageList.mark.attachment'), ICON.attachment));
  if (model.sort.field === 'size' && row.size !== undefined)
    marks.push(
      `<span data-role="size">${escapeHtml(sizeFormat(locale.language).format(row.size / 1024))} Ko</span>`,
    );
  if (row.expiry) {
    const day = row.expiry.slice(0, 10);
    marks.push(
      mark('expiry', t('messageList.mark.expiry', { date: formatDay(day, locale.language) })),
    );
  }
  if (row.flagRequest?.replyBy) {
    const text = t('messageList.mark.flagRequest', {
      action: row.flagRequest.action,
      date: formatDay(row.flagRequest.replyBy.slice(0, 10), locale.language),
    });
    marks.push(mark('flag-request', text, '', text));
  }
  if (row.flagComplete) marks.push(mark('complete', t('messageList.mark.complete'), ICON.checked));
  if (row.flagged && row.flagDue) {
    const label = t('messageList.due.label', { date: formatDay(row.flagDue, locale.language) });
    marks.push(`<span data-role="due">${escapeHtml(label)}</span>`);
  }
  const snippet = row.snippet ? previewText(row.snippet, 200) : '';
  const id = attr('data-message-id', row.id);
  return [
    `<li data-component="message-row"${id}${attr('data-action', 'message.select')} role="option"`,
    place ? `${attr('aria-posinset', place.index + 1)}${attr('aria-setsize', place.count)}` : '',
    `${attr('data-unread', String(row.unread))}${attr('aria-selected', String(selected))}`,
    `${checked ? ' data-checked="true"' : ''} draggable="true" tabindex="-1">`,
    `<input type="checkbox" data-action="messageList.toggleChecked"${id}${attr('aria-label', t('messageList.select'))}${checked ? ' checked' : ''}>`,
    `<span data-role="unread-dot"${row.unread ? '' : ' hidden'}></span>`,
    `<span data-role="avatar" data-tone="${look.tone}" aria-hidden="true">${escapeHtml(look.initials)}</span>`,
    `<div data-role="row-line1"><span data-role="sender"${attr('data-tooltip', who)}>${escapeHtml(look.names)}</span>`,
    marks.join(''),
    `<button type="button" data-role="flag-button"${attr('data-action', 'message.toggleFlag')}${id}${attr('aria-pressed', String(row.flagged))}${label(t(row.flagged ? 'messageList.unflag' : 'messageList.flag'))}>${ICON.flag}</button>`,
    `<time${attr('datetime', row.date)}${attr('data-tooltip', date.full)}>${escapeHtml(date.text)}</time></div>`,
    `<div data-role="row-line2"><span data-role="subject">${escapeHtml(row.subject || t('messageList.noSubject'))}</span>`,
    healthSummary(row),
    snippet ? `<span data-role="snippet">${escapeHtml(snippet)}</span>` : '',
    `</div><div data-role="row-buttons">`,
    `<button type="button"${attr('data-action', 'message.toggleRead')}${id}${label(t(row.unread ? 'messageList.markRead' : 'messageList.markUnread'))}></button>`,
    `<button type="button"${attr('data-action', 'message.archive')}${id}${label(t('messageList.archive'))}></button>`,
    `<button type="button"${attr('data-action', 'message.delete')}${id}${label(t('messageList.delete'))}></button>`,
    `</div></li>`,
  ].join('');
}

function headingText(group: RowGroup, dueSort: boolean, view: ListViewContext): string {
  const t = (key: string) => listText(view.locale, key);
  if (group.key === 'pinned') return t('messageList.pinned');
  if (dueSort) return t(`messageList.due.${group.key}`);
  if (/^\d{4}-\d{2}$/.test(group.key)) {
    const [y, m] = group.key.split('-').map(Number) as [number, number];
    return dateFormat(view.locale.language, 'month').format(new Date(y, m - 1, 1));
  }
  return t(`messageList.dateGroups.${group.key}`);
}

function emptyText(model: MessageListModel['messageList'], view: ListViewContext): string {
  const t = (key: string) => listText(view.locale, key);
  const o = model.options;
  let text: string;
  let extra = '';
  if (o.loading) text = o.hasActiveSearch ? t('search.pending') : t('messageList.loading');
  else if (o.error) text = o.error;
  else if (o.categoryTabs?.active) {
    text = t('messageList.categories.empty');
    extra = `<button type="button" data-action="messageList.category" data-category="">${escapeHtml(t('messageList.categories.back'))}</button>`;
  } else if (o.screener && o.filter === 'screener') text = t('productivity.screener.empty');
  else if (o.filter !== 'all' || o.tagFilter) text = t('messageList.filter.empty');
  else if (o.hasActiveSearch) text = t('search.noResults');
  else text = t('messageList.empty');
  return `<div data-role="messages-empty"${o.error ? ' role="alert"' : ''}>${escapeHtml(text)}${extra}</div>`;
}

function undoBanner(model: MessageListModel, view: ListViewContext): string {
  const undo = model.undoAction;
  if (!undo) return '';
  const t = (key: string, params?: Record<string, string | number>) =>
    listText(view.locale, key, params);
  const lines: string[] = [];
  if (undo.error) {
    if (undo.moveError) lines.push(t('messageList.undo.error'));
    if (undo.stateError) lines.push(t('messageList.undo.errorQuickStep'));
  } else lines.push(t(`messageList.undo.done.${undo.kind}`, { count: undo.count }));
  return [
    `<div data-component="undo-banner" role="status"${attr('data-kind', undo.kind)}>`,
    lines.map((l) => `<span>${escapeHtml(l)}</span>`).join(''),
    undo.error
      ? ''
      : `<button type="button" data-action="messageList.undo"${undo.pending ? ' disabled' : ''}>${escapeHtml(t('messageList.undo.action'))}</button>`,
    `<button type="button" data-action="messageList.undo.dismiss"${attr('aria-label', t('messageList.undo.dismiss'))}></button>`,
    `</div>`,
  ].join('');
}

function deleteConfirmation(model: MessageListModel['messageList'], view: ListViewContext): string {
  const c = model.options.deleteConfirmation;
  if (!c) return '';
  const t = (key: string, params?: Record<string, string | number>) =>
    listText(view.locale, key, params);
  return [
    `<div data-component="delete-confirmation" role="alertdialog">`,
    `<p>${escapeHtml(t(c.toTrash ? 'messageList.deleteConfirm.trashQuestion' : 'messageList.deleteConfirm.question'))}</p>`,
    `<p>${escapeHtml(t('messageList.deleteConfirm.counts', { messages: c.messages, conversations: c.conversations }))}</p>`,
    `<button type="button" data-action="message.confirmDelete">${escapeHtml(t(c.toTrash ? 'messageList.deleteConfirm.trashConfirm' : 'messageList.deleteConfirm.confirm'))}</button>`,
    `<button type="button" data-action="message.cancelDelete" autofocus>${escapeHtml(t('messageList.deleteConfirm.cancel'))}</button>`,
    `</div>`,
  ].join('');
}

/** The context menu's place, clamped to the window. */
export function contextMenuPlace(
  x: number,
  y: number,
  items: number,
  separators: number,
): Record<string, string> {
  const height = `${(2.1 * items + 0.7 * separators + 1).toFixed(1)}rem`;
  return {
    left: `max(0px, min(${x}px, calc(100vw - 15rem)))`,
    top: `max(0px, min(${y}px, calc(100vh - ${height})))`,
  };
}

function contextMenu(model: MessageListModel, view: ListViewContext): string {
  const menu = model.contextMenu;
  if (!menu) return '';
  const row = model.messageList.items.find((r) => r.id === menu.id);
  if (!row) return '';
  const t = (key: string) => listText(view.locale, key);
  const checked = model.messageList.options.selection.checkedIds;
  const onChecked = checked.includes(row.id);
  const rows = onChecked ? model.messageList.items.filter((r) => checked.includes(r.id)) : [row];
  const anyUnread = rows.some((r) => r.unread);
  const allFlagged = rows.every((r) => r.flagged);
  const item = (action: string, key: string, extra = '') =>
    `<button type="button" role="menuitem"${attr('data-action', action)}${attr('data-message-id', row.id)}${extra}>${escapeHtml(t(key))}</button>`;
  const groups: string[][] = [];
  if (row.count === 1 && !onChecked && view.canCompose)
    groups.push([
      item('message.reply', 'messageList.reply'),
      item('message.replyAll', 'messageList.replyAll'),
      item('message.forward', 'messageList.forward'),
    ]);
  const op = (operation: string, key: string) =>
    onChecked
      ? item('messageList.bulk', key, attr('data-operation', operation))
      : item(
          operation === 'read' || operation === 'unread'
            ? 'message.toggleRead'
            : 'message.toggleFlag',
          key,
        );
  groups.push([
    anyUnread ? op('read', 'messageList.markRead') : op('unread', 'messageList.markUnread'),
    allFlagged ? op('unflag', 'messageList.unflag') : op('flag', 'messageList.flag'),
  ]);
  groups.push([
    ...(model.messageList.options.selection.canArchive
      ? [item('message.archive', 'messageList.archive')]
      : []),
    item('message.junk', 'messageList.junk'),
    item('message.delete', 'messageList.delete'),
  ]);
  const count = groups.reduce((n, g) => n + g.length, 0);
  return [
    `<div data-component="message-context-menu" role="menu"${attr('data-message-id', row.id)}`,
    `${inlineStyle(contextMenuPlace(menu.x, menu.y, count, groups.length - 1))}>`,
    groups.map((g) => g.join('')).join('<hr>'),
    `</div>`,
  ].join('');
}

/** A spacer standing for the undrawn lines above or below the drawn ones. */
function spacer(role: 'rows-before' | 'rows-after', rows: number, headings: number): string {
  return `<li data-role="${role}" aria-hidden="true"${inlineStyle({ '--vd-spacer-rows': rows, '--vd-spacer-headings': headings })}></li>`;
}

/**
 * What the list's scroll box holds: the lines of the window between two
 * spacers the height of the lines left undrawn. A window starting inside a
 * date group draws that group's heading in the place of the line above, so
 * the heading still sticks to the top.
 */
export function listRowsMarkup(
  model: MessageListModel['messageList'],
  view: ListViewContext,
  entries: readonly ListEntry[] = listEntries(model, view),
): string {
  return listLines(model, view, entries)
    .map((line) => line.html)
    .join('');
}

/**
 * The same lines one by one, each with the key that finds it again once
 * drawn (see `lineKey` in the render host): a row by its message id, the
 * other lines by their role and key.
 */
export function listLines(
  model: MessageListModel['messageList'],
  view: ListViewContext,
  entries: readonly ListEntry[] = listEntries(model, view),
): { key: string; html: string }[] {
  const o = model.options;
  // Waiting for the agent is the time to make the formatters the rows need.
  if (o.loading && model.items.length === 0) prepareListFormats(view.locale.language);
  if (model.items.length === 0)
    return [
      {
        key: 'LI|messages-empty-row|',
        html: `<li data-role="messages-empty-row">${emptyText(model, view)}</li>`,
      },
    ];
  const scope = rowMarkupScope(model, view);
  const count = model.items.length + o.moreCount;
  const start = Math.max(0, Math.min(view.rowWindow?.start ?? 0, entries.length));
  const end = Math.max(start, Math.min(view.rowWindow?.end ?? entries.length, entries.length));
  let headingsBefore = 0;
  for (let i = 0; i < start; i += 1) if (entries[i]!.kind === 'heading') headingsBefore += 1;
  const heading = (group: RowGroup) => ({
    key: `LI|list-heading|${group.key}`,
    html: `<li data-role="list-heading"${attr('data-key', group.key)}>${escapeHtml(headingText(group, o.dueSort, view))} <span data-role="heading-count">${group.rows.length}</span></li>`,
  });
  const lines: { key: string; html: string }[] = [];
  const first = entries[start];
  const carried = first?.kind === 'row' && first.group !== null && headingsBefore > 0;
  if (start > 0)
    lines.push({
      key: 'LI|rows-before|',
      html: spacer('rows-before', start - headingsBefore, headingsBefore - (carried ? 1 : 0)),
    });
  if (carried) lines.push(heading(first.group!));
  for (let i = start; i < end; i += 1) {
    const entry = entries[i]!;
    if (entry.kind === 'heading') lines.push(heading(entry.group));
    else
      lines.push({
        key: `#${entry.row.id}`,
        html: rowView(entry.row, model, view, scope, { index: entry.index, count }),
      });
  }
  if (end < entries.length) {
    let headingsAfter = 0;
    for (let i = end; i < entries.length; i += 1)
      if (entries[i]!.kind === 'heading') headingsAfter += 1;
    lines.push({
      key: 'LI|rows-after|',
      html: spacer('rows-after', entries.length - end - headingsAfter, headingsAfter),
    });
  }
  return lines;
}

/** The whole list pane. */
export function messageListView(model: MessageListModel, view: ListViewContext): string {
  const list = model.messageList;
  const o = list.options;
  const t = (key: string, params?: Record<string, string | number>) =>
    listText(view.locale, key, params);
  const parts: string[] = [
    `<section data-component="message-list"${attr('aria-busy', String(o.loading))}>`,
  ];
  if (o.selection.error)
    parts.push(
      `<p data-role="bulk-error" role="alert">${escapeHtml(t('messageList.bulk.error'))}</p>`,
    );
  if (o.checkMail === 'offline')
    parts.push(
      `<p data-role="check-mail-offline" role="status">${escapeHtml(t('messageList.checkMail.offline'))}</p>`,
    );
  if (o.selection.checkedIds.length)
    parts.push(
      `<div data-role="bulk-bar"><span>${escapeHtml(t('messageList.bulk.checked', { count: o.selection.checkedIds.length }))}</span></div>`,
    );
  parts.push(
    `<ul data-role="messages-pane-scroll" role="listbox" aria-multiselectable="true" tabindex="-1"${attr('data-listing', view.listing)}>`,
    listRowsMarkup(list, view),
    `</ul>`,
  );
  if (o.moreCount > 0)
    parts.push(
      `<button type="button" data-action="messageList.showMore">${escapeHtml(t('messageList.showMore', { count: o.moreStep }))}</button>`,
    );
  parts.push(
    deleteConfirmation(list, view),
    undoBanner(model, view),
    contextMenu(model, view),
    `</section>`,
  );
  return parts.join('');
}
