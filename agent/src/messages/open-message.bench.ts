// Opening a message of real size through the agent, beside a plain IMAP fetch
// of the same message: a scanned PDF of 25 MiB (and 50 MiB) in the inbox of a
// real Dovecot, opened with getMessage (its body not yet on the workstation,
// so fetched, stored and read), then its attachment asked for with
// getAttachment, as the window saves it. Python's imaplib fetching the same
// message's whole body over the same TLS is the reference. The agent's
// resident memory is sampled throughout; its goal is under 200 MiB + 4× the
// message. A 50-row listing is asked again and again meanwhile: the longest
// it waited is what any other call waits. Each side runs a few rounds, alternating, each round on a message
// the agent has not opened yet; the medians are compared.
// Run by hand: node agent/src/messages/open-message.bench.ts [MiB…] [--rounds n]
// AGENT_CPU_PROF=dir writes the agent's CPU profile there.

import { execFileSync } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import {
  makeTestCA,
  medianAndP95,
  recordFigure,
  residentMiB,
  startDovecot,
  tempDir,
  writeMaildir,
  keyedAgentEnv,
  startAgent,
} from '@voldrane/testkit';
import { wrapBase64 } from '@voldrane/contract/base64';

const args = process.argv.slice(2);
const roundsAt = args.indexOf('--rounds');
const rounds = roundsAt >= 0 ? Number(args.splice(roundsAt, 2)[1]) : 3;
const sizes = args.length ? args.map(Number) : [25, 50];

function message(mib: number, n: number): Buffer {
  const pdf = Buffer.concat([Buffer.from('%PDF-1.7\n'), randomBytes(mib * 1_048_576)]);
  return Buffer.from(
    [
      'From: Cabinet de radiologie <imagerie@example.org>',
      'To: martin@example.org',
      `Subject: Imagerie ${mib} Mio n° ${n}`,
      `Message-ID: <imagerie-${mib}-${n}@example.org>`,
      'MIME-Version: 1.0',
      'Content-Type: multipart/mixed; boundary="limite"',
      '',
      '--limite',
      'Content-Type: text/plain; charset=utf-8',
      '',
      'Compte rendu ci-joint.',
      '--limite',
      'Content-Type: application/pdf; name="imagerie.pdf"',
      'Content-Disposition: attachment; filename="imagerie.pdf"',
      'Content-Transfer-Encoding: base64',
      '',
      wrapBase64(pdf.toString('base64')),
      '--limite--',
      '',
    ].join('\r\n'),
  );
}

const ca = makeTestCA();
const { certFile, keyFile } = ca.issue('mail', ['IP:127.0.0.1']);
const home = tempDir('voldrane-open-bench-home-');
const data = tempDir('voldrane-open-bench-data-');
const made: { mib: number; n: number; bytes: number }[] = [];
for (const mib of sizes) for (let n = 0; n < rounds; n++) made.push({ mib, n, bytes: 0 });
writeMaildir(home.path, 'martin', '', made.length, (i) => {
  const source = message(made[i]!.mib, made[i]!.n);
  made[i]!.bytes = source.length;
  return { source };
});
const dovecot = await startDovecot({
  certFile,
  keyFile,
  homeRoot: home.path,
  users: [{ user: 'martin', password: 'pw' }],
});
const profile = process.env.AGENT_CPU_PROF;
const agent = startAgent({
  ...keyedAgentEnv(data.path, ca),
  ...(profile ? { NODE_OPTIONS: `--cpu-prof --cpu-prof-dir=${profile}` } : {}),
});
let id = 0;
const call = async (method: string, params: unknown) => {
  const n = ++id;
  agent.request(n, method, params);
  const reply = await agent.reply(n, 600_000);
  if (reply.error) throw new Error(`${method}: ${JSON.stringify(reply.error)}`);
  return reply.result as any;
};

/**
 * `work` with a 50-row listing asked again and again while it runs: the
 * longest of those answers is what any other call waited meanwhile.
 */
async function withListingBeside<T>(
  work: () => Promise<T>,
): Promise<{ result: T; waited: number }> {
  let done = false;
  let waited = 0;
  const listing = (async () => {
    while (!done) {
      const asked = performance.now();
      await call('listMessages', { accountId: 'bench', folder: 'INBOX', options: { limit: 50 } });
      waited = Math.max(waited, performance.now() - asked);
    }
  })();
  try {
    return { result: await work(), waited };
  } finally {
    done = true;
    await listing;
  }
}

/** Python's imaplib: login, EXAMINE, then the whole body of the message with this Message-ID. */
function plainFetch(messageId: string): number {
  return Number(
    execFileSync(
      '/usr/bin/python3',
      [
        '-c',
        `
import imaplib, ssl, sys, time
ctx = ssl.create_default_context(cafile=sys.argv[1])
t = time.perf_counter()
m = imaplib.IMAP4_SSL('127.0.0.1', int(sys.argv[2]), ssl_context=ctx)
m.login('martin', 'pw')
m.select('INBOX', readonly=True)
uid = m.uid('SEARCH', None, 'HEADER', 'Message-ID', sys.argv[3])[1][0].split()[0]
typ, parts = m.uid('FETCH', uid, '(BODY.PEEK[])')
assert len(parts[0][1]) > 1000
m.logout()
print((time.perf_counter() - t) * 1000)
`,
        ca.certFile,
        String(dovecot.imapsPort),
        messageId,
      ],
      { maxBuffer: 1 << 30 },
    ).toString(),
  );
}

