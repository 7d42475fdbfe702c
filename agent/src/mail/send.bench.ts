// Sending a large attachment through the agent, beside Python's smtplib
// handing the same message to the same server: the real agent over its line
// protocol (the attachment as base64 in the JSON line, as the page sends it),
// a Dovecot for the Sent copy and the test kit's SMTP server. Each side runs
// several rounds, alternating, and the medians are compared.
// Run by hand: node agent/src/mail/send.bench.ts [MiB] [rounds]
// AGENT_CPU_PROF=dir writes the agent's CPU profile there.

import { execFileSync } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import {
  makeTestCA,
  medianAndP95,
  recordFigure,
  startDovecot,
  startSmtpServer,
  tempDir,
  writeMaildir,
  keyedAgentEnv,
  startAgent,
} from '@voldrane/testkit';

const mib = Number(process.argv[2] ?? '10');
const rounds = Number(process.argv[3] ?? '5');
const user = { user: 'martin', password: 'pw' };
const ca = makeTestCA();
const { certFile, keyFile } = ca.issue('mail', ['IP:127.0.0.1']);
const home = tempDir('voldrane-send-bench-home-');
const data = tempDir('voldrane-send-bench-data-');
writeMaildir(home.path, user.user, '', 0);
const [dovecot, smtp] = await Promise.all([
  startDovecot({ certFile, keyFile, homeRoot: home.path, users: [user] }),
  startSmtpServer({
    tls: 'implicit',
    certFile,
    keyFile,
    users: { [user.user]: user.password },
    size: 64 * 1_048_576,
  }),
]);
const profile = process.env.AGENT_CPU_PROF;
const agent = startAgent({
  ...keyedAgentEnv(data.path, ca),
  ...(profile ? { NODE_OPTIONS: `--cpu-prof --cpu-prof-dir=${profile}` } : {}),
});
let id = 0;
const call = async (method: string, params: unknown) => {
  const n = ++id;
  agent.request(n, method, params);
  const reply = await agent.reply(n, 300_000);
  if (reply.error) throw new Error(`${method}: ${JSON.stringify(reply.error)}`);
  return reply.result as Record<string, unknown>;
};

// Counted from the server's folder: reading every message received so far at
// each look would load this process and slow the agent it measures.
const folder = join(smtp.server.dir, 'messages');
const count = () => {
  try {
    return readdirSync(folder).filter((n) => n.endsWith('.json')).length;
  } catch {
    return 0;
  }
};
async function arrived(expected: number): Promise<void> {
  const deadline = Date.now() + 300_000;
  while (count() < expected) {
    if (Date.now() > deadline) throw new Error(`message ${expected} never reached the server`);
    await new Promise((r) => setTimeout(r, 5));
  }
}

try {
  agent.write(`${randomBytes(32).toString('hex')}\n`);
  const { ref } = await call('setSecret', { value: user.password });
  await call('addAccount', {
    accountId: 'bench',
    fromAddress: 'martin@example.org',
    endpoints: {
      imapHost: '127.0.0.1',
      imapPort: dovecot.imapsPort,
      smtpHost: '127.0.0.1',
      smtpPort: smtp.port,
    },
    tls: { mode: 'implicit-tls' },
    username: user.user,
    passwordSecretRef: ref,
  });
  await call('listFolders', { accountId: 'bench' });
  const dataBase64 = randomBytes(mib * 1_048_576).toString('base64');
  const message = {
    to: ['dr.lemoine@example.org'],
    subject: 'Imagerie',
    body: 'Bonjour,\n\nci-joint les images.\n',
    attachments: [{ filename: 'imagerie.bin', mimeType: 'application/octet-stream', dataBase64 }],
  };
  const agentArrival: number[] = [];
  const agentAnswer: number[] = [];
  const python: number[] = [];
  const raw = join(data.path, 'bench.eml');
  for (let round = 0; round < rounds; round++) {
    const before = count();
    // The line is made before the clock starts, as the page's bytes are ready when it sends.
    const n = ++id;
    const line = Buffer.from(
      `${JSON.stringify({ id: n, method: 'sendMessage', params: { accountId: 'bench', message } })}\n`,
    );
    const started = performance.now();
    agent.write(line);
    const answered = agent.reply(n, 300_000).then((reply) => {
      if (reply.error) throw new Error(`sendMessage: ${JSON.stringify(reply.error)}`);
      return performance.now() - started;
    });
    await arrived(before + 1);
    agentArrival.push(performance.now() - started);
    // The answer comes once the Sent copy is filed too.
    agentAnswer.push(await answered);
    if (round === 0) writeFileSync(raw, smtp.received()[0]!.raw);
    python.push(
      Number(
        execFileSync('/usr/bin/python3', [
          '-c',
          `
import smtplib, ssl, sys, time
ctx = ssl.create_default_context(cafile=sys.argv[1])
data = open(sys.argv[2], 'rb').read()
t = time.perf_counter()
with smtplib.SMTP_SSL('127.0.0.1', int(sys.argv[3]), context=ctx) as s:
    s.login(sys.argv[4], sys.argv[5])
    s.sendmail('martin@example.org', ['dr.lemoine@example.org'], data)
print((time.perf_counter() - t) * 1000)
`,
          ca.certFile,
          raw,
          String(smtp.port),
          user.user,
          user.password,
        ]).toString(),
      ),
    );
    // smtplib's own wait for the server, so the next round starts on a quiet server.
    await arrived(before + 2);
  }
  const median = (v: number[]) => medianAndP95(v).median;
  const bytes = smtp.received()[0]!.raw.length;
  const list = (v: number[]) => v.map((x) => x.toFixed(0)).join(', ');
  console.log(
    `message with ${mib} MiB of attachment, ${bytes} bytes on the wire, ${rounds} rounds`,
  );
  console.log(
    `agent, sendMessage to arrival at the server: median ${median(agentArrival).toFixed(0)} ms (${list(agentArrival)})`,
  );
  console.log(
    `agent, sendMessage answered (Sent copy filed): median ${median(agentAnswer).toFixed(0)} ms (${list(agentAnswer)})`,
  );
  console.log(
    `python smtplib, same bytes: median ${median(python).toFixed(0)} ms (${list(python)})`,
  );
  console.log(`ratio agent / smtplib: ${(median(agentArrival) / median(python)).toFixed(2)}×`);
  recordFigure({ key: `send.agent.${mib}`, value: median(agentArrival), unit: 'ms' });
  recordFigure({ key: `send.agentAnswered.${mib}`, value: median(agentAnswer), unit: 'ms' });
  recordFigure({ key: `send.smtplib.${mib}`, value: median(python), unit: 'ms' });
} finally {
  agent.endInput();
  await Promise.race([agent.exited(), new Promise((r) => setTimeout(r, 10_000))]);
  agent.kill();
  await Promise.all([dovecot.stop(), smtp.stop()]);
  home.remove();
  data.remove();
  ca.remove();
}
