// The notes panel's controller: note lists and their journal entries, newest
// day first, the note editor and the list editor.
import { createNote, updateNote, InvalidCalendarJournalError } from '../calendar/icalendar.ts';
import type { CalendarJournal } from '@voldrane/contract/ical/records';
import type { CalDateTime } from '@voldrane/contract/ical/values';
import {
  LOCAL_IDS,
  listWithLocal,
  renamed,
  type Collection,
  type CollectionPort,
} from '../calendar/collections.ts';
import { isDay, parts } from '../calendar/days.ts';
import { newUid } from '../calendar/editor-choices.ts';
import type { Notice } from '../calendar/panel-notice.ts';

type Fields = Record<string, string | boolean | null>;

export const EXCERPT_LENGTH = 140;

export type NoteFormValues = {
  summary: string;
  description: string;
  day: string;
  calendarId: string;
};

export type NotesModel = {
  loaded: boolean;
  lists: (Collection & { writable: boolean })[];
  notes: CalendarJournal[];
  editor: {
    noteId: string | null;
    calendarId: string | null;
    values: NoteFormValues;
    error: string | null;
    confirmDelete: boolean;
  } | null;
  listEditor: { id: string; name: string; color: string; error: string | null } | null;
  notice: Notice | null;
  working: boolean;
};

const dayText = (v: CalDateTime | null) =>
  v
    ? `${String(v.year).padStart(4, '0')}-${String(v.month).padStart(2, '0')}-${String(v.day).padStart(2, '0')}`
    : '';

/** Newest day first, notes without a day last, then by title. */
export function sortNotes(notes: readonly CalendarJournal[]): CalendarJournal[] {
  return [...notes].sort((a, b) => {
    const da = dayText(a.start);
    const db = dayText(b.start);
    if (da !== db) return da === '' ? 1 : db === '' ? -1 : db < da ? -1 : 1;
    return a.summary.localeCompare(b.summary);
  });
}

export function excerpt(text: string | null): string {
  const plain = (text ?? '').replace(/\s+/g, ' ').trim();
  return plain.length > EXCERPT_LENGTH ? `${plain.slice(0, EXCERPT_LENGTH)}…` : plain;
}

export interface NotesDeps {
  notes: CollectionPort<CalendarJournal>;
  now?: () => Date;
}

