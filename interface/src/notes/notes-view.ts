// The notes panel drawn from its model: lists, the notes by day, the editors.
import { escapeHtml as e } from '@voldrane/ui-socle/keys';
import { collectionLabel, colorOf, LOCAL_IDS } from '../calendar/collections.ts';
import { startOfDay } from '../calendar/days.ts';
import { inlineStyle } from '../host/inline-style.ts';
import { excerpt, type NotesModel } from './notes-controller.ts';

type Translate = (key: string, params?: Record<string, string | number>) => string;

export function renderNotes(model: NotesModel, ctx: { t: Translate; locale: string }): string {
  const { t, locale } = ctx;
  if (!model.loaded)
    return `<section class="agenda" data-panel="notes" aria-busy="true"><p class="agenda-empty">${e(t('agenda.loading'))}</p></section>`;
  const name = (l: NotesModel['lists'][number]) =>
    collectionLabel(l, LOCAL_IDS.notes, 'notes.list.local', t);
  const lists = model.lists
    .map(
      (l) =>
        `<li${inlineStyle({ '--agenda-calendar-color': colorOf(l) })}><label><input type="checkbox" data-action="notes.toggleList" data-list-id="${e(l.id)}"${l.visible ? ' checked' : ''}><span class="agenda-swatch"></span><span class="agenda-calendar-name">${e(name(l))}</span></label>` +
        `<details class="agenda-calendar-menu" data-menu-id="${e(l.id)}"><summary aria-label="${e(t('agenda.calendar.actions', { name: name(l) }))}">⋯</summary><div><button type="button" data-action="notes.editList" data-list-id="${e(l.id)}">${e(t('notes.list.edit'))}</button></div></details></li>`,
    )
    .join('');
  const day = (d: string) =>
    d
      ? new Intl.DateTimeFormat(locale, { dateStyle: 'full' }).format(startOfDay(d))
      : t('notes.noDay');
  const groups = new Map<string, string[]>();
  for (const n of model.notes) {
    const key = n.start
      ? `${String(n.start.year).padStart(4, '0')}-${String(n.start.month).padStart(2, '0')}-${String(n.start.day).padStart(2, '0')}`
      : '';
    const list = model.lists.find((l) => l.id === n.calendarId);
    const cards = groups.get(key) ?? [];
    cards.push(
      `<li data-component="note-card"${inlineStyle({ '--agenda-calendar-color': list ? colorOf(list) : '#a8823f' })}><button type="button" data-action="notes.editNote" data-note-id="${e(n.id)}" data-list-id="${e(n.calendarId)}">` +
        `<strong>${e(n.summary || t('notes.untitled'))}</strong><span class="agenda-muted">${e(excerpt(n.description))}</span></button></li>`,
    );
    groups.set(key, cards);
  }
  const sections = [...groups].map(
    ([d, cards]) =>
      `<section class="notes-day"><h2>${e(day(d))}</h2><ul class="notes-cards">${cards.join('')}</ul></section>`,
  );
  let dialog = '';
  if (model.editor) {
    const ed = model.editor;
    const v = ed.values;
    dialog =
      `<div class="agenda-dialog-backdrop"><form class="agenda-dialog" data-form="notesNote" data-component="note-editor" role="dialog" aria-modal="true" aria-label="${e(t(ed.noteId ? 'notes.editor.edit' : 'notes.editor.new'))}"><h2>${e(t(ed.noteId ? 'notes.editor.edit' : 'notes.editor.new'))}</h2>` +
      (ed.error
        ? `<p class="agenda-form-error" role="alert">${e(t(`agenda.error.${ed.error}`))}</p>`
        : '') +
      `<label class="agenda-wide">${e(t('notes.field.title'))}<input name="summary" value="${e(v.summary)}" data-autofocus=""></label>` +
      `<label>${e(t('notes.field.day'))}<input type="date" name="day" value="${e(v.day)}"></label>` +
      `<label>${e(t('notes.field.list'))}<select name="calendarId">${model.lists
        .filter((l) => l.writable)
        .map(
          (l) =>
            `<option value="${e(l.id)}"${l.id === v.calendarId ? ' selected' : ''}>${e(name(l))}</option>`,
        )
        .join('')}</select></label>` +
      `<label class="agenda-wide">${e(t('notes.field.text'))}<textarea name="description" rows="10">${e(v.description)}</textarea></label>` +
      (ed.confirmDelete
        ? `<div class="agenda-confirm" role="alertdialog"><p>${e(t('notes.delete.question'))}</p><button type="button" data-action="notes.cancelDeleteNote">${e(t('agenda.cancel'))}</button><button type="button" class="agenda-danger" data-action="notes.confirmDeleteNote">${e(t('agenda.delete.confirm'))}</button></div>`
        : '') +
      `<footer>${ed.noteId ? `<button type="button" class="agenda-danger" data-action="notes.deleteNote">${e(t('agenda.delete.button'))}</button>` : ''}<span class="agenda-spacer"></span>` +
      `<button type="button" data-action="notes.cancelNote" data-dismiss="">${e(t('agenda.cancel'))}</button><button type="submit" class="agenda-primary"${model.working ? ' disabled' : ''}>${e(t('agenda.save'))}</button></footer></form></div>`;
  } else if (model.listEditor) {
    const l = model.listEditor;
    dialog =
      `<div class="agenda-dialog-backdrop"><form class="agenda-dialog agenda-dialog-small" data-form="notesList" role="dialog" aria-modal="true" aria-label="${e(t('notes.list.edit'))}"><h2>${e(t('notes.list.edit'))}</h2>` +
      (l.error
        ? `<p class="agenda-form-error" role="alert">${e(t(`agenda.error.${l.error}`))}</p>`
        : '') +
      `<label>${e(t('agenda.calendar.name'))}<input name="name" value="${e(l.name)}" maxlength="120" data-autofocus=""></label>` +
      `<label>${e(t('agenda.calendar.color'))}<input type="color" name="color" value="${e(l.color.length === 7 ? l.color : '#a8823f')}"></label>` +
      `<footer><span class="agenda-spacer"></span><button type="button" data-action="notes.cancelList" data-dismiss="">${e(t('agenda.cancel'))}</button><button type="submit" class="agenda-primary">${e(t('agenda.save'))}</button></footer></form></div>`;
  }
  const notice = model.notice
    ? `<p class="agenda-notice" data-tone="${model.notice.tone}" role="alert">${e(t(model.notice.key))}<button type="button" class="agenda-icon" data-action="notes.notice.close" aria-label="${e(t('agenda.close'))}">×</button></p>`
    : '';
  return (
    `<section class="agenda notes" data-panel="notes" data-component="notes">` +
    `<aside class="agenda-side"><button type="button" class="agenda-primary agenda-new" data-action="notes.newNote"${model.lists.some((l) => l.writable) ? '' : ' disabled'}>${e(t('notes.newNote'))}</button>` +
    `<section class="agenda-calendars"><h2>${e(t('notes.lists'))}</h2><ul>${lists}</ul></section></aside>` +
    `<div class="agenda-main"><header class="agenda-toolbar"><div class="agenda-nav"><h1>${e(t('notes.title'))}</h1></div></header>${notice}` +
    `<div class="agenda-body">${sections.length ? sections.join('') : `<p class="agenda-empty">${e(t('notes.empty'))}</p>`}</div></div>${dialog}</section>`
  );
}
