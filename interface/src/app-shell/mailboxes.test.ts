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
