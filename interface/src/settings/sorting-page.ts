// The sorting page: conversation grouping, the split inbox and the screener,
// the clean-up of conversations, sender categories, screener decisions, VIP
// senders, Exchange focus overrides and custom tags with the Outlook
// categories import.

import {
  BUILT_IN_TAGS,
  MAX_CUSTOM_TAGS,
  TAG_COLORS,
  normalizeCustomTags,
  type CustomTag,
  type TagColor,
} from '@voldrane/contract/tag-keywords';
import type { RegistryEntry } from '../accounts/registry.ts';
import {
  SENDER_CATEGORIES,
  normalizeScreenerDecisions,
  normalizeVip,
  type SenderCategory,
} from '../mail/sorting-lists.ts';
import { importCategories, keywordForNewTag } from '../mail/tags.ts';
import { button, checkbox, esc, fieldset, form, input, note, select } from './page-markup.ts';
import { isObject } from './record.ts';
import {
  textField,
  ticked,
  type FormFields,
  type Json,
  type PageOps,
  type PageView,
  type SettingsPage,
} from './settings-page.ts';

export interface SortingServices {
  accounts?: { listAccounts(): RegistryEntry[] } | null;
  /** The Exchange extras of the agent; each answers null when the account has none. */
  exchange?: {
    outlookCategories(accountId: string): Promise<{ name: string; color?: string | null }[] | null>;
    listFocusOverrides(accountId: string): Promise<unknown[] | null>;
    removeFocusOverride(accountId: string, overrideId: string): Promise<{ removed: boolean }>;
  };
}

type View = PageView<SortingServices>;
type Ops = PageOps<SortingServices>;

export const SENDERS_PAGE = 100;
const ORDERS = ['az', 'za', 'domain', 'category'] as const;
type SenderOrder = (typeof ORDERS)[number];

export interface SenderFilter {
  query: string;
  category: 'all' | SenderCategory;
  order: SenderOrder;
}

export const DEFAULT_SENDER_FILTER: SenderFilter = { query: '', category: 'all', order: 'az' };

const domainOf = (address: string): string => address.slice(address.lastIndexOf('@') + 1);

/** The sender rows matching a filter, in its order; their count and each category's count. */
export function senderRows(
  map: Readonly<Record<string, unknown>>,
  filter: SenderFilter,
): { rows: [string, SenderCategory][]; counts: Record<string, number> } {
  const all = Object.entries(map).filter((e): e is [string, SenderCategory] =>
    SENDER_CATEGORIES.includes(e[1] as SenderCategory),
  );
  const counts: Record<string, number> = { all: all.length };
  for (const category of SENDER_CATEGORIES)
    counts[category] = all.filter(([, c]) => c === category).length;
  const query = filter.query.toLowerCase();
  const rows = all.filter(
    ([address, category]) =>
      address.toLowerCase().includes(query) &&
      (filter.category === 'all' || category === filter.category),
  );
  const byAddress = (a: [string, string], b: [string, string]) => a[0].localeCompare(b[0]);
  const sorters: Record<SenderOrder, (a: [string, string], b: [string, string]) => number> = {
    az: byAddress,
    za: (a, b) => byAddress(b, a),
    domain: (a, b) => domainOf(a[0]).localeCompare(domainOf(b[0])) || byAddress(a, b),
    category: (a, b) =>
      SENDER_CATEGORIES.indexOf(a[1] as SenderCategory) -
        SENDER_CATEGORIES.indexOf(b[1] as SenderCategory) || byAddress(a, b),
  };
  rows.sort(sorters[filter.order]);
  return { rows, counts };
}

/** The filter from its form: a query of at most 200 characters, known choices only. */
export function senderFilterOf(fields: FormFields): SenderFilter {
  const category = textField(fields, 'category');
  const order = textField(fields, 'order');
  return {
    query: textField(fields, 'query').trim().slice(0, 200),
    category: SENDER_CATEGORIES.includes(category as SenderCategory)
      ? (category as SenderCategory)
      : 'all',
    order: ORDERS.includes(order as SenderOrder) ? (order as SenderOrder) : 'az',
  };
}

