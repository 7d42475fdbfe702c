// The feeds controller over the real agent and an https feed server: the
// background refresh's schedule, the last entry reopened, a refused address
// named by the agent's reason, and an OPML file too large refused before the
// agent hears of it.

import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import {
  makeTestCA,
  startHttpsServer,
  type RunningHttpsServer,
  type TestCA,
  startKeyedAgent,
  type AgentReplyError,
  type KeyedAgent,
} from '@voldrane/testkit';
import { feeds } from './agent-port.ts';
import { createAgentCaller } from '../host/agent-caller.ts';
import { createAgentClient } from '../host/agent-client.ts';
import type { ShellBridge } from '../host/shell-bridge.ts';
import { en } from '../i18n/en/index.ts';
import { escapeHtml } from '../mail/html.ts';
import { renderFeedsPanel } from './feeds-view.ts';
import {
  createFeedsController,
  FIRST_REFRESH_MS,
  OPML_MAX_BYTES,
  prepareEntryHtml,
  REFRESH_EVERY_MS,
} from './feeds-controller.ts';

let ca: TestCA;
let web: RunningHttpsServer;
let keyed: KeyedAgent;
const calls: string[] = [];

const item = (n: number) =>
  `<item><title>Article ${n}</title><guid>a${n}</guid><link>https://exemple.test/${n}</link><description>Texte ${n}</description></item>`;
const rss = (items: number[]) =>
  `<?xml version="1.0"?><rss version="2.0"><channel><title>Lettre</title>${items.map(item).join('')}</channel></rss>`;

before(async () => {
  ca = makeTestCA('Voldrane Feeds Controller Test CA');
  web = await startHttpsServer({ ca });
  web.route('/flux.xml', { body: rss([1]) });
  keyed = startKeyedAgent(ca);
});

after(async () => {
  keyed?.agent.kill();
  await web?.close();
  keyed?.data.remove();
  ca?.remove();
});

const port = () =>
  feeds(
    createAgentClient((method, params) => {
      calls.push(method);
      return keyed.call(method, params as never);
    }),
  );

test('the background refresh runs after a minute, then every quarter of an hour, and shows what came', async () => {
  const timers: { ms: number; work: () => void }[] = [];
  let memory: { feedId: string; entryId?: string } | null = null;
  const controller = createFeedsController({
    port: port(),
    memory: { read: () => memory, write: (v) => (memory = v) },
    after: (ms, work) => {
      timers.push({ ms, work });
      return () => undefined;
    },
  });
  await controller.add(`${web.origin}/flux.xml`);
  assert.deepEqual(
    controller.getModel().entries.map((e) => e.title),
    ['Article 1'],
  );
  await controller.runAction('feeds.open', (n) => (n === 'data-entry-id' ? 'a1' : ''));
  assert.equal(memory!.entryId, controller.getModel().open?.entry.id);

  const stop = controller.start();
  assert.deepEqual(
    timers.map((t) => t.ms),
    [FIRST_REFRESH_MS],
  );
  // The feed is not due yet (refreshed a moment ago): nothing is fetched, the lists stay.
  const before = web.hits.length;
  timers[0]!.work();
  // The refresh has ended, with any fetch it made, once it arms the next.
  for (const until = Date.now() + 60_000; timers.length < 2;) {
    assert.ok(Date.now() < until, 'the next refresh is never armed');
    await new Promise((r) => setTimeout(r, 20));
  }
  assert.equal(web.hits.length, before);
  assert.deepEqual(
    timers.map((t) => t.ms),
    [FIRST_REFRESH_MS, REFRESH_EVERY_MS],
  );
  stop();

  // A fresh controller reopens the last entry.
  web.route('/flux.xml', { body: rss([1, 2]) });
  const again = createFeedsController({
    port: port(),
    memory: { read: () => memory, write: () => undefined },
  });
  await again.load();
  assert.equal(again.getModel().open?.entry.title, 'Article 1');
  await again.runAction('feeds.refresh', () => '');
  assert.deepEqual(again.getModel().notice, { kind: 'refreshed', count: 1 });
  assert.equal(again.getModel().unread[again.getModel().selectedFeedId!], 1);
});

