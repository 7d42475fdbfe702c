// The tasks panel's controller: task lists and their tasks from the agent's
// stores, sorting and filters, the task editor with sub-tasks and recurrence,
// completion, and the CalDAV task lists.
import {
  createTask,
  isOpenTask,
  isOverdueTask,
  setTaskCompleted,
  updateTask,
  InvalidCalendarTaskError,
} from '../calendar/icalendar.ts';
import type { CalendarTask } from '@voldrane/contract/ical/records';
import type { CalDateTime } from '@voldrane/contract/ical/values';
import {
  checkServerUrl,
  withChosenCalendars,
  writeItem,
  credentialsSecret,
  forgetAccount,
  readAccounts,
  syncAccounts,
  type CalDavAccount,
} from '../calendar/caldav-accounts.ts';
import {
  LOCAL_IDS,
  listWithLocal,
  renamed,
  type Collection,
  type CollectionPort,
  type SecretsPort,
} from '../calendar/collections.ts';
import { hhmm, isDay, parts, readTime } from '../calendar/days.ts';
import {
  newUid,
  reminderOf,
  remindersOf,
  repeatOf,
  ruleOf,
  splitCategories,
  systemTimeZone,
  REMINDERS,
  REPEATS,
  type Reminder,
  type Repeat,
} from '../calendar/editor-choices.ts';
import type { Notice } from '../calendar/panel-notice.ts';
import {
  filterTasks,
  readFilter,
  readSort,
  sortTasks,
  type TaskFilter,
  type TaskSort,
} from './sorting.ts';

type Json = Record<string, unknown>;
type Fields = Record<string, string | boolean | null>;

export type TaskFormValues = {
  summary: string;
  description: string;
  startDay: string;
  dueDay: string;
  dueTime: string;
  priority: number;
  percentComplete: number;
  calendarId: string;
  parentUid: string;
  repeat: Repeat;
  reminder: Reminder;
  categories: string;
};

export type ListEntry = Collection & { writable: boolean; caldav: CalDavAccount | null };

export type TasksModel = {
  loaded: boolean;
  lists: ListEntry[];
  tasks: CalendarTask[];
  shown: CalendarTask[];
  overdue: string[];
  filter: TaskFilter;
  sort: TaskSort;
  query: string;
  defaultListId: string | null;
  editor: {
    taskId: string | null;
    calendarId: string | null;
    values: TaskFormValues;
    error: string | null;
    confirmDelete: boolean;
  } | null;
  listEditor: { id: string; name: string; color: string; error: string | null } | null;
  caldav: {
    stage: 'server' | 'choose';
    serverUrl: string;
    username: string;
    error: string | null;
    found: { url: string; displayName: string; readOnly: boolean }[];
    ref: string | null;
  } | null;
  accounts: CalDavAccount[];
  notice: Notice | null;
  working: boolean;
};

export interface TasksDeps {
  tasks: CollectionPort<CalendarTask>;
  secrets: SecretsPort;
  /** The `tasks` section of the settings and a partial write of it. */
  settings: { read(): Promise<Json>; write(tasks: Json): Promise<void> };
  /** Secrets other accounts use (the other panel's, the mail accounts'): never deleted on forgetting. */
  sharedSecretRefs?: () => Promise<string[]>;
  now?: () => Date;
  timeZone?: () => string;
}

const PREFIX = 'voldrane.tasks';

function dayText(v: CalDateTime | null): string {
  if (!v) return '';
  return `${String(v.year).padStart(4, '0')}-${String(v.month).padStart(2, '0')}-${String(v.day).padStart(2, '0')}`;
}

export function emptyTask(calendarId: string): TaskFormValues {
  return {
    summary: '',
    description: '',
    startDay: '',
    dueDay: '',
    dueTime: '',
    priority: 0,
    percentComplete: 0,
    calendarId,
    parentUid: '',
    repeat: 'none',
    reminder: 'none',
    categories: '',
  };
}

