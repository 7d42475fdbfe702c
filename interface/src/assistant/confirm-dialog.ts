// The confirmation asked before the assistant or the hub does something that
// cannot be taken back: a modal dialog naming what goes, focused on its
// cancel button, answered once (Escape refuses).

import { escapeHtml } from '@voldrane/ui-socle/keys';

export function askConfirmation(
  doc: Document,
  text: { message: string; confirm: string; cancel: string },
): Promise<boolean> {
  return new Promise((resolve) => {
    const dialog = doc.createElement('div');
    dialog.setAttribute('role', 'alertdialog');
    dialog.setAttribute('aria-modal', 'true');
    dialog.setAttribute('data-role', 'assistant-confirm');
    dialog.setAttribute('aria-labelledby', 'vd-assistant-confirm-text');
    dialog.innerHTML =
      `<p id="vd-assistant-confirm-text">${escapeHtml(text.message)}</p>` +
      `<div><button type="button" data-confirm="yes" class="vd-danger">${escapeHtml(text.confirm)}</button>` +
      `<button type="button" data-confirm="no">${escapeHtml(text.cancel)}</button></div>`;
    const previous = doc.activeElement as HTMLElement | null;
    const finish = (answer: boolean): void => {
      dialog.remove();
      doc.removeEventListener('keydown', onKey, true);
      previous?.focus?.();
      resolve(answer);
    };
    const onKey = (event: KeyboardEvent): void => {
      if (event.key !== 'Escape') return;
      event.preventDefault();
      event.stopPropagation();
      finish(false);
    };
    dialog.addEventListener('click', (event) => {
      const choice = (event.target as Element | null)?.closest?.('[data-confirm]');
      if (choice) finish(choice.getAttribute('data-confirm') === 'yes');
    });
    doc.addEventListener('keydown', onKey, true);
    doc.body.append(dialog);
    dialog.querySelector<HTMLElement>('[data-confirm="no"]')?.focus();
  });
}

export const CONFIRM_CSS = `
html body [data-role="assistant-confirm"] {
  position: fixed;
  inset-block-start: 30%;
  inset-inline-start: 50%;
  transform: translateX(-50%);
  z-index: 60;
  max-inline-size: 440px;
  padding: var(--vd-space-16, 16px);
  background: var(--vd-bg-card);
  color: var(--vd-text);
  border: 1px solid var(--vd-alert-border);
  border-radius: var(--vd-radius-sm);
  box-shadow: 0 8px 32px rgba(0,0,0,.25);
}
html body [data-role="assistant-confirm"] div { display: flex; gap: var(--vd-space-8); justify-content: flex-end; }
`;
