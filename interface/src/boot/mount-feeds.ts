// The feeds panel of the rail, over the agent: followed feeds, their entries
// shown with remote content blocked, OPML import and export, and the
// background refresh.

import { createFeedsController, type FeedsController } from '../feeds/feeds-controller.ts';
import { renderFeedsPanel } from '../feeds/feeds-view.ts';
import { pickFiles, saveFile } from '../host/desktop.ts';
import { feeds } from '../feeds/agent-port.ts';
import type { MountContext } from '../host/mount-context.ts';
import type { MailView } from './mount-mail-view.ts';
import { wirePanel } from '../host/panel-events.ts';

const LAST_ENTRY_KEY = 'voldrane.feeds.last';

export function mountFeeds(context: MountContext, mail: MailView): FeedsController | null {
  const { agent, doc, win, bridge, t, locale, storage } = context;
  if (!agent) return null;
  const controller = createFeedsController({
    port: feeds(agent),
    memory: {
      read: () => {
        try {
          const value = JSON.parse(storage?.getItem(LAST_ENTRY_KEY) ?? 'null') as unknown;
          const last = value as { feedId?: unknown; entryId?: unknown } | null;
          return last && typeof last.feedId === 'string'
            ? {
                feedId: last.feedId,
                ...(typeof last.entryId === 'string' ? { entryId: last.entryId } : {}),
              }
            : null;
        } catch {
          return null;
        }
      },
      write: (value) => {
        try {
          storage?.setItem(LAST_ENTRY_KEY, JSON.stringify(value));
        } catch {
          // A full or refused storage only forgets the last entry.
        }
      },
    },
    pickFile: async (accept) => {
      const [file] = await pickFiles(doc, accept);
      return file
        ? {
            name: file.filename,
            size: file.data.length,
            text: async () => new TextDecoder('utf-8').decode(file.data),
          }
        : null;
    },
    saveFile: (name, text) => saveFile(bridge, doc, new TextEncoder().encode(text), name),
    after: (ms, work) => {
      const timer = win.setTimeout(work, ms);
      return () => win.clearTimeout(timer);
    },
  });
  // The entry's frame follows the page's theme ("system" follows the desktop).
  const dark = () => {
    const theme = doc.documentElement.getAttribute('data-theme');
    return (
      theme === 'dark' ||
      (theme !== 'light' && win.matchMedia?.('(prefers-color-scheme: dark)').matches === true)
    );
  };
  let loaded = false;
  // The panel is first drawn as it opens, just before its first load starts:
  // it shows busy from then on, not idle for a frame.
  const draw = () =>
    mail.setPanelRenderer('feeds', () => {
      const model = controller.getModel();
      return renderFeedsPanel(loaded ? model : { ...model, pending: true }, {
        t,
        locale: locale.getLocale(),
        dark: dark(),
      });
    });
  wirePanel(context, 'feeds', {
    has: controller.has,
    run: (action, data) => controller.runAction(action, data),
    hasForm: (name) => name === 'feedsAdd',
    submit: (_name, field) => controller.add(field('url')),
    keep: (name, field) => {
      if (name === 'feedsAdd') controller.keepAddUrl(field('url'));
    },
  });
  draw();
  controller.subscribe(draw);
  mail.controller.subscribe((model) => {
    if (model.panel !== 'feeds' || loaded) return;
    loaded = true;
    void controller.load();
  });
  controller.start();
  return controller;
}