export type TagRejection = 'invalid' | 'duplicate' | 'limit';

/**
 * Adds a tag (no `keyword`) or renames and recolours one. The name is trimmed;
 * it may not be empty or over 32 characters, nor equal (any case) to a
 * standard tag's translated name or another custom tag's name.
 */
export function changeTags(
  tags: readonly CustomTag[],
  input: { keyword?: string; name: string; color: string },
  standardNames: readonly string[],
): { tags: CustomTag[] } | { rejection: TagRejection } {
  const name = input.name.trim();
  if (!name || [...name].length > 32 || !TAG_COLORS.includes(input.color as TagColor))
    return { rejection: 'invalid' };
  const folded = name.toLowerCase();
  const others = tags.filter((t) => t.keyword !== input.keyword);
  if (
    standardNames.some((n) => n.toLowerCase() === folded) ||
    others.some((t) => t.name.toLowerCase() === folded)
  )
    return { rejection: 'duplicate' };
  const color = input.color as TagColor;
  if (input.keyword) {
    if (!tags.some((t) => t.keyword === input.keyword)) return { rejection: 'invalid' };
    return { tags: tags.map((t) => (t.keyword === input.keyword ? { ...t, name, color } : t)) };
  }
  if (tags.length >= MAX_CUSTOM_TAGS) return { rejection: 'limit' };
  const keyword = keywordForNewTag(
    name,
    tags.map((t) => t.keyword),
  );
  if (!keyword) return { rejection: 'invalid' };
  return { tags: [...tags, { keyword, name, color }] };
}

/** The first colour no tag uses yet (red when all are used). */
export function firstUnusedColour(tags: readonly CustomTag[]): TagColor {
  return TAG_COLORS.find((c) => !tags.some((t) => t.color === c)) ?? 'red';
}

export const standardTagNames = (t: (key: string) => string): string[] =>
  BUILT_IN_TAGS.map((tag) => t(`tags.standard.${tag.keyword.slice(1)}`));

const PANES = ['senders', 'screener', 'vip', 'focus', 'tags'] as const;

const sectionOf = (fresh: Json, name: string): Json =>
  isObject(fresh[name]) ? (fresh[name] as Json) : {};

/** Exchange mailboxes of their own (not shared): they carry focus overrides and categories. */
const exchangeAccounts = (v: View) =>
  (v.services.accounts?.listAccounts() ?? []).filter((e) => {
    const account = e.account as { protocol?: string; sharedMailbox?: boolean };
    return (
      (account.protocol === 'ews' || account.protocol === 'exchange') && !account.sharedMailbox
    );
  });

function preferences(v: View): string {
  const sorting = v.section('sorting');
  const conversations = v.section('conversations');
  const keeps = isObject(conversations.cleanupKeeps) ? conversations.cleanupKeeps : {};
  return form(
    'settings.sorting',
    checkbox('groupThreads', sorting.groupThreads === true, v.t('settings.sorting.groupThreads')) +
      checkbox('splitInbox', sorting.splitInbox === true, v.t('settings.sorting.splitInbox')) +
      checkbox('screener', sorting.screener === true, v.t('settings.sorting.screener')) +
      fieldset(
        v.t('settings.sorting.cleanup'),
        (['unread', 'flagged', 'tagged', 'pinned'] as const)
          .map((k) =>
            checkbox(`keep.${k}`, keeps[k] !== false, v.t(`settings.sorting.cleanup.keep.${k}`)),
          )
          .join('') +
          select(
            'cleanupDestination',
            v.t('settings.sorting.cleanup.destination'),
            conversations.cleanupDestination === 'archive' ? 'archive' : 'trash',
            [
              ['trash', v.t('settings.sorting.cleanup.trash')],
              ['archive', v.t('settings.sorting.cleanup.archive')],
            ],
          ),
      ),
    v.t('settings.save'),
  );
}

