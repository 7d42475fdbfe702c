// What the list reads from the settings record: its sorting and grouping
// switches, the screener's decisions, VIP senders, pinned and muted messages,
// custom tags, quick steps and the adaptive junk model; and the row context
// that follows from them. Writes go through one chain, in order.

import { readJunkModel, junkVerdict, type JunkModel } from '../mail/junk-filter.ts';
import {
  normalizeScreenerDecisions,
  normalizeVip,
  type ScreenerDecision,
  type SenderCategory,
} from '../mail/sorting-lists.ts';
import {
  isValidMessageId,
  MAX_MUTED_IDS,
  MAX_PINNED_IDS,
} from '@voldrane/contract/search-criteria';
import { normalizeCustomTags, type CustomTag } from '@voldrane/contract/tag-keywords';
import { normalizeQuickSteps, type QuickStep } from '../mail/quick-steps.ts';
import { Chain } from './batch.ts';
import { specialFolder, type FolderInfo, type SpecialRole } from './destinations.ts';
import type { RowContext } from './rows.ts';
import { normalizeSort, type ListSort } from './sorting.ts';
import type { MessageSummary } from './summary.ts';

export type Json = Record<string, unknown>;

export const NO_SETTINGS_STORE = 'Aucun magasin de réglages : tri non enregistrable.';

export interface ListSettingsService {
  getSettings(): Promise<Json>;
  updateSettings(partial: Json): Promise<unknown>;
}

export interface ListSorting {
  groupThreads: boolean;
  splitInbox: boolean;
  groupByDate: boolean;
  listSort: ListSort;
  screener: boolean;
}

/** The list's reading of the settings record (the record itself kept beside it). */
export interface ListPrefs {
  /** The record's text when read: a reread of the same text changes nothing. */
  text: string;
  record: Json;
  sorting: ListSorting;
  decisions: Record<string, ScreenerDecision>;
  vip: string[];
  pinned: string[];
  muted: string[];
  customTags: CustomTag[];
  quickSteps: QuickStep[];
  /** None when the adaptive junk filter is off. */
  junkModel: JunkModel | null;
}

/** A section of a record, empty when missing or not a record. */
export const section = (record: Json, name: string): Json => {
  const s = record[name];
  return s && typeof s === 'object' && !Array.isArray(s) ? (s as Json) : {};
};

function idList(value: unknown, limit: number, newest: boolean): string[] {
  if (!Array.isArray(value)) return [];
  const ids = [...new Set(value.filter(isValidMessageId))];
  return newest ? ids.slice(-limit) : ids.slice(0, limit);
}

export function emptyListPrefs(): ListPrefs {
  return {
    text: '',
    record: {},
    sorting: {
      groupThreads: false,
      splitInbox: false,
      groupByDate: false,
      listSort: normalizeSort(undefined),
      screener: false,
    },
    decisions: {},
    vip: [],
    pinned: [],
    muted: [],
    customTags: [],
    quickSteps: [],
    junkModel: null,
  };
}

export function readListPrefs(record: Json): ListPrefs {
  const sorting = section(record, 'sorting');
  const junk = section(record, 'junk');
  return {
    text: JSON.stringify(record),
    record,
    sorting: {
      groupThreads: sorting.groupThreads === true,
      splitInbox: sorting.splitInbox === true,
      groupByDate: sorting.groupByDate === true,
      listSort: normalizeSort(sorting.listSort),
      screener: sorting.screener === true,
    },
    decisions: normalizeScreenerDecisions(sorting.screenerDecisions),
    vip: normalizeVip(sorting.vipSenders),
    pinned: idList(sorting.pinnedMessages, MAX_PINNED_IDS, false),
    muted: idList(section(record, 'conversations').muted, MAX_MUTED_IDS, true),
    customTags: normalizeCustomTags(section(record, 'tags').custom),
    quickSteps: normalizeQuickSteps(sorting.quickSteps),
    junkModel: junk.adaptive === false ? null : readJunkModel(junk.model),
  };
}

/** The sorting section with the list's switches as they stand now. */
export function sortingSection(prefs: ListPrefs): Json {
  return {
    ...section(prefs.record, 'sorting'),
    groupThreads: prefs.sorting.groupThreads,
    splitInbox: prefs.sorting.splitInbox,
    groupByDate: prefs.sorting.groupByDate,
    listSort: prefs.sorting.listSort,
  };
}

/** Reads and writes the settings record; writes run one after the other. */
export class ListSettingsStore {
  readonly #service: ListSettingsService | null;
  readonly #chain = new Chain();

  constructor(service: ListSettingsService | null) {
    this.#service = service;
  }

  /** Resolves once the writes under way are done. */
  idle(): Promise<void> {
    return this.#chain.idle();
  }

  write(partial: Json): Promise<void> {
    return this.#chain.run(async () => {
      if (!this.#service) throw new Error(NO_SETTINGS_STORE);
      await this.#service.updateSettings(partial);
    });
  }
}

export interface ShownAccountInfo {
  id: string;
  email: string;
  aliases?: readonly string[];
  specialFolders?: Partial<Record<SpecialRole, string>>;
}

/** What the rows are built with, from the settings and the shown accounts. */
export function rowContext(input: {
  prefs: ListPrefs;
  accounts: readonly ShownAccountInfo[];
  folders: Readonly<Record<string, readonly FolderInfo[]>>;
  contacts: ReadonlySet<string> | null;
  accountOf(m: MessageSummary): string;
  junkApplies: boolean;
  screenerApplies: boolean;
}): RowContext {
  const { prefs, accounts } = input;
  const own = new Set<string>();
  for (const a of accounts) {
    own.add(a.email.trim().toLowerCase());
    for (const alias of a.aliases ?? []) own.add(alias.trim().toLowerCase());
  }
  const sent = new Map<string, Set<string>>();
  for (const a of accounts) {
    const folders = input.folders[a.id] ?? [];
    const paths = new Set<string>();
    for (const role of ['sent', 'drafts'] as const) {
      const f = specialFolder(folders, role, a.specialFolders);
      if (f) paths.add(f.path);
    }
    sent.set(a.id, paths);
  }
  const model = prefs.junkModel;
  return {
    groupThreads: prefs.sorting.groupThreads,
    customTags: prefs.customTags,
    mutedIds: new Set(prefs.muted),
    vip: prefs.vip,
    pinnedIds: new Set(prefs.pinned),
    ownAddresses: own,
    contactAddresses: input.contacts,
    isOutgoing: (m) => !!m.folder && !!sent.get(input.accountOf(m))?.has(m.folder),
    ...(model && input.junkApplies
      ? {
          junkSuspected: (m: MessageSummary) =>
            junkVerdict(model, {
              from: m.from ?? '',
              subject: m.subject ?? '',
              headerSignals: m.headerSignals ?? [],
              body: m.snippet ?? null,
            })?.junk ?? false,
        }
      : {}),
    screenerDecisions: input.screenerApplies ? prefs.decisions : null,
    senderCategories:
      (section(prefs.record, 'sorting').senderCategories as Record<string, SenderCategory>) ?? {},
  };
}
