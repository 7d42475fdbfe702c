// The feeds panel drawn from its model: feeds by folder with their unread
// counts, the selected feed's entries, and the open entry in a frame that
// runs nothing and fetches only what its content policy allows.

import { escapeAttribute, escapeHtml } from '../mail/html.ts';
import { feedTitle, type Feed, type FeedsModel, type OpenEntry } from './feeds-controller.ts';

export type Translate = (key: string, params?: Record<string, string | number>) => string;

export interface FeedsViewContext {
  t: Translate;
  locale: string;
  /** Dark page: the entry's frame gets a dark body. */
  dark?: boolean;
}

const e = escapeHtml;
const a = escapeAttribute;

/** The content policy of an entry's frame: inline styles and data: only, the web when asked. */
export function entryFramePolicy(allowRemoteContent: boolean): string {
  const remote = allowRemoteContent ? ' http: https:' : '';
  return (
    `default-src 'none'; style-src 'unsafe-inline'; img-src data:${remote}; ` +
    `font-src data:${remote}; media-src data:${remote}; form-action 'none'; base-uri 'none'`
  );
}

/** The frame's whole document, the cleaned HTML inside it. */
export function entryFrameDocument(open: OpenEntry, dark = false): string {
  return (
    '<!doctype html><html><head><meta charset="utf-8">' +
    `<meta http-equiv="Content-Security-Policy" content="${a(entryFramePolicy(open.allowRemoteContent))}">` +
    '<meta name="referrer" content="no-referrer">' +
    '<style>body{font:15px/1.5 system-ui,sans-serif;margin:16px;overflow-wrap:anywhere}img{max-width:100%;height:auto}' +
    (dark
      ? 'body{background:#1e1f22;color:#e8e8ea}a{color:#8ab4f8}'
      : 'body{background:#fff;color:#1d1d1f}') +
    '</style></head><body>' +
    open.html +
    '</body></html>'
  );
}

function count(n: number, locale: string): string {
  return new Intl.NumberFormat(locale).format(n);
}

function feedButton(feed: Feed, model: FeedsModel, ctx: FeedsViewContext): string {
  const unread = model.unread[feed.id] ?? 0;
  const current = feed.id === model.selectedFeedId ? ' aria-current="true"' : '';
  const title = feedTitle(feed) || ctx.t('feeds.untitled');
  return (
    `<li><button type="button" class="feeds-feed" data-action="feeds.select" data-feed-id="${a(feed.id)}"${current}>` +
    `<span class="feeds-feed-title">${e(title)}</span>` +
    (feed.lastError
      ? `<span class="feeds-warning" role="img" aria-label="${a(ctx.t('feeds.feedError'))}" title="${a(feed.lastError)}">!</span>`
      : '') +
    (unread > 0 ? `<span class="feeds-count">${e(count(unread, ctx.locale))}</span>` : '') +
    '</button></li>'
  );
}

function feedList(model: FeedsModel, ctx: FeedsViewContext): string {
  const loose = model.feeds.filter((f) => !f.folder);
  const folders = [...new Set(model.feeds.map((f) => f.folder).filter(Boolean))].sort((x, y) =>
    x.localeCompare(y, ctx.locale),
  );
  let html = `<ul class="feeds-feeds">${loose.map((f) => feedButton(f, model, ctx)).join('')}</ul>`;
  for (const folder of folders) {
    const inside = model.feeds.filter((f) => f.folder === folder);
    const unread = inside.reduce((sum, f) => sum + (model.unread[f.id] ?? 0), 0);
    html +=
      `<h3 class="feeds-folder">${e(folder)}` +
      (unread > 0 ? ` <span class="feeds-count">${e(count(unread, ctx.locale))}</span>` : '') +
      `</h3><ul class="feeds-feeds">${inside.map((f) => feedButton(f, model, ctx)).join('')}</ul>`;
  }
  return html;
}

function notice(model: FeedsModel, ctx: FeedsViewContext): string {
  const n = model.notice;
  if (!n) return '';
  const text = ctx.t(`feeds.notice.${n.kind}`, {
    count: count(n.count ?? 0, ctx.locale),
    skipped: count(n.skipped ?? 0, ctx.locale),
    rejected: count(n.rejected ?? 0, ctx.locale),
  });
  const role =
    n.kind === 'error' || n.kind === 'tooLarge' || n.kind === 'invalidUrl' ? 'alert' : 'status';
  return (
    `<p class="feeds-notice" data-role="feeds-notice" data-kind="${a(n.kind)}" role="${role}">${e(text)}` +
    (n.why
      ? ` <span class="feeds-muted">${e(ctx.t(`feeds.notice.invalidUrl.${n.why}`))}</span>`
      : '') +
    '</p>'
  );
}

