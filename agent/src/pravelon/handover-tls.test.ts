// Mailboxes handed over to the real PRAVELON agent, checked as the
// workstation checks them: a STARTTLS mailbox whose server someone on the
// path stripped of STARTTLS never gives its password in clear, and a health
// mailbox whose server the national health PKI certifies, that PKI given
// only to the workstation, is fetched.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { runPravelon, type PravelonRun } from '@pravelon/app-agent/test-process';
import {
  makeTestCA,
  startDovecot,
  startImapWithoutStartTls,
  tempDir,
  writeMaildir,
} from '@voldrane/testkit';
import { MemorySecretStore } from '../stores/secrets.ts';
import { handOver, handedMailbox } from './handover.ts';

const PAIRING = 'd'.repeat(64);
const PAIRED_ENV = {
  PRAVELON_ADDON_TOKEN: PAIRING,
  PRAVELON_ADDON_ID: 'voldrane.pravelon',
  PRAVELON_ADDON_HOST: 'voldrane',
  PRAVELON_ADDON_CAPABILITIES: 'digest:read,review:read,account:provision',
  PRAVELON_ADDON_MIN_HOST_VERSION: '0.1.0',
};

/** An account record as the settings keep it. */
function recordOf(account: { id: string } & Record<string, unknown>) {
  return {
    account,
    identity: {},
    includeInUnifiedInbox: true,
    specialFolderOverrides: {},
    order: 0,
  };
}

/** The state of the first pass of the run's account at `address`, once it has one. */
async function releveOf(
  run: PravelonRun,
  address: string,
): Promise<{
  cause: string | null;
  error: string | null;
  lastAt?: string | null;
  lastStored?: number;
}> {
  const headers = await run.pageHeaders();
  for (;;) {
    const accounts = (await (await fetch(`${run.origin}/api/accounts`, { headers })).json()) as {
      id: string;
      address: string;
    }[];
    const account = accounts.find((a) => a.address === address);
    if (account) {
      const health = await fetch(`${run.origin}/api/health?account=${account.id}`, { headers });
      const { releve } = (await health.json()) as {
        releve?: {
          cause: string | null;
          error: string | null;
          lastAt?: string | null;
          lastStored?: number;
        };
      };
      if (releve?.cause || releve?.lastAt) return releve;
    }
    await new Promise((r) => setTimeout(r, 100));
  }
}

test('a STARTTLS mailbox handed over reaches a stripped server without its password', async () => {
  const stripped = await startImapWithoutStartTls();
  const run = await runPravelon({ env: PAIRED_ENV });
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

test('a health mailbox certified by the national PKI, given to the workstation only, is fetched by PRAVELON', async () => {
  const ca = makeTestCA('IGC Santé de test');
  const home = tempDir('voldrane-pravelon-pki-home-');
  writeMaildir(home.path, 'martin', '', 1, () => ({
    source:
      'From: Laboratoire <labo@bio.test>\r\nTo: martin@cabinet.test\r\nSubject: Résultats\r\nMessage-ID: <pki-1@bio.test>\r\nDate: Tue, 10 Mar 2026 09:00:00 +0000\r\n\r\nHémoglobine glyquée : 6,1 %.\r\n',
  }));
  const dovecot = await startDovecot({
    ...ca.issue('imap', ['IP:127.0.0.1']),
    homeRoot: home.path,
    users: [{ user: 'martin', password: 'pw' }],
  });
  // PRAVELON is given no root of its own: only the workstation's environment names the PKI.
  const run = await runPravelon({ env: PAIRED_ENV });
  process.env.VOLDRANE_IGC_SANTE_PEM = ca.certFile;
  try {
    const secrets = new MemorySecretStore();
    const account = (id: string, email: string, tls: Record<string, unknown>) => ({
      id,
      type: 'imap',
      email,
      displayName: id,
      endpoints: { imapHost: '127.0.0.1', imapPort: dovecot.imapsPort },
      tls,
      auth: { kind: 'password', username: 'martin', passwordSecretRef: secrets.set('pw') },
    });
    const records = [
      recordOf(account('plain', 'martin@cabinet.test', { mode: 'implicit-tls' })),
      recordOf(
        account('sante', 'martin@sante.test', { mode: 'implicit-tls', trustAnchors: 'igc-sante' }),
      ),
    ];
    const store = { listAccountRecords: () => records };
    const handed = {
      plain: handedMailbox('plain', store, secrets),
      sante: handedMailbox('sante', store, secrets),
    };
    // The PKI's roots go only with the mailbox whose policy trusts them.
    assert.equal(handed.plain.trustedRoots, undefined);
    assert.equal(handed.sante.trustedRoots?.length, 1);
    for (const mailbox of Object.values(handed))
      await handOver({
        pairing: { baseUrl: run.origin, token: PAIRING },
        mailbox,
        childPid: () => run.child.pid,
      });

    const plain = await releveOf(run, 'martin@cabinet.test');
    assert.equal(plain.cause, 'tls', JSON.stringify(plain));
    const sante = await releveOf(run, 'martin@sante.test');
    assert.deepEqual([sante.cause ?? null, sante.lastStored], [null, 1], JSON.stringify(sante));
  } finally {
    delete process.env.VOLDRANE_IGC_SANTE_PEM;
    await run.stop();
    await dovecot.stop();
    home.remove();
    ca.remove();
  }
});
