import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  campaignView,
  createCampaignController,
  type CampaignConfig,
  type CampaignPort,
} from './migration-campaigns.ts';

const NOW = Date.parse('2026-03-02T09:00:00Z');
const CONFIG = { campaignId: 'lomerand:a->b', sourceAccountId: 'a', targetAccountId: 'b' };

/** An agent of campaigns scripted in memory: every call is written down. */
function scripted(
  overrides: Partial<CampaignPort> = {},
  accountsConnected?: () => Promise<unknown>,
) {
  const calls: string[] = [];
  const configs: CampaignConfig[] = [];
  const running = new Map<string, boolean>();
  const port: CampaignPort = {
    start: async (config) => {
      calls.push(`start ${config.campaignId}`);
      running.set(config.campaignId, true);
    },
    runNow: async (id) => {
      calls.push(`runNow ${id}`);
    },
    status: async (id) => ({
      running: running.get(id) ?? false,
      lastErrorName: null,
      history: [],
      intervalMinutes: running.get(id) ? 15 : null,
      nextCycleAt: running.get(id) ? new Date(NOW + 10 * 60_000).toISOString() : null,
      cycling: false,
    }),
    stop: async (id) => {
      calls.push(`stop ${id}`);
      running.delete(id);
    },
    configList: async () => [...configs],
    configSave: async (config) => {
      calls.push(`save ${config.campaignId}`);
      configs.push(config);
    },
    configRemove: async (id) => {
      calls.push(`remove ${id}`);
      configs.splice(
        configs.findIndex((c) => c.campaignId === id),
        1,
      );
    },
    accounts: () => [
      { id: 'demo', label: 'Voldrane' },
      { id: 'a', label: 'Ancien' },
      { id: 'b', label: 'Nouveau' },
    ],
    ...overrides,
  };
  const timers: { ms: number; cleared: boolean }[] = [];
  const controller = createCampaignController({
    port,
    ...(accountsConnected ? { accountsConnected } : {}),
    now: () => NOW,
    setTimer: (_run, ms) => {
      const timer = { ms, cleared: false };
      timers.push(timer);
      return timer;
    },
    clearTimer: (timer) => {
      (timer as { cleared: boolean }).cleared = true;
    },
  });
  return { controller, calls, configs, running, timers };
}

test('the same mailbox twice gives SameAccount without asking the agent', async () => {
  const { controller, calls } = scripted();
  for (const form of [
    { source: 'a', target: 'a' },
    { source: '', target: 'b' },
  ]) {
    await controller.actions['lomerand.start'](form);
    assert.deepEqual(controller.getModel().lastAction, { kind: 'error', errorName: 'SameAccount' });
  }
  assert.deepEqual(calls, []);
});

test('a start saves the campaign, shows it running and refreshes 30 s after its next pass', async () => {
  const { controller, calls, timers } = scripted();
  await controller.actions['lomerand.start']({ source: 'a', target: 'b' });
  assert.deepEqual(calls, ['start lomerand:a->b', 'save lomerand:a->b']);
  const model = controller.getModel();
  assert.deepEqual(model.lastAction, { kind: 'started', campaignId: 'lomerand:a->b' });
  assert.deepEqual(
    model.accounts.map((a) => a.id),
    ['a', 'b'],
  );
  const [view] = model.model.campaigns;
  assert.deepEqual(
    [view!.running, view!.health, view!.intervalMinutes, view!.calendarOrContactsSkipped],
    [true, 'never-run', 15, false],
  );
  assert.equal(timers.at(-1)!.ms, 10 * 60_000 + 30_000);
  assert.ok(timers.slice(0, -1).every((t) => t.cleared));
});

test('a start whose configuration cannot be saved is stopped again and reported', async () => {
  const { controller, calls } = scripted({
    configSave: async () => {
      throw new TypeError('disque plein');
    },
  });
  await controller.actions['lomerand.start']({ source: 'a', target: 'b' });
  assert.deepEqual(calls, ['start lomerand:a->b', 'stop lomerand:a->b']);
  assert.deepEqual(controller.getModel().lastAction, {
    kind: 'error',
    campaignId: 'lomerand:a->b',
    errorName: 'TypeError',
  });
});

