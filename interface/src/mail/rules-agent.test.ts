import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  makeTestCA,
  missingProgram,
  skipUnlessPresent,
  startDovecot,
  startSmtpServer,
  type RunningDovecot,
  type RunningSmtpServer,
  type TestCA,
  startKeyedAgent,
  type KeyedAgent,
} from '@voldrane/testkit';
import { createAgentClient, type AgentClient } from '../host/agent-client.ts';
import { rulesService, serverRulesService, vacationService } from './rules.ts';

// ManageSieve has a fixed port: this file's server takes an address of its own.
const SIEVE_ADDRESS = '127.0.0.43';

const skip = skipUnlessPresent([
  missingProgram('/usr/lib/dovecot/managesieve', 'install dovecot-managesieved'),
  missingProgram('/usr/lib/dovecot/lmtp', 'install dovecot-lmtpd'),
]);

let ca: TestCA;
let dovecot: RunningDovecot;
let smtp: RunningSmtpServer;
let keyed: KeyedAgent;
let agent: AgentClient;

before(async () => {
  if (skip) return;
  ca = makeTestCA();
  const server = ca.issue('sieve', [`IP:${SIEVE_ADDRESS}`]);
  const relay = ca.issue('smtp', ['IP:127.0.0.1']);
  smtp = await startSmtpServer({
    tls: 'starttls',
    certFile: relay.certFile,
    keyFile: relay.keyFile,
  });
  dovecot = await startDovecot({
    certFile: server.certFile,
    keyFile: server.keyFile,
    address: SIEVE_ADDRESS,
    sieve: { submission: { port: smtp.port, caFile: ca.certFile } },
    users: [{ user: 'martin', password: 'pw-sieve' }],
    extraConfig: 'namespace inbox {\n  mailbox Factures {\n    auto = subscribe\n  }\n}',
  });
  keyed = startKeyedAgent(ca);
  // The page's client over the agent's line requests, as the shell carries them.
  agent = createAgentClient((method, params) =>
    keyed.call(method, params as Record<string, unknown> | undefined),
  );
  const { ref } = (await keyed.call('setSecret', { value: 'pw-sieve' })) as { ref: string };
  await keyed.call('saveAccountRecord', {
    record: {
      account: { id: 'sieve' },
      identity: {},
      includeInUnifiedInbox: true,
      specialFolderOverrides: {},
      order: 0,
    },
  });
  await keyed.call('addAccount', {
    accountId: 'sieve',
    fromAddress: 'martin@voldrane.test',
    endpoints: {
      imapHost: SIEVE_ADDRESS,
      imapPort: dovecot.imapsPort,
      smtpHost: SIEVE_ADDRESS,
      smtpPort: 1,
    },
    tls: { mode: 'implicit-tls' },
    username: 'martin',
    passwordSecretRef: ref,
  });
});

after(async () => {
  keyed?.agent.kill();
  keyed?.data.remove();
  await dovecot?.stop();
  await smtp?.stop();
  ca?.remove();
});

test(
  'the page saves a rule, sets the responder and publishes both through the real agent',
  { skip },
  async () => {
    const factures = (await agent.listFolders({ accountId: 'sieve' })).find(
      (f) => f.path === 'Factures',
    ) as { id: string } | undefined;
    assert.ok(factures);
    const rules = rulesService(agent, 'sieve', () => 'rule_factures');
    const rule = await rules.createRule({
      name: 'Factures',
      match: 'any',
      conditions: [{ field: 'subject', operator: 'contains', value: 'facture' }],
      actions: [{ kind: 'flag' }, { kind: 'move', destFolderId: factures.id }],
    });
    assert.deepEqual(await rules.listRules(), [rule]);

    const vacation = vacationService(agent, 'sieve');
    const responder = {
      enabled: true,
      subject: 'Absent',
      message: 'Je suis absent jusqu’au 4 janvier.',
      days: 3,
      startDate: '2026-12-20',
      endDate: '2027-01-04',
    };
    assert.deepEqual(await vacation.set(responder), { ok: true, responder });
    // Read back from the server's script, not from a copy the agent keeps.
    assert.deepEqual(await vacation.get(), { ok: true, responder });

    const applied = await serverRulesService(agent, 'sieve').apply();
    assert.equal(applied.ok, true);
    assert.deepEqual(applied.ok && applied.report, { deployed: ['rule_factures'], skipped: [] });
    // Publishing the rules keeps the responder.
    assert.deepEqual(await vacation.get(), { ok: true, responder });

    await rules.deleteRule('rule_factures');
    assert.deepEqual(await rules.listRules(), []);
  },
);
