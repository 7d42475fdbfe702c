// The benchmark of sending a large attachment from the page: the built
// interface in headless Chromium over the real agent, a Dovecot and the test
// kit's SMTP server. It times the click on "Envoyer" to the message's arrival
// at the server and the page's longest main-thread block meanwhile, then
// Python's smtplib handing the same bytes to the same server.
// The page speaks to the agent as in the window: each command is JSON posted
// over HTTP on loopback (the shell's bridge), relayed as one line to the
// agent's standard input; the page's calls are timed too, so a slow step shows.
// Run: node interface/e2e/compose-send.bench.ts [MiB]

import { randomBytes } from 'node:crypto';
import { writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import type { AddressInfo } from 'node:net';
import { join } from 'node:path';
import {
  makeTestCA,
  startDovecot,
  startSmtpServer,
  tempDir,
  writeMaildir,
  startAgent,
} from '@voldrane/testkit';
import { PYTHON } from '../src/mail/testing/python.ts';
import { execFileSync } from 'node:child_process';
import { serveInChromium, SIGNED_IN_SESSION } from './built-page.ts';

const mib = Number(process.argv[2] ?? '10');
const user = { user: 'dr.martin', password: 'secret-imap' };
const ca = makeTestCA();
const cert = ca.issue('127.0.0.1', ['IP:127.0.0.1']);
const home = tempDir('voldrane-send-bench-home-');
const data = tempDir('voldrane-send-bench-agent-');
writeMaildir(home.path, user.user, '', 0);
const [dovecot, smtp] = await Promise.all([
  startDovecot({
    certFile: cert.certFile,
    keyFile: cert.keyFile,
    users: [user],
    homeRoot: home.path,
  }),
  startSmtpServer({
    tls: 'implicit',
    certFile: cert.certFile,
    keyFile: cert.keyFile,
    users: { [user.user]: user.password },
    // Room for the attachment: the server's default limit is 10 MB.
    size: 64 * 1_048_576,
  }),
]);
const agent = startAgent({
  NODE_EXTRA_CA_CERTS: ca.certFile,
  VOLDRANE_AGENT_DATA_DIR: data.path,
  VOLDRANE_AGENT_KEY_STDIN: '1',
});
agent.write(`${randomBytes(32).toString('hex')}\n`);
let id = 0;
const call = async (method: string, params: unknown = {}): Promise<unknown> => {
  const mine = ++id;
  agent.request(mine, method, params);
  const reply = await agent.reply(mine, 120_000);
  if ('error' in reply) throw new Error(String((reply.error as { message: string }).message));
  return reply.result;
};
// The bridge: POST /<command> with the JSON arguments, answered {ok} or {error}.
const calls: { method: string; at: number; ms: number; bytes: number }[] = [];
const bridge = createServer((request, response) => {
  const chunks: Buffer[] = [];
  request.on('data', (c: Buffer) => chunks.push(c));
  request.on('end', () => {
    const command = decodeURIComponent((request.url ?? '/').slice(1));
    const body = Buffer.concat(chunks);
    const answer = async (): Promise<unknown> => {
      if (command !== 'agent_call') return null;
      const args = JSON.parse(body.toString('utf8')) as { method: string; params: unknown };
      const entry = { method: args.method, at: performance.now(), ms: NaN, bytes: body.length };
      calls.push(entry);
      try {
        const result = await call(args.method, args.params);
        return args.method === 'loadZortakSession' ? (result ?? SIGNED_IN_SESSION) : result;
      } finally {
        entry.ms = performance.now() - entry.at;
      }
    };
    answer().then(
      (ok) => response.end(JSON.stringify({ ok: ok ?? null })),
      (error: Error) => response.end(JSON.stringify({ error: error.message })),
    );
  });
  response.setHeader('Access-Control-Allow-Origin', '*');
  response.setHeader('Content-Type', 'application/json');
});
await new Promise<void>((resolve) => bridge.listen(0, '127.0.0.1', resolve));
const bridgeUrl = `http://127.0.0.1:${(bridge.address() as AddressInfo).port}/`;
const chromium = await serveInChromium();
try {
  const settings = (await call('getSettings')) as Record<string, unknown>;
  const security = (settings.security ?? {}) as Record<string, unknown>;
  await call('saveSettings', {
    settings: { ...settings, security: { ...security, undoSendSeconds: 0 } },
  });
  // The page's content policy allows its own origin only; the bridge stands on another port.
  const page = await chromium.browser.newPage({
    viewport: { width: 1280, height: 800 },
    bypassCSP: true,
  });
  await page.addInitScript((url: string) => {
    const invoke = async (command: string, args: unknown = {}) => {
      const response = await fetch(url + encodeURIComponent(command), {
        method: 'POST',
        headers: { 'Content-Type': 'text/plain' },
        body: JSON.stringify(args),
      });
      const answer = (await response.json()) as { ok?: unknown; error?: string };
      if ('error' in answer) throw answer.error;
      return answer.ok;
    };
    const bridge = { invoke, event: { listen: async () => () => undefined } };
    Object.defineProperty(window, '__VOLDRANE__', { value: bridge });
  }, bridgeUrl);
  await page.addInitScript(() => {
    const w = window as unknown as { __longest: number };
    w.__longest = 0;
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) w.__longest = Math.max(w.__longest, entry.duration);
    }).observe({ type: 'longtask', buffered: true });
  });
  await page.goto(chromium.server.url + '/');
  await page.locator('[data-action="accounts.setup.open"]').click();
  const form = page.locator('form[data-form="add-imap-account"]');
  await form.locator('input[name="displayName"]').fill('Cabinet Martin');
  await form.locator('input[name="email"]').fill('dr.martin@cabinet-martin.test');
  await form.locator('input[name="username"]').fill(user.user);
  await form.locator('input[name="password"]').fill(user.password);
  await form.locator('input[name="imapHost"]').fill('127.0.0.1');
  await form.locator('input[name="imapPort"]').fill(String(dovecot.imapsPort));
  await form.locator('input[name="smtpHost"]').fill('127.0.0.1');
  await form.locator('input[name="smtpPort"]').fill(String(smtp.port));
  await form.getByRole('button', { name: 'Ajouter la boîte' }).click();
  await page
    .locator('[data-action="select-folder"][data-folder="INBOX"]')
    .waitFor({ timeout: 60_000 });
  await page.getByRole('button', { name: 'Nouveau message' }).click();
  const editor = page.locator('form[data-form="compose"]');
  await editor.locator('input[name="to"]').fill('lemoine@example.org');
  await editor.locator('input[name="subject"]').fill('Imagerie');
  await editor.locator('input[data-role="compose-file"]').setInputFiles({
    name: 'imagerie.bin',
    mimeType: 'application/octet-stream',
    buffer: randomBytes(mib * 1_048_576),
  });
  await editor.locator('[data-role="compose-attachments"] li').waitFor();
  await page.evaluate(() => ((window as unknown as { __longest: number }).__longest = 0));
  const started = performance.now();
  const firstCall = calls.length;
  await editor.getByRole('button', { name: 'Envoyer', exact: true }).click();
  const deadline = Date.now() + 120_000;
  while (smtp.received().length === 0) {
    if (Date.now() > deadline) {
      const shown = await page
        .locator('[data-role="compose-error"], [data-role="drafts-error"]')
        .allTextContents();
      throw new Error(`the message did not arrive: ${shown.join(' ') || 'no error shown'}`);
    }
    await new Promise((r) => setTimeout(r, 20));
  }
  const arrived = performance.now();
  const pageMs = arrived - started;
  const longest = await page.evaluate(() => (window as unknown as { __longest: number }).__longest);

  // The same bytes through Python's smtplib to the same server.
  const raw = join(data.path, 'bench.eml');
  writeFileSync(raw, smtp.received()[0]!.raw);
  const pythonMs = Number(
    execFileSync(PYTHON, [
      '-c',
      `
import smtplib, ssl, sys, time
ctx = ssl.create_default_context(cafile=sys.argv[1])
data = open(sys.argv[2], 'rb').read()
t = time.perf_counter()
with smtplib.SMTP_SSL('127.0.0.1', int(sys.argv[3]), context=ctx) as s:
    s.login(sys.argv[4], sys.argv[5])
    s.sendmail('dr.martin@cabinet-martin.test', ['lemoine@example.org'], data)
print((time.perf_counter() - t) * 1000)
`,
      ca.certFile,
      raw,
      String(smtp.port),
      user.user,
      user.password,
    ]).toString(),
  );
  console.log(`message of ${mib} MiB of attachment (${smtp.received()[0]!.raw.length} bytes sent)`);
  console.log(
    `page: click to arrival ${pageMs.toFixed(0)} ms, longest main-thread block ${longest.toFixed(0)} ms`,
  );
  console.log(`python smtplib, same bytes: ${pythonMs.toFixed(0)} ms`);
  console.log(
    'large agent calls after the click (arrived at the agent, ms after the click; answered in):',
  );
  for (const c of calls.slice(firstCall).filter((c) => c.bytes > 100_000))
    console.log(
      `  ${c.method}: ${(c.bytes / 1_048_576).toFixed(1)} MiB, at +${(c.at - started).toFixed(0)} ms, ${Number.isNaN(c.ms) ? 'still running at arrival' : `${c.ms.toFixed(0)} ms`}`,
    );
  const send = calls.slice(firstCall).find((c) => c.method === 'sendMessage');
  if (send)
    console.log(
      `page until sendMessage reached the agent: ${(send.at - started).toFixed(0)} ms; agent from there to the server: ${(arrived - send.at).toFixed(0)} ms`,
    );
} finally {
  await chromium.stop();
  bridge.close();
  agent.endInput();
  await Promise.race([agent.exited(), new Promise((r) => setTimeout(r, 5_000))]);
  agent.kill();
  await Promise.all([dovecot.stop(), smtp.stop()]);
  home.remove();
  data.remove();
  ca.remove();
}
