// The list alone in a browser page, over an in-page scripted agent: used by
// the Chromium test (with a screenshot) and by the page benchmark. The query
// gives the folder size (?count=), whether rows are grouped (?threads=1) and
// whether the inbox is listed from a worker (?agent=worker, the benchmark:
// the page then pays only for taking in each answer, as with the agent),
// and whether only the lines near view are drawn (?virtual=1).

import { socleStyleSheet } from '@voldrane/ui-socle/styles';
import { installInlineStyleCarrier } from '../host/inline-style.ts';
import { createRenderHost } from '../host/render-host.ts';
import { MessageListController } from './controller.ts';
import { scriptedAgent } from './scripted-agent.ts';
import { BENCH_NOW, benchMessages } from './bench-mailbox.ts';
import { messageListStyleSheet } from './styles.ts';
import { FRENCH_LIST_LOCALE } from './texts.ts';
import { messageListView, type ListViewContext } from './view.ts';
import { createVirtualRows } from './virtual-rows.ts';
import { createAgentClient } from '../host/agent-client.ts';

const query = new URLSearchParams(location.search);
const count = Number(query.get('count') ?? '60');
const now = BENCH_NOW;
const fromWorker = query.get('agent') === 'worker';

const agent = scriptedAgent({
  acc: {
    INBOX: fromWorker ? [] : benchMessages(count, now),
    Archives: [],
    Trash: [],
    Junk: [],
    Sent: [],
  },
});

/** What the page records for the benchmark, as `listTimings` on the page's global. */
export interface Timings {
  /** When each listMessages answer reached the page. */
  answers: number[];
  /** When the frame that drew the rows of each answer was done. */
  paints: number[];
  rows: number[];
  /** Per render: milliseconds to build the markup, to put it in place, and when it ended. */
  renders: [number, number, number][];
  /** Per recomputation of the rows: milliseconds and message count. */
  recomputes: [number, number][];
  /** Start of every animation frame since the first answer. */
  frames: number[];
}
const timings: Timings = {
  answers: [],
  paints: [],
  rows: [],
  renders: [],
  recomputes: [],
  frames: [],
};
(globalThis as unknown as { listTimings: Timings }).listTimings = timings;

// Runs after the frame in progress is drawn: a task queued from a frame
// callback comes after that frame's style, layout and paint.
const channel = new MessageChannel();
const afterFrameQueue: (() => void)[] = [];
channel.port1.onmessage = () => afterFrameQueue.shift()?.();
function afterNextFrame(done: () => void): void {
  requestAnimationFrame(() => {
    afterFrameQueue.push(done);
    channel.port2.postMessage(null);
  });
}
const watchFrames = (now: number) => {
  timings.frames.push(now);
  requestAnimationFrame(watchFrames);
};

const style = document.createElement('style');
style.textContent = `${socleStyleSheet()}\nhtml, body, #app { block-size: 100%; margin: 0; }\n${messageListStyleSheet()}`;
// ?css= adds rules, to compare style rules in the benchmark.
style.textContent += query.get('css') ?? '';
document.head.append(style);

// The inbox listing from the worker: answers as JSON text, taken in here.
const worker = fromWorker
  ? new Worker(new URL('/agent-worker.js', location.href), { type: 'module' })
  : null;
const waiting = new Map<number, (text: string) => void>();
let nextRequest = 1;
worker?.addEventListener('message', (event: MessageEvent<{ id: number; text: string }>) => {
  timings.answers.push(performance.now());
  if (timings.answers.length === 1) requestAnimationFrame(watchFrames);
  answered = true;
  waiting.get(event.data.id)?.(event.data.text);
  waiting.delete(event.data.id);
});
const listFromWorker = (params: unknown): Promise<unknown> =>
  new Promise((resolve) => {
    const id = nextRequest++;
    waiting.set(id, (text) => resolve(JSON.parse(text)));
    worker!.postMessage({ id, count, options: (params as { options?: object }).options ?? {} });
  });

const root = document.getElementById('app')!;
installInlineStyleCarrier(root);
const host = createRenderHost(root);
let answered = false;
const controller = new MessageListController({
  agent: createAgentClient(async (method, params) => {
    if (worker && method === 'listMessages' && (params as { folder?: string }).folder === 'INBOX')
      return listFromWorker(params);
    // Answers arrive as the shell relays them: in a later task, never at once.
    await new Promise((resolve) => setTimeout(resolve, 0));
    const answer = await agent.call(method, params);
    if (method === 'listMessages') {
      timings.answers.push(performance.now());
      answered = true;
    }
    return answer;
  }),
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
  onListRecomputed: (ms, messages) => timings.recomputes.push([ms, messages]),
  now: () => now,
});

const lines = query.get('virtual') === '1' ? createVirtualRows() : null;

const render = () => {
  const started = performance.now();
  const model = controller.getModel();
  const context: ListViewContext = { locale: FRENCH_LIST_LOCALE, now };
  const markup = messageListView(
    model,
    lines ? { ...context, rowWindow: lines.window(model.messageList, context) } : context,
  );
  const built = performance.now();
  host.innerHTML = markup;
  lines?.drawn(root);
  const ended = performance.now();
  timings.renders.push([built - started, ended - built, ended]);
  if (!answered) return;
  answered = false;
  const rows = root.querySelectorAll('li[data-component="message-row"]').length;
  afterNextFrame(() => {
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
