import { MessageListController } from './controller.ts';
import { buildRows, RowCache } from './rows.ts';
import { sortRows } from './sorting.ts';
import { numbered, rowContext, scriptedAgent } from './scripted-agent.ts';
const N = Number(process.argv[2] ?? 10000);
const msgs = numbered(N).map((m, i) => ({
  ...m,
  snippet: 'x',
  to: 'moi@cabinet.fr',
  tags: i % 5 ? [] : ['$label1'],
}));
let t = performance.now();
const cache = new RowCache();
const ctx = rowContext();
const rows = buildRows(msgs, ctx, cache);
console.log('buildRows cold', (performance.now() - t).toFixed(1));
t = performance.now();
buildRows(msgs, ctx, cache);
console.log('buildRows warm', (performance.now() - t).toFixed(1));
t = performance.now();
sortRows(rows, { field: 'date', direction: 'desc' });
console.log('sort', (performance.now() - t).toFixed(1));
t = performance.now();
buildRows(msgs, { ...ctx, groupThreads: true }, cache);
console.log('threads', (performance.now() - t).toFixed(1));
const agent = scriptedAgent({ acc: { INBOX: msgs } });
const c = new MessageListController({
  call: agent.call,
  accounts: [{ id: 'acc', email: 'a@b' }],
  accountId: 'acc',
  folders: { acc: [] },
  initialFolderPath: 'INBOX',
  settingsService: {
    getSettings: async () => ({ sorting: { groupByDate: true } }),
    updateSettings: async () => undefined,
  },
  onListRecomputed: (ms, n) => console.log('recompute', ms.toFixed(1), n),
});
await c.load();
await c.whenIdle();
t = performance.now();
c.getModel();
console.log('getModel', (performance.now() - t).toFixed(1));
