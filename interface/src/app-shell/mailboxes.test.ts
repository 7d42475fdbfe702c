import assert from 'node:assert/strict';
import { test } from 'node:test';
import { makeDom } from '@voldrane/ui-socle/test-dom';
import { mountMailboxes, readAccounts } from './mailboxes.ts';

test('the list knows which stored accounts are Exchange and which are health-messaging mailboxes', () => {
  const accounts = readAccounts([
    { account: { id: 'a1', type: 'imap', email: 'cabinet@morvan.example' } },
    { account: { id: 'a2', type: 'mssante', email: 'dr.roy@medecin.mssante.fr' } },
    { account: { id: 'a3', type: 'imap', protocol: 'ews', email: 'roy@hopital.example' } },
  ]);
  assert.deepEqual(
    accounts.map((a) => [a.id, a.list.exchange === true, a.list.mssante === true]),
    [
      ['a1', false, false],
      ['a2', false, true],
      ['a3', true, false],
    ],
  );
});

test('a mailbox asked for while the first one still connects stays shown when that connection ends', async () => {
  const dom = makeDom();
  try {
    // The last listed account opens first; its server answers only when let go.
    const slow = Promise.withResolvers<void>();
    const agent = {
      listAccountRecords: async () => [
        { account: { id: 'a1', type: 'imap', email: 'cabinet@morvan.example', auth: {} } },
        { account: { id: 'a2', type: 'imap', email: 'clinique@parc.example', auth: {} } },
      ],
      addAccount: async (params: { accountId: string }) => {
        if (params.accountId === 'a2') await slow.promise;
        return { online: true };
      },
      listPendingActions: async () => [],
    };
    const opened: string[] = [];
    let model = { account: null as { id: string } | null, loading: false };
    const watchers = new Set<() => void>();
    const controller = {
      setMailboxes: () => undefined,
      openMailbox: async (target: { shown: { id: string } } | null) => {
        opened.push(target?.shown.id ?? 'none');
        model = { account: target?.shown ?? null, loading: false };
        for (const watcher of watchers) watcher();
      },
      getModel: () => model,
      getList: () => ({ getModel: () => ({ messageList: { options: { loading: false } } }) }),
      subscribe: (watcher: () => void) => {
        watchers.add(watcher);
        return () => watchers.delete(watcher);
      },
      showError: () => undefined,
      showAwaiting: () => undefined,
    };
    const quiet = () => () => undefined;
    const mailboxes = mountMailboxes(
      {
        app: dom.app,
        win: dom.window,
        agent,
        journal: { record: () => undefined },
        t: (key: string) => key,
        storage: dom.window.localStorage,
      } as never,
      { setLine: () => undefined } as never,
      {
        list: { accounts: [], records: null },
        controller: controller as never,
        listeners: {
          onAccountStatus: quiet,
          onAccountsChanged: quiet,
          onSyncDomainsChanged: quiet,
          watchFolder: quiet,
        } as never,
        activity: { readPending: async () => undefined, showAccount: () => undefined } as never,
        reloadSettings: async () => undefined,
      },
    );
    await mailboxes.loadAccounts();
    const first = mailboxes.selectMailbox();
    assert.equal(await mailboxes.openInboxFor('cabinet@morvan.example'), true);
    slow.resolve();
    await first;
    assert.deepEqual(opened, ['a1']);
    assert.equal(model.account?.id, 'a1');
  } finally {
    await dom.close();
  }
});

