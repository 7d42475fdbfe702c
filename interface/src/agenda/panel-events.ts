// Clicks, forms, typing and drags in the agenda, tasks and notes panels,
// handed to their controllers by data-action and data-form.
import type { AgendaController } from './agenda-controller.ts';
import type { NotesController } from '../notes/notes-controller.ts';
import type { TasksController } from '../tasks/tasks-controller.ts';

export const DRAG_TYPE = 'application/x-voldrane-agenda-event';

type Fields = Record<string, string | boolean | null>;
type Panel = 'agenda' | 'tasks' | 'notes';

/** A form's fields: text as typed, checkboxes as true or false. */
export function formFields(form: HTMLFormElement): Fields {
  const fields: Fields = {};
  for (const element of Array.from(form.elements)) {
    const field = element as HTMLInputElement;
    if (!field.name) continue;
    if (field.type === 'checkbox') fields[field.name] = field.checked;
    else if (field.type !== 'submit' && field.type !== 'button') fields[field.name] = field.value;
  }
  return fields;
}

export function wirePlanningEvents(
  area: HTMLElement,
  controllers: { agenda: AgendaController; tasks: TasksController; notes: NotesController },
  failed: (error: unknown) => void,
): void {
  const { agenda } = controllers;
  const taskController = controllers.tasks;
  const noteController = controllers.notes;
  const owner = (target: Element | null): Panel | null => {
    const panel = target?.closest('[data-panel]')?.getAttribute('data-panel');
    return panel === 'agenda' || panel === 'tasks' || panel === 'notes' ? panel : null;
  };
  const keep = (panel: Panel, form: HTMLFormElement) => {
    const name = form.getAttribute('data-form');
    const fields = formFields(form);
    if (panel === 'agenda' && name === 'agendaEvent') {
      // A moved start takes the end along: the form shows where it went.
      const end = agenda.keepEventFields(fields);
      if (end)
        for (const [field, value] of Object.entries(end)) {
          const input = form.elements.namedItem(field);
          if (input instanceof HTMLInputElement) input.value = value;
        }
    }
    if (panel === 'tasks' && name === 'tasksTask') taskController.keepTaskFields(fields);
    if (panel === 'notes' && name === 'notesNote') noteController.keepNoteFields(fields);
  };

  area.addEventListener('click', (event) => {
    const target = (event.target as Element | null)?.closest?.('[data-action]') ?? null;
    const panel = owner(target);
    if (!target || !panel) return;
    const action = target.getAttribute('data-action')!;
    const controller = controllers[panel];
    const form = target.closest('form');
    // A ticked box's own action toggles the value; its input event keeps the rest afterwards.
    const box = target instanceof HTMLInputElement && target.type === 'checkbox';
    if (form && !box) keep(panel, form);
    if (action === 'agenda.availability' && form) {
      event.preventDefault();
      void agenda.submit('agendaAvailability', formFields(form)).catch(failed);
      return;
    }
    if (!controller.has(action)) return;
    // A checkbox keeps its own tick; the redraw then agrees with it.
    if (!(target instanceof HTMLInputElement)) event.preventDefault();
    target.closest('details[open]')?.removeAttribute('open');
    void controller.run(action, (name) => target.getAttribute(name)).catch(failed);
  });
  area.addEventListener('submit', (event) => {
    const form = event.target as HTMLFormElement;
    const panel = owner(form);
    const name = form.getAttribute('data-form');
    if (!panel || !name) return;
    event.preventDefault();
    const controller = controllers[panel];
    if (controller.hasForm(name)) void controller.submit(name, formFields(form)).catch(failed);
  });
  area.addEventListener('input', (event) => {
    const form = (event.target as Element | null)?.closest?.('form') ?? null;
    const panel = owner(form);
    if (form && panel) keep(panel, form);
  });
  area.addEventListener('dragstart', (event) => {
    const item = (event.target as Element | null)?.closest?.(
      '[data-component="agenda-event"][draggable="true"]',
    );
    if (!item || !event.dataTransfer) return;
    const data = ['data-calendar-id', 'data-event-id', 'data-occurrence', 'data-from-day'].map(
      (n) => item.getAttribute(n) ?? '',
    );
    event.dataTransfer.setData(DRAG_TYPE, JSON.stringify(data));
    event.dataTransfer.effectAllowed = 'copyMove';
  });
  area.addEventListener('dragover', (event) => {
    const cell = (event.target as Element | null)?.closest?.('[data-drop-day]');
    if (!cell || !event.dataTransfer?.types.includes(DRAG_TYPE)) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = event.ctrlKey || event.altKey ? 'copy' : 'move';
  });
  area.addEventListener('drop', (event) => {
    const cell = (event.target as Element | null)?.closest?.('[data-drop-day]');
    const text = event.dataTransfer?.getData(DRAG_TYPE);
    if (!cell || !text) return;
    event.preventDefault();
    let data: string[];
    try {
      data = JSON.parse(text) as string[];
    } catch {
      return;
    }
    const [calendarId, eventId, occurrence, fromDay] = data;
    const values: Record<string, string> = {
      'data-calendar-id': calendarId ?? '',
      'data-event-id': eventId ?? '',
      'data-occurrence': occurrence ?? '',
      'data-from-day': fromDay ?? '',
      'data-day': cell.getAttribute('data-drop-day') ?? '',
      'data-copy': String(event.ctrlKey || event.altKey),
    };
    void agenda.run('agenda.dropEvent', (name) => values[name] ?? null).catch(failed);
  });
}