function sendersPane(v: View): string {
  const state = v.state('sorting');
  const filter = (state.filter as SenderFilter | undefined) ?? DEFAULT_SENDER_FILTER;
  const shown = typeof state.shown === 'number' ? state.shown : SENDERS_PAGE;
  const map = isObject(v.section('sorting').senderCategories)
    ? (v.section('sorting').senderCategories as Json)
    : {};
  const { rows, counts } = senderRows(map, filter);
  const categoryText = (c: string) => v.t(`settings.sorting.category.${c}`);
  return (
    form(
      'settings.sorting.senders.filter',
      input(
        'query',
        v.t('settings.sorting.senders.query'),
        filter.query,
        ' type="search" maxlength="200"',
      ) +
        select(
          'category',
          v.t('settings.sorting.senders.category'),
          filter.category,
          (['all', ...SENDER_CATEGORIES] as string[]).map(
            (c) => [c, `${categoryText(c)} (${counts[c] ?? 0})`] as const,
          ),
        ) +
        select('order', v.t('settings.sorting.senders.order'), filter.order, [
          ['az', v.t('settings.sorting.senders.order.az')],
          ['za', v.t('settings.sorting.senders.order.za')],
          ['domain', v.t('settings.sorting.senders.order.domain')],
          ['category', v.t('settings.sorting.senders.order.category')],
        ]),
      v.t('settings.sorting.senders.apply'),
    ) +
    note(
      v.t('settings.sorting.senders.count', {
        shown: Math.min(shown, rows.length),
        total: rows.length,
      }),
      'info',
      'senders-count',
    ) +
    `<ul class="settings-list" data-role="sender-list">` +
    rows
      .slice(0, shown)
      .map(
        ([address, category]) =>
          `<li data-address="${esc(address)}"><form data-form="settings.sorting.sender" class="settings-inline">` +
          `<input type="hidden" name="address" value="${esc(address)}"><span>${esc(address)}</span>` +
          `<select name="category" aria-label="${esc(v.t('settings.sorting.senders.category'))}">` +
          SENDER_CATEGORIES.map(
            (c) =>
              `<option value="${c}"${c === category ? ' selected' : ''}>${esc(categoryText(c))}</option>`,
          ).join('') +
          `</select><button type="submit">${esc(v.t('settings.save'))}</button>` +
          button(
            'settings.sorting.sender.remove',
            v.t('settings.remove'),
            ` data-address="${esc(address)}"`,
          ) +
          `</form></li>`,
      )
      .join('') +
    `</ul>` +
    (rows.length > shown
      ? button('settings.sorting.senders.more', v.t('settings.sorting.senders.more'))
      : '')
  );
}

function simpleList(v: View, items: [string, string][], action: string, empty: string): string {
  if (!items.length) return note(v.t(empty));
  return (
    `<ul class="settings-list">` +
    items
      .map(
        ([address, detail]) =>
          `<li><span>${esc(address)}</span>${detail ? ` <small>${esc(detail)}</small>` : ''} ` +
          button(action, v.t('settings.remove'), ` data-address="${esc(address)}"`) +
          `</li>`,
      )
      .join('') +
    `</ul>`
  );
}

