// Reading one long request line, as a send with a large attachment brings it:
// the time to the reply for several sizes, fed in the 64 KiB chunks a pipe
// gives. The time should grow in step with the size. Then writing a large
// reply (500 list rows, about 330 kB) to a real pipe: how long the thread is
// held by the JSON text and by the write. Run by hand:
//   node agent/src/rpc/line-server.bench.ts [MiB...]
import { spawn } from 'node:child_process';
import { PassThrough } from 'node:stream';
import { medianAndP95 } from '@voldrane/testkit';
import { AgentRpcLineServer } from './line-server.ts';

const sizes = process.argv.slice(2).map(Number);
for (const mib of sizes.length ? sizes : [4, 16, 48]) {
  const input = new PassThrough();
  const output = new PassThrough();
  const server = new AgentRpcLineServer(input, output, { log: () => {} });
  server.method('sendMessage', (params) => (params as { message: { a: string } }).message.a.length);
  const line = Buffer.from(
    `${JSON.stringify({ id: 1, method: 'sendMessage', params: { message: { a: 'QUJD'.repeat((mib * 1_048_576) / 4) } } })}\n`,
  );
  const replied = new Promise<void>((resolve) => output.once('data', () => resolve()));
  const started = performance.now();
  for (let at = 0; at < line.length; at += 65_536) input.write(line.subarray(at, at + 65_536));
  await replied;
  console.log(`${mib} MiB line: ${Math.round(performance.now() - started)} ms`);
  server.close();
}

// Rows shaped as the list's, about 660 bytes each in JSON.
const rows = Array.from({ length: 500 }, (_, i) => ({
  id: `inbox:${100_000 - i}`,
  folder: 'INBOX',
  subject: `Compte rendu ${100_000 - i} : bilan cardiologique du patient`,
  from: `"Dr ${i % 300}" <dr${i % 300}@cabinet.example>`,
  to: ['accueil@clinique.example'],
  cc: [],
  date: new Date(1_700_000_000_000 + i * 60_000).toISOString(),
  flags: { seen: i % 3 !== 0, flagged: false, answered: false, draft: false, forwarded: false },
  labels: [],
  size: 4_200,
  hasAttachments: i % 7 === 0,
  preview: `Patient reçu pour bilan ${i}. Électrocardiogramme sans anomalie. `.repeat(2),
  priority: 'normal',
  headerSignals: { list: false, automatic: false, bulk: false },
  threadId: `<cr${i}@cabinet.example>`,
  pending: false,
}));
// A real pipe, read as fast as the reader can, as the shell reads the agent.
const reader = spawn('cat', [], { stdio: ['pipe', 'ignore', 'inherit'] });
const server = new AgentRpcLineServer(new PassThrough(), reader.stdin, { log: () => {} });
const stringify: number[] = [];
const written: number[] = [];
for (let i = 0; i < 200; i++) {
  let mark = performance.now();
  const text = JSON.stringify({ id: i, result: rows });
  stringify.push(performance.now() - mark);
  mark = performance.now();
  server.notify('rows', rows);
  written.push(performance.now() - mark);
  if (i === 0) console.log(`reply of 500 rows: ${text.length} characters`);
  await server.flushed();
}
const line = (name: string, times: number[]) => {
  const { median, p95 } = medianAndP95(times.slice(20));
  console.log(
    `${name}: median ${median.toFixed(2)} ms, p95 ${p95.toFixed(2)} ms (first ${times[0]!.toFixed(1)} ms)`,
  );
};
line('JSON text of the reply', stringify);
line('reply written by the server (its JSON text, the queue and the write)', written);
server.close();
reader.stdin.end();
