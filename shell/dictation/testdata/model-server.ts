// A local https model server for the dictation model tests, with the test
// kit's CA. Every scenario lives under its own prefix ("/honest/models/<file>")
// and serves the same fixture files; most scenarios misbehave on purpose.
// "/log" answers the requests seen so far (path and Range header). Beside it,
// nginx serves the same files honestly under "/nginx/models/".
// Prints one JSON line describing itself, then serves until its input ends.

import { createHash, randomBytes } from 'node:crypto';
import { writeFileSync } from 'node:fs';
import type { ServerResponse } from 'node:http';
import { createServer } from 'node:https';
import { join } from 'node:path';
import { makeTestCA, startNginx, tempDir } from '@voldrane/testkit';

const ca = makeTestCA('Voldrane Model Test CA');
const issued = ca.issue('127.0.0.1', ['IP:127.0.0.1', 'DNS:localhost']);

const files = new Map<string, Buffer>([
  ['parole-fr.bin', randomBytes(6000)],
  ['parole-en.bin', randomBytes(9000)],
]);
const seen: Array<{ path: string; range: string | null }> = [];
const counts = new Map<string, number>();

// An honest answer, ranges included.
function honest(response: ServerResponse, body: Buffer, range: string | undefined): void {
  const match = range ? /^bytes=(\d+)-$/.exec(range) : null;
  if (!match) {
    response.writeHead(200, { 'content-length': String(body.length) }).end(body);
    return;
  }
  const start = Number(match[1]);
  if (start >= body.length) {
    response.writeHead(416, { 'content-range': `bytes */${body.length}` }).end();
    return;
  }
  response
    .writeHead(206, {
      'content-length': String(body.length - start),
      'content-range': `bytes ${start}-${body.length - 1}/${body.length}`,
    })
    .end(body.subarray(start));
}

const server = createServer({ key: issued.key, cert: issued.cert }, (request, response) => {
  const path = (request.url ?? '/').split('?')[0]!;
  if (path === '/log') {
    response.writeHead(200, { 'content-type': 'application/json' }).end(JSON.stringify(seen));
    return;
  }
  const range = request.headers.range;
  seen.push({ path, range: range ?? null });
  const match = /^\/([a-z0-9-]+)\/models\/([^/]+)$/.exec(path);
  const body = match ? files.get(match[2]!) : undefined;
  if (!match || !body) {
    response.writeHead(404).end('absent');
    return;
  }
  const scenario = match[1]!;
  const count = (counts.get(path) ?? 0) + 1;
  counts.set(path, count);
  const half = Math.floor(body.length / 2);
  switch (scenario) {
    case 'honest':
      return honest(response, body, range);
    case 'cut-once':
      // The first request of each file stops half-way; later ones are honest.
      if (count > 1) return honest(response, body, range);
      response.writeHead(200, { 'content-length': String(body.length) });
      response.write(body.subarray(0, half), () => response.socket?.destroy());
      return;
    case 'wrong-total':
      if (!range) return honest(response, body, range);
      response
        .writeHead(206, {
          'content-length': String(body.length - half),
          'content-range': `bytes ${half}-${body.length - 1}/${body.length + 1}`,
        })
        .end(body.subarray(half));
      return;
    case 'always-416':
      if (!range) return honest(response, body, range);
      response.writeHead(416, { 'content-range': `bytes */${body.length}` }).end();
      return;
    case 'ignores-range':
      return honest(response, body, undefined);
    case 'one-more':
      // No length announced: the extra byte is seen only when it arrives.
      response.writeHead(200).end(Buffer.concat([body, Buffer.from([0])]));
      return;
    case 'one-short':
      response.writeHead(200, { 'content-length': String(body.length) });
      response.write(body.subarray(0, body.length - 1), () => response.socket?.destroy());
      return;
    case 'tampered': {
      const altered = Buffer.from(body);
      altered[10] = altered[10]! ^ 1;
      return honest(response, altered, range);
    }
    case 'stall':
      response.writeHead(200, { 'content-length': String(body.length) });
      response.write(body.subarray(0, half));
      return; // and nothing more
    case 'silent':
      response.flushHeaders();
      return;
    case 'redirect':
      response.writeHead(302, { location: `/honest/models/${match[2]}` }).end();
      return;
    default:
      response.writeHead(404).end('absent');
  }
});
await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
const address = server.address();
const port = typeof address === 'object' && address ? address.port : 0;

// nginx serves the same files honestly, ranges and all.
const nginxFolder = tempDir('voldrane-model-files-');
for (const [file, bytes] of files) writeFileSync(join(nginxFolder.path, file), bytes);
const nginx = await startNginx({
  certificate: issued,
  folders: { '/nginx/models/': nginxFolder.path },
});

process.stdout.write(
  `${JSON.stringify({
    origin: `https://127.0.0.1:${port}`,
    nginxOrigin: nginx.origin,
    caFile: ca.certFile,
    files: [...files].map(([file, bytes]) => ({
      file,
      sha256: createHash('sha256').update(bytes).digest('hex'),
      size: bytes.length,
      base64: bytes.toString('base64'),
    })),
  })}\n`,
);

process.stdin.resume();
process.stdin.on('end', async () => {
  await nginx.stop();
  server.closeAllConnections();
  server.close(() => {
    ca.remove();
    nginxFolder.remove();
    process.exit(0);
  });
});
