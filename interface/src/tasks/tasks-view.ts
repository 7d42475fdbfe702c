// The tasks panel drawn from its model: lists, filters and sort, the tasks
// with their sub-tasks, and the task and list editors.
import { escapeHtml as e } from '@voldrane/ui-socle/keys';
import type { CalendarTask } from '@voldrane/contract/ical/records';
import { toInstant } from '@voldrane/contract/ical/zones';
import { collectionLabel, colorOf, LOCAL_IDS } from '../calendar/collections.ts';
import { DAV_SUGGESTIONS } from '../calendar/caldav-accounts.ts';
import { REMINDERS, REPEATS } from '../calendar/editor-choices.ts';
import { inlineStyle } from '../host/inline-style.ts';
import { FILTERS, priorityBucket, SORTS } from './sorting.ts';
import type { ListEntry, TasksModel } from './tasks-controller.ts';

type Translate = (key: string, params?: Record<string, string | number>) => string;
type Ctx = { t: Translate; locale: string };

const name = (l: ListEntry, t: Translate) =>
  collectionLabel(l, LOCAL_IDS.tasks, 'tasks.list.local', t);
const opt = (value: string, label: string, selected: boolean) =>
  `<option value="${e(value)}"${selected ? ' selected' : ''}>${e(label)}</option>`;

function dueText(task: CalendarTask, ctx: Ctx): string {
  if (!task.due) return '';
  const instant = task.due.dateOnly
    ? new Date(task.due.year, task.due.month - 1, task.due.day)
    : toInstant(task.due).instant;
  return new Intl.DateTimeFormat(
    ctx.locale,
    task.due.dateOnly ? { dateStyle: 'medium' } : { dateStyle: 'medium', timeStyle: 'short' },
  ).format(instant);
}

function row(
  model: TasksModel,
  task: CalendarTask,
  ctx: Ctx,
  children: CalendarTask[],
  depth: number,
): string {
  const { t } = ctx;
  const list = model.lists.find((l) => l.id === task.calendarId);
  const done = task.status === 'COMPLETED' || task.status === 'CANCELLED';
  const overdue = model.overdue.includes(task.id);
  const bucket = priorityBucket(task.priority);
  const sub = children.filter((c) => c.parentUid === task.uid);
  return (
    `<li data-component="task-row" data-task-id="${e(task.id)}"${overdue ? ' data-overdue=""' : ''}${done ? ' data-done=""' : ''}${inlineStyle({ '--tasks-list-color': list ? colorOf(list) : '#a8823f' })}>` +
    `<div class="tasks-row">` +
    `<input type="checkbox" data-action="tasks.toggleComplete" data-task-id="${e(task.id)}" data-list-id="${e(task.calendarId)}"${done ? ' checked' : ''}${list?.writable ? '' : ' disabled'} aria-label="${e(t(done ? 'tasks.reopen' : 'tasks.complete', { summary: task.summary }))}">` +
    `<button type="button" class="tasks-title" data-action="tasks.editTask" data-task-id="${e(task.id)}" data-list-id="${e(task.calendarId)}">${e(task.summary)}</button>` +
    (bucket !== 'none'
      ? `<span class="tasks-priority" data-bucket="${bucket}">${e(t(`tasks.priority.${bucket}`))}</span>`
      : '') +
    (task.rrule
      ? `<span class="tasks-recurring" aria-label="${e(t('agenda.event.recurring'))}">↻</span>`
      : '') +
    (task.due
      ? `<span class="tasks-due">${e(overdue ? t('tasks.overdue', { due: dueText(task, ctx) }) : dueText(task, ctx))}</span>`
      : '') +
    (task.percentComplete > 0 && !done
      ? `<span class="tasks-percent">${task.percentComplete} %</span>`
      : '') +
    (depth < 3 && list?.writable
      ? `<button type="button" class="tasks-sub" data-action="tasks.newTask" data-parent-uid="${e(task.uid)}" aria-label="${e(t('tasks.newSubTask'))}">+</button>`
      : '') +
    `</div>` +
    (sub.length
      ? `<ul class="tasks-children">${sub.map((c) => row(model, c, ctx, children, depth + 1)).join('')}</ul>`
      : '') +
    `</li>`
  );
}

