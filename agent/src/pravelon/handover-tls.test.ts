// A STARTTLS mailbox handed over to the real PRAVELON agent, whose server
// someone on the path stripped of STARTTLS: the password never leaves in clear.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { runPravelon } from '@pravelon/app-agent/test-process';
import { startImapWithoutStartTls } from '@voldrane/testkit';
import { MemorySecretStore } from '../stores/secrets.ts';
import { handOver, handedMailbox } from './handover.ts';

const PAIRING = 'd'.repeat(64);

test('a STARTTLS mailbox handed over reaches a stripped server without its password', async () => {
  const stripped = await startImapWithoutStartTls();
  const run = await runPravelon({
    env: {
      PRAVELON_ADDON_TOKEN: PAIRING,
      PRAVELON_ADDON_ID: 'voldrane.pravelon',
      PRAVELON_ADDON_HOST: 'voldrane',
      PRAVELON_ADDON_CAPABILITIES: 'digest:read,review:read,account:provision',
      PRAVELON_ADDON_MIN_HOST_VERSION: '0.1.0',
    },
  });
  try {
    const secrets = new MemorySecretStore();
    const password = 'mot-de-passe-remis';
    const record = {
      account: {
        id: 'cab',
        type: 'imap',
        email: 'martin@cabinet.test',
        displayName: 'Cabinet',
        endpoints: { imapHost: '127.0.0.1', imapPort: stripped.port },
        tls: { mode: 'starttls' },
        auth: { kind: 'password', username: 'martin', passwordSecretRef: secrets.set(password) },
      },
      identity: {},
      includeInUnifiedInbox: true,
      specialFolderOverrides: {},
      order: 0,
    };
    const mailbox = handedMailbox('cab', { listAccountRecords: () => [record] }, secrets);
    await handOver({
      pairing: { baseUrl: run.origin, token: PAIRING },
      mailbox,
      childPid: () => run.child.pid,
    });

    // The first pass runs at once; its failure is the account's state, with its reason.
    const headers = await run.pageHeaders();
    const deadline = Date.now() + 180_000;
    let releve: { cause: string | null; error: string | null } | undefined;
    while (!releve?.cause) {
      assert.ok(Date.now() < deadline, `aucun état de relève : ${run.stdout()}${run.stderr()}`);
      assert.equal(stripped.carries(password), false, stripped.received());
      await new Promise((r) => setTimeout(r, 100));
      const accounts = (await (await fetch(`${run.origin}/api/accounts`, { headers })).json()) as {
        id: string;
      }[];
      if (accounts.length === 0) continue;
      const health = await fetch(`${run.origin}/api/health?account=${accounts[0]!.id}`, {
        headers,
      });
      releve = ((await health.json()) as { releve: typeof releve }).releve;
    }
    assert.equal(releve.cause, 'tls');
    assert.match(releve.error ?? '', /ne propose pas STARTTLS : connexion en clair refusée/);
    assert.equal(stripped.carries(password), false, stripped.received());
  } finally {
    await run.stop();
    await stripped.close();
  }
});
