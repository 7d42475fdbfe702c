// The clicks, form submissions and typing of a rail panel drawn as markup
// (contacts, feeds): each goes to the panel's controller by its data-action
// or data-form name.

import type { MountContext } from './mount-context.ts';

export interface PanelHandlers {
  has(action: string): boolean;
  /** `toggle`: the click added to a multiple selection (Ctrl or Cmd). */
  run(action: string, data: (name: string) => string, toggle: boolean): Promise<void>;
  hasForm(name: string): boolean;
  submit(
    name: string,
    field: (name: string) => string,
    fields: (name: string) => string[],
  ): Promise<void>;
  /** The panel's search box. */
  search?(text: string): void;
  /** What is typed in a form, kept before anything redraws it. */
  keep?(name: string, field: (name: string) => string, fields: (name: string) => string[]): void;
}

function readForm(form: HTMLFormElement) {
  const data = new FormData(form);
  const field = (name: string) => {
    const value = data.get(name);
    return typeof value === 'string' ? value : '';
  };
  const fields = (name: string) =>
    data.getAll(name).filter((v): v is string => typeof v === 'string');
  return { field, fields };
}

export function wirePanel(context: MountContext, panel: string, handlers: PanelHandlers): void {
  const { app } = context;
  const inPanel = (target: EventTarget | null) =>
    (target as Element | null)?.closest?.(`[data-panel="${panel}"]`) ?? null;
  const keepForms = (root: Element) => {
    for (const form of root.querySelectorAll<HTMLFormElement>('form[data-form]')) {
      const { field, fields } = readForm(form);
      handlers.keep?.(form.getAttribute('data-form')!, field, fields);
    }
  };
  app.addEventListener('click', (event) => {
    const root = inPanel(event.target);
    const target = (event.target as Element | null)?.closest?.('[data-action]');
    if (!root || !target || !root.contains(target)) return;
    const action = target.getAttribute('data-action')!;
    if (!handlers.has(action)) return;
    event.preventDefault();
    keepForms(root);
    void handlers.run(
      action,
      (name) => target.getAttribute(name) ?? '',
      event.ctrlKey || event.metaKey,
    );
  });
  app.addEventListener('submit', (event) => {
    const form = event.target as HTMLFormElement | null;
    const name = form?.getAttribute?.('data-form');
    if (!form || !name || !inPanel(form) || !handlers.hasForm(name)) return;
    event.preventDefault();
    const { field, fields } = readForm(form);
    void handlers.submit(name, field, fields);
  });
  app.addEventListener('change', (event) => {
    const control = event.target as HTMLSelectElement | null;
    if (!control?.hasAttribute?.('data-submit-on-change') || !inPanel(control)) return;
    control.form?.requestSubmit();
  });
  app.addEventListener('input', (event) => {
    const control = event.target as HTMLInputElement | null;
    const root = inPanel(control);
    if (!control || !root) return;
    if (control.getAttribute('data-role') === `${panel}-search`) handlers.search?.(control.value);
    else if (control.form) keepForms(root);
  });
}