function focusPane(v: View): string {
  const accounts = exchangeAccounts(v);
  const focus = (v.state('sorting').focus ?? {}) as Record<
    string,
    { status: string; overrides?: Json[] }
  >;
  return accounts
    .map(({ account }) => {
      const entry = focus[account.id];
      const overrides = entry?.overrides ?? [];
      return (
        `<div class="settings-row" data-account-id="${esc(account.id)}"><strong>${esc(account.displayName)}</strong> ` +
        button(
          'settings.sorting.inboxFocusRules.load',
          v.t('settings.sorting.inboxFocus.load'),
          ` data-account-id="${esc(account.id)}"`,
        ) +
        `</div>` +
        (entry && entry.status !== 'loaded'
          ? note(
              v.t(`settings.sorting.inboxFocus.${entry.status}`),
              entry.status === 'pending' ? 'info' : 'error',
            )
          : '') +
        (entry?.status === 'loaded'
          ? overrides.length
            ? `<ul class="settings-list">` +
              overrides
                .map(
                  (o) =>
                    `<li><span>${esc(o.sender)}</span> <small>${esc(v.t(`settings.sorting.inboxFocus.side.${o.focus === 'other' ? 'other' : 'focused'}`))}</small> ` +
                    button(
                      'settings.sorting.inboxFocusRules.remove',
                      v.t('settings.remove'),
                      ` data-account-id="${esc(account.id)}" data-override-id="${esc(o.id)}"`,
                    ) +
                    `</li>`,
                )
                .join('') +
              `</ul>`
            : note(v.t('settings.sorting.inboxFocus.empty'))
          : '')
      );
    })
    .join('');
}

function tagsPane(v: View): string {
  const tags = normalizeCustomTags(v.section('tags').custom);
  const state = v.state('sorting');
  const rejection = state.tagRejection as { keyword: string; reason: string } | undefined;
  const colourChoices = TAG_COLORS.map((c) => [c, v.t(`settings.tags.color.${c}`)] as const);
  const rejectionOf = (keyword: string) =>
    rejection && rejection.keyword === keyword
      ? note(v.t(`settings.tags.rejection.${rejection.reason}`), 'error', 'tag-rejection')
      : '';
  const outlook = state.outlook as
    { added: number; present: number; skipped: number } | 'unavailable' | undefined;
  return (
    `<ul class="settings-list" data-role="tag-list">` +
    tags
      .map(
        (tag) =>
          `<li data-keyword="${esc(tag.keyword)}"><form data-form="settings.tags.save" class="settings-inline">` +
          `<input type="hidden" name="keyword" value="${esc(tag.keyword)}">` +
          `<span class="settings-tag-dot" data-color="${esc(tag.color)}"></span>` +
          input('name', v.t('settings.tags.name'), tag.name, ' maxlength="32"') +
          select('color', v.t('settings.tags.color'), tag.color, colourChoices) +
          `<button type="submit">${esc(v.t('settings.save'))}</button>` +
          button(
            'settings.tags.remove',
            v.t('settings.remove'),
            ` data-keyword="${esc(tag.keyword)}"`,
          ) +
          `</form>${rejectionOf(tag.keyword)}</li>`,
      )
      .join('') +
    `</ul>` +
    form(
      'settings.tags.add',
      input(
        'name',
        v.t('settings.tags.name'),
        rejection?.keyword === '' ? (state.tagTyped ?? '') : '',
        ' maxlength="32"',
      ) + select('color', v.t('settings.tags.color'), firstUnusedColour(tags), colourChoices),
      v.t('settings.tags.add'),
    ) +
    rejectionOf('') +
    (v.services.exchange
      ? exchangeAccounts(v)
          .map(({ account }) =>
            button(
              'settings.tags.importOutlook',
              v.t('settings.tags.outlook.import', { name: account.displayName }),
              ` data-account-id="${esc(account.id)}"`,
            ),
          )
          .join('')
      : '') +
    (outlook === 'unavailable'
      ? note(v.t('settings.tags.outlook.unavailable'), 'error')
      : outlook
        ? note(v.t('settings.tags.outlook.done', outlook), 'ok', 'outlook-report')
        : '')
  );
}

function paneBody(v: View, pane: (typeof PANES)[number]): string {
  const sorting = v.section('sorting');
  if (pane === 'senders') return sendersPane(v);
  if (pane === 'screener')
    return simpleList(
      v,
      Object.entries(normalizeScreenerDecisions(sorting.screenerDecisions))
        .sort((a, b) => a[0].localeCompare(b[0]))
        .map(([a, d]) => [a, v.t(`settings.sorting.screener.${d}`)]),
      'settings.sorting.screener.remove',
      'settings.sorting.screener.empty',
    );
  if (pane === 'vip')
    return simpleList(
      v,
      [...normalizeVip(sorting.vipSenders)].sort((a, b) => a.localeCompare(b)).map((a) => [a, '']),
      'settings.sorting.vip.remove',
      'settings.sorting.vip.empty',
    );
  if (pane === 'focus') return focusPane(v);
  return tagsPane(v);
}

