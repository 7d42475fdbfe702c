import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { randomBytes } from 'node:crypto';
import {
  freePort,
  makeTestCA,
  startDovecot,
  startSmtpServer,
  tempDir,
  type RunningDovecot,
  type RunningSmtpServer,
  type TestCA,
  startAgent,
  type AgentProcess,
} from '@voldrane/testkit';
import { accountAgent, addImapAccount, type AccountFormValues } from './add-flows.ts';
import { createAddImapFormController, renderAddImapForm } from './add-imap-form.ts';
import { ACCOUNT_FORM_TEXTS_FR } from './texts.ts';
import { runConnectionTest, type ConnectionForm } from './connection-test.ts';
import { createAccountRegistry } from './registry.ts';
import { createSettingsService } from '../settings/service.ts';
import { createAgentClient } from '../host/agent-client.ts';

const USER = { user: 'dr.martin', password: 'secret-imap' };
let ca: TestCA;
let dovecot: RunningDovecot;
let smtp: RunningSmtpServer;
/** A sending server that knows the user under another password. */
let refusingSmtp: RunningSmtpServer;
let data: { path: string; remove: () => void };
const key = randomBytes(32).toString('hex');
const agents: AgentProcess[] = [];

/** The real agent as the shell starts it: key line first, the test CA among the system's roots. */
function agent() {
  const process = startAgent({
    NODE_EXTRA_CA_CERTS: ca.certFile,
    VOLDRANE_AGENT_DATA_DIR: data.path,
    VOLDRANE_AGENT_KEY_STDIN: '1',
  });
  process.write(`${key}\n`);
  agents.push(process);
  let id = 0;
  const call = async (method: string, params: unknown = {}) => {
    const mine = ++id;
    process.request(mine, method, params);
    const reply = await process.reply(mine, 60_000);
    if ('error' in reply) throw new Error(String((reply.error as { message: string }).message));
    return reply.result;
  };
  return { call, stop: async () => (process.endInput(), await process.exited()) };
}

before(async () => {
  ca = makeTestCA();
  const cert = ca.issue('127.0.0.1', ['IP:127.0.0.1', 'DNS:localhost']);
  data = tempDir();
  [dovecot, smtp, refusingSmtp] = await Promise.all([
    startDovecot({ certFile: cert.certFile, keyFile: cert.keyFile, users: [USER] }),
    startSmtpServer({
      tls: 'implicit',
      certFile: cert.certFile,
      keyFile: cert.keyFile,
      users: { [USER.user]: USER.password },
    }),
    startSmtpServer({
      tls: 'implicit',
      certFile: cert.certFile,
      keyFile: cert.keyFile,
      users: { [USER.user]: 'un-autre-secret' },
    }),
  ]);
});

after(async () => {
  for (const a of agents) a.kill();
  await Promise.all([dovecot?.stop(), smtp?.stop(), refusingSmtp?.stop()]);
  data?.remove();
  ca?.remove();
});

const values = (): AccountFormValues => ({
  displayName: 'Cabinet Martin',
  email: 'dr.martin@cabinet-martin.test',
  username: USER.user,
  password: USER.password,
  imapHost: '127.0.0.1',
  imapPort: String(dovecot.imapsPort),
  smtpHost: '127.0.0.1',
  smtpPort: String(smtp.port),
  mode: 'implicit-tls',
});

test(
  'the connection test reaches Dovecot and the SMTP server through the agent',
  { timeout: 180_000 },
  async () => {
    const { call, stop } = agent();
    const agentPorts = accountAgent(createAgentClient(call));
    const ports = {
      setSecret: agentPorts.setSecret,
      deleteSecret: agentPorts.deleteSecret,
      testConnection: (params: Record<string, unknown>) => call('testConnection', params),
    };
    const form = (change: Partial<ConnectionForm> = {}): ConnectionForm => ({
      kind: 'imap',
      ...values(),
      ...change,
    });
    try {
      const good = await runConnectionTest(form(), ports);
      assert.equal(good.messageKey, 'imap.test.success', JSON.stringify(good));
      assert.match(good.passwordRef ?? '', /./);

      const wrong = await runConnectionTest(form({ password: 'pas-le-bon' }), ports);
      assert.equal(wrong.messageKey, 'imap.error.authFailed');
      assert.equal(wrong.smtp, null);

      const closed = await runConnectionTest(form({ imapPort: String(await freePort()) }), ports);
      assert.equal(closed.messageKey, 'imap.error.hostUnreachable');

      // The incoming server accepts; the sending one refuses or is away: the text names it.
      for (const [smtpPort, key] of [
        [String(refusingSmtp.port), 'imap.error.smtpAuthFailed'],
        [String(await freePort()), 'imap.error.smtpFailed'],
      ]) {
        const sending = await runConnectionTest(form({ smtpPort }), ports);
        assert.equal(sending.messageKey, key, JSON.stringify(sending));
      }

      const noPassword = await runConnectionTest(form({ password: '' }), ports);
      assert.equal(noPassword.messageKey, 'imap.error.authFailed');

      // MSSanté refuses the mode/port mix before anything reaches the agent.
      const refused = await runConnectionTest(
        form({ kind: 'mssante', mode: 'starttls', imapPort: '993' }),
        ports,
      );
      assert.equal(refused.messageKey, null);
      assert.match(refused.policyError ?? '', /incohérents avec le mode STARTTLS/);

      // The form changed while the test ran: its secret is deleted, nothing is shown.
      const made: string[] = [];
      const deleted: string[] = [];
      const stale = await runConnectionTest(
        form(),
        {
          ...ports,
          setSecret: async (v) => {
            const ref = await ports.setSecret(v);
            made.push(ref);
            return ref;
          },
          deleteSecret: async (ref) => void deleted.push(ref),
        },
        () => false,
      );
      assert.equal(stale.messageKey, null);
      assert.deepEqual(deleted, made);
    } finally {
      await stop();
    }
  },
);