function formatDay(iso: string, locale: string): string {
  const time = Date.parse(iso);
  return Number.isFinite(time)
    ? new Intl.DateTimeFormat(locale, { dateStyle: 'medium', timeStyle: 'short' }).format(time)
    : '';
}

function entriesList(model: FeedsModel, ctx: FeedsViewContext): string {
  if (!model.selectedFeedId)
    return `<p class="feeds-muted feeds-empty">${e(ctx.t(model.feeds.length ? 'feeds.pick' : 'feeds.none'))}</p>`;
  const feed = model.feeds.find((f) => f.id === model.selectedFeedId);
  const head =
    `<header class="feeds-entries-head"><h2>${e(feed ? feedTitle(feed) || ctx.t('feeds.untitled') : '')}</h2>` +
    `<div class="feeds-tools">` +
    `<button type="button" data-action="feeds.refresh">${e(ctx.t('feeds.refresh'))}</button>` +
    `<button type="button" data-action="feeds.remove">${e(ctx.t('feeds.remove'))}</button></div></header>` +
    (feed?.lastError
      ? `<p class="feeds-feed-error" role="status">${e(ctx.t('feeds.feedError'))} ${e(feed.lastError)}</p>`
      : '') +
    (model.confirm === 'removeFeed'
      ? `<div class="feeds-confirm" role="alertdialog" aria-label="${a(ctx.t('feeds.confirmRemove.title'))}">` +
        `<p>${e(ctx.t('feeds.confirmRemove.text', { title: feed ? feedTitle(feed) : '' }))}</p>` +
        `<button type="button" class="feeds-danger" data-action="feeds.confirmRemove">${e(ctx.t('feeds.confirmRemove'))}</button>` +
        `<button type="button" data-action="feeds.cancelRemove">${e(ctx.t('feeds.cancel'))}</button></div>`
      : '');
  if (model.entries.length === 0)
    return head + `<p class="feeds-muted feeds-empty">${e(ctx.t('feeds.noEntries'))}</p>`;
  const rows = model.entries
    .map((entry) => {
      const current = model.open?.entry.id === entry.id ? ' aria-current="true"' : '';
      return (
        `<li${entry.unread ? ' data-unread=""' : ''}>` +
        `<button type="button" class="feeds-entry" data-action="feeds.open" data-entry-id="${a(entry.id)}"${current}>` +
        `<span class="feeds-entry-title">${e(entry.title || ctx.t('feeds.noTitle'))}</span>` +
        `<span class="feeds-muted">${e([entry.author, formatDay(entry.publishedAt || entry.fetchedAt, ctx.locale)].filter(Boolean).join(' · '))}</span>` +
        (entry.flagged
          ? `<span class="feeds-flag" aria-label="${a(ctx.t('feeds.flagged'))}">★</span>`
          : '') +
        '</button></li>'
      );
    })
    .join('');
  return head + `<ul class="feeds-entries" aria-label="${a(ctx.t('feeds.entries'))}">${rows}</ul>`;
}

function reader(model: FeedsModel, ctx: FeedsViewContext): string {
  const open = model.open;
  if (!open) return `<p class="feeds-muted feeds-empty">${e(ctx.t('feeds.selectEntry'))}</p>`;
  const { entry } = open;
  const blocked =
    !open.allowRemoteContent && (open.blockedCount > 0 || open.trackers.length > 0)
      ? `<div class="feeds-blocked" role="status" data-role="feeds-blocked">` +
        `<span>${e(ctx.t('feeds.blocked', { count: count(open.blockedCount, ctx.locale), trackers: count(open.trackers.length, ctx.locale) }))}</span>` +
        `<button type="button" data-action="feeds.showRemote">${e(ctx.t('feeds.showRemote'))}</button></div>`
      : open.trackers.length > 0
        ? `<p class="feeds-blocked" role="status">${e(ctx.t('feeds.trackersBlocked', { trackers: count(open.trackers.length, ctx.locale) }))}</p>`
        : '';
  return (
    `<article class="feeds-article" data-entry-id="${a(entry.id)}">` +
    `<header><h2>${e(entry.title || ctx.t('feeds.noTitle'))}</h2>` +
    `<p class="feeds-muted">${e([entry.author, formatDay(entry.publishedAt || entry.fetchedAt, ctx.locale)].filter(Boolean).join(' · '))}</p>` +
    `<div class="feeds-tools">` +
    `<button type="button" data-action="feeds.closeEntry">${e(ctx.t('feeds.closeEntry'))}</button>` +
    `<button type="button" data-action="feeds.toggleUnread" data-entry-id="${a(entry.id)}">${e(ctx.t('feeds.markUnread'))}</button>` +
    `<button type="button" data-action="feeds.toggleFlag" data-entry-id="${a(entry.id)}" aria-pressed="${entry.flagged}">${e(ctx.t(entry.flagged ? 'feeds.unflag' : 'feeds.flag'))}</button>` +
    (/^https?:\/\//i.test(entry.link)
      ? `<button type="button" data-action="feeds.openOriginal">${e(ctx.t('feeds.openOriginal'))}</button>`
      : '') +
    `</div></header>${blocked}` +
    `<iframe class="feeds-frame" data-role="feed-entry-frame" sandbox="" referrerpolicy="no-referrer" ` +
    `csp="${a(entryFramePolicy(open.allowRemoteContent))}" title="${a(entry.title || ctx.t('feeds.noTitle'))}" ` +
    `srcdoc="${a(entryFrameDocument(open, ctx.dark))}"></iframe></article>`
  );
}