const paneShown = (v: View, pane: string): boolean =>
  pane !== 'focus' || (Boolean(v.services.exchange) && exchangeAccounts(v).length > 0);

export const sortingPage: SettingsPage<SortingServices> = {
  id: 'sorting',
  render(v) {
    const chosen = String(v.state('sorting').pane ?? 'senders');
    const pane = (
      PANES.includes(chosen as never) && paneShown(v, chosen) ? chosen : 'senders'
    ) as (typeof PANES)[number];
    return (
      preferences(v) +
      `<div class="settings-tabs" role="tablist">` +
      PANES.filter((p) => paneShown(v, p))
        .map(
          (p) =>
            `<button type="button" role="tab" data-action="settings.sorting.pane" data-pane="${p}" aria-selected="${p === pane}">${esc(v.t(`settings.sorting.pane.${p}`))}</button>`,
        )
        .join('') +
      `</div><div class="settings-pane" data-pane="${pane}">${paneBody(v, pane)}</div>`
    );
  },
  forms: {
    'settings.sorting': (fields, page) =>
      page.save('sorting', {
        sorting: {
          groupThreads: ticked(fields, 'groupThreads'),
          splitInbox: ticked(fields, 'splitInbox'),
          screener: ticked(fields, 'screener'),
        },
        conversations: {
          cleanupKeeps: {
            unread: ticked(fields, 'keep.unread'),
            flagged: ticked(fields, 'keep.flagged'),
            tagged: ticked(fields, 'keep.tagged'),
            pinned: ticked(fields, 'keep.pinned'),
          },
          cleanupDestination:
            textField(fields, 'cleanupDestination') === 'archive' ? 'archive' : 'trash',
        },
      }),
    'settings.sorting.senders.filter': (fields, page) =>
      page.setState('sorting', { filter: senderFilterOf(fields), shown: SENDERS_PAGE }),
    'settings.sorting.sender': (fields, page) => {
      const address = textField(fields, 'address').trim().toLowerCase();
      const category = textField(fields, 'category');
      if (!address || !SENDER_CATEGORIES.includes(category as SenderCategory)) return;
      return page.saveFromFresh('sorting', (fresh) => {
        const map = sectionOf(sectionOf(fresh, 'sorting'), 'senderCategories');
        return { sorting: { senderCategories: { ...map, [address]: category } } };
      });
    },
    'settings.tags.add': (fields, page) => tagWrite(page, '', fields),
    'settings.tags.save': (fields, page) => tagWrite(page, textField(fields, 'keyword'), fields),
  },
  actions: {
    'settings.sorting.pane': (data, page) => page.setState('sorting', { pane: data('data-pane') }),
    'settings.sorting.senders.more': (_data, page) => {
      const shown = page.state('sorting').shown;
      page.setState('sorting', {
        shown: (typeof shown === 'number' ? shown : SENDERS_PAGE) + SENDERS_PAGE,
      });
    },
    'settings.sorting.sender.remove': (data, page) =>
      removeFromMap(page, 'senderCategories', data('data-address')),
    'settings.sorting.screener.remove': (data, page) =>
      removeFromMap(page, 'screenerDecisions', data('data-address')),
    'settings.sorting.vip.remove': (data, page) => {
      const address = (data('data-address') ?? '').toLowerCase();
      return page.saveFromFresh('sorting', (fresh) => {
        const list = normalizeVip(sectionOf(fresh, 'sorting').vipSenders);
        const kept = list.filter((a) => a.toLowerCase() !== address);
        return kept.length === list.length ? null : { sorting: { vipSenders: kept } };
      });
    },
    'settings.sorting.inboxFocusRules.load': (data, page) =>
      loadFocus(page, data('data-account-id') ?? ''),
    'settings.sorting.inboxFocusRules.remove': async (data, page) => {
      const accountId = data('data-account-id') ?? '';
      const exchange = page.services.exchange;
      if (!exchange) return;
      const answer = await exchange
        .removeFocusOverride(accountId, data('data-override-id') ?? '')
        .catch(() => null);
      if (!answer?.removed) {
        setFocus(page, accountId, { status: answer ? 'unavailable' : 'removeFailed' });
        return;
      }
      await loadFocus(page, accountId);
    },
    'settings.tags.remove': (data, page) => {
      const keyword = data('data-keyword') ?? '';
      return page.saveFromFresh('sorting', (fresh) => {
        const tags = normalizeCustomTags(sectionOf(fresh, 'tags').custom);
        const kept = tags.filter((t) => t.keyword !== keyword);
        return kept.length === tags.length ? null : { tags: { custom: kept } };
      });
    },
    'settings.tags.importOutlook': async (data, page) => {
      const exchange = page.services.exchange;
      const accountId = data('data-account-id') ?? '';
      if (!exchange) return;
      const categories = await exchange.outlookCategories(accountId).catch(() => null);
      if (!Array.isArray(categories)) {
        page.setState('sorting', { outlook: 'unavailable' });
        return;
      }
      let report: Json | null = null;
      await page.saveFromFresh('sorting', (fresh) => {
        const result = importCategories(
          categories,
          normalizeCustomTags(sectionOf(fresh, 'tags').custom),
          standardTagNames(page.t),
        );
        report = {
          added: result.added.length,
          present: result.present.length,
          skipped: result.skipped.length,
        };
        return result.added.length ? { tags: { custom: result.tags } } : null;
      });
      if (report) page.setState('sorting', { outlook: report });
    },
  },
};

