// Where the agenda's calendars come from and how they are kept: showing and
// renaming calendars, published calendars (.ics addresses), .ics files in and
// out, and CalDAV accounts with their syncs.
import {
  exportCalendar,
  importCalendar,
  subscriptionUrl,
  InvalidIcsSubscriptionError,
} from '../calendar/icalendar.ts';
import { agentErrorText } from '../host/agent-caller.ts';
import type { IcsRefreshCounts } from '../host/agent-client.ts';
import {
  checkServerUrl,
  withChosenCalendars,
  credentialsSecret,
  forgetAccount,
  syncAccounts,
} from '../calendar/caldav-accounts.ts';
import { renamed } from '../calendar/collections.ts';
import type { Fields } from './agenda-model.ts';
import type { AgendaState } from './agenda-state.ts';

export const MAX_ICS_BYTES = 10 * 1024 * 1024;

const PREFIX = 'voldrane';

export function createCalendarSources(state: AgendaState) {
  const { deps, now, set, fail, calendarOf, writableCalendar, reload, writeSettings, write } =
    state;
  const { collections, exclusively } = state;

  // ---- calendars ------------------------------------------------------------

  const toggleCalendar = async (id: string) => {
    const c = collections().find((x) => x.id === id);
    if (!c) return;
    try {
      await deps.events.save({ ...c, visible: !c.visible });
      await reload();
    } catch {
      fail();
    }
  };

  const saveCalendar = async (fields: Fields) => {
    const editor = state.model.calendarEditor;
    if (!editor) return;
    const c = collections().find((x) => x.id === editor.id);
    if (!c) return set({ calendarEditor: null });
    const name = String(fields.name ?? '');
    const color = String(fields.color ?? '');
    const next = renamed(c, name, color);
    if (!next) return set({ calendarEditor: { ...editor, name, color, error: 'nameEmpty' } });
    try {
      await deps.events.save(next);
      set({ calendarEditor: null });
      await reload();
    } catch {
      set({
        calendarEditor: { ...editor, name, color },
        notice: { key: 'agenda.notice.error', tone: 'error' },
      });
    }
  };

  // ---- published calendars ----------------------------------------------------

  const refreshSubscription = async (
    url: string,
    calendarId: string,
  ): Promise<IcsRefreshCounts> => {
    const counts = await deps.refreshIcs(url, calendarId);
    const c = (await deps.events.list()).find((x) => x.id === calendarId);
    if (c && (counts.displayName || counts.color)) {
      await deps.events.save({
        ...c,
        displayName: (counts.displayName ?? '').trim().slice(0, 120) || c.displayName,
        color: counts.color ?? c.color,
        readOnly: true,
      });
    }
    return counts;
  };

  const subscribe = (fields: Fields) =>
    exclusively(async () => {
      const typed = String(fields.url ?? '');
      let url: string;
      try {
        url = subscriptionUrl(typed);
      } catch (error) {
        set({
          ics:
            error instanceof InvalidIcsSubscriptionError
              ? { url: typed, error: error.message, errorKey: `agenda.ics.error.${error.problem}` }
              : { url: typed, error: agentErrorText(error, deps.t) },
        });
        return;
      }
      const known = state.model.subscriptions.find((s) => s.url === url);
      const calendarId = known?.calendarId ?? `${PREFIX}.ics.${Date.now().toString(36)}`;
      try {
        if (!known) {
          await deps.events.save({
            id: calendarId,
            displayName: new URL(url).hostname,
            color: null,
            caldavUrl: null,
            readOnly: true,
            visible: true,
          });
          await writeSettings({
            subscriptions: [...state.model.subscriptions, { url, calendarId }],
          });
        }
        const counts = await refreshSubscription(url, calendarId);
        set({
          ics: null,
          notice: {
            key: 'agenda.notice.icsRefreshed',
            params: { ...counts, displayName: counts.displayName ?? '', color: counts.color ?? '' },
            tone: 'ok',
          },
        });
      } catch (error) {
        set({ ics: { url: typed, error: agentErrorText(error, deps.t) } });
      }
      await reload();
    });

  const refreshAll = (only?: string) =>
    exclusively(async () => {
      let failed = 0;
      const totals = { created: 0, updated: 0, deleted: 0, unchanged: 0 };
      for (const s of state.model.subscriptions) {
        if (only && s.calendarId !== only) continue;
        try {
          const c = await refreshSubscription(s.url, s.calendarId);
          totals.created += c.created;
          totals.updated += c.updated;
          totals.deleted += c.deleted;
          totals.unchanged += c.unchanged;
        } catch {
          failed++;
        }
      }
      set({
        notice: failed
          ? { key: 'agenda.notice.icsFailed', tone: 'error' }
          : { key: 'agenda.notice.icsRefreshed', params: totals, tone: 'ok' },
      });
      await reload();
    });

  const removeSubscription = (calendarId: string) =>
    exclusively(async () => {
      try {
        await deps.events.remove(calendarId);
        await writeSettings({
          subscriptions: state.model.subscriptions.filter((s) => s.calendarId !== calendarId),
        });
      } catch {
        fail();
      }
      await reload();
    });

  // ---- .ics files ------------------------------------------------------------

  const importFiles = () =>
    exclusively(async () => {
      const files = await deps.pickFiles().catch(() => null);
      // A file that could not be read: said, and the import stays usable.
      if (!files) return fail();
      if (files.length === 0) return;
      const calendar = writableCalendar();
      if (!calendar) return fail('agenda.notice.noWritableCalendar');
      let imported = 0;
      let skipped = 0;
      let withoutUid = 0;
      let readable = 0;
      const uids = new Set(
        state.events.filter((e) => e.calendarId === calendar.id).map((e) => e.uid),
      );
      const all = await deps.events.items(calendar.id).catch(() => []);
      for (const e of all) uids.add(e.uid);
      for (const file of files) {
        if (file.data.byteLength > MAX_ICS_BYTES) {
          skipped++;
          continue;
        }
        let result;
        try {
          result = importCalendar(new TextDecoder().decode(file.data), {
            calendarId: calendar.id,
            existingUids: uids,
          });
        } catch {
          continue;
        }
        readable++;
        skipped += result.skipped;
        for (const r of result.resources) {
          try {
            await write(calendar, r.icalendar, null, null);
            uids.add(r.uid);
          } catch {
            skipped++;
          }
        }
        imported += result.imported;
        withoutUid += result.withoutUid;
      }
      set({
        notice:
          readable === 0
            ? { key: 'agenda.notice.notCalendar', tone: 'error' }
            : withoutUid > 0
              ? {
                  key: 'agenda.notice.importedWithoutUid',
                  params: { imported, skipped, withoutUid },
                  tone: 'ok',
                }
              : { key: 'agenda.notice.imported', params: { imported, skipped }, tone: 'ok' },
      });
      await reload();
    });

  const exportFile = async (calendarId: string) => {
    const c = calendarOf(calendarId);
    if (!c) return;
    try {
      const all = await deps.events.items(c.id);
      const text = exportCalendar(all, { name: c.displayName });
      await deps.saveFile(
        `${exportName(c.displayName)}.ics`,
        'text/calendar',
        new TextEncoder().encode(text),
      );
    } catch {
      fail();
    }
  };

  // ---- CalDAV ------------------------------------------------------------------

  const caldavConnect = (fields: Fields) =>
    exclusively(async () => {
      const serverUrl = String(fields.serverUrl ?? '');
      const username = String(fields.username ?? '');
      const password = String(fields.password ?? '');
      const base = { stage: 'server' as const, serverUrl, username, found: [], ref: null };
      const checked = checkServerUrl(serverUrl);
      if ('error' in checked) return set({ caldav: { ...base, error: checked.error } });
      if (username.trim() === '' || password === '')
        return set({ caldav: { ...base, error: 'credentialsMissing' } });
      let ref: string | null = null;
      try {
        ref = await deps.secrets.set(credentialsSecret(username.trim(), password));
        const found = await deps.events.discover(checked.url, ref);
        set({
          caldav: {
            stage: 'choose',
            serverUrl: checked.url,
            username,
            error: null,
            ref,
            found: found.map((f) => ({
              url: f.url,
              displayName: (f.displayName ?? '').trim() || f.url,
              readOnly: f.readOnly === true,
            })),
          },
        });
      } catch (error) {
        // A connection that failed keeps no secret behind.
        if (ref) await deps.secrets.remove(ref).catch(() => undefined);
        set({
          caldav: { ...base, error: 'connectFailed', found: [] },
          notice: {
            key: 'agenda.notice.caldavFailed',
            params: { reason: agentErrorText(error, deps.t) },
            tone: 'error',
          },
        });
      }
    });

  const caldavChoose = (urls: string[]) =>
    exclusively(async () => {
      const caldav = state.model.caldav;
      if (!caldav || caldav.stage !== 'choose' || !caldav.ref) return;
      const chosen = caldav.found.filter((f) => urls.includes(f.url));
      if (chosen.length === 0) return;
      await addAccounts(caldav.serverUrl, caldav.ref, chosen);
      set({ caldav: null });
    });

  const addAccounts = async (
    serverUrl: string,
    ref: string,
    chosen: { url: string; displayName: string; readOnly: boolean }[],
  ) => {
    const accounts = await withChosenCalendars(
      deps.events,
      PREFIX,
      state.model.accounts,
      serverUrl,
      ref,
      chosen,
    );
    await writeSettings({ caldav: accounts });
    await syncNow(undefined, false);
  };

  const syncNow = async (only: string | undefined, silent: boolean) => {
    if (state.model.accounts.length === 0) return;
    const { accounts, totals } = await syncAccounts(
      deps.events,
      state.model.accounts,
      collections(),
      now,
      only,
    );
    await writeSettings({ caldav: accounts });
    if (!silent || totals.failedAccounts || totals.failed) {
      set({
        notice:
          totals.failedAccounts || totals.failed
            ? { key: 'agenda.notice.sync', tone: 'error' }
            : {
                key: 'agenda.notice.synced',
                params: {
                  created: totals.createdLocally,
                  updated: totals.updatedLocally,
                  deleted: totals.deletedLocally,
                  pushed: totals.pushedToServer,
                },
                tone: 'ok',
              },
      });
    }
    await reload();
  };

  const caldavForget = (calendarUrl: string) =>
    exclusively(async () => {
      const gone = state.model.accounts.find((a) => a.calendarUrl === calendarUrl);
      if (!gone) return;
      const accounts = await forgetAccount(
        deps.secrets,
        state.model.accounts,
        calendarUrl,
        (await deps.sharedSecretRefs?.()) ?? [],
      );
      await writeSettings({ caldav: accounts });
      await deps.events.remove(gone.calendarId).catch(() => undefined);
      await reload();
    });

  /** Connects a server with credentials already kept (a mail account's, say). */
  const connectServer = async (
    serverUrl: string,
    credentialsSecretRef: string,
  ): Promise<'none' | 'already' | 'connected' | 'failed'> => {
    const checked = checkServerUrl(serverUrl);
    if ('error' in checked) return 'failed';
    if (state.model.accounts.some((a) => a.serverUrl === checked.url)) return 'already';
    try {
      const found = await deps.events.discover(checked.url, credentialsSecretRef);
      if (found.length === 0) return 'none';
      await addAccounts(
        checked.url,
        credentialsSecretRef,
        found.map((f) => ({
          url: f.url,
          displayName: (f.displayName ?? '').trim() || f.url,
          readOnly: f.readOnly === true,
        })),
      );
      return 'connected';
    } catch {
      return 'failed';
    }
  };

  const backgroundSync = async () => {
    if (state.exclusive) return;
    state.exclusive = true;
    try {
      // An open editor is not redrawn with the sync's answer: the state.model keeps it as it is.
      await syncNow(undefined, true);
    } catch {
      // A silent sync says nothing; the next one tries again.
    } finally {
      state.exclusive = false;
    }
  };

  return {
    toggleCalendar,
    saveCalendar,
    subscribe,
    refreshAll,
    removeSubscription,
    importFiles,
    exportFile,
    caldavConnect,
    caldavChoose,
    syncNow,
    caldavForget,
    connectServer,
    backgroundSync,
  };
}

/** A file name from a calendar's name: no accents, other characters "-", ≤60, lower case. */
export function exportName(name: string): string {
  const plain = name
    .normalize('NFD')
    .replace(/[\u0300-\u036f]/g, '')
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, '-')
    .replace(/^-+|-+$/g, '')
    .slice(0, 60)
    .replace(/-+$/g, '');
  return plain === '' ? 'agenda' : plain;
}
