import { test } from 'node:test';
import assert from 'node:assert/strict';
import { randomBytes } from 'node:crypto';
import { PassThrough } from 'node:stream';
import { tempDir } from '@voldrane/testkit';
import { BackgroundWork } from '../catalogue/background.ts';
import type { AgentContext, Handler } from '../catalogue/context.ts';
import { createAgentRpcServer } from '../catalogue/server.ts';
import { MemorySettingsStore } from '../stores/settings.ts';
import { memoryStores } from '../stores/index.ts';
import { settingsMethods, type SettingsHooks } from './methods.ts';
import { createSettingsService } from './settings-service.ts';

/** The settings module over memory stores, with the hooks a test plugs in. */
function module(hooks: SettingsHooks = {}) {
  const stores = memoryStores();
  const logs: string[] = [];
  const background = new BackgroundWork(() => {});
  const handlers = new Map<string, Handler>();
  settingsMethods(
    { stores, hooks, log: (l: string) => logs.push(l), background } as unknown as AgentContext,
    (name, handler) => handlers.set(name, handler),
  );
  background.stop();
  const call = async (name: string, params: Record<string, unknown> = {}) =>
    handlers.get(name)!(params);
  return { stores, logs, call };
}

test('templates: the text body makes the HTML body; blanks and non-texts are refused', async () => {
  const { call } = module();
  await call('templateSave', {
    template: {
      id: 't2',
      name: 'relance',
      subject: 42,
      bodyText: 'a < b & c\n> d',
      bodyHtml: '<x>',
    },
  });
  await call('templateSave', { template: { id: 't1', name: 'Accueil', bodyText: 'Bonjour' } });
  assert.deepEqual(await call('templateList'), [
    { id: 't1', name: 'Accueil', subject: '', bodyText: 'Bonjour', bodyHtml: 'Bonjour' },
    {
      id: 't2',
      name: 'relance',
      subject: '',
      bodyText: 'a < b & c\n> d',
      bodyHtml: 'a &lt; b &amp; c<br>&gt; d',
    },
  ]);
  const refused: [Record<string, unknown>, string][] = [
    [{ id: ' ', name: 'n', bodyText: 'b' }, 'Identifiant de modèle requis.'],
    [{ id: 'x', name: '', bodyText: 'b' }, 'Nom du modèle requis.'],
    [{ id: 'x', name: 'n', bodyText: ['b'] }, 'Corps du modèle requis.'],
  ];
  for (const [template, message] of refused)
    await assert.rejects(call('templateSave', { template }), {
      name: 'InvalidMessageTemplateError',
      message,
    });
  await call('templateRemove', { id: 't1' });
  assert.equal(((await call('templateList')) as unknown[]).length, 1);
});

test('drafts: newest first, then newest insertion; invalid drafts store nothing', async () => {
  const { call } = module();
  await call('draftSave', {
    draft: { id: 'a', updatedAt: '2026-01-01T10:00:00Z', fields: { s: 1 } },
  });
  await call('draftSave', { draft: { id: 'b', updatedAt: '2026-01-02T10:00:00Z', fields: {} } });
  await call('draftSave', { draft: { id: 'c', updatedAt: '2026-01-01T10:00:00Z', fields: {} } });
  assert.deepEqual(
    ((await call('draftList')) as { id: string }[]).map((d) => d.id),
    ['b', 'c', 'a'],
  );
  for (const draft of [
    { id: '', updatedAt: '2026-01-01', fields: {} },
    { id: 'x', updatedAt: 'hier', fields: {} },
    { id: 'x', updatedAt: 5, fields: {} },
    { id: 'x', updatedAt: '2026-01-01', fields: [] },
    null,
  ])
    await assert.rejects(call('draftSave', { draft }), { message: 'Brouillon invalide.' });
  await call('draftRemove', { id: 'a' });
  assert.equal(((await call('draftList')) as unknown[]).length, 2);
});

test('scheduled tasks are kept by due time and read back as given', async () => {
  const { call } = module();
  const later = { id: 'p2', kind: 'snooze', dueAt: '2026-03-02T08:00:00Z', extra: { x: 1 } };
  await call('productivitySchedule', { task: later });
  await call('productivitySchedule', {
    task: { id: 'p1', kind: 'send', dueAt: '2026-03-01T08:00:00Z' },
  });
  assert.deepEqual(
    ((await call('productivityList')) as { id: string }[]).map((t) => t.id),
    ['p1', 'p2'],
  );
  assert.deepEqual(await call('productivityGet', { id: 'p2' }), later);
  await call('productivityCancel', { id: 'p2' });
  assert.equal(await call('productivityGet', { id: 'p2' }), null);
});

