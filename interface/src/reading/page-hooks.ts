// What the reading pane can use in this page: the desktop's files, printing,
// clipboard and speech, translation on this device, the agent's links and
// look-alike search, and the checks of scams and phishing. Reply, contacts
// and the other hooks come with the screens that own them.

import type { SettingsRecord } from '@voldrane/contract/settings-record';
import { printHtml, saveFile, speak } from '../host/desktop.ts';
import type { MountContext } from '../host/mount-context.ts';
import { pageTranslator } from '../translation/page-translator.ts';
import { createAttachmentViewer } from './attachment-viewer.ts';
import type { ReadingPaneHooks } from './hooks.ts';
import { scamHooks } from './scam-port.ts';

export function pageReadingHooks(
  context: Pick<MountContext, 'doc' | 'win' | 'bridge' | 'agent' | 'journal' | 'locale' | 't'>,
  parts: {
    /** The settings record, read when a hook needs it. */
    settings(): Promise<SettingsRecord>;
    crIntake?: ReadingPaneHooks['crIntake'];
    /** The copilot's phishing check on this workstation, with the declared legitimate senders. */
    localPhishing(
      message: Parameters<NonNullable<ReadingPaneHooks['assessPhishing']>>[0],
      legitimate: readonly string[],
    ): Awaited<ReturnType<NonNullable<ReadingPaneHooks['assessPhishing']>>>;
  },
): ReadingPaneHooks {
  const { doc, win, bridge, agent, journal, locale, t } = context;
  const synthesis = (win as Window & { speechSynthesis?: SpeechSynthesis }).speechSynthesis;
  return {
    ...(parts.crIntake ? { crIntake: parts.crIntake } : {}),
    // Translation on this device, from the update server the shell names.
    ...(bridge ? { localTranslator: pageTranslator(win, bridge.invoke('update_origin')) } : {}),
    saveAttachment: (file) => saveFile(bridge, doc, file.data, file.filename),
    attachmentViewer: createAttachmentViewer(doc),
    printDocument: (html) => printHtml(doc, html, () => journal.noteModalWait(), bridge),
    systemPrefersDark: () => win.matchMedia?.('(prefers-color-scheme: dark)').matches === true,
    // The window lets the page write the clipboard; a refusal reaches the pane as an error.
    copyText: async (text) => {
      if (!win.navigator.clipboard) throw new Error('Presse-papiers indisponible.');
      await win.navigator.clipboard.writeText(text);
    },
    ...(synthesis
      ? {
          speech: {
            available: true,
            speak: (text: string, onEnd: () => void) => speak(win, text, locale.getLocale(), onEnd),
            stop: () => synthesis.cancel(),
          },
        }
      : {}),
    // Links leave for the user's browser through the agent, which admits web addresses only.
    ...(agent
      ? {
          openExternalLink: async (url: string) => {
            await agent.openExternalLink({ url });
          },
        }
      : {}),
    ...(agent
      ? {
          findSimilarMessages: (place: { accountId: string; messageId: string }) =>
            agent.findSimilarMessages(place),
        }
      : {}),
    // The copilot's phishing check stays on the workstation; declared legitimate senders are safe.
    assessPhishing: async (message) => {
      const settings = await parts.settings();
      const listed = (settings.security as Record<string, unknown> | undefined)?.legitimateSenders;
      return parts.localPhishing(
        message,
        Array.isArray(listed) ? listed.filter((a): a is string => typeof a === 'string') : [],
      );
    },
    ...(agent
      ? scamHooks(
          agent,
          () => locale.getLocale(),
          async () => {
            const settings = await parts.settings();
            const key = (settings.security as Record<string, unknown> | undefined)
              ?.bristaneReportKey;
            return typeof key === 'string' && key.trim() ? key.trim() : null;
          },
          () => t('readingPane.error.scamNoVerdict'),
        )
      : {}),
  };
}
