// Times the same steps as the C++ benchmark (mervask_bench) in the independent
// JavaScript implementation, runs the C++ one in the same go, and prints both
// with their ratio. A measurement to read, not a test.
//
//   node mervask/vectors/bench.ts [path/to/mervask_bench]
//   (default: build/mervask/mervask/mervask_bench)

import { execFileSync } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { existsSync } from 'node:fs';
import { ml_kem768 } from '@noble/post-quantum/ml-kem.js';
import { openEnvelope, recipient, sealEnvelope } from './reference.ts';

const MIN_SECONDS = 0.5;

function time(run: () => unknown): number {
  for (let i = 0; i < 5; i++) run();
  let iterations = 0;
  const start = process.hrtime.bigint();
  let elapsed = 0n;
  while (elapsed < BigInt(MIN_SECONDS * 1e9)) {
    run();
    iterations++;
    elapsed = process.hrtime.bigint() - start;
  }
  return Number(elapsed) / iterations;
}

function nobleTimings(): Map<string, number> {
  const seed = randomBytes(64);
  const { publicKey, secretKey } = ml_kem768.keygen(seed);
  const message = randomBytes(32);
  const { cipherText } = ml_kem768.encapsulate(publicKey, message);
  const to = recipient(randomBytes(32), randomBytes(64));
  const secret = new Uint8Array(32).fill(7);
  const aad = new Uint8Array(0);
  const draws = () => ({
    ephemeral: randomBytes(32),
    message: randomBytes(32),
    nonce: randomBytes(24),
  });
  const envelope = sealEnvelope(to, 2, secret, aad, draws());
  return new Map([
    ['MlKemKeygen', time(() => ml_kem768.keygen(seed))],
    ['MlKemEncaps', time(() => ml_kem768.encapsulate(publicKey, message))],
    ['MlKemDecaps', time(() => ml_kem768.decapsulate(cipherText, secretKey))],
    ['SealEnvelope', time(() => sealEnvelope(to, 2, secret, aad, draws()))],
    ['OpenEnvelope', time(() => openEnvelope(to, envelope, aad))],
  ]);
}

type BenchmarkJson = { benchmarks: { name: string; real_time: number; time_unit: string }[] };

function cppTimings(binary: string): Map<string, number> {
  const output = execFileSync(
    binary,
    ['--benchmark_format=json', `--benchmark_min_time=${MIN_SECONDS}`],
    {
      encoding: 'utf8',
      stdio: ['ignore', 'pipe', 'ignore'],
    },
  );
  const scale: Record<string, number> = { ns: 1, us: 1e3, ms: 1e6, s: 1e9 };
  const parsed = JSON.parse(output) as BenchmarkJson;
  return new Map(parsed.benchmarks.map((b) => [b.name, b.real_time * (scale[b.time_unit] ?? 1)]));
}

const binary = process.argv[2] ?? 'build/mervask/mervask/mervask_bench';
const cpp = existsSync(binary) ? cppTimings(binary) : new Map<string, number>();
if (cpp.size === 0)
  console.error(`no C++ benchmark at ${binary}: showing the JavaScript side only`);
const noble = nobleTimings();

const rows = [...noble.keys()].map((name) => {
  const js = noble.get(name)!;
  const native = cpp.get(name);
  return {
    step: name,
    'mervask (µs)': native === undefined ? '-' : (native / 1e3).toFixed(1),
    '@noble (µs)': (js / 1e3).toFixed(1),
    'ratio @noble / mervask': native === undefined ? '-' : (js / native).toFixed(2),
  };
});
console.table(rows);
