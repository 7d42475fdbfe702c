// The reading pane's toolbar keeps its controls on as few lines as the pane's
// width allows: with their labels while they all fit on one line, else as
// icons alone, named by their tooltips and accessible names.

import { onOneLine } from '../host/line-fit.ts';

export function fitReadingToolbar(pane: HTMLElement): void {
  const toolbar = pane.querySelector<HTMLElement>('[data-role="reading-toolbar"]');
  if (!toolbar) return;
  toolbar.removeAttribute('data-compact');
  const controls = toolbar.querySelectorAll(
    ':scope > span > button, :scope > span > details > summary',
  );
  if (!onOneLine([...controls])) toolbar.setAttribute('data-compact', '');
}