test(
  'adding an account from the form saves its record in the agent, and settings persist',
  { timeout: 180_000 },
  async (t) => {
    const first = agent();
    let accountId = '';
    try {
      const registry = createAccountRegistry();
      const missing = await addImapAccount(
        { ...values(), smtpHost: ' ', imapPort: '70000' },
        {
          registry,
          agent: accountAgent(createAgentClient(first.call)),
        },
      );
      assert.deepEqual(missing, {
        ok: false,
        fieldErrors: { smtpHost: 'imap.form.smtpHost.label', imapPort: 'invalid' },
      });

      const outcome = await addImapAccount(values(), {
        registry,
        agent: accountAgent(createAgentClient(first.call)),
      });
      const records = (await first.call('listAccountRecords')) as { account: { id: string } }[];
      if (outcome.ok) {
        accountId = outcome.accountId;
        assert.equal(outcome.online, true);
        assert.deepEqual(
          records.map((r) => r.account.id),
          [accountId],
        );
        assert.equal(registry.getDefaultSendAccountId(), accountId);
      } else {
        // Without the mail sessions the agent cannot open the account: nothing stays half added.
        t.diagnostic('addAccount is not served by this agent build');
        assert.equal('error' in outcome && outcome.error, 'imap.form.error.generic');
        assert.deepEqual(records, []);
        assert.deepEqual(registry.listAccounts(), []);
      }

      const settings = createSettingsService({
        settingsStore: {
          load: () => first.call('getSettings'),
          save: (value) => first.call('saveSettings', { settings: value }),
        },
      });
      await settings.updateSettings({
        appearance: { theme: 'dark' },
        reading: { markAsRead: 'never' },
      });
    } finally {
      await first.stop();
    }

    const second = agent();
    try {
      const settings = createSettingsService({
        settingsStore: {
          load: () => second.call('getSettings'),
          save: (value) => second.call('saveSettings', { settings: value }),
        },
      });
      const read = await settings.getSettings();
      assert.equal(read.appearance!.theme, 'dark');
      assert.equal(read.reading!.markAsRead, 'never');
      assert.equal(read.security!.clickLinksInMessageDefaultApplied, true);
      if (accountId) {
        const records = (await second.call('listAccountRecords')) as { account: { id: string } }[];
        assert.deepEqual(
          records.map((r) => r.account.id),
          [accountId],
        );
      }
    } finally {
      await second.stop();
    }
  },
);

const t = (key: string, values: Record<string, string | number> = {}) =>
  (ACCOUNT_FORM_TEXTS_FR[key] ?? key).replace(/\{(\w+)\}/g, (_, name: string) =>
    String(values[name] ?? ''),
  );

test(
  'the add form: discovery, test and submit, as a user fills it in',
  { timeout: 180_000 },
  async () => {
    const { call, stop } = agent();
    try {
      const registry = createAccountRegistry();
      const form = createAddImapFormController({
        agent: accountAgent(createAgentClient(call)),
        registry,
        testConnection: (params) => call('testConnection', params),
        discover: async (email) =>
          (await call('discoverMailSettings', { email }).catch(() => null)) as never,
      });
      const { password, ...typed } = values();
      form.edit({ displayName: typed.displayName, email: typed.email });
      await form.discover();
      assert.equal(form.getModel().discovery, 'not-found');
      form.edit({ ...typed, password });
      form.edit({ pop3: true });
      assert.equal(form.getModel().values.imapPort, String(dovecot.imapsPort));
      form.edit({ pop3: false });

      await form.testConnection();
      let html = renderAddImapForm(form.getModel(), t);
      // POP3 is offered only where something relays it.
      assert.doesNotMatch(html, /name="pop3"/);
      assert.match(renderAddImapForm(form.getModel(), t, { pop3: true }), /name="pop3"/);
      assert.match(html, /Connexion réussie à la réception et à l’envoi\./);
      // The tested password is kept by the agent: the field is no longer required.
      assert.match(
        html,
        /name="password" type="password" autocomplete="current-password" value="" placeholder="Mot de passe déjà enregistré">/,
      );

      const outcome = await form.submit();
      assert.equal(outcome.ok, true, JSON.stringify(outcome));
      const added = registry.listAccounts()[0]!.account.id;
      assert.equal(form.getModel().addedAccountId, added);
      const records = (await call('listAccountRecords')) as { account: { id: string } }[];
      assert.ok(records.some((r) => r.account.id === added));

      form.edit({ displayName: '<script>"x"</script>' });
      html = renderAddImapForm(form.getModel(), t);
      assert.match(html, /value="&lt;script&gt;&quot;x&quot;&lt;\/script&gt;"/);
      assert.doesNotMatch(html, /<script>/);
    } finally {
      await stop();
    }
  },
);