function editor(model: TasksModel, ctx: Ctx): string {
  const { t } = ctx;
  const ed = model.editor!;
  const v = ed.values;
  const lists = model.lists
    .filter((l) => l.writable || l.id === v.calendarId)
    .map((l) => opt(l.id, name(l, t), l.id === v.calendarId))
    .join('');
  const parents = model.tasks
    .filter((x) => x.id !== ed.taskId && x.calendarId === v.calendarId)
    .map((x) => opt(x.uid, x.summary, x.uid === v.parentUid))
    .join('');
  const confirm = ed.confirmDelete
    ? `<div class="agenda-confirm" role="alertdialog"><p>${e(t('tasks.delete.question'))}</p><button type="button" data-action="tasks.cancelDeleteTask">${e(t('agenda.cancel'))}</button><button type="button" class="agenda-danger" data-action="tasks.confirmDeleteTask">${e(t('agenda.delete.confirm'))}</button></div>`
    : '';
  return (
    `<div class="agenda-dialog-backdrop"><form class="agenda-dialog" data-form="tasksTask" data-component="task-editor" role="dialog" aria-modal="true" aria-label="${e(t(ed.taskId ? 'tasks.editor.edit' : 'tasks.editor.new'))}">` +
    `<h2>${e(t(ed.taskId ? 'tasks.editor.edit' : 'tasks.editor.new'))}</h2>` +
    (ed.error
      ? `<p class="agenda-form-error" role="alert">${e(t(`agenda.error.${ed.error}`))}</p>`
      : '') +
    `<label class="agenda-wide">${e(t('agenda.field.summary'))}<input name="summary" value="${e(v.summary)}" required data-autofocus=""></label>` +
    `<label>${e(t('tasks.field.start'))}<input type="date" name="startDay" value="${e(v.startDay)}"></label>` +
    `<label>${e(t('tasks.field.due'))}<span class="agenda-inline"><input type="date" name="dueDay" value="${e(v.dueDay)}"><input type="time" name="dueTime" value="${e(v.dueTime)}" aria-label="${e(t('tasks.field.dueTime'))}"></span></label>` +
    `<label>${e(t('tasks.field.priority'))}<select name="priority">${opt('0', t('tasks.priority.none'), v.priority === 0)}${opt('1', t('tasks.priority.high'), v.priority >= 1 && v.priority <= 4)}${opt('5', t('tasks.priority.medium'), v.priority === 5)}${opt('9', t('tasks.priority.low'), v.priority >= 6)}</select></label>` +
    `<label>${e(t('tasks.field.percent'))}<input type="number" name="percentComplete" min="0" max="100" step="5" value="${v.percentComplete}"></label>` +
    `<label>${e(t('tasks.field.list'))}<select name="calendarId">${lists}</select></label>` +
    `<label>${e(t('tasks.field.parent'))}<select name="parentUid">${opt('', '—', v.parentUid === '')}${parents}</select></label>` +
    `<label>${e(t('agenda.field.repeat'))}<select name="repeat">${[...REPEATS, ...(v.repeat === 'keep' ? ['keep' as const] : [])].map((r) => opt(r, t(`agenda.repeat.${r}`), v.repeat === r)).join('')}</select></label>` +
    `<label>${e(t('agenda.field.reminder'))}<select name="reminder">${[...REMINDERS, ...(v.reminder === 'keep' ? ['keep' as const] : [])].map((r) => opt(r, t(`agenda.reminder.${r}`), v.reminder === r)).join('')}</select></label>` +
    `<label class="agenda-wide">${e(t('agenda.field.categories'))}<input name="categories" value="${e(v.categories)}"></label>` +
    `<label class="agenda-wide">${e(t('agenda.field.description'))}<textarea name="description" rows="4">${e(v.description)}</textarea></label>` +
    confirm +
    `<footer>${ed.taskId ? `<button type="button" class="agenda-danger" data-action="tasks.deleteTask">${e(t('agenda.delete.button'))}</button>` : ''}<span class="agenda-spacer"></span>` +
    `<button type="button" data-action="tasks.cancelTask" data-dismiss="">${e(t('agenda.cancel'))}</button><button type="submit" class="agenda-primary"${model.working ? ' disabled' : ''}>${e(t('agenda.save'))}</button></footer></form></div>`
  );
}

