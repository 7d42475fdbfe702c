// The list alone in a browser page, over an in-page scripted agent: used by
// the Chromium test (with a screenshot) and by the page benchmark. The query
// gives the folder size (?count=) and whether rows are grouped (?threads=1).

import { socleStyleSheet } from '@voldrane/ui-socle/styles';
import { installInlineStyleCarrier } from '../boot/inline-style.ts';
import { createRenderHost } from '../boot/render-host.ts';
import { MessageListController } from './controller.ts';
import { scriptedAgent } from './scripted-agent.ts';
import type { MessageSummary } from './summary.ts';
import { messageListStyleSheet } from './styles.ts';
import { FRENCH_LIST_LOCALE } from './texts.ts';
import { messageListView } from './view.ts';

const query = new URLSearchParams(location.search);
const count = Number(query.get('count') ?? '60');
const now = new Date(2026, 5, 1, 14, 30);

const PEOPLE = [
  '"Dr Anne Roy" <anne.roy@chu-exemple.fr>',
  'Laboratoire Biolab <resultats@biolab.fr>',
  '"Pr Marc Lenoir" <m.lenoir@hopital.fr>',
  'secretariat.cardio@clinique.fr',
  '"Mme Claire Dubois" <c.dubois@cabinet.fr>',
  'Agence régionale <info@ars-exemple.fr>',
];
const SUBJECTS = [
  'Compte rendu de consultation',
  'Résultats de biologie',
  'Re: Tr: Bilan pré-opératoire',
  'Demande d’avis — patient suivi',
  'Ordonnance renouvelée',
  'Réunion de concertation pluridisciplinaire',
];

function messages(n: number): MessageSummary[] {
  const out: MessageSummary[] = [];
  for (let i = 0; i < n; i += 1) {
    out.push({
      id: `m${i + 1}`,
      messageId: `<m${i + 1}@test>`,
      from: PEOPLE[i % PEOPLE.length]!,
      to: 'moi@cabinet.fr',
      subject: `${SUBJECTS[i % SUBJECTS.length]} ${i % 7 === 0 ? '' : `n° ${i + 1}`}`.trim(),
      date: new Date(now.getTime() - i * 47 * 60_000).toISOString(),
      seen: i % 3 !== 0,
      flagged: i % 11 === 0,
      ...(i % 11 === 0 ? { flagDue: '2026-06-03' } : {}),
      hasAttachments: i % 4 === 0,
      answered: i % 9 === 0,
      priority: i % 13 === 0 ? 'high' : 'normal',
      tags: i % 5 === 0 ? ['$label1'] : i % 8 === 0 ? ['$label4'] : [],
      snippet:
        'Bonjour, veuillez trouver ci-joint les éléments demandés pour le dossier du patient.',
      size: 20_000 + i * 13,
    });
  }
  return out;
}

const agent = scriptedAgent({
  acc: { INBOX: messages(count), Archives: [], Trash: [], Junk: [], Sent: [] },
});

interface Timings {
  answers: number[];
  paints: number[];
  rows: number[];
  /** Per render: milliseconds to build the markup, then to put it in place. */
  renders: [number, number][];
}
const timings: Timings = { answers: [], paints: [], rows: [], renders: [] };
(globalThis as unknown as { listTimings: Timings }).listTimings = timings;

const style = document.createElement('style');
style.textContent = `${socleStyleSheet()}\nhtml, body, #app { block-size: 100%; margin: 0; }\n${messageListStyleSheet()}`;
document.head.append(style);

const root = document.getElementById('app')!;
installInlineStyleCarrier(root);
const host = createRenderHost(root);
let answered = false;
const controller = new MessageListController({
  call: async (method, params) => {
    // Answers arrive as the shell relays them: in a later task, never at once.
    await new Promise((resolve) => setTimeout(resolve, 0));
    const answer = await agent.call(method, params);
    if (method === 'listMessages') {
      timings.answers.push(performance.now());
      answered = true;
    }
    return answer;
  },
  accounts: [{ id: 'acc', email: 'moi@cabinet.fr' }],
  accountId: 'acc',
  folders: {
    acc: [
      { path: 'INBOX', specialUse: 'inbox', delimiter: '/' },
      { path: 'Archives', specialUse: 'archive', delimiter: '/' },
      { path: 'Trash', specialUse: 'trash', delimiter: '/' },
      { path: 'Junk', specialUse: 'junk', delimiter: '/' },
      { path: 'Sent', specialUse: 'sent', delimiter: '/' },
    ],
  },
  initialFolderPath: 'INBOX',
  settingsService: {
    getSettings: async () => ({
      sorting: { groupThreads: query.get('threads') === '1', groupByDate: true },
    }),
    updateSettings: async () => undefined,
  },
  now: () => now,
});

const render = () => {
  const started = performance.now();
  const markup = messageListView(controller.getModel(), { locale: FRENCH_LIST_LOCALE, now });
  const built = performance.now();
  host.innerHTML = markup;
  timings.renders.push([built - started, performance.now() - built]);
  if (!answered) return;
  answered = false;
  const rows = root.querySelectorAll('li[data-component="message-row"]').length;
  // The render runs inside a frame; the next frame starts once it is painted.
  requestAnimationFrame(() => {
    timings.paints.push(performance.now());
    timings.rows.push(rows);
  });
};
controller.subscribe(() => host.scheduleRender(render));

const run = (
  event: {
    target: { closest(s: string): { getAttribute(n: string): string | null } | null } | null;
    shiftKey: boolean;
    ctrlKey: boolean;
    metaKey: boolean;
    clientX?: number;
    clientY?: number;
    preventDefault(): void;
  },
  kind: string,
) => {
  const el = event.target?.closest('[data-action]');
  const name = kind === 'contextmenu' ? 'messageList.contextMenu' : el?.getAttribute('data-action');
  if (!name) return;
  if (kind === 'contextmenu') event.preventDefault();
  const target = kind === 'contextmenu' ? event.target?.closest('[data-message-id]') : el;
  if (!target) return;
  void controller.runAction(name, target, event).catch(() => undefined);
};
host.addEventListener('click', (e) => run(e, 'click'));
host.addEventListener('contextmenu', (e) => run(e, 'contextmenu'));

void controller.load();
(globalThis as unknown as { listController: MessageListController }).listController = controller;
