// The maker-account page's device linking, credential synchronisation and
// accounts awaiting their password, in the built interface in headless
// Chromium over the real agent and the test identity service: the page's
// device asks to be linked and another real agent of the same user approves;
// the mailbox arrives without its password, which the user types in the page
// and the agent then reads Dovecot with; the recovery key restores the shared
// credentials; a third device's request is approved from the page.

import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';
import type { Page } from 'playwright-core';
import {
  makeTestCA,
  startDovecot,
  startIdentityService,
  startSmtpServer,
  tempDir,
  startKeyedAgent,
  type KeyedAgent,
} from '@voldrane/testkit';
import { pairingCodeText } from '../src/settings/maker-pages.ts';
import { chromiumForSuite, SHOTS, watchProblems, withFakeShell } from './built-page.ts';
import { stopAgent } from './real-mailbox.ts';

const built = chromiumForSuite();

const SUBJECT = 'dr-lemoine';

/** Relays the agent's event lines to the page, as the shell does. */
function relayEvents(keyed: KeyedAgent, page: Page): () => void {
  let seen = 0;
  const timer = setInterval(() => {
    const lines = keyed.agent.messages();
    for (; seen < lines.length; seen++) {
      const line = lines[seen]!;
      if (!('event' in line)) continue;
      void page
        .evaluate((m) => (window as any).__fakeEmit('voldrane-agent://event', m), {
          event: line.event,
          payload: line.payload,
        })
        .catch(() => undefined);
    }
  }, 200);
  return () => clearInterval(timer);
}

