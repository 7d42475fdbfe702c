import { test } from 'node:test';
import assert from 'node:assert/strict';
import { makeTestCA, startDovecot, tempDir, writeMaildir } from '@voldrane/testkit';
import { AccountOpenings } from '../catalogue/accounts-opening.ts';
import { agentEvents } from '../catalogue/events.ts';
import { MessageTransport, prefetchBodies } from '../messages/message-transport.ts';
import { createMemoryStoresFactory } from '../stores/account-files.ts';
import { MemorySecretStore } from '../stores/secrets.ts';
import { MailSessionManager } from './manager.ts';

test('the window’s calls during a first synchronisation never interrupt it', async () => {
  const ca = makeTestCA();
  const { certFile, keyFile } = ca.issue('imap', ['IP:127.0.0.1']);
  const home = tempDir('voldrane-firstsync-home-');
  const message = (folder: string) => (i: number) => ({
    source: `From: Dr Lemoine <lemoine@example.org>\r\nTo: martin@example.org\r\nSubject: ${folder} ${i}\r\nDate: ${new Date(Date.UTC(2026, 0, 1) + i * 60_000).toUTCString().replace('GMT', '+0000')}\r\nMessage-ID: <${folder}-${i}@example.org>\r\n\r\n${'Compte rendu. '.repeat(30)}\r\n`,
  });
  writeMaildir(home.path, 'martin', '', 3_000, message('inbox'));
  for (const folder of ['Archives', 'Sent', 'Projets'])
    writeMaildir(home.path, 'martin', folder, 400, message(folder));
  const dovecot = await startDovecot({
    certFile,
    keyFile,
    homeRoot: home.path,
    users: [{ user: 'martin', password: 'pw' }],
  });
  const secrets = new MemorySecretStore();
  const logs: string[] = [];
  const states: string[] = [];
  const removedStates: string[] = [];
  let removal: Promise<void> | undefined;
  const manager = new MailSessionManager({
    stores: createMemoryStoresFactory(),
    events: agentEvents((event, payload) => {
      if (event !== 'first-sync') return;
      const { accountId, status } = payload as {
        accountId: string;
        status: {
          state: string;
          messagesReceived: number;
          foldersDone: number;
          foldersTotal: number;
        };
      };
      if (accountId === 'fenetre') states.push(status.state);
      if (accountId === 'retire') removedStates.push(status.state);
      // Removed at its first report of received mail with folders still to do,
      // so that the removal comes while it certainly still runs.
      if (
        accountId === 'retire' &&
        status.messagesReceived > 0 &&
        status.foldersDone < status.foldersTotal
      )
        removal ??= Promise.resolve().then(() => manager.removeAccount('retire'));
    }),
    openings: new AccountOpenings(),
    log: (line) => logs.push(line),
    imap: { secrets, anchors: { igcSante: [ca.cert] } },
  });
  try {
    const params = {
      accountId: 'fenetre',
      fromAddress: 'martin@example.org',
      endpoints: {
        imapHost: '127.0.0.1',
        imapPort: dovecot.imapsPort,
        smtpHost: '127.0.0.1',
        smtpPort: 1,
      },
      tls: { mode: 'implicit-tls', trustAnchors: 'igc-sante' },
      username: 'martin',
      passwordSecretRef: secrets.set('pw'),
    };
    // The add-account form opens the account, then the window, told that the
    // records changed, opens it again with the same configuration.
    await manager.addAccount(params);
    const session = manager.session('fenetre');
    await new Promise((r) => setTimeout(r, 300));
    assert.deepEqual(await manager.addAccount(params), { accountId: 'fenetre', online: true });
    assert.equal(manager.session('fenetre'), session);
    // What the window does meanwhile: it watches and opens the inbox, lists
    // it, counts unread mail and fetches the newest bodies, again and again.
    manager.subscribe('fenetre', 'INBOX');
    const failures: string[] = [];
    while (!states.includes('done') && !states.includes('stopped')) {
      const transport = new MessageTransport(session);
      const calls = [
        session.connected ? session.syncFolder('INBOX') : Promise.resolve(),
        Promise.resolve().then(() => transport.listMessages('INBOX', { limit: 50 })),
        Promise.resolve().then(() => transport.folderUnreadCounts()),
        Promise.resolve().then(() =>
          prefetchBodies(
            transport,
            transport.listMessages('INBOX', { limit: 5 }).map((m) => m.id),
          ),
        ),
      ];
      for (const r of await Promise.allSettled(calls))
        if (r.status === 'rejected') failures.push(String(r.reason));
      await new Promise((r) => setTimeout(r, 100));
    }
    assert.deepEqual(
      logs.filter((l) => l.includes('interrompue')),
      [],
    );
    assert.equal(states.includes('retrying'), false);
    assert.equal(states.at(-1), 'done');
    assert.deepEqual(failures, []);
    assert.equal(new MessageTransport(session).listMessages('INBOX').length, 3_000);

    // An account removed while its first synchronisation runs says so, in its own words.
    await manager.addAccount({ ...params, accountId: 'retire' });
    const until = Date.now() + 180_000;
    while (!removal && Date.now() < until) await new Promise((r) => setTimeout(r, 20));
    assert.ok(removal, `the second account reports received mail: ${removedStates.join(', ')}`);
    await removal;
    // The synchronisation notices at its next step, however late that comes.
    while (!logs.some((l) => l.includes('interrompue')) && Date.now() < until)
      await new Promise((r) => setTimeout(r, 20));
    assert.deepEqual(
      logs.filter((l) => l.includes('interrompue')),
      ['[voldrane-ingest-agent] premiere synchronisation interrompue : session-closed'],
      `the removed account reported ${removedStates.join(', ')}`,
    );
    assert.equal(removedStates.includes('done'), false, removedStates.join(', '));
  } finally {
    await manager.closeAll();
    await dovecot.stop();
    home.remove();
    ca.remove();
  }
});
