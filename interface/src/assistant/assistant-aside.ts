// The assistant's side panel in the page: its question field (with dictation
// where the platform has an engine), its turns and plan, the hub's block, and
// its item in the title bar.

import { APP_NAV_ICONS } from '@voldrane/ui-socle/icons';
import { escapeHtml } from '@voldrane/ui-socle/keys';
import { detectPlatform } from '@voldrane/ui-socle/platform';
import type { TitleBar } from '@voldrane/ui-socle/title-bar';
import { createDictation, dictationEngine, dictationLanguageTag } from '../host/dictation.ts';
import type { MountContext } from '../host/mount-context.ts';
import type { AssistantPanel } from './assistant-panel.ts';
import { createDictationControl, renderDictation } from './dictation-control.ts';
import type { HubController } from './hub-controller.ts';
import { renderHubBlock } from './hub-view.ts';
import { renderAssistantPanel } from './panel-view.ts';

export interface AssistantAside {
  aside: HTMLElement;
  draw(): void;
  /** Opens the panel (the other side panels close) with the focus in its field. */
  open(): Promise<void>;
  /** Leaves a question in the field for the user to send. */
  setTyped(text: string): void;
  dispose(): void;
}

export function mountAssistantAside(
  context: Pick<MountContext, 'doc' | 'win' | 'app' | 'bridge' | 'locale' | 't' | 'socleT'>,
  titleBar: TitleBar,
  parts: {
    panel: AssistantPanel;
    /** The hub link, once made (with the agent only). */
    hub: () => HubController | null;
    openSettings(): void;
    /** Closes the other side panels: one side panel at a time. */
    closeOthers(): void;
  },
): AssistantAside {
  const { doc, win, app, locale, t, socleT, bridge } = context;
  const { panel } = parts;
  let hubError = '';
  const aside = doc.createElement('aside');
  aside.setAttribute('data-role', 'assistant-panel');
  aside.setAttribute('aria-labelledby', 'vd-assistant-title');
  aside.hidden = true;
  app.append(aside);
  let typed = '';
  const draw = (): void => {
    const model = panel.getModel();
    const hub = parts.hub();
    aside.hidden = !model.open;
    if (!model.open) {
      void dictationControl?.stop();
      return;
    }
    const field = aside.querySelector<HTMLTextAreaElement>('textarea[name="question"]');
    const focused = field !== null && doc.activeElement === field;
    aside.innerHTML =
      renderAssistantPanel(model, t, socleT) +
      (dictationControl ? renderDictation(dictationControl.getState(), t, escapeHtml) : '') +
      (hub ? renderHubBlock(hub.getState(), hubError, t) : '');
    const again = aside.querySelector<HTMLTextAreaElement>('textarea[name="question"]');
    if (again) {
      again.value = typed;
      if (focused) again.focus();
    }
    const turns = aside.querySelector('[data-role="assistant-turns"]');
    turns?.lastElementChild?.scrollIntoView?.({ block: 'nearest' });
  };
  // Dictation into the field, where the platform has a dictation engine.
  const dictation = createDictation(
    bridge,
    dictationEngine(detectPlatform(win.navigator), win.navigator.userAgent),
  );
  const dictationControl = dictation
    ? createDictationControl({
        dictation,
        language: () =>
          dictationLanguageTag(win.navigator.language ?? '', locale.getLocale().split('-')[0]!),
        read: () => typed,
        write: (text) => {
          typed = text;
          const field = aside.querySelector<HTMLTextAreaElement>('textarea[name="question"]');
          if (field) field.value = text;
        },
      })
    : null;
  panel.subscribe(draw);
  dictationControl?.subscribe(() => draw());
  const stopLocale = locale.subscribe(draw);
  const send = (): void => {
    const field = aside.querySelector<HTMLTextAreaElement>('textarea[name="question"]');
    const question = field?.value ?? '';
    if (!question.trim() || panel.getModel().thinking) return;
    void dictationControl?.stop();
    typed = '';
    if (field) field.value = '';
    void panel.send(question);
  };
  const openPanel = async (): Promise<void> => {
    parts.closeOthers();
    await panel.toggle(true);
    void dictationControl?.probe().catch(() => undefined);
    aside.querySelector<HTMLTextAreaElement>('textarea[name="question"]')?.focus();
  };
  aside.addEventListener('submit', (event) => {
    event.preventDefault();
    send();
  });
  aside.addEventListener('keydown', (event) => {
    const target = event.target as HTMLElement;
    if (event.key === 'Enter' && !event.shiftKey && target.matches('textarea[name="question"]')) {
      event.preventDefault();
      send();
    }
    if (event.key === 'Escape') {
      event.preventDefault();
      void panel.toggle(false);
    }
  });
  // What is typed outlives the redraws.
  aside.addEventListener('input', (event) => {
    const field = event.target as HTMLTextAreaElement;
    if (field.name === 'question') typed = field.value;
  });
  aside.addEventListener('change', (event) => {
    const box = event.target as HTMLInputElement;
    if (box.name === 'attachMessage') panel.setAttach(box.checked);
  });
  aside.addEventListener('click', (event) => {
    const target = (event.target as Element | null)?.closest?.('[data-assistant]');
    if (!target) return;
    event.preventDefault();
    const hub = parts.hub();
    switch (target.getAttribute('data-assistant')) {
      case 'run':
        void panel.run();
        break;
      case 'cancel':
        panel.cancel();
        break;
      case 'clear':
        panel.clear();
        break;
      case 'close':
        void panel.toggle(false);
        break;
      case 'settings':
        void panel.toggle(false);
        parts.openSettings();
        break;
      case 'hub-pair': {
        const code = aside.querySelector<HTMLInputElement>('input[name="hubCode"]')?.value ?? '';
        void hub?.pair(code.replace(/\s+/g, '')).then((answer) => {
          hubError = answer.ok ? '' : answer.erreur;
          draw();
        });
        break;
      }
      case 'hub-forget':
        void hub?.forget();
        break;
      case 'dictate':
        void dictationControl?.toggle();
        break;
      case 'dictation-install':
        void dictationControl?.install();
        break;
    }
  });

  // The title bar's item.
  const titleItem = (): void =>
    titleBar.setItem('assistant', {
      side: 'right',
      action: 'app.assistant.toggle',
      label: t('app.assistant.title'),
      icon: (APP_NAV_ICONS as Readonly<Record<string, string>>).aiAssistant ?? '',
      pressed: panel.isOpen(),
    });
  titleItem();
  panel.subscribe(titleItem);
  const stopTitle = locale.subscribe(titleItem);

  return {
    aside,
    draw,
    open: openPanel,
    setTyped(text) {
      typed = text;
      draw();
    },
    dispose() {
      stopLocale?.();
      stopTitle?.();
      aside.remove();
    },
  };
}
