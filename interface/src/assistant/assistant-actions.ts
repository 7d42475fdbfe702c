// The page's clicks that reach the assistant and the help: the title bar's
// toggles, the copilot's run and cancel, and the `assistant.ask` buttons
// other screens draw (their question in `data-prompt`).

import type { AssistantAside } from './assistant-aside.ts';
import type { AssistantPanel } from './assistant-panel.ts';
import type { HelpAside } from './help-aside.ts';
import type { HelpPanel } from './help-panel.ts';
import type { HubController } from './hub-controller.ts';

export function assistantClicks(parts: {
  panel: AssistantPanel;
  aside: AssistantAside;
  helpPanel: HelpPanel;
  help: HelpAside;
  hub: () => HubController | null;
}): (event: MouseEvent) => void {
  const { panel, aside, helpPanel, help } = parts;
  const openPanel = (): Promise<void> => aside.open();
  const toggleHelp = (open?: boolean): void => help.toggle(open);
  return (event) => {
    const target = (event.target as Element | null)?.closest?.('[data-action]');
    if (!target || aside.aside.contains(target)) return;
    // Another panel shown closes the help's answer (a pending plan is dropped).
    if (target.getAttribute('data-action') === 'app.panel' && helpPanel.getModel().open)
      helpPanel.set({
        answer: null,
        panel: target.getAttribute('data-panel') ?? helpPanel.getModel().panel,
      });
    const action = target.getAttribute('data-action');
    if (action === 'app.assistant.toggle') {
      event.preventDefault();
      if (panel.isOpen()) {
        void panel.toggle(false);
        return;
      }
      // A paired hub opens its own window first; the panel answers when it cannot.
      const hub = parts.hub();
      if (hub?.getState().etat === 'apparie')
        void hub.open().then((answer) => (answer.ok ? undefined : openPanel()));
      else void openPanel();
    }
    if (action === 'app.help.toggle') {
      event.preventDefault();
      toggleHelp();
      help.item();
      return;
    }
    if (action === 'app.help.askAbout') {
      event.preventDefault();
      const question = target.getAttribute('data-question') ?? '';
      toggleHelp(true);
      if (question.trim()) void helpPanel.ask(question);
      return;
    }
    if (action === 'app.copilot.run') {
      event.preventDefault();
      void helpPanel.runPlan();
      return;
    }
    if (action === 'app.copilot.cancel') {
      event.preventDefault();
      helpPanel.cancel();
      return;
    }
    if (action === 'assistant.ask') {
      event.preventDefault();
      const prompt = target.getAttribute('data-prompt') ?? '';
      const attach = target.getAttribute('data-attach-message') === 'true';
      if (helpPanel.getModel().open) toggleHelp(false);
      if (!prompt.trim()) {
        void openPanel();
        return;
      }
      // A question that cannot be sent yet waits in the field for the user.
      void panel.ask(prompt, attach).then(() => {
        const sent = panel
          .getModel()
          .turns.some((turn) => turn.role === 'user' && turn.content === prompt.trim());
        if (!sent) aside.setTyped(prompt);
      });
    }
  };
}
