// Run by hand: downloads a 200 MB model file from nginx on loopback through
// the shell's model download, then with `curl -o` for comparison. The shell's
// memory must stay flat (the file is streamed, never held whole).
//   VOLDRANE_BUILD_DIR=build node shell/dictation/bench/models-bench.ts
import { execFileSync, spawnSync } from 'node:child_process';
import { createHash, randomBytes } from 'node:crypto';
import { closeSync, openSync, writeSync } from 'node:fs';
import { join } from 'node:path';
import { builtProgram, makeTestCA, startNginx, tempDir } from '@voldrane/testkit';

const size = Number(process.env.BENCH_BYTES ?? 200_000_000);
const files = tempDir('voldrane-models-bench-');
const target = tempDir('voldrane-models-bench-out-');
const ca = makeTestCA('Voldrane Bench CA');
const issued = ca.issue('127.0.0.1', ['IP:127.0.0.1']);
try {
  const hash = createHash('sha256');
  const fd = openSync(join(files.path, 'modele.bin'), 'w');
  for (let written = 0; written < size;) {
    const piece = randomBytes(Math.min(1 << 20, size - written));
    hash.update(piece);
    writeSync(fd, piece);
    written += piece.length;
  }
  closeSync(fd);
  const nginx = await startNginx({ certificate: issued, folders: { '/models/': files.path } });
  try {
    const base = `${nginx.origin}/models/`;
    const shellLine = execFileSync(builtProgram('shell/dictation/dictation-models-bench'), [
      base,
      ca.certFile,
      'modele.bin',
      hash.digest('hex'),
      String(size),
      join(target.path, 'modeles'),
    ]).toString();
    process.stdout.write(shellLine);
    // /usr/bin/time writes curl's peak memory (KiB) on its error stream.
    const curl = spawnSync(
      '/usr/bin/time',
      [
        '-f',
        '%M',
        'curl',
        '-s',
        '--cacert',
        ca.certFile,
        '-o',
        join(target.path, 'curl.bin'),
      ].concat(['-w', '%{time_total} s, %{speed_download} o/s', `${base}modele.bin`]),
      { encoding: 'utf8' },
    );
    process.stdout.write(
      `curl : ${curl.stdout}, mémoire résidente maximale ${curl.stderr.trim()} Kio\n`,
    );
  } finally {
    await nginx.stop();
  }
} finally {
  ca.remove();
  files.remove();
  target.remove();
}