test('saving settings re-reads category tags only when the custom tag list changed', async () => {
  let rereads = 0;
  let fail = false;
  const { call, logs } = module({
    rereadCategoryTags: () => {
      rereads++;
      if (fail) throw new RangeError('session fermée');
    },
  });
  const settings = (await call('getSettings')) as Record<string, unknown>;
  assert.deepEqual(settings.health, { crValidation: false });
  const tag = { keyword: 'urgent', name: 'Urgent', color: 'red' };
  const withTags = { ...settings, tags: { custom: [tag] } };
  await call('saveSettings', { settings: withTags });
  assert.equal(rereads, 1);
  // Same keyword and name up to case and blanks, another colour: no re-read.
  await call('saveSettings', {
    settings: { ...withTags, tags: { custom: [{ ...tag, name: ' urgent ', color: 'blue' }] } },
  });
  await call('saveSettings', { settings: { ...withTags, appearance: { theme: 'dark' } } });
  assert.equal(rereads, 1);
  fail = true;
  await call('saveSettings', { settings: { ...withTags, tags: { custom: [] } } });
  assert.equal(rereads, 2);
  assert.deepEqual(logs, ['[etiquettes] relecture des catégories impossible : RangeError']);
  assert.deepEqual(((await call('getSettings')) as { tags: unknown }).tags, { custom: [] });
  await assert.rejects(call('saveSettings', { settings: 'tout' }), {
    name: 'InvalidSettingsError',
  });
});

test('settings writes run one after another; a failed write does not block the next', async () => {
  const store = new MemorySettingsStore();
  const order: string[] = [];
  let calls = 0;
  const service = createSettingsService({
    store,
    log: () => {},
    rereadCategoryTags: async () => {
      // The first write is slow: the second must still land after it.
      if (calls++ === 0) await new Promise((r) => setTimeout(r, 30));
    },
  });
  const first = service.save({ tags: { custom: [{ keyword: 'a', name: 'A', color: 'red' }] } });
  const broken = service.save(null);
  const second = service.save({ n: 2 }).then(() => order.push('second'));
  await first.then(() => order.push('first'));
  await assert.rejects(broken);
  await second;
  assert.deepEqual(order, ['first', 'second']);
  assert.deepEqual(store.getSettings(), { n: 2 });
});

test('settings persist in the encrypted store across agent restarts', async () => {
  const dir = tempDir();
  const persistence = { dataDir: dir.path, encryptionKey: randomBytes(32).toString('hex') };
  const run = async (lines: string[]) => {
    const input = new PassThrough();
    const output = new PassThrough();
    const agent = await createAgentRpcServer(input, output, { persistence, log: () => {} });
    const replies: { id: number; result?: unknown }[] = [];
    output.on('data', (d: Buffer) =>
      d
        .toString()
        .trim()
        .split('\n')
        .forEach((l) => replies.push(JSON.parse(l))),
    );
    for (const line of lines) input.write(`${line}\n`);
    while (replies.length < lines.length) await new Promise((r) => setTimeout(r, 10));
    await agent.close();
    return replies;
  };
  try {
    await run([
      '{"id":1,"method":"saveSettings","params":{"settings":{"appearance":{"theme":"dark"}}}}',
    ]);
    const [reply] = await run(['{"id":2,"method":"getSettings","params":{}}']);
    assert.deepEqual(reply, { id: 2, result: { appearance: { theme: 'dark' } } });
  } finally {
    dir.remove();
  }
});

test('the policy refresh answers signed-out until an identity session is plugged in', async () => {
  const hooks: SettingsHooks = {};
  const { call } = module(hooks);
  assert.deepEqual(await call('organizationPolicyRefresh'), { ran: false, reason: 'signed-out' });
  assert.equal(typeof hooks.refreshOrganizationPolicy, 'function');
  hooks.policyKeys = [];
  assert.deepEqual(await hooks.refreshOrganizationPolicy!(), {
    ran: false,
    reason: 'no-trusted-key',
  });
});
