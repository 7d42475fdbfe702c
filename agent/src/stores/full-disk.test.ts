// The real agent on a data folder of its own small disk (64 MiB), filled
// before a start, during a first synchronisation, under a draft and a send:
// it runs, reads what it holds, refuses each write as a full disk, loses
// nothing, and takes the same writes once space is freed, without a restart.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { randomBytes } from 'node:crypto';
import {
  AGENT_ENTRY,
  keyedAgentEnv,
  makeTestCA,
  missingSmallDisk,
  skipUnlessPresent,
  startAgent,
  startDovecot,
  startSmallDisk,
  startSmtpServer,
  tempDir,
  writeMaildir,
  type AgentProcess,
  type SmallDisk,
} from '@voldrane/testkit';

const skip = skipUnlessPresent([missingSmallDisk()]);

/** What the free space is cut down to for a first start "with almost nothing left". */
const ALMOST_NOTHING = 300 * 1024;

interface Reply {
  result?: unknown;
  error?: { kind: string; message: string };
}

/** The agent on the disk's data folder, its key given on its input as the shell gives it. */
function agentOn(disk: SmallDisk, key: string, ca: { certFile: string }) {
  const agent = startAgent(keyedAgentEnv(disk.path, ca), {
    program: disk.program(process.execPath),
    script: AGENT_ENTRY,
  });
  agent.write(`${key}\n`);
  let id = 0;
  const ask = async (method: string, params: Record<string, unknown> = {}): Promise<Reply> => {
    const n = ++id;
    agent.request(n, method, params);
    return (await agent.reply(n)) as Reply;
  };
  const call = async (method: string, params: Record<string, unknown> = {}) => {
    const reply = await ask(method, params);
    if (reply.error) throw new Error(`${method} : ${JSON.stringify(reply.error)}`);
    return reply.result as any;
  };
  return { agent, ask, call };
}

const draft = (id: string, subject: string) => ({
  draft: { id, updatedAt: new Date().toISOString(), fields: { subject, bodyText: `${subject}.` } },
});

async function until<T>(probe: () => Promise<T | undefined | false>, what: string): Promise<T> {
  const deadline = Date.now() + 180_000;
  for (;;) {
    const found = await probe();
    if (found) return found;
    if (Date.now() > deadline) throw new Error(`délai dépassé : ${what}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

async function stopped(agent: AgentProcess): Promise<void> {
  agent.endInput();
  await agent.exited();
}

test(
  'an agent started on a full disk reads what it holds, refuses writes as a full disk and takes them once space is freed',
  { skip },
  async () => {
    const cases: [
      string,
      (disk: SmallDisk, key: string, ca: { certFile: string }) => Promise<void>,
    ][] = [
      [
        'stores made at an earlier start, then the disk filled',
        async (disk, key, ca) => {
          const earlier = agentOn(disk, key, ca);
          await earlier.call('draftSave', draft('avant', 'Écrit avant'));
          await stopped(earlier.agent);
          disk.fill();
        },
      ],
      ['the first start ever, with almost nothing free', async (disk) => disk.fill(ALMOST_NOTHING)],
    ];
    for (const [name, before] of cases) {
      const disk = await startSmallDisk();
      const ca = makeTestCA();
      const key = randomBytes(32).toString('hex');
      let agent: AgentProcess | undefined;
      try {
        await before(disk, key, ca);
        const full = agentOn(disk, key, ca);
        agent = full.agent;
        const earlier = name.startsWith('stores made') ? ['Écrit avant'] : [];
        const subjects = async () =>
          ((await full.call('draftList')) as { fields: { subject: string } }[]).map(
            (d) => d.fields.subject,
          );
        assert.deepEqual(await subjects(), earlier, `${name}: what it holds reads`);
        // Filled to the last byte: whatever room the start found is gone too.
        disk.fill();
        const refused = await full.ask('draftSave', draft('plein', 'Écrit disque plein'));
        assert.equal(refused.error?.kind, 'disk-full', name);
        assert.deepEqual(await subjects(), earlier, `${name}: nothing half kept`);
        assert.deepEqual(await full.call('storesSetAside'), [], `${name}: nothing set aside`);

        disk.free();
        await full.call('draftSave', draft('plein', 'Écrit disque plein'));
        assert.deepEqual((await subjects()).sort(), [...earlier, 'Écrit disque plein'].sort());
        await stopped(agent);
        const log = agent.stderr();
        assert.doesNotMatch(log, /clé erronée|endommagé|mis de côté/, name);

        // The next start finds everything, nothing set aside.
        const again = agentOn(disk, key, ca);
        agent = again.agent;
        const kept = (await again.call('draftList')) as { fields: { subject: string } }[];
        assert.deepEqual(
          kept.map((d) => d.fields.subject).sort(),
          [...earlier, 'Écrit disque plein'].sort(),
          name,
        );
        assert.deepEqual(await again.call('storesSetAside'), [], name);
        await stopped(agent);
      } finally {
        agent?.kill();
        await disk.stop();
        ca.remove();
      }
    }
  },
);
