// Collapsible sections of a side column.

import { warnIfOutsideSocleRoot } from './root-guard.ts';

export function bindSideSections(
  root: HTMLElement,
  onToggle?: (section: string, expanded: boolean) => void,
): () => void {
  warnIfOutsideSocleRoot(root);
  const onClick = (event: Event): void => {
    const toggle = (event.target as Element | null)?.closest?.('[data-role="side-section-toggle"]');
    const section = toggle?.closest('[data-role="side-section"]');
    if (!toggle || !section || !root.contains(section)) return;
    const expanded = toggle.getAttribute('aria-expanded') === 'false';
    toggle.setAttribute('aria-expanded', expanded ? 'true' : 'false');
    const body = section.querySelector<HTMLElement>('[data-role="side-section-body"]');
    if (body) body.hidden = !expanded;
    section.setAttribute('data-collapsed', expanded ? 'false' : 'true');
    onToggle?.(section.getAttribute('data-section') ?? '', expanded);
  };
  root.addEventListener('click', onClick);
  return () => root.removeEventListener('click', onClick);
}
