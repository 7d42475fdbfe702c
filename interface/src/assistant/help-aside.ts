// The contextual help in the page: its own side panel, toggled by the title
// bar's help item.

import type { TitleBar } from '@voldrane/ui-socle/title-bar';
import type { MountContext } from '../host/mount-context.ts';
import type { HelpPanel } from './help-panel.ts';
import { renderHelp } from './help-view.ts';

export interface HelpAside {
  /** Opens or closes the help (the focus goes to its field as it opens). */
  toggle(open?: boolean): void;
  /** Draws the title bar's item again (pressed while the help is open). */
  item(): void;
  dispose(): void;
}

export function mountHelpAside(
  context: Pick<MountContext, 'doc' | 'app' | 'locale' | 't' | 'socleT'>,
  titleBar: TitleBar,
  helpPanel: HelpPanel,
): HelpAside {
  const { doc, app, locale, t, socleT } = context;
  const helpAside = doc.createElement('aside');
  helpAside.setAttribute('data-component', 'contextual-help');
  helpAside.setAttribute('aria-labelledby', 'vd-help-title');
  helpAside.hidden = true;
  app.append(helpAside);
  const drawHelp = (): void => {
    const help = helpPanel.getModel();
    helpAside.hidden = !help.open;
    if (!help.open) return;
    const field = helpAside.querySelector<HTMLInputElement>('input[name="question"]');
    const value = field?.value ?? '';
    helpAside.innerHTML = renderHelp(help, t, socleT);
    const again = helpAside.querySelector<HTMLInputElement>('input[name="question"]');
    if (again) again.value = value;
  };
  helpPanel.subscribe(drawHelp);
  const toggleHelp = (open = !helpPanel.getModel().open): void => {
    helpPanel.toggle(open);
    if (open) helpAside.querySelector<HTMLInputElement>('input[name="question"]')?.focus();
  };
  helpAside.addEventListener('submit', (event) => {
    event.preventDefault();
    const question =
      helpAside.querySelector<HTMLInputElement>('input[name="question"]')?.value ?? '';
    void helpPanel.ask(question);
  });
  helpAside.addEventListener('keydown', (event) => {
    if (event.key === 'Escape') toggleHelp(false);
  });
  const helpItem = (): void =>
    titleBar.setItem('help', {
      side: 'right',
      action: 'app.help.toggle',
      label: t('help.title'),
      pressed: helpPanel.getModel().open,
    });
  helpItem();
  const stopHelpLocale = locale.subscribe(() => {
    helpItem();
    drawHelp();
  });
  return {
    toggle: toggleHelp,
    item: helpItem,
    dispose() {
      stopHelpLocale?.();
      helpAside.remove();
    },
  };
}