let peak = 0;
const sampler = setInterval(() => {
  try {
    peak = Math.max(peak, residentMiB(agent.child.pid!).rss);
  } catch {
    // gone
  }
}, 20);
try {
  agent.write(`${randomBytes(32).toString('hex')}\n`);
  const { ref } = await call('setSecret', { value: 'pw' });
  await call('addAccount', {
    accountId: 'bench',
    fromAddress: 'martin@example.org',
    endpoints: {
      imapHost: '127.0.0.1',
      imapPort: dovecot.imapsPort,
      smtpHost: '127.0.0.1',
      smtpPort: 1,
    },
    tls: { mode: 'implicit-tls' },
    username: 'martin',
    passwordSecretRef: ref,
  });
  let rows: { id: string; subject: string }[] = [];
  for (const deadline = Date.now() + 600_000; rows.length < made.length;) {
    if (Date.now() > deadline) throw new Error('the inbox was never listed whole');
    rows = await call('listMessages', { accountId: 'bench', folder: 'INBOX' });
    await new Promise((r) => setTimeout(r, 200));
  }
  for (const mib of sizes) {
    const open: number[] = [];
    const attachment: number[] = [];
    const plain: number[] = [];
    const peaks: number[] = [];
    const attachmentPeaks: number[] = [];
    const sources: string[] = [];
    // The longest a listing asked meanwhile waited, per round.
    const waits: number[] = [];
    const attachmentWaits: number[] = [];
    const bytes = made.find((m) => m.mib === mib)!.bytes;
    for (let n = 0; n < rounds; n++) {
      const row = rows.find((r) => r.subject === `Imagerie ${mib} Mio n° ${n}`)!;
      plain.push(plainFetch(`<imagerie-${mib}-${n}@example.org>`));
      const rest = residentMiB(agent.child.pid!).rss;
      peak = rest;
      const logged = agent.stderr().length;
      let started = performance.now();
      const openedBeside = await withListingBeside(() =>
        call('getMessage', { accountId: 'bench', messageId: row.id }),
      );
      const opened = openedBeside.result;
      open.push(performance.now() - started);
      waits.push(openedBeside.waited);
      peaks.push(peak);
      peak = residentMiB(agent.child.pid!).rss;
      if (opened.attachments[0]?.size !== mib * 1_048_576 + 9)
        throw new Error(
          `the attachment of ${mib} MiB was not listed: ${JSON.stringify(opened.attachments)}`,
        );
      started = performance.now();
      const given = await withListingBeside(() =>
        call('getAttachment', {
          accountId: 'bench',
          messageId: row.id,
          attachmentId: '1',
        }),
      );
      const { dataBase64 } = given.result;
      attachment.push(performance.now() - started);
      attachmentWaits.push(given.waited);
      if (dataBase64.length < mib * 1_048_576) throw new Error('the attachment came back short');
      attachmentPeaks.push(peak);
      sources.push(/corps : ([^\d]+?) \d/.exec(agent.stderr().slice(logged))?.[1] ?? '?');
      const said = agent
        .stderr()
        .slice(logged)
        .split('\n')
        .find((l) => l.includes('[ouverture]'));
      if (said) console.log(`  agent: ${said.trim()}`);
      console.log(
        `${mib} MiB round ${n + 1}: imaplib ${plain.at(-1)!.toFixed(0)} ms, getMessage ${open.at(-1)!.toFixed(0)} ms (body from ${sources.at(-1)}), getAttachment ${attachment.at(-1)!.toFixed(0)} ms; a listing asked meanwhile waited up to ${waits.at(-1)!.toFixed(0)} ms opening, ${attachmentWaits.at(-1)!.toFixed(0)} ms giving the attachment; agent ${rest.toFixed(0)} MiB before, peak ${peaks.at(-1)!.toFixed(0)} MiB opening, ${peak.toFixed(0)} MiB giving the attachment`,
      );
    }
    const median = (v: number[]) => medianAndP95(v).median;
    const messageMiB = bytes / 1_048_576;
    const openGoal = 3 * median(plain) + 2000;
    const memoryGoal = 200 + 4 * messageMiB;
    const worstPeak = Math.max(...peaks);
    console.log(
      `message of ${messageMiB.toFixed(1)} MiB with a ${mib} MiB PDF: getMessage median ${median(open).toFixed(0)} ms beside imaplib ${median(plain).toFixed(0)} ms (goal ≤ ${openGoal.toFixed(0)} ms: ${median(open) <= openGoal ? 'met' : 'MISSED'}); agent peak while opening ${worstPeak.toFixed(0)} MiB (goal < ${memoryGoal.toFixed(0)} MiB: ${worstPeak < memoryGoal ? 'met' : 'MISSED'}); getAttachment median ${median(attachment).toFixed(0)} ms, peak ${Math.max(...attachmentPeaks).toFixed(0)} MiB`,
    );
    recordFigure({ key: `open.agent.${mib}`, value: median(open), unit: 'ms' });
    recordFigure({ key: `open.imap.${mib}`, value: median(plain), unit: 'ms' });
    recordFigure({ key: `open.attachment.${mib}`, value: median(attachment), unit: 'ms' });
    recordFigure({ key: `open.peak.${mib}`, value: worstPeak, unit: 'MiB' });
    recordFigure({
      key: `open.attachment.peak.${mib}`,
      value: Math.max(...attachmentPeaks),
      unit: 'MiB',
    });
    recordFigure({ key: `open.message.${mib}`, value: messageMiB, unit: 'MiB' });
    recordFigure({ key: `open.wait.${mib}`, value: median(waits), unit: 'ms' });
    recordFigure({
      key: `open.attachment.wait.${mib}`,
      value: median(attachmentWaits),
      unit: 'ms',
    });
  }
} finally {
  clearInterval(sampler);
  // Ended by its input, so that a CPU profile is written.
  agent.endInput();
  await agent.exited();
  await dovecot.stop();
  home.remove();
  data.remove();
  ca.remove();
}