export function formFromTask(task: CalendarTask): TaskFormValues {
  return {
    summary: task.summary,
    description: task.description ?? '',
    startDay: dayText(task.start),
    dueDay: dayText(task.due),
    dueTime: task.due && !task.due.dateOnly ? hhmm(task.due.hour * 60 + task.due.minute) : '',
    priority: task.priority,
    percentComplete: task.percentComplete,
    calendarId: task.calendarId,
    parentUid: task.parentUid ?? '',
    repeat: repeatOf(task.rrule),
    reminder: reminderOf(task.reminders),
    categories: task.categories.join(', '),
  };
}

function readTaskForm(fields: Fields, before: TaskFormValues): TaskFormValues {
  const s = (k: keyof TaskFormValues) =>
    typeof fields[k] === 'string' ? (fields[k] as string) : String(before[k]);
  const n = (k: keyof TaskFormValues, max: number) => {
    const v = Number(s(k));
    return Number.isFinite(v) ? Math.min(max, Math.max(0, Math.trunc(v))) : 0;
  };
  const repeat = s('repeat');
  const reminder = s('reminder');
  return {
    summary: s('summary'),
    description: s('description'),
    startDay: s('startDay'),
    dueDay: s('dueDay'),
    dueTime: s('dueTime'),
    priority: n('priority', 9),
    percentComplete: n('percentComplete', 100),
    calendarId: s('calendarId'),
    parentUid: s('parentUid'),
    repeat: ([...REPEATS, 'keep'] as string[]).includes(repeat)
      ? (repeat as Repeat)
      : before.repeat,
    reminder: ([...REMINDERS, 'keep'] as string[]).includes(reminder)
      ? (reminder as Reminder)
      : before.reminder,
    categories: s('categories'),
  };
}

/** The due (a date, or a time in the zone) and the start in the due's form. */
export function taskTimes(
  values: TaskFormValues,
  zone: string,
): { start: CalDateTime | null; due: CalDateTime | null } {
  const date = (day: string, minutes: number | null): CalDateTime => {
    const [year, month, d] = parts(day);
    return {
      year,
      month,
      day: d,
      hour: minutes === null ? 0 : Math.floor(minutes / 60),
      minute: minutes === null ? 0 : minutes % 60,
      second: 0,
      dateOnly: minutes === null,
      utc: false,
      tzid: minutes === null ? null : zone,
    };
  };
  const dueTime = isDay(values.dueDay) ? readTime(values.dueTime) : null;
  const due = isDay(values.dueDay) ? date(values.dueDay, dueTime) : null;
  const start = isDay(values.startDay)
    ? date(values.startDay, due && !due.dateOnly ? 0 : null)
    : null;
  return { start, due };
}