test(
  'linking this device, unlocking the mailbox that arrived without its password, restoring credentials and approving another device',
  { timeout: 600_000 },
  async () => {
    const ca = makeTestCA('Voldrane Devices Page CA');
    const service = await startIdentityService({ ca });
    const cert = ca.issue('mail', ['IP:127.0.0.1']);
    const home = tempDir('voldrane-devices-page-home-');
    const dovecot = await startDovecot({
      certFile: cert.certFile,
      keyFile: cert.keyFile,
      homeRoot: home.path,
      users: [
        { user: 'lemoine', password: 'mdp-imap-lemoine' },
        { user: 'perso', password: 'mdp-perso' },
      ],
    });
    const smtp = await startSmtpServer({
      tls: 'implicit',
      certFile: cert.certFile,
      keyFile: cert.keyFile,
      users: { lemoine: 'mdp-imap-lemoine', perso: 'mdp-perso' },
    });
    const agents: KeyedAgent[] = [];
    const signedIn = async (configure: boolean): Promise<KeyedAgent> => {
      const keyed = startKeyedAgent(ca, { VOLDRANE_IDENTITY_ISSUER: service.issuer });
      agents.push(keyed);
      const token = `jeton-${agents.length}`;
      service.addToken(token, SUBJECT);
      const { ref } = await keyed.call('setSecret', { value: token });
      await keyed.call('saveZortakSession', {
        session: {
          identity: { subject: SUBJECT, displayName: 'Dr Lemoine' },
          accessTokenRef: ref,
          idTokenRef: ref,
          expiresAt: Date.now() + 3_600_000,
        },
      });
      if (configure)
        await keyed.call('inventoryConfigure', {
          config: {
            issuerUrl: service.issuer,
            clientId: 'voldrane-desktop',
            redirectUri: 'http://127.0.0.1:9/cb',
          },
        });
      return keyed;
    };
    /** A mailbox as the add form leaves it: its record and its secret, opened by the agent. */
    const addMailbox = async (
      keyed: KeyedAgent,
      id: string,
      displayName: string,
      user: string,
      password: string,
    ) => {
      const { ref } = await keyed.call('setSecret', { value: password });
      const account = {
        id,
        type: 'imap',
        displayName,
        email: `${user}@exemple.fr`,
        endpoints: {
          imapHost: '127.0.0.1',
          imapPort: dovecot.imapsPort,
          smtpHost: '127.0.0.1',
          smtpPort: smtp.port,
        },
        tls: { mode: 'implicit-tls', minVersion: 'TLS1.2', rejectUnauthorized: true },
        auth: { kind: 'password', username: user, passwordSecretRef: ref },
      };
      await keyed.call('saveAccountRecord', {
        record: {
          account,
          identity: {},
          includeInUnifiedInbox: true,
          specialFolderOverrides: {},
          order: 0,
        },
      });
      await keyed.call('addAccount', {
        accountId: id,
        fromAddress: account.email,
        username: user,
        endpoints: account.endpoints,
        tls: account.tls,
        passwordSecretRef: ref,
      });
    };
    const page = await built.browser.newPage({ viewport: { width: 1280, height: 1100 } });
    const problems = watchProblems(page);
    let stopRelay = () => {};
    try {
      // The device already in use: its mailbox, the inventory and the shared credentials on.
      const a = await signedIn(true);
      await addMailbox(a, 'cabinet', 'Cabinet Lemoine', 'lemoine', 'mdp-imap-lemoine');
      assert.equal((await a.call('inventoryEnable')).state, 'ready');
      const { recoveryKey } = await a.call('credentialSyncLiveEnable', { confirm: true });

      // The page's device: signed in, configured by the page's own boot for the installation's issuer.
      // A new device: no mailbox yet, the settings are reachable from the rail all the same.
      const b = await signedIn(false);
      const created: string[] = [];
      const deleted: string[] = [];
      await withFakeShell(page, async (method: string, params: any) => {
        if (method === 'zortakInstallationIssuer')
          return {
            etat: 'fichier',
            emetteur: service.issuer,
            fichier: '/etc/voldrane/installation.json',
          };
        const result = await b.call(method, params);
        if (method === 'setSecret') created.push(result.ref);
        if (method === 'deleteSecret') deleted.push(params.ref);
        return result;
      });
      await page.goto(built.server.url + '/');
      stopRelay = relayEvents(b, page);
      await page.click('[data-action="app.panel"][data-panel="settings"]');
      await page.waitForSelector('[data-component="settings-screen"]:visible');
      const maker = page.locator('section[data-section="calwend"]');
      await maker.locator('[data-action="settings.inventory.request"]').waitFor();
      await maker.screenshot({ path: join(SHOTS, 'settings-devices-request-fr.png') });

      // This device asks; the hybrid channel is refused, so only the inventory key comes.
      service.pairing.refuseHybrid(true);
      await maker.locator('[data-action="settings.inventory.request"]').click();
      await maker.getByText('En attente d’un appareil déjà relié…').waitFor();
      let incoming: any[] = [];
      for (let i = 0; i < 100 && incoming.length === 0; i++) {
        incoming = await a.call('devicePairingIncoming');
        if (!incoming.length) await new Promise((r) => setTimeout(r, 100));
      }
      assert.equal(incoming.length, 1);
      assert.equal(await a.call('devicePairingClaim', { id: incoming[0].id }), true);
      // Both screens show the same code, the page as three digits, a blank and three.
      const shown = maker.locator('[data-role="pairing-code"]');
      await shown.waitFor();
      const [claimed] = await a.call('devicePairingIncoming');
      assert.equal(await shown.textContent(), pairingCodeText(claimed.code));
      assert.match((await shown.textContent()) ?? '', /^\d{3} \d{3}$/);
      await maker.screenshot({ path: join(SHOTS, 'settings-devices-confirm-fr.png') });
      assert.equal(await a.call('devicePairingApprove', { id: incoming[0].id }), true);
      // Linked: the inventory is on and the mailbox waits for its password.
      await maker.locator('[data-action="settings.inventory.syncNow"]').waitFor();
      service.pairing.refuseHybrid(false);
      const waiting = maker.locator('[data-role="awaiting-account"][data-account="cabinet"]');
      await waiting.waitFor();
      const unlock = waiting.locator('form[data-form="settings.inventory.unlock"]');
      // A wrong password is refused and its secret deleted.
      await unlock.locator('input[name="password"]').fill('pas-le-bon');
      await unlock.locator('button[type="submit"]').click();
      await waiting.locator('[data-role="unlock-result"][data-tone="error"]').waitFor();
      assert.equal(created.length, 1);
      assert.deepEqual(deleted, created);
      await maker.screenshot({ path: join(SHOTS, 'settings-devices-awaiting-fr.png') });
      // The right one is kept: the record now points at it and the agent reads the mailbox.
      await unlock.locator('input[name="password"]').fill('mdp-imap-lemoine');
      await unlock.locator('button[type="submit"]').click();
      await waiting.locator('[data-role="unlock-result"][data-tone="ok"]').waitFor();
      const record = (await b.call('listAccountRecords')).find(
        (r: any) => r.account.id === 'cabinet',
      );
      assert.equal(record.account.auth.passwordSecretRef, created[1]);
      assert.equal(record.account.displayName, 'Cabinet Lemoine');
      assert.deepEqual(deleted, [created[0]]);
      assert.ok(
        Array.isArray(await b.call('listMessages', { accountId: 'cabinet', folder: 'INBOX' })),
      );
      await maker.screenshot({ path: join(SHOTS, 'settings-devices-unlocked-fr.png') });

      // The shared credentials: a wrong recovery key fails, the right one (typed loosely) restores.
      const restore = maker.locator('form[data-form="settings.credentials.restore"]');
      await maker.locator('summary', { hasText: 'Restaurer avec la clé de secours' }).click();
      await restore.locator('input[name="recoveryKey"]').fill('AAAA-BBBB');
      await restore.locator('button[type="submit"]').click();
      await maker.getByText('Restauration impossible avec cette clé.').waitFor();
      const folded = maker.locator('details:has(form[data-form="settings.credentials.restore"])');
      if (!(await folded.evaluate((d) => (d as HTMLDetailsElement).open)))
        await folded.locator('summary').click();
      await restore
        .locator('input[name="recoveryKey"]')
        .fill(recoveryKey.toLowerCase().replaceAll('-', ' '));
      await restore.locator('button[type="submit"]').click();
      await maker.locator('[data-action="settings.credentials.disable"]').waitFor();
      assert.equal((await b.call('credentialSyncLiveStatus')).state, 'ready');
      // The recovery key never reached the page's markup.
      assert.doesNotMatch(await page.content(), new RegExp(recoveryKey));

      // A third device asks; the page claims it, both show the code, the page approves.
      const c = await signedIn(true);
      assert.equal((await c.call('devicePairingRequest', { label: 'Poste C' })).state, 'waiting');
      // The window's own prompt shows it first; put off, the request is answered from the page
      // (whose linking block reads the requests again with sync now).
      const popup = page.locator('[data-component="device-pairing-popup"]');
      await popup.waitFor();
      await popup.locator('[data-pairing-action="later"]').click();
      await popup.waitFor({ state: 'detached' });
      await maker.locator('[data-action="settings.inventory.syncNow"]').click();
      const request = maker.locator('[data-role="incoming"]');
      await request.waitFor();
      assert.match((await request.textContent()) ?? '', /Poste C/);
      await request.locator('[data-action="settings.inventory.claim"]').click();
      // The new device polls as its own page would; until then the page waits for the code.
      await request.getByText('En attente du code…').waitFor();
      let confirm: any = null;
      for (let i = 0; i < 100 && confirm?.state !== 'confirm'; i++) {
        confirm = await c.call('devicePairingPoll');
        if (confirm.state !== 'confirm') await new Promise((r) => setTimeout(r, 100));
      }
      assert.equal(confirm.state, 'confirm');
      const code = request.locator('[data-role="incoming-code"]');
      await code.waitFor();
      assert.equal(await code.textContent(), pairingCodeText(confirm.code));
      // The prompt comes back with the code to compare; put off again.
      await popup.locator('[data-role="device-pairing-actions"]').waitFor();
      await page.screenshot({ path: join(SHOTS, 'settings-devices-prompt-fr.png') });
      // Escape puts it off (the code stage offers only approve and refuse).
      await page.keyboard.press('Escape');
      await popup.waitFor({ state: 'detached' });
      await maker.screenshot({ path: join(SHOTS, 'settings-devices-incoming-fr.png') });
      await request.locator('[data-action="settings.inventory.approve"]').click();
      let last: any = null;
      for (let i = 0; i < 100 && last?.state !== 'linked'; i++) {
        last = await c.call('devicePairingPoll');
        if (last.state !== 'linked') await new Promise((r) => setTimeout(r, 100));
      }
      assert.deepEqual(last, { state: 'linked' });
      await request.waitFor({ state: 'detached' });

      // English: the same blocks.
      const language = page.locator('section[data-section="language"]');
      await language.locator('select[name="locale"]').selectOption('en');
      await language.locator('button[type="submit"]').click();
      await page.waitForFunction(() => document.documentElement.lang === 'en');
      await maker.getByText('Stop sharing').waitFor();
      await maker.screenshot({ path: join(SHOTS, 'settings-devices-en.png') });

      // Nothing the service kept holds the password or the recovery key in the clear.
      const kept = JSON.stringify(service.requests.map((r) => r.body));
      assert.ok(!kept.includes('mdp-imap-lemoine'));
      assert.ok(!kept.includes(recoveryKey));
      assert.deepEqual(
        problems.filter((p) => !/ERR_|Failed to load/.test(p)),
        [],
      );
    } catch (error) {
      await page.screenshot({ path: join(SHOTS, 'settings-devices-failure.png') }).catch(() => {});
      throw error;
    } finally {
      stopRelay();
      await page.close();
      for (const { agent, data } of agents) {
        await stopAgent({ agent, data });
      }
      await smtp.stop();
      await dovecot.stop();
      await service.stop();
      home.remove();
      ca.remove();
    }
  },
);