export function renderFeedsPanel(model: FeedsModel, ctx: FeedsViewContext): string {
  const { t } = ctx;
  const disabled = model.pending ? ' disabled' : '';
  return (
    `<section class="feeds-panel" data-panel="feeds" data-component="feeds-panel"${model.pending ? ' aria-busy="true"' : ''}>` +
    `<nav class="feeds-side" aria-label="${a(t('feeds.title'))}">` +
    `<h1>${e(t('feeds.title'))}</h1>` +
    `<form data-form="feedsAdd" class="feeds-add" novalidate>` +
    `<label for="feeds-add-url">${e(t('feeds.add.label'))}</label>` +
    `<div class="feeds-add-row"><input id="feeds-add-url" name="url" type="url" inputmode="url" placeholder="https://" value="${a(model.addUrl)}"` +
    `${model.addInvalid ? ' aria-invalid="true"' : ''}>` +
    // Open while busy: an address given then is followed once the action under way ends.
    `<button type="submit">${e(t('feeds.add'))}</button></div></form>` +
    notice(model, ctx) +
    feedList(model, ctx) +
    `<div class="feeds-side-tools">` +
    `<button type="button" data-action="feeds.refreshAll"${disabled}>${e(t('feeds.refreshAll'))}</button>` +
    (model.canImport
      ? `<button type="button" data-action="feeds.import"${disabled}>${e(t('feeds.import'))}</button>`
      : '') +
    (model.canExport && model.feeds.length > 0
      ? `<button type="button" data-action="feeds.export"${disabled}>${e(t('feeds.export'))}</button>`
      : '') +
    `</div></nav>` +
    `<section class="feeds-list-pane" aria-label="${a(t('feeds.entries'))}">${entriesList(model, ctx)}</section>` +
    `<section class="feeds-reader">${reader(model, ctx)}</section>` +
    `</section>`
  );
}

const P = 'html body #app .feeds-panel';