test('a campaign that cannot be resumed at load keeps its resume error until a start succeeds', async () => {
  let refuse = true;
  const running = new Map<string, boolean>();
  const { controller, configs } = scripted({
    start: async (config) => {
      if (refuse) throw new RangeError('compte inconnu');
      running.set(config.campaignId, true);
    },
    status: async (id) => ({ running: running.get(id) ?? false, history: [] }),
  });
  configs.push(CONFIG);
  await controller.load();
  let [view] = controller.getModel().model.campaigns;
  assert.deepEqual([view!.running, view!.resumeErrorName], [false, 'RangeError']);
  await controller.refresh();
  assert.equal(controller.getModel().model.campaigns[0]!.resumeErrorName, 'RangeError');

  refuse = false;
  await controller.actions['lomerand.resume'](CONFIG.campaignId);
  [view] = controller.getModel().model.campaigns;
  assert.deepEqual([view!.running, view!.resumeErrorName], [true, null]);
  assert.deepEqual(controller.getModel().lastAction, {
    kind: 'started',
    campaignId: CONFIG.campaignId,
  });
});

test('run now shows the campaign cycling at once, and stop forgets it', async () => {
  let release = () => {};
  const { controller, calls, configs, running } = scripted({
    runNow: () => new Promise<void>((resolve) => (release = resolve)),
  });
  configs.push(CONFIG);
  running.set(CONFIG.campaignId, true);
  await controller.refresh();
  const seen: boolean[] = [];
  controller.subscribe(() => seen.push(controller.getModel().model.campaigns[0]?.cycling ?? false));
  const pass = controller.actions['lomerand.runNow'](CONFIG.campaignId);
  assert.deepEqual(seen, [true]);
  release();
  await pass;
  assert.equal(controller.getModel().model.campaigns[0]!.cycling, false);
  assert.deepEqual(controller.getModel().lastAction, {
    kind: 'synced',
    campaignId: CONFIG.campaignId,
  });

  await controller.actions['lomerand.stop'](CONFIG.campaignId);
  assert.deepEqual(calls.slice(-2), [`stop ${CONFIG.campaignId}`, `remove ${CONFIG.campaignId}`]);
  assert.deepEqual(controller.getModel().model.campaigns, []);
});

test('health and totals come from the last pass and every pass', () => {
  const pass = (mail: object, calendar: object) => ({
    finishedAt: '2026-03-02T08:00:00Z',
    volets: [
      { volet: 'mail', status: 'ok', copied: 3, updated: 0, failed: 0, notCopied: 0, ...mail },
      { volet: 'calendar', status: 'skipped', copied: 0, ...calendar },
    ],
  });
  const cases: [object, string][] = [
    [{ history: [] }, 'never-run'],
    [{ history: [], lastErrorName: 'Error' }, 'error'],
    [{ history: [pass({}, {})] }, 'ok'],
    [{ history: [pass({ failed: 1 }, {})] }, 'partial'],
    [{ history: [pass({}, { status: 'partial' })] }, 'partial'],
    [{ history: [pass({}, { status: 'error' })] }, 'error'],
  ];
  for (const [status, health] of cases)
    assert.equal(
      campaignView(CONFIG, status as never, null, false).health,
      health,
      JSON.stringify(status),
    );
  const view = campaignView(
    CONFIG,
    { history: [pass({}, {}), pass({ copied: 2 }, {})] },
    null,
    false,
  );
  assert.deepEqual(
    view.volets.map((v) => [v.volet, v.status, v.copied, v.copiedTotal]),
    [
      ['mail', 'ok', 2, 5],
      ['calendar', 'skipped', 0, 0],
      ['contacts', 'skipped', 0, 0],
    ],
  );
  assert.equal(view.calendarOrContactsSkipped, true);
  assert.equal(view.lastCycleAt, '2026-03-02T08:00:00Z');
});

test('stored campaigns are resumed once the mailboxes are connected', async () => {
  let connected = () => {};
  const { controller, calls, configs } = scripted(
    {},
    () => new Promise<void>((resolve) => (connected = resolve)),
  );
  configs.push(CONFIG);
  const loading = controller.load();
  await new Promise((r) => setImmediate(r));
  assert.deepEqual(calls, []);
  connected();
  await loading;
  assert.deepEqual(calls, [`start ${CONFIG.campaignId}`]);
  assert.equal(controller.getModel().model.campaigns[0]!.running, true);
});
