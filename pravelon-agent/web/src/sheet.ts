/** The side sheet shared by the settings and the help: focus returns where it was on closing. */

import { byId } from './dom.ts';

let sheetReturn: HTMLElement | null = null;

/** Remembers the control to give the focus back to when the sheet closes. */
export function holdReturn(): void {
  sheetReturn = document.activeElement instanceof HTMLElement ? document.activeElement : null;
}

export function closeSheet(): void {
  const sheet = byId('sheet');
  if (sheet.hidden) return;
  sheet.hidden = true;
  byId('sheet-body').replaceChildren();
  sheetReturn?.focus();
}