export const FEEDS_CSS = `
html body #app .app-shell-view > div:has(> .feeds-panel) { flex: 1; min-block-size: 0; display: flex; flex-direction: column; }
${P} {
  flex: 1;
  display: grid;
  grid-template-columns: minmax(14rem, 18rem) minmax(16rem, 24rem) minmax(0, 1fr);
  block-size: 100%;
  min-block-size: 0;
  background: var(--vd-bg);
  color: var(--vd-text);
}
${P} > * { min-block-size: 0; overflow-y: auto; }
${P} .feeds-side { padding: var(--vd-space-16) var(--vd-space-12); background: var(--vd-plane-side); border-inline-end: 1px solid var(--vd-surface-border); display: flex; flex-direction: column; gap: var(--vd-space-8); }
${P} .feeds-side h1 { margin: 0 0 var(--vd-space-4); font-size: var(--vd-fs-lg); }
${P} .feeds-add label { display: block; margin-block-end: var(--vd-space-4); color: var(--vd-text-muted); font-size: var(--vd-fs-sm); }
${P} .feeds-add-row { display: flex; gap: var(--vd-space-4); }
${P} input { flex: 1; min-inline-size: 0; padding: var(--vd-space-6) var(--vd-space-8); border: 1px solid var(--vd-field-border, var(--vd-surface-border)); border-radius: var(--vd-radius-xs); background: var(--vd-bg-card); color: inherit; font: inherit; }
${P} input[aria-invalid="true"] { border-color: var(--vd-danger); }
${P} button { padding: var(--vd-space-4) var(--vd-space-10, 0.625rem); border: 1px solid var(--vd-surface-border); border-radius: var(--vd-radius-xs); background: var(--vd-bg-card); color: inherit; font: inherit; cursor: pointer; }
${P} button:hover { background: var(--vd-hover); }
${P} button[disabled] { opacity: 0.6; cursor: default; }
${P} .feeds-feeds, ${P} .feeds-entries { margin: 0; padding: 0; list-style: none; }
${P} .feeds-feed, ${P} .feeds-entry { display: flex; align-items: center; gap: var(--vd-space-8); inline-size: 100%; border: 0; background: none; text-align: start; padding: var(--vd-space-6) var(--vd-space-8); }
${P} .feeds-feed[aria-current], ${P} .feeds-entry[aria-current] { background: var(--vd-nav-active-bg); color: var(--vd-nav-active-text); }
${P} .feeds-feed-title { flex: 1; overflow: hidden; text-overflow: ellipsis; white-space: nowrap; }
${P} .feeds-count { padding: 0 var(--vd-space-6); border-radius: var(--vd-radius-sm); background: var(--vd-accent-fill, var(--vd-accent)); color: var(--vd-accent-contrast); font-size: var(--vd-fs-xs); font-weight: 600; }
${P} .feeds-warning { color: var(--vd-danger-text, var(--vd-danger)); font-weight: 700; }
${P} .feeds-folder { margin: var(--vd-space-12) var(--vd-space-8) var(--vd-space-4); color: var(--vd-text-muted); font-size: var(--vd-fs-xs); text-transform: uppercase; letter-spacing: 0.04em; }
${P} .feeds-side-tools { display: flex; flex-wrap: wrap; gap: var(--vd-space-4); margin-block-start: auto; }
${P} .feeds-list-pane { border-inline-end: 1px solid var(--vd-surface-border); background: var(--vd-plane-list); }
${P} .feeds-entries-head { display: flex; flex-wrap: wrap; align-items: center; justify-content: space-between; gap: var(--vd-space-8); padding: var(--vd-space-12); border-block-end: 1px solid var(--vd-surface-border); }
${P} .feeds-entries-head h2 { margin: 0; font-size: var(--vd-fs-md); }
${P} .feeds-tools { display: flex; flex-wrap: wrap; gap: var(--vd-space-4); }
${P} .feeds-entry { flex-direction: column; align-items: flex-start; gap: 2px; border-block-end: 1px solid var(--vd-surface-border); border-radius: 0; padding: var(--vd-space-8) var(--vd-space-12); }
${P} [data-unread] .feeds-entry-title { font-weight: 700; }
${P} .feeds-muted { color: var(--vd-text-muted); font-size: var(--vd-fs-sm); }
${P} .feeds-empty { padding: var(--vd-space-16); }
${P} .feeds-notice { margin: 0; padding: var(--vd-space-6) var(--vd-space-8); border: 1px solid var(--vd-info-border); border-radius: var(--vd-radius-xs); background: var(--vd-info-bg); color: var(--vd-info-text); font-size: var(--vd-fs-sm); }
${P} .feeds-notice[role="alert"] { border-color: var(--vd-alert-border); background: var(--vd-alert-bg); color: var(--vd-alert-text); }
${P} .feeds-confirm, ${P} .feeds-feed-error { margin: var(--vd-space-8) var(--vd-space-12); padding: var(--vd-space-8); border: 1px solid var(--vd-warning-border); border-radius: var(--vd-radius-xs); background: var(--vd-warning-bg); }
${P} .feeds-danger { background: var(--vd-danger); color: var(--vd-danger-contrast); border-color: var(--vd-danger); }
${P} .feeds-reader { display: flex; flex-direction: column; background: var(--vd-plane-detail, var(--vd-bg)); }
${P} .feeds-article { display: flex; flex-direction: column; flex: 1; min-block-size: 0; }
${P} .feeds-article header { padding: var(--vd-space-16) var(--vd-space-16) var(--vd-space-8); }
${P} .feeds-article h2 { margin: 0 0 var(--vd-space-4); font-size: var(--vd-fs-xl); }
${P} .feeds-blocked { display: flex; align-items: center; gap: var(--vd-space-8); margin: 0 var(--vd-space-16) var(--vd-space-8); padding: var(--vd-space-6) var(--vd-space-8); border: 1px solid var(--vd-info-border); border-radius: var(--vd-radius-xs); background: var(--vd-info-bg); color: var(--vd-info-text); font-size: var(--vd-fs-sm); }
${P} .feeds-frame { flex: 1; min-block-size: 20rem; inline-size: 100%; border: 0; border-block-start: 1px solid var(--vd-surface-border); }
`;