function dialogs(model: TasksModel, ctx: Ctx): string {
  const { t } = ctx;
  if (model.editor) return editor(model, ctx);
  if (model.listEditor) {
    const l = model.listEditor;
    return (
      `<div class="agenda-dialog-backdrop"><form class="agenda-dialog agenda-dialog-small" data-form="tasksList" role="dialog" aria-modal="true" aria-label="${e(t('tasks.list.edit'))}"><h2>${e(t('tasks.list.edit'))}</h2>` +
      (l.error
        ? `<p class="agenda-form-error" role="alert">${e(t(`agenda.error.${l.error}`))}</p>`
        : '') +
      `<label>${e(t('agenda.calendar.name'))}<input name="name" value="${e(l.name)}" maxlength="120" data-autofocus=""></label>` +
      `<label>${e(t('agenda.calendar.color'))}<input type="color" name="color" value="${e(l.color.length === 7 ? l.color : '#a8823f')}"></label>` +
      `<footer><span class="agenda-spacer"></span><button type="button" data-action="tasks.cancelList" data-dismiss="">${e(t('agenda.cancel'))}</button><button type="submit" class="agenda-primary">${e(t('agenda.save'))}</button></footer></form></div>`
    );
  }
  if (model.caldav) {
    const c = model.caldav;
    if (c.stage === 'choose')
      return (
        `<div class="agenda-dialog-backdrop"><div class="agenda-dialog agenda-dialog-small" role="dialog" aria-modal="true" aria-label="${e(t('tasks.caldav.choose'))}"><h2>${e(t('tasks.caldav.choose'))}</h2>` +
        (c.found.length
          ? `<ul class="agenda-caldav-found">${c.found.map((f) => `<li><button type="button" data-action="tasks.caldav.choose" data-caldav-url="${e(f.url)}">${e(f.displayName)}</button></li>`).join('')}</ul>`
          : `<p>${e(t('agenda.caldav.noneFound'))}</p>`) +
        `<footer><span class="agenda-spacer"></span><button type="button" data-action="tasks.caldav.cancel" data-dismiss="">${e(t('agenda.close'))}</button></footer></div></div>`
      );
    return (
      `<div class="agenda-dialog-backdrop"><form class="agenda-dialog agenda-dialog-small" data-form="tasksCaldavServer" role="dialog" aria-modal="true" aria-label="${e(t('tasks.caldav.connect'))}"><h2>${e(t('tasks.caldav.connect'))}</h2>` +
      (c.error
        ? `<p class="agenda-form-error" role="alert">${e(t(`agenda.error.${c.error}`))}</p>`
        : '') +
      `<label>${e(t('agenda.caldav.server'))}<input name="serverUrl" type="url" list="tasks-caldav-servers" value="${e(c.serverUrl)}" placeholder="https://" data-autofocus=""></label>` +
      `<datalist id="tasks-caldav-servers">${DAV_SUGGESTIONS.map((s) => `<option value="${e(s.caldav)}">${e(s.name)}</option>`).join('')}</datalist>` +
      `<label>${e(t('agenda.caldav.username'))}<input name="username" value="${e(c.username)}"></label>` +
      `<label>${e(t('agenda.caldav.password'))}<input name="password" type="password"></label>` +
      `<footer><span class="agenda-spacer"></span><button type="button" data-action="tasks.caldav.cancel" data-dismiss="">${e(t('agenda.cancel'))}</button><button type="submit" class="agenda-primary">${e(t('agenda.caldav.connectButton'))}</button></footer></form></div>`
    );
  }
  return '';
}