test('an account offline is told with its next try; one refused, with what to do, never as offline', async () => {
  const dom = makeDom();
  try {
    const record = (id: string, auth: Record<string, unknown>) => ({
      account: { id, type: 'imap', email: `${id}@cabinet.example`, displayName: id, auth },
    });
    const agent = {
      listAccountRecords: async () => [
        record('Cabinet', { kind: 'password', passwordSecretRef: 's1' }),
        record('Clinique', { kind: 'password', passwordSecretRef: 's2' }),
        record('Hôpital', { kind: 'oauth2', tokenSecretRef: 't1' }),
      ],
      addAccount: async () => ({ online: true }),
      listPendingActions: async () => [],
    };
    let told!: (event: Record<string, unknown>) => void;
    const lines = new Map<string, { text: string; action?: { label: string; run(): void } }>();
    const opened: string[] = [];
    const connected: string[] = [];
    const quiet = () => () => undefined;
    const mailboxes = mountMailboxes(
      {
        app: dom.app,
        win: dom.window,
        agent,
        journal: { record: () => undefined },
        // Each text shows its key and what was put in it.
        t: (key: string, params?: Record<string, unknown>) =>
          params ? `${key} ${JSON.stringify(params)}` : key,
        storage: dom.window.localStorage,
        locale: { getLocale: () => 'fr' },
      } as never,
      {
        setLine: (
          name: string,
          text: (() => string) | null,
          _detail?: string,
          action?: { label: () => string; run(): void },
        ) => {
          if (!text) lines.delete(name);
          else
            lines.set(name, {
              text: text(),
              ...(action ? { action: { label: action.label(), run: action.run } } : {}),
            });
        },
      } as never,
      {
        list: { accounts: [], records: null },
        controller: {
          setMailboxes: () => undefined,
          accountConnected: (accountId: string) => connected.push(accountId),
        } as never,
        listeners: {
          onAccountStatus: (listener: typeof told) => {
            told = listener;
            return () => undefined;
          },
          onAccountsChanged: quiet,
          onSyncDomainsChanged: quiet,
          watchFolder: quiet,
        } as never,
        activity: { readPending: async () => undefined, showAccount: () => undefined } as never,
        reloadSettings: async () => undefined,
        openAccountSettings: (accountId) => opened.push(accountId),
      },
    );
    await mailboxes.loadAccounts();
    const shown = () =>
      Object.fromEntries(
        [...lines].map(([name, line]) => [
          name,
          line.action ? `${line.text} [${line.action.label}]` : line.text,
        ]),
      );
    const cases: [event: Record<string, unknown>, lines: Record<string, string>][] = [
      [
        {
          accountId: 'Cabinet',
          online: false,
          nextRetryAt: new Date(2026, 0, 5, 9, 42, 30).toISOString(),
        },
        {
          'account-offline':
            'accounts.offline.notice {"accounts":"Cabinet"} accounts.offline.nextTry {"time":"09:42"}',
        },
      ],
      [
        { accountId: 'Cabinet', online: false, refused: 'auth-failed' },
        {
          'account-refused':
            'accounts.refused.notice {"accounts":"Cabinet"} [accounts.refused.action]',
        },
      ],
      [
        { accountId: 'Clinique', online: true, refused: 'auth-failed' },
        {
          'account-refused':
            'accounts.refused.notice {"accounts":"Cabinet, Clinique"} [accounts.refused.action]',
        },
      ],
      [
        { accountId: 'Hôpital', online: false, refused: 'auth-failed' },
        {
          'account-refused':
            'accounts.refused.notice {"accounts":"Cabinet, Clinique"} accounts.connectError {"account":"Hôpital","reason":"agent.error.oauthRecordInvalid"} [accounts.refused.action]',
        },
      ],
      [
        { accountId: 'Cabinet', online: true },
        {
          'account-refused':
            'accounts.refused.notice {"accounts":"Clinique"} accounts.connectError {"account":"Hôpital","reason":"agent.error.oauthRecordInvalid"} [accounts.refused.action]',
        },
      ],
      [
        { accountId: 'Clinique', online: false, refused: 'tls-certificate-untrusted' },
        {
          'account-refused':
            'accounts.connectError {"account":"Clinique","reason":"imap.error.tlsUntrusted"} accounts.connectError {"account":"Hôpital","reason":"agent.error.oauthRecordInvalid"}',
        },
      ],
    ];
    for (const [event, expected] of cases) {
      told(event);
      assert.deepEqual(shown(), expected, JSON.stringify(event));
    }
    // Only an account that was offline and is connected again has its server read anew.
    assert.deepEqual(connected, ['Cabinet']);
    // The way to type the new password opens the first refused account's settings.
    told({ accountId: 'Clinique', online: false, refused: 'auth-failed' });
    lines.get('account-refused')!.action!.run();
    assert.deepEqual(opened, ['Clinique']);
  } finally {
    await dom.close();
  }
});