export function createTasksController(deps: TasksDeps) {
  const now = deps.now ?? (() => new Date());
  const zone = deps.timeZone ?? systemTimeZone;
  let settingsRecord: Json = {};
  let model: TasksModel = {
    loaded: false,
    lists: [],
    tasks: [],
    shown: [],
    overdue: [],
    filter: 'open',
    sort: 'due',
    query: '',
    defaultListId: null,
    editor: null,
    listEditor: null,
    caldav: null,
    accounts: [],
    notice: null,
    working: false,
  };
  const listeners = new Set<(m: TasksModel) => void>();
  const set = (patch: Partial<TasksModel>) => {
    model = { ...model, ...patch };
    for (const l of [...listeners]) l(model);
  };
  const reshow = () => {
    const visible = new Set(model.lists.filter((l) => l.visible).map((l) => l.id));
    const mine = model.tasks.filter((t) => visible.has(t.calendarId));
    const shown = sortTasks(filterTasks(mine, model.filter, model.query, now()), model.sort);
    set({ shown, overdue: shown.filter((t) => isOverdueTask(t, now())).map((t) => t.id) });
  };
  const fail = (key = 'tasks.notice.failed') =>
    set({ notice: { key, tone: 'error' }, working: false });

  const readSettings = (tasks: Json) => {
    settingsRecord = tasks;
    set({
      sort: readSort(tasks.sort),
      filter: readFilter(tasks.filter),
      defaultListId: typeof tasks.defaultListId === 'string' ? tasks.defaultListId : null,
      accounts: readAccounts(tasks.caldav),
    });
  };
  const writeSettings = async (patch: Json) => {
    try {
      await deps.settings.write(patch);
      readSettings({ ...settingsRecord, ...patch });
      reshow();
    } catch {
      fail('agenda.notice.error');
    }
  };

  const readAll = async () => {
    const lists = await listWithLocal(deps.tasks, LOCAL_IDS.tasks);
    const entries: ListEntry[] = lists.map((l) => {
      const caldav = model.accounts.find((a) => a.calendarId === l.id) ?? null;
      return { ...l, caldav, writable: !l.readOnly && !(l.caldavUrl && !caldav) };
    });
    const all = (await Promise.all(lists.map((l) => deps.tasks.items(l.id)))).flat();
    set({ lists: entries, tasks: all });
    reshow();
  };

  const load = async () => {
    try {
      readSettings(await deps.settings.read());
      await readAll();
      set({ loaded: true });
    } catch {
      set({ loaded: true });
      fail('agenda.notice.error');
    }
  };

  const listOf = (id: string) => model.lists.find((l) => l.id === id) ?? null;
  const defaultList = () => {
    const d = model.defaultListId ? listOf(model.defaultListId) : null;
    return d?.writable ? d : (model.lists.find((l) => l.writable) ?? null);
  };

  const write = (list: ListEntry, text: string, href: string | null, etag: string | null) =>
    writeItem(deps.tasks, list, text, href, etag);
  const remove = async (list: ListEntry, task: CalendarTask) => {
    if (list.caldav && task.caldavHref) {
      await deps.tasks.del({
        calendarUrl: list.caldav.calendarUrl,
        calendarId: list.id,
        href: task.caldavHref,
        credentialsSecretRef: list.caldav.credentialsSecretRef,
      });
    } else await deps.tasks.deleteItem(list.id, task.id);
  };

  const startTask = (values: Partial<TaskFormValues> = {}) => {
    const list = defaultList();
    set({
      editor: {
        taskId: null,
        calendarId: null,
        values: { ...emptyTask(list?.id ?? ''), ...values },
        error: list ? null : 'readOnly',
        confirmDelete: false,
      },
      notice: null,
    });
  };

  const findTask = (id: string, calendarId: string) =>
    model.tasks.find((t) => t.id === id && t.calendarId === calendarId) ?? null;

  const saveTask = async (fields: Fields) => {
    const editor = model.editor;
    if (!editor || model.working) return;
    const values = readTaskForm(fields, editor.values);
    const list = listOf(values.calendarId);
    if (!list || !list.writable) return set({ editor: { ...editor, values, error: 'readOnly' } });
    set({ working: true });
    try {
      const { start, due } = taskTimes(values, zone());
      // A rule needs a date to count from.
      const rrule = due ? ruleOf(values.repeat) : null;
      const reminders = remindersOf(values.reminder);
      const previous = editor.taskId ? findTask(editor.taskId, editor.calendarId ?? '') : null;
      let saved: CalendarTask;
      if (!previous) {
        saved = createTask(
          {
            calendarId: list.id,
            uid: newUid('task'),
            summary: values.summary,
            description: values.description,
            start,
            due,
            priority: values.priority,
            percentComplete: values.percentComplete,
            categories: splitCategories(values.categories),
            parentUid: values.parentUid || null,
            rrule,
            reminders: reminders ?? [],
          },
          now(),
        );
      } else {
        saved = updateTask(
          previous,
          {
            summary: values.summary,
            description: values.description,
            start,
            due,
            priority: values.priority,
            percentComplete: values.percentComplete,
            categories: splitCategories(values.categories),
            parentUid: values.parentUid || null,
            ...(values.repeat === 'keep' ? {} : { rrule: due ? rrule : null }),
            ...(reminders ? { reminders } : {}),
          },
          now(),
        );
      }
      const moved = previous && previous.calendarId !== list.id;
      await write(
        list,
        saved.icalendar,
        moved ? null : (previous?.caldavHref ?? null),
        moved ? null : (previous?.caldavEtag ?? null),
      );
      let notice: Notice = { key: 'tasks.notice.saved', tone: 'ok' };
      if (moved) {
        const old = listOf(previous.calendarId);
        try {
          if (old) await remove(old, previous);
        } catch {
          notice = { key: 'agenda.notice.eventMoveLeftCopy', tone: 'error' };
        }
      }
      set({ editor: null, notice, working: false });
      await readAll();
    } catch (error) {
      if (error instanceof InvalidCalendarTaskError)
        return set({ editor: { ...editor, values, error: 'invalid' }, working: false });
      set({
        editor: { ...editor, values },
        notice: { key: 'tasks.notice.failed', tone: 'error' },
        working: false,
      });
    }
  };

  const toggleComplete = async (id: string, calendarId: string) => {
    const task = findTask(id, calendarId);
    const list = task ? listOf(task.calendarId) : null;
    if (!task || !list?.writable || model.working) return;
    set({ working: true });
    try {
      const next = setTaskCompleted(task, isOpenTask(task), now());
      await write(list, next.icalendar, task.caldavHref, task.caldavEtag);
      set({ working: false });
      await readAll();
    } catch {
      fail();
    }
  };

  const deleteTask = async () => {
    const editor = model.editor;
    const task = editor?.taskId ? findTask(editor.taskId, editor.calendarId ?? '') : null;
    const list = task ? listOf(task.calendarId) : null;
    if (!editor || !task || !list?.writable || model.working) return;
    set({ working: true });
    try {
      await remove(list, task);
      set({ editor: null, notice: { key: 'tasks.notice.deleted', tone: 'ok' }, working: false });
      await readAll();
    } catch {
      set({ editor: { ...editor, confirmDelete: false } });
      fail();
    }
  };

  let exclusive = false;
  const exclusively = async (work: () => Promise<void>) => {
    if (exclusive) return;
    exclusive = true;
    set({ working: true });
    try {
      await work();
    } finally {
      exclusive = false;
      set({ working: false });
    }
  };
  const collections = (): Collection[] =>
    model.lists.map(({ id, displayName, color, caldavUrl, readOnly, visible }) => ({
      id,
      displayName,
      color,
      caldavUrl,
      readOnly,
      visible,
    }));

  const syncNow = async (only: string | undefined, silent: boolean) => {
    if (model.accounts.length === 0) return;
    const { accounts, totals } = await syncAccounts(
      deps.tasks,
      model.accounts,
      collections(),
      now,
      only,
    );
    await writeSettings({ caldav: accounts });
    if (!silent || totals.failed || totals.failedAccounts)
      set({
        notice:
          totals.failed || totals.failedAccounts
            ? { key: 'agenda.notice.sync', tone: 'error' }
            : { key: 'tasks.notice.synced', tone: 'ok' },
      });
    await readAll();
  };

  const addAccounts = async (
    serverUrl: string,
    ref: string,
    chosen: { url: string; displayName: string; readOnly: boolean }[],
  ) => {
    const accounts = await withChosenCalendars(
      deps.tasks,
      PREFIX,
      model.accounts,
      serverUrl,
      ref,
      chosen,
    );
    await writeSettings({ caldav: accounts });
    await syncNow(undefined, false);
  };

  const connectServer = async (
    serverUrl: string,
    ref: string,
  ): Promise<'none' | 'already' | 'connected' | 'failed'> => {
    const checked = checkServerUrl(serverUrl);
    if ('error' in checked) return 'failed';
    if (model.accounts.some((a) => a.serverUrl === checked.url)) return 'already';
    try {
      const found = await deps.tasks.discover(checked.url, ref);
      if (found.length === 0) return 'none';
      await addAccounts(
        checked.url,
        ref,
        found.map((f) => ({
          url: f.url,
          displayName: f.displayName ?? f.url,
          readOnly: f.readOnly === true,
        })),
      );
      return 'connected';
    } catch {
      return 'failed';
    }
  };

  type Data = (name: string) => string | null;
  const actions: Record<string, (d: Data) => unknown> = {
    'tasks.filter': (d) => writeSettings({ filter: readFilter(d('data-filter')) }),
    'tasks.search.clear': () => {
      set({ query: '' });
      reshow();
    },
    'tasks.toggleList': async (d) => {
      const l = collections().find((x) => x.id === d('data-list-id'));
      if (!l) return;
      try {
        await deps.tasks.save({ ...l, visible: !l.visible });
        await readAll();
      } catch {
        fail('agenda.notice.error');
      }
    },
    'tasks.editList': (d) => {
      const l = listOf(d('data-list-id') ?? '');
      if (l)
        set({
          listEditor: { id: l.id, name: l.displayName, color: l.color ?? '#a8823f', error: null },
        });
    },
    'tasks.cancelList': () => set({ listEditor: null }),
    'tasks.newTask': (d) =>
      startTask(d('data-parent-uid') ? { parentUid: d('data-parent-uid')! } : {}),
    'tasks.editTask': (d) => {
      const task = findTask(d('data-task-id') ?? '', d('data-list-id') ?? '');
      if (task)
        set({
          editor: {
            taskId: task.id,
            calendarId: task.calendarId,
            values: formFromTask(task),
            error: listOf(task.calendarId)?.writable ? null : 'readOnly',
            confirmDelete: false,
          },
          notice: null,
        });
    },
    'tasks.cancelTask': () => set({ editor: null }),
    'tasks.toggleComplete': (d) => toggleComplete(d('data-task-id') ?? '', d('data-list-id') ?? ''),
    'tasks.deleteTask': () =>
      model.editor && set({ editor: { ...model.editor, confirmDelete: true } }),
    'tasks.cancelDeleteTask': () =>
      model.editor && set({ editor: { ...model.editor, confirmDelete: false } }),
    'tasks.confirmDeleteTask': deleteTask,
    'tasks.caldav.connect': () =>
      set({
        caldav: { stage: 'server', serverUrl: '', username: '', error: null, found: [], ref: null },
      }),
    'tasks.caldav.cancel': async () => {
      const ref = model.caldav?.ref;
      if (ref && !model.accounts.some((a) => a.credentialsSecretRef === ref))
        await deps.secrets.remove(ref).catch(() => undefined);
      set({ caldav: null });
    },
    'tasks.caldav.choose': (d) =>
      exclusively(async () => {
        const c = model.caldav;
        const f = c?.found.find((x) => x.url === d('data-caldav-url'));
        if (!c?.ref || !f) return;
        await addAccounts(c.serverUrl, c.ref, [f]);
        set({ caldav: null });
      }),
    'tasks.caldav.sync': (d) =>
      exclusively(() => syncNow(d('data-caldav-url') ?? undefined, false)),
    'tasks.caldav.forget': (d) =>
      exclusively(async () => {
        const url = d('data-caldav-url') ?? '';
        const gone = model.accounts.find((a) => a.calendarUrl === url);
        if (!gone) return;
        await writeSettings({
          caldav: await forgetAccount(
            deps.secrets,
            model.accounts,
            url,
            (await deps.sharedSecretRefs?.()) ?? [],
          ),
        });
        await deps.tasks.remove(gone.calendarId).catch(() => undefined);
        await readAll();
      }),
    'tasks.notice.close': () => set({ notice: null }),
  };

  const forms: Record<string, (f: Fields) => unknown> = {
    tasksSearch: (f) => {
      set({ query: String(f.query ?? '') });
      reshow();
    },
    tasksDefaultList: (f) => writeSettings({ defaultListId: String(f.listId ?? '') || null }),
    tasksSort: (f) => writeSettings({ sort: readSort(f.sort) }),
    tasksList: async (f) => {
      const e = model.listEditor;
      const l = e ? collections().find((x) => x.id === e.id) : null;
      if (!e || !l) return set({ listEditor: null });
      const next = renamed(l, String(f.name ?? ''), String(f.color ?? ''));
      if (!next) return set({ listEditor: { ...e, error: 'nameEmpty' } });
      try {
        await deps.tasks.save(next);
        set({ listEditor: null });
        await readAll();
      } catch {
        fail('agenda.notice.error');
      }
    },
    tasksTask: saveTask,
    tasksCaldavServer: (f) =>
      exclusively(async () => {
        const serverUrl = String(f.serverUrl ?? '');
        const username = String(f.username ?? '');
        const base = { stage: 'server' as const, serverUrl, username, found: [], ref: null };
        const checked = checkServerUrl(serverUrl);
        if ('error' in checked) return set({ caldav: { ...base, error: checked.error } });
        if (!username.trim() || !f.password)
          return set({ caldav: { ...base, error: 'credentialsMissing' } });
        let ref: string | null = null;
        try {
          ref = await deps.secrets.set(credentialsSecret(username.trim(), String(f.password)));
          const found = await deps.tasks.discover(checked.url, ref);
          set({
            caldav: {
              stage: 'choose',
              serverUrl: checked.url,
              username,
              error: null,
              ref,
              found: found.map((x) => ({
                url: x.url,
                displayName: x.displayName ?? x.url,
                readOnly: x.readOnly === true,
              })),
            },
          });
        } catch {
          if (ref) await deps.secrets.remove(ref).catch(() => undefined);
          set({ caldav: { ...base, error: 'connectFailed' } });
        }
      }),
  };

  return {
    load,
    getModel: () => model,
    subscribe(listener: (m: TasksModel) => void) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    backgroundSync: async () => {
      if (exclusive) return;
      exclusive = true;
      try {
        await syncNow(undefined, true);
      } catch {
        // Silent; the next round tries again.
      } finally {
        exclusive = false;
      }
    },
    connectServer,
    startTask,
    has: (a: string) => a in actions,
    run: async (a: string, d: Data) => {
      await actions[a]?.(d);
    },
    hasForm: (n: string) => n in forms,
    submit: async (n: string, f: Fields) => {
      await forms[n]?.(f);
    },
    keepTaskFields: (f: Fields) => {
      const e = model.editor;
      if (e) model = { ...model, editor: { ...e, values: readTaskForm(f, e.values) } };
    },
    /** Plain operations the shell's menus and commands call. */
    openTask: (calendarId: string, id: string) =>
      actions['tasks.editTask']!((n) =>
        n === 'data-task-id' ? id : n === 'data-list-id' ? calendarId : null,
      ),
    deleteTask: async (calendarId: string, id: string) => {
      await actions['tasks.editTask']!((n) =>
        n === 'data-task-id' ? id : n === 'data-list-id' ? calendarId : null,
      );
      await deleteTask();
    },
    toggleComplete,
  };
}

export type TasksController = ReturnType<typeof createTasksController>;

/** The task a message becomes: its subject, and who sent it when. */
export function taskFromMessage(
  message: { subject: string; from: string; date: Date | null },
  t: (key: string, params?: Record<string, string | number>) => string,
  locale: string,
): Partial<TaskFormValues> {
  const date = message.date
    ? new Intl.DateTimeFormat(locale, { dateStyle: 'long', timeStyle: 'short' }).format(
        message.date,
      )
    : '';
  return {
    summary: message.subject,
    description: t('tasks.fromMessage.description', { from: message.from, date }),
  };
}
