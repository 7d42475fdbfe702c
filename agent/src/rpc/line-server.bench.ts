// Reading one long request line, as a send with a large attachment brings it:
// the time to the reply for several sizes, fed in the 64 KiB chunks a pipe
// gives. The time should grow in step with the size. Run by hand:
//   node agent/src/rpc/line-server.bench.ts [MiB...]
import { PassThrough } from 'node:stream';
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
