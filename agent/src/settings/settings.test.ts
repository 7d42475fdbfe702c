import { test } from 'node:test';
import assert from 'node:assert/strict';
import { randomBytes } from 'node:crypto';
import { PassThrough } from 'node:stream';
import { tempDir } from '@voldrane/testkit';
import { createAgentRpcServer } from '../catalogue/server.ts';
import { MemorySettingsStore } from '../stores/settings.ts';
import { settingsUpdatesMethods } from '../methods/settings-updates.ts';
import { methodGroups } from '../testing.ts';
import { createSettingsService } from './settings-service.ts';

test('saving settings re-reads category tags only when the custom tag list changed', async () => {
  let rereads = 0;
  let fail = false;
  const { call, logs } = methodGroups([settingsUpdatesMethods], {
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
