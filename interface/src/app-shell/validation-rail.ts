// The clinical reports' validation queue as a panel of the rail.

import { renderValidationPanel, type ValidationPanel } from '../clinical/validation-panel.ts';
import type { LocaleStore } from '../i18n/locale-store.ts';
import type { PanelRegistry } from './panels.ts';

/** The validation queue as a panel of the rail, with its pending count as badge. */
export function registerValidationPanel(
  panels: PanelRegistry,
  panel: ValidationPanel,
  t: (key: string, params?: Record<string, string | number>) => string,
  locale: LocaleStore,
): void {
  const badge = (): void => panels.setBadge('validation', panel.getModel().entries.length);
  panel.subscribe(badge);
  panels.register({
    id: 'validation',
    titleKey: 'app.panel.validation',
    mount(host) {
      const draw = (): void => {
        host.innerHTML = renderValidationPanel(panel.getModel(), t, locale.getLocale());
      };
      const stops = [panel.subscribe(draw), locale.subscribe(draw)];
      host.addEventListener('click', (event) => {
        const target = (event.target as Element | null)?.closest?.('[data-action]');
        if (!target || !host.contains(target)) return;
        if (
          panel.handleAction(target.getAttribute('data-action') ?? '', (n) =>
            target.getAttribute(n),
          )
        )
          event.preventDefault();
      });
      host.addEventListener('submit', (event) => {
        const form = event.target as HTMLFormElement;
        if (form.getAttribute('data-form') !== 'crValidation.reject') return;
        event.preventDefault();
        const reason = (form.elements.namedItem('reason') as HTMLInputElement | null)?.value ?? '';
        panel.handleAction('crValidation.reject', (n) =>
          n === 'reason' ? reason : form.getAttribute(n),
        );
      });
      draw();
      void panel.load();
      return {
        shown: () => void panel.load(),
        dispose: () => stops.forEach((stop) => stop()),
      };
    },
  });
}
