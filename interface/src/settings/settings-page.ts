// The settings screen's controller: the record and policy it shows, the
// navigation query, the save flow every page uses (a partial record merged by
// the settings service, "saved" for four seconds or "save failed"), the queue
// of handlers that read the record before changing it, and the pages
// themselves, each one registration (a `SettingsPage`) with its own forms and
// actions.

import type { SettingsRecord } from '@voldrane/contract/settings-record';
import { isObject, withoutLockedKeys } from './record.ts';
import { navigation, navLabelKey, SECTION_IDS, type NavGroup, type SectionId } from './sections.ts';
import type { PolicyStatus, SettingsService } from './service.ts';

export type Json = Record<string, unknown>;
export type T = (key: string, params?: Record<string, string | number>) => string;

export const SAVED_NOTICE_MS = 4_000;

/** A submitted form's fields, as `FormData` reads them (an unticked box is absent). */
export interface FormFields {
  get(name: string): unknown;
  getAll(name: string): unknown[];
}

/** Fields from plain values (tests, and forms read without a DOM). */
export function fieldsOf(values: Record<string, string | readonly string[]>): FormFields {
  return {
    get: (name) => {
      const value = values[name];
      return Array.isArray(value) ? (value[0] ?? null) : (value ?? null);
    },
    getAll: (name) => {
      const value = values[name];
      return value === undefined ? [] : Array.isArray(value) ? [...value] : [value];
    },
  };
}

/** A text field's value ("" when absent or not text). */
export const textField = (fields: FormFields, name: string): string => {
  const value = fields.get(name);
  return typeof value === 'string' ? value : '';
};

/** A check box: present when ticked. */
export const ticked = (fields: FormFields, name: string): boolean => fields.get(name) !== null;

export interface SettingsModel {
  /** The record as the service last answered it; none before the first read. */
  settings: Json | null;
  policy: PolicyStatus | null;
  navQuery: string;
  /** The section last saved, shown for four seconds. */
  saved: SectionId | null;
  saveFailed: SectionId | null;
  /** Each page's transient state (a pending operation, its result or error). */
  states: Readonly<Record<string, Json>>;
  /** On a narrow window: the section opened from the list. */
  narrowSection: SectionId | null;
}

/** What a page reads to render. */
export interface PageView<S = unknown> {
  model: SettingsModel;
  t: T;
  locale: string;
  services: S;
  /** A record section, empty when missing. */
  section(name: string): Json;
  state(id: string): Json;
  isLocked(key: string): boolean;
}

/** What a page's handlers may do. */
export interface PageOps<S = unknown> extends PageView<S> {
  /** The save flow: valid values only, locked keys left out; true when stored. */
  save(id: SectionId | null, patch: Json): Promise<boolean>;
  /**
   * Runs after the earlier read-then-write handlers, on a fresh read of the
   * record; `build` answers the patch, or null to save nothing.
   */
  saveFromFresh(id: SectionId, build: (fresh: Json) => Json | null): Promise<boolean>;
  setState(id: string, patch: Json): void;
  markSaved(id: SectionId): void;
  markFailed(id: SectionId): void;
  /** Re-reads the record (after a restore, for example) and tells the interface. */
  adopt(settings: Json): void;
}

export type DataOf = (name: string) => string | null;

export interface SettingsPage<S = any> {
  id: SectionId;
  /** Whether the section is listed and shown (always, when absent). */
  shown?(view: PageView<S>): boolean;
  /** The section's content under its heading. */
  render(view: PageView<S>): string;
  /** Its forms by name ("settings.appearance"): the submitted fields. */
  forms?: Record<string, (fields: FormFields, page: PageOps<S>) => unknown>;
  /** Its buttons by data-action: the clicked element's data attributes. */
  actions?: Record<string, (data: DataOf, page: PageOps<S>) => unknown>;
  /** Runs once the record is first read (loads what the page shows). */
  load?(page: PageOps<S>): unknown;
  /** Closes an open dialog or detail; true when it closed something. */
  escape?(page: PageOps<S>): boolean;
}

export interface SettingsControllerOptions<S> {
  service: SettingsService;
  services: S;
  pages: readonly SettingsPage<S>[];
  t: T;
  locale: () => string;
  /** The interface applies a new record (appearance, language, everything that reads it). */
  onSettings?(settings: Json): void;
  setTimer?: (run: () => void, ms: number) => unknown;
  clearTimer?: (timer: unknown) => void;
}