export function createNotesController(deps: NotesDeps) {
  const now = deps.now ?? (() => new Date());
  let model: NotesModel = {
    loaded: false,
    lists: [],
    notes: [],
    editor: null,
    listEditor: null,
    notice: null,
    working: false,
  };
  const listeners = new Set<(m: NotesModel) => void>();
  const set = (patch: Partial<NotesModel>) => {
    model = { ...model, ...patch };
    for (const l of [...listeners]) l(model);
  };
  const readAll = async () => {
    const lists = await listWithLocal(deps.notes, LOCAL_IDS.notes);
    const visible = lists.filter((l) => l.visible);
    const notes = (await Promise.all(visible.map((l) => deps.notes.items(l.id)))).flat();
    set({ lists: lists.map((l) => ({ ...l, writable: !l.readOnly })), notes: sortNotes(notes) });
  };
  const load = async () => {
    try {
      await readAll();
    } catch {
      set({ notice: { key: 'agenda.notice.error', tone: 'error' } });
    }
    set({ loaded: true });
  };
  const today = () => {
    const d = now();
    return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
  };
  const startNote = (values: Partial<NoteFormValues> = {}) => {
    const list = model.lists.find((l) => l.writable);
    set({
      editor: {
        noteId: null,
        calendarId: null,
        values: {
          summary: '',
          description: '',
          day: today(),
          calendarId: list?.id ?? '',
          ...values,
        },
        error: list ? null : 'readOnly',
        confirmDelete: false,
      },
      notice: null,
    });
  };
  const find = (id: string, calendarId: string) =>
    model.notes.find((n) => n.id === id && n.calendarId === calendarId) ?? null;
  const dayValue = (day: string): CalDateTime | null => {
    if (!isDay(day)) return null;
    const [year, month, d] = parts(day);
    return {
      year,
      month,
      day: d,
      hour: 0,
      minute: 0,
      second: 0,
      dateOnly: true,
      utc: false,
      tzid: null,
    };
  };
  const read = (f: Fields, before: NoteFormValues): NoteFormValues => ({
    summary: typeof f.summary === 'string' ? f.summary : before.summary,
    description: typeof f.description === 'string' ? f.description : before.description,
    day: typeof f.day === 'string' ? f.day : before.day,
    calendarId: typeof f.calendarId === 'string' ? f.calendarId : before.calendarId,
  });
  const saveNote = async (f: Fields) => {
    const ed = model.editor;
    if (!ed || model.working) return;
    const values = read(f, ed.values);
    const list = model.lists.find((l) => l.id === values.calendarId);
    if (!list?.writable) return set({ editor: { ...ed, values, error: 'readOnly' } });
    set({ working: true });
    try {
      const previous = ed.noteId ? find(ed.noteId, ed.calendarId ?? '') : null;
      const note = previous
        ? updateNote(
            previous,
            {
              summary: values.summary,
              description: values.description,
              start: dayValue(values.day),
            },
            now(),
          )
        : createNote(
            {
              calendarId: list.id,
              uid: newUid('note'),
              summary: values.summary,
              description: values.description,
              start: dayValue(values.day),
            },
            now(),
          );
      await deps.notes.saveItem(list.id, note.icalendar);
      if (previous && previous.calendarId !== list.id)
        await deps.notes.deleteItem(previous.calendarId, previous.id);
      set({ editor: null, working: false, notice: null });
      await readAll();
    } catch (error) {
      if (error instanceof InvalidCalendarJournalError)
        return set({ editor: { ...ed, values, error: 'noteEmpty' }, working: false });
      set({
        editor: { ...ed, values },
        working: false,
        notice: { key: 'notes.notice.failed', tone: 'error' },
      });
    }
  };
  const deleteNote = async () => {
    const ed = model.editor;
    const note = ed?.noteId ? find(ed.noteId, ed.calendarId ?? '') : null;
    if (!ed || !note || model.working) return;
    set({ working: true });
    try {
      await deps.notes.deleteItem(note.calendarId, note.id);
      set({ editor: null, working: false });
      await readAll();
    } catch {
      set({
        editor: { ...ed, confirmDelete: false },
        working: false,
        notice: { key: 'notes.notice.failed', tone: 'error' },
      });
    }
  };
  type Data = (name: string) => string | null;
  const open = (calendarId: string, id: string) => {
    const note = find(id, calendarId);
    if (note)
      set({
        editor: {
          noteId: note.id,
          calendarId: note.calendarId,
          values: {
            summary: note.summary,
            description: note.description ?? '',
            day: dayText(note.start),
            calendarId: note.calendarId,
          },
          error: null,
          confirmDelete: false,
        },
        notice: null,
      });
  };
  const actions: Record<string, (d: Data) => unknown> = {
    'notes.toggleList': async (d) => {
      const l = model.lists.find((x) => x.id === d('data-list-id'));
      if (!l) return;
      const { writable: _w, ...plain } = l;
      try {
        await deps.notes.save({ ...plain, visible: !l.visible });
        await readAll();
      } catch {
        set({ notice: { key: 'notes.notice.failed', tone: 'error' } });
      }
    },
    'notes.editList': (d) => {
      const l = model.lists.find((x) => x.id === d('data-list-id'));
      if (l)
        set({
          listEditor: { id: l.id, name: l.displayName, color: l.color ?? '#a8823f', error: null },
        });
    },
    'notes.cancelList': () => set({ listEditor: null }),
    'notes.newNote': () => startNote(),
    'notes.editNote': (d) => open(d('data-list-id') ?? '', d('data-note-id') ?? ''),
    'notes.cancelNote': () => set({ editor: null }),
    'notes.deleteNote': () =>
      model.editor && set({ editor: { ...model.editor, confirmDelete: true } }),
    'notes.cancelDeleteNote': () =>
      model.editor && set({ editor: { ...model.editor, confirmDelete: false } }),
    'notes.confirmDeleteNote': deleteNote,
    'notes.notice.close': () => set({ notice: null }),
  };
  const forms: Record<string, (f: Fields) => unknown> = {
    notesNote: saveNote,
    notesList: async (f) => {
      const e = model.listEditor;
      const l = e ? model.lists.find((x) => x.id === e.id) : null;
      if (!e || !l) return set({ listEditor: null });
      const { writable: _w, ...plain } = l;
      const next = renamed(plain, String(f.name ?? ''), String(f.color ?? ''));
      if (!next) return set({ listEditor: { ...e, error: 'nameEmpty' } });
      try {
        await deps.notes.save(next);
        set({ listEditor: null });
        await readAll();
      } catch {
        set({ notice: { key: 'notes.notice.failed', tone: 'error' } });
      }
    },
  };
  return {
    load,
    getModel: () => model,
    subscribe(listener: (m: NotesModel) => void) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    startNote,
    has: (a: string) => a in actions,
    run: async (a: string, d: Data) => {
      await actions[a]?.(d);
    },
    hasForm: (n: string) => n in forms,
    submit: async (n: string, f: Fields) => {
      await forms[n]?.(f);
    },
    keepNoteFields: (f: Fields) => {
      const e = model.editor;
      if (e) model = { ...model, editor: { ...e, values: read(f, e.values) } };
    },
    /** Plain operations the shell's menus and commands call. */
    openNote: open,
    deleteNote: async (calendarId: string, id: string) => {
      open(calendarId, id);
      await deleteNote();
    },
  };
}

export type NotesController = ReturnType<typeof createNotesController>;
