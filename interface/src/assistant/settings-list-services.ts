// The assistant's changes to the lists the settings record holds: tags, VIP
// senders, favourite folders, saved searches and quick steps. Each change is
// built on a fresh read of the record, so a list edited meanwhile elsewhere
// is not overwritten.

import { normalizeCustomTags } from '@voldrane/contract/tag-keywords';
import { readFavorites, toggleFavorite } from '../app-shell/folder-operations.ts';
import { normalizeQuickSteps, removeQuickStep, upsertQuickStep } from '../mail/quick-steps.ts';
import {
  normalizeSavedSearches,
  removeSavedSearch,
  saveSearch as saveSearchIn,
} from '../mail/saved-searches.ts';
import { normalizeVip } from '../mail/sorting-lists.ts';
import { changeTags, standardTagNames } from '../settings/sorting-page.ts';
import type { ExecutorServices } from './executor.ts';

type SettingsRecord = Record<string, unknown>;

export interface SettingsListDeps {
  /** The record the page holds (reading it costs no call to the agent). */
  held(): SettingsRecord | null;
  /** The record as the agent stores it now. */
  fresh(): Promise<SettingsRecord>;
  /** Saves a patch of one section of the settings; true once saved. */
  apply(patch: SettingsRecord, section: string): Promise<boolean>;
  /** The mailbox shown, whose favourites and quick steps a change names. */
  accountId(): string | null;
  t(key: string): string;
}

/** One section of a settings record, empty when absent. */
export const sectionOf = (record: SettingsRecord, name: string): SettingsRecord =>
  (record[name] && typeof record[name] === 'object' ? record[name] : {}) as SettingsRecord;

/** Names the user gives compare without case or surrounding spaces. */
export const sameName = (a: string, b: string): boolean =>
  a.trim().toLocaleLowerCase() === b.trim().toLocaleLowerCase();

export function settingsListServices(
  deps: SettingsListDeps,
): Pick<
  ExecutorServices,
  | 'createTag'
  | 'hasTag'
  | 'deleteTag'
  | 'setSenderVip'
  | 'setFolderFavorite'
  | 'saveSearch'
  | 'hasSearch'
  | 'deleteSearch'
  | 'createQuickStep'
  | 'hasQuickStep'
  | 'deleteQuickStep'
> {
  const { t, accountId } = deps;
  // A change of one list in the settings record, made on a fresh read; the
  // build answers the patch, null for nothing to save, or a reason word.
  const changeRecord = async (
    section: string,
    build: (fresh: SettingsRecord) => SettingsRecord | string | null,
  ): Promise<string> => {
    const patch = build(await deps.fresh());
    if (patch === null) return 'done';
    if (typeof patch === 'string') return patch;
    return (await deps.apply(patch, section)) ? 'done' : 'failed';
  };
  const customTags = (): { keyword: string; name: string }[] =>
    normalizeCustomTags(sectionOf(deps.held() ?? {}, 'tags').custom);
  const savedSearches = () => normalizeSavedSearches(sectionOf(deps.held() ?? {}, 'search').saved);
  const quickSteps = () => normalizeQuickSteps(sectionOf(deps.held() ?? {}, 'sorting').quickSteps);

  return {
    createTag: (name, color) =>
      changeRecord('sorting', (fresh) => {
        const tags = normalizeCustomTags(sectionOf(fresh, 'tags').custom);
        const result = changeTags(
          tags,
          { name, color },
          standardTagNames((key) => t(key)),
        );
        if ('rejection' in result)
          return result.rejection === 'duplicate'
            ? 'exists'
            : result.rejection === 'limit'
              ? 'full'
              : 'invalid';
        return { tags: { custom: result.tags } };
      }),
    hasTag: (name) => customTags().some((tag) => sameName(tag.name, name)),
    deleteTag: (name) =>
      changeRecord('sorting', (fresh) => {
        const tags = normalizeCustomTags(sectionOf(fresh, 'tags').custom);
        const kept = tags.filter((tag) => !sameName(tag.name, name));
        return kept.length === tags.length ? 'missing' : { tags: { custom: kept } };
      }),
    setSenderVip: async (sender, vip) =>
      (await changeRecord('sorting', (fresh) => {
        const list = normalizeVip(sectionOf(fresh, 'sorting').vipSenders);
        const address = sender.trim().toLowerCase();
        const has = list.some((a) => a.toLowerCase() === address);
        if (has === vip) return null;
        const next = vip ? [...list, address] : list.filter((a) => a.toLowerCase() !== address);
        return { sorting: { vipSenders: next } };
      })) === 'done',
    setFolderFavorite: async (path, favorite) => {
      const id = accountId();
      if (!id) return 'failed';
      return changeRecord('folders', (fresh) => {
        const list = readFavorites(sectionOf(fresh, 'folders').favorites);
        const has = list.some((f) => f.accountId === id && f.path === path);
        if (has === favorite) return null;
        const result = toggleFavorite(list, { accountId: id, path });
        if ('error' in result) return 'full';
        return { folders: { favorites: result.list } };
      });
    },
    saveSearch: (name, criteria, pinned) =>
      changeRecord('search', (fresh) => {
        const list = normalizeSavedSearches(sectionOf(fresh, 'search').saved);
        const outcome = saveSearchIn(
          list,
          { name, criteria, pinned },
          { id: `search_${crypto.randomUUID()}`, now: new Date() },
        );
        return outcome.status === 'saved' ? { search: { saved: outcome.list } } : 'refused';
      }),
    hasSearch: (name) => savedSearches().some((entry) => sameName(entry.name, name)),
    deleteSearch: (name) =>
      changeRecord('search', (fresh) => {
        const list = normalizeSavedSearches(sectionOf(fresh, 'search').saved);
        const found = list.find((entry) => sameName(entry.name, name));
        return found ? { search: { saved: removeSavedSearch(list, found.id) } } : 'refused';
      }),
    createQuickStep: (step) => {
      const owner = step.accountId ?? accountId();
      if (!owner) return Promise.resolve('refused');
      return changeRecord('sorting', (fresh) => {
        const list = normalizeQuickSteps(sectionOf(fresh, 'sorting').quickSteps);
        const same = list.find((q) => q.accountId === owner && sameName(q.name, step.name));
        const next = upsertQuickStep(list, {
          id: same?.id ?? `quickstep_${crypto.randomUUID()}`,
          name: step.name,
          accountId: owner,
          actions: step.steps.map((x) =>
            x.kind === 'move' ? { kind: 'move', path: x.folder } : { kind: x.kind },
          ),
        });
        return next ? { sorting: { quickSteps: next } } : 'refused';
      });
    },
    hasQuickStep: (name) => quickSteps().some((q) => sameName(q.name, name)),
    deleteQuickStep: (name) =>
      changeRecord('sorting', (fresh) => {
        const list = normalizeQuickSteps(sectionOf(fresh, 'sorting').quickSteps);
        const gone = list.filter((q) => sameName(q.name, name));
        if (!gone.length) return 'refused';
        return {
          sorting: { quickSteps: gone.reduce((rest, q) => removeQuickStep(rest, q.id), list) },
        };
      }),
  };
}