function tagWrite(page: Ops, keyword: string, fields: FormFields) {
  const input = {
    ...(keyword ? { keyword } : {}),
    name: textField(fields, 'name'),
    color: textField(fields, 'color'),
  };
  page.setState('sorting', { tagRejection: undefined });
  // Each change runs on a fresh read, after the earlier ones.
  return page.saveFromFresh('sorting', (fresh) => {
    const result = changeTags(
      normalizeCustomTags(sectionOf(fresh, 'tags').custom),
      input,
      standardTagNames(page.t),
    );
    if ('rejection' in result) {
      page.setState('sorting', {
        tagRejection: { keyword, reason: result.rejection },
        tagTyped: input.name,
      });
      return null;
    }
    return { tags: { custom: result.tags } };
  });
}

function removeFromMap(
  page: Ops,
  name: 'senderCategories' | 'screenerDecisions',
  raw: string | null,
) {
  const address = (raw ?? '').toLowerCase();
  return page.saveFromFresh('sorting', (fresh) => {
    const map = { ...sectionOf(sectionOf(fresh, 'sorting'), name) };
    const key = Object.keys(map).find((k) => k.toLowerCase() === address);
    if (key === undefined) return null;
    delete map[key];
    // The section is merged key by key: the whole map goes in, without the address.
    return { sorting: { [name]: map } };
  });
}

function setFocus(page: Ops, accountId: string, entry: Json): void {
  const focus = (page.state('sorting').focus ?? {}) as Json;
  page.setState('sorting', { focus: { ...focus, [accountId]: entry } });
}

async function loadFocus(page: Ops, accountId: string): Promise<void> {
  const exchange = page.services.exchange;
  if (!exchange || !accountId) return;
  setFocus(page, accountId, { status: 'pending' });
  try {
    const list = await exchange.listFocusOverrides(accountId);
    setFocus(
      page,
      accountId,
      Array.isArray(list)
        ? { status: 'loaded', overrides: list.filter(isObject) }
        : { status: 'unavailable' },
    );
  } catch {
    setFocus(page, accountId, { status: 'failed' });
  }
}