export function createSettingsController<S>(options: SettingsControllerOptions<S>) {
  const { service } = options;
  // Pages sit in the screen's section order whatever order they were registered in.
  const pages = [...options.pages].sort(
    (a, b) => SECTION_IDS.indexOf(a.id) - SECTION_IDS.indexOf(b.id),
  );
  const setTimer = options.setTimer ?? ((run, ms) => setTimeout(run, ms));
  const clearTimer =
    options.clearTimer ?? ((timer) => clearTimeout(timer as ReturnType<typeof setTimeout>));
  let model: SettingsModel = {
    settings: null,
    policy: null,
    navQuery: '',
    saved: null,
    saveFailed: null,
    states: {},
    narrowSection: null,
  };
  const listeners = new Set<(model: SettingsModel) => void>();
  const update = (patch: Partial<SettingsModel>): void => {
    model = { ...model, ...patch };
    for (const listener of [...listeners]) listener(model);
  };

  const forms = new Map<string, SettingsPage<S>>();
  const actions = new Map<string, SettingsPage<S>>();
  for (const page of pages) {
    for (const name of Object.keys(page.forms ?? {})) forms.set(name, page);
    for (const name of Object.keys(page.actions ?? {})) actions.set(name, page);
  }

  let savedTimer: unknown = null;
  const markSaved = (id: SectionId): void => {
    if (savedTimer !== null) clearTimer(savedTimer);
    savedTimer = setTimer(() => {
      savedTimer = null;
      update({ saved: null });
    }, SAVED_NOTICE_MS);
    update({ saved: id, saveFailed: null });
  };
  const markFailed = (id: SectionId): void => {
    if (savedTimer !== null) clearTimer(savedTimer);
    savedTimer = null;
    update({ saved: null, saveFailed: id });
  };

  const adopt = (settings: Json): void => {
    update({ settings });
    options.onSettings?.(settings);
  };

  const locked = (): readonly string[] => model.policy?.locked ?? [];

  // A save outside any section (null) shows no notice.
  const save = async (id: SectionId | null, patch: Json): Promise<boolean> => {
    const kept = withoutLockedKeys(patch, locked());
    try {
      adopt((await service.updateSettings(kept)) as Json);
    } catch {
      if (id) markFailed(id);
      return false;
    }
    if (id) markSaved(id);
    return true;
  };

  // Read-then-write handlers run one after the other, each on a fresh read.
  let queue: Promise<unknown> = Promise.resolve();
  const saveFromFresh = (id: SectionId, build: (fresh: Json) => Json | null) => {
    const run = async (): Promise<boolean> => {
      let fresh: Json;
      try {
        fresh = (await service.getSettings()) as Json;
      } catch {
        markFailed(id);
        return false;
      }
      const patch = build(fresh);
      if (!patch) return false;
      return save(id, patch);
    };
    const next = queue.then(run, run);
    queue = next.catch(() => undefined);
    return next;
  };

  const view = (): PageView<S> => ({
    model,
    t: options.t,
    locale: options.locale(),
    services: options.services,
    section: (name) => {
      const value = model.settings?.[name];
      return isObject(value) ? value : {};
    },
    state: (id) => model.states[id] ?? {},
    isLocked: (key) => locked().includes(key),
  });
  const ops = (): PageOps<S> => ({
    ...view(),
    save,
    saveFromFresh,
    setState: (id, patch) =>
      update({ states: { ...model.states, [id]: { ...(model.states[id] ?? {}), ...patch } } }),
    markSaved,
    markFailed,
    adopt,
  });

  const shownPages = (): SettingsPage<S>[] => {
    const v = view();
    return pages.filter((page) => !page.shown || page.shown(v));
  };

  return {
    getModel: () => model,
    subscribe(listener: (model: SettingsModel) => void) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    view,
    ops,
    /** The registered pages shown now, in page order. */
    shownPages,
    /** The navigation under the current query. */
    navigation(): NavGroup[] {
      return navigation(
        shownPages().map((page) => page.id),
        model.navQuery,
        (id) => options.t(navLabelKey(id)),
      );
    },
    async load(): Promise<void> {
      await this.reloadSettings();
      try {
        update({ policy: await service.getOrganizationPolicyStatus() });
      } catch {
        // Without a status, nothing shows as locked; the service still enforces the policy.
      }
      const current = ops();
      await Promise.all(pages.map(async (page) => page.load?.(current)));
    },
    /** Reads again what one page shows (its accounts or their folders changed). */
    async loadPage(id: SectionId): Promise<void> {
      await pages.find((page) => page.id === id)?.load?.(ops());
    },
    async reloadSettings(): Promise<void> {
      try {
        adopt((await service.getSettings()) as Json);
      } catch {
        // The screen keeps what it shows; the next read tells the truth.
      }
    },
    /** A record another part of the page saved: shown, not told back. */
    receive(settings: Json): void {
      if (settings !== model.settings) update({ settings });
    },
    searchNav(query: string): void {
      update({ navQuery: query });
    },
    openNarrow(id: SectionId | null): void {
      update({ narrowSection: id });
    },
    /** Runs a submitted form's handler; false when no page owns the form. */
    async submit(name: string, fields: FormFields): Promise<boolean> {
      const page = forms.get(name);
      if (!page) return false;
      await page.forms![name]!(fields, ops());
      return true;
    },
    /** Runs a button's handler; false when no page owns the action. */
    async act(name: string, data: DataOf): Promise<boolean> {
      const page = actions.get(name);
      if (!page) return false;
      await page.actions![name]!(data, ops());
      return true;
    },
    handles: (name: string): boolean => actions.has(name) || forms.has(name),
    /** Closes the innermost open dialog or detail; true when one closed. */
    escape(): boolean {
      const current = ops();
      return pages.some((page) => page.escape?.(current) === true);
    },
    save,
    saveFromFresh,
    dispose(): void {
      if (savedTimer !== null) clearTimer(savedTimer);
      listeners.clear();
    },
  };
}

export type SettingsController<S = any> = ReturnType<typeof createSettingsController<S>>;
export type { SettingsRecord };