export function renderTasks(model: TasksModel, ctx: Ctx): string {
  const { t } = ctx;
  if (!model.loaded)
    return `<section class="agenda" data-panel="tasks" aria-busy="true"><p class="agenda-empty">${e(t('agenda.loading'))}</p></section>`;
  const lists = model.lists
    .map(
      (l) =>
        `<li${inlineStyle({ '--agenda-calendar-color': colorOf(l) })}><label><input type="checkbox" data-action="tasks.toggleList" data-list-id="${e(l.id)}"${l.visible ? ' checked' : ''}><span class="agenda-swatch"></span><span class="agenda-calendar-name">${e(name(l, t))}</span></label>` +
        `<details class="agenda-calendar-menu" data-menu-id="${e(l.id)}"><summary aria-label="${e(t('agenda.calendar.actions', { name: name(l, t) }))}">⋯</summary><div>` +
        `<button type="button" data-action="tasks.editList" data-list-id="${e(l.id)}">${e(t('tasks.list.edit'))}</button>` +
        (l.caldav
          ? `<button type="button" data-action="tasks.caldav.sync" data-caldav-url="${e(l.caldav.calendarUrl)}">${e(t('agenda.caldav.sync'))}</button><button type="button" data-action="tasks.caldav.forget" data-caldav-url="${e(l.caldav.calendarUrl)}">${e(t('agenda.caldav.forget'))}</button>`
          : '') +
        `</div></details></li>`,
    )
    .join('');
  const ids = new Set(model.shown.map((x) => x.uid));
  const roots = model.shown.filter((x) => !x.parentUid || !ids.has(x.parentUid));
  const filters = FILTERS.map(
    (f) =>
      `<button type="button" data-action="tasks.filter" data-filter="${f}" aria-pressed="${model.filter === f}">${e(t(`tasks.filter.${f}`))}</button>`,
  ).join('');
  const notice = model.notice
    ? `<p class="agenda-notice" data-tone="${model.notice.tone}" role="${model.notice.tone === 'error' ? 'alert' : 'status'}">${e(t(model.notice.key, model.notice.params))}<button type="button" class="agenda-icon" data-action="tasks.notice.close" aria-label="${e(t('agenda.close'))}">×</button></p>`
    : '';
  return (
    `<section class="agenda tasks" data-panel="tasks" data-component="tasks">` +
    `<aside class="agenda-side"><button type="button" class="agenda-primary agenda-new" data-action="tasks.newTask"${model.lists.some((l) => l.writable) ? '' : ' disabled'}>${e(t('tasks.newTask'))}</button>` +
    `<section class="agenda-calendars"><h2>${e(t('tasks.lists'))}</h2><ul>${lists}</ul>` +
    `<div class="agenda-side-actions"><button type="button" data-action="tasks.caldav.connect">${e(t('tasks.caldav.connect'))}</button></div></section>` +
    `<form data-form="tasksDefaultList" class="agenda-settings"><label>${e(t('tasks.defaultList'))}<select name="listId">${model.lists
      .filter((l) => l.writable)
      .map((l) => opt(l.id, name(l, t), l.id === model.defaultListId))
      .join(
        '',
      )}</select></label><button type="submit">${e(t('agenda.settings.apply'))}</button></form>` +
    `</aside><div class="agenda-main"><header class="agenda-toolbar"><div class="agenda-nav"><h1>${e(t('tasks.title'))}</h1></div>` +
    `<div class="agenda-views" role="group" aria-label="${e(t('tasks.filter.label'))}">${filters}</div>` +
    `<div class="agenda-tools"><form data-form="tasksSort"><label>${e(t('tasks.sort.label'))} <select name="sort">${SORTS.map((s) => opt(s, t(`tasks.sort.${s}`), model.sort === s)).join('')}</select></label><button type="submit">${e(t('agenda.settings.apply'))}</button></form>` +
    `<form data-form="tasksSearch" role="search" class="agenda-search"><input type="search" name="query" value="${e(model.query)}" placeholder="${e(t('tasks.search.placeholder'))}" aria-label="${e(t('tasks.search.placeholder'))}"></form>` +
    (model.query
      ? `<button type="button" data-action="tasks.search.clear">${e(t('agenda.search.clear'))}</button>`
      : '') +
    `</div></header>${notice}<div class="agenda-body">` +
    (roots.length
      ? `<ul class="tasks-list" data-component="tasks-list">${roots.map((r) => row(model, r, ctx, model.shown, 0)).join('')}</ul>`
      : `<p class="agenda-empty">${e(t('tasks.empty'))}</p>`) +
    `</div></div>${dialogs(model, ctx)}</section>`
  );
}