test('an address added while the panel still loads is followed once the load ends, once, not dropped', async () => {
  // The first load waits on the agent; the user pastes an address and presses "Suivre" meanwhile.
  let release = (): void => undefined;
  const held = new Promise<void>((resolve) => (release = resolve));
  const real = port();
  const controller = createFeedsController({
    port: {
      ...real,
      list: async () => {
        await held;
        return real.list();
      },
    },
  });
  const loading = controller.load();
  assert.equal(controller.getModel().pending, true);
  // The busy panel keeps "Suivre" open: a press then is not swallowed by a disabled button.
  const busy = renderFeedsPanel(controller.getModel(), { t: (key) => key, locale: 'fr' });
  assert.match(busy, /aria-busy="true"/);
  assert.match(busy, /<button type="submit">/);
  web.route('/suivi.xml', { body: rss([7]) });
  const addsBefore = calls.filter((c) => c === 'feedAdd').length;
  // Pressed twice while it waits: followed once, and said so as added, not as already followed.
  const adding = controller.add(`${web.origin}/suivi.xml`);
  const again = controller.add(` ${web.origin}/suivi.xml`);
  release();
  await Promise.all([loading, adding, again]);
  assert.deepEqual(controller.getModel().notice, { kind: 'added' });
  assert.equal(calls.filter((c) => c === 'feedAdd').length - addsBefore, 1);
  assert.deepEqual(
    controller.getModel().entries.map((e) => e.title),
    ['Article 7'],
  );
});

test('a refused address is named by the reason the agent gives, in the page language', async () => {
  // The agent's error as the shell carries it: kind, message and details.
  const bridge = {
    invoke: async (_command: string, args: { method: string; params: never }) => {
      try {
        return await keyed.call(args.method, args.params);
      } catch (error) {
        const { kind, message, details } = error as AgentReplyError;
        throw { kind, message, details };
      }
    },
  } as unknown as ShellBridge;
  const controller = createFeedsController({
    port: feeds(createAgentClient(createAgentCaller(bridge))),
  });
  const t = (key: string) => en[key] ?? key;
  const cases = [
    ['http://clair.test/flux', 'notHttps'],
    ['https://moi:secret@flux.test/', 'credentials'],
  ] as const;
  for (const [address, why] of cases) {
    await controller.add(address);
    const model = controller.getModel();
    assert.deepEqual(model.notice, { kind: 'invalidUrl', why }, address);
    assert.equal(model.addInvalid, true);
    const html = renderFeedsPanel(model, { t, locale: 'en' });
    const notice = /data-role="feeds-notice"[^>]*>([^<]*) <span class="feeds-muted">([^<]*)</.exec(
      html,
    );
    assert.deepEqual(
      notice?.slice(1),
      [t('feeds.notice.invalidUrl'), t(`feeds.notice.invalidUrl.${why}`)].map(escapeHtml),
    );
  }
});

test('an OPML file over 2 MiB is refused without calling the agent', async () => {
  const controller = createFeedsController({
    port: port(),
    pickFile: async () => ({
      name: 'grand.opml',
      size: OPML_MAX_BYTES + 1,
      text: async () => assert.fail('the file must not be read'),
    }),
  });
  calls.length = 0;
  await controller.runAction('feeds.import', () => '');
  assert.deepEqual(controller.getModel().notice, { kind: 'tooLarge' });
  assert.deepEqual(calls, []);
});

test('entry HTML: tracking parameters removed, then remote content or only trackers blocked', () => {
  const html =
    '<p><a href="https://exemple.test/a?utm_source=x&amp;id=2">lien</a></p>' +
    '<img src="https://images.exemple.test/photo.png" width="300" height="200">' +
    '<img src="https://exemple.test/pixel.gif" width="1" height="1">';
  const blocked = prepareEntryHtml(html, false);
  assert.doesNotMatch(blocked.html, /utm_source|\ssrc="https?:/);
  assert.equal(blocked.blockedCount, 2);
  assert.deepEqual(blocked.trackers, ['exemple.test']);
  const shown = prepareEntryHtml(html, true);
  assert.match(shown.html, / src="https:\/\/images\.exemple\.test\/photo\.png"/);
  assert.doesNotMatch(shown.html, / src="https:\/\/exemple\.test\/pixel\.gif"/);
});
