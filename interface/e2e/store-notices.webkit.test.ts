// A keyring that finds nothing, the day after a draft was saved and while the
// settings store took a damaged byte: in the real workstation window
// (WebKitGTK under Xvfb, driven by WebDriver) over the real local agent, the
// window says the keyring must be unlocked and offers a new try; once the
// keyring answers, the try opens the stores, the draft is there, and the
// window names the settings set aside and where their damaged copy is. A
// keyring that does not answer at all (its unlock prompt unseen) holds
// neither the window nor its notice, and once it gives the key the page is
// drawn again over the opened stores without a click. On a first start whose
// keyring will not take the key, the advice follows what the keyring does at
// each new try (its making cancelled, refusing, locked, none answering), in
// French and in English, until it takes the key.
//
// Run it inside tools/testkit/session-run (session D-Bus and keyring).

import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  AGENT_ENTRY,
  NO_KEYRING,
  agentCall,
  builtProgram,
  missingProgram,
  REPO_NODE,
  shellHomeEnv,
  SHOTS_DIR,
  skipUnlessPresent,
  standInKeyring,
  startShellWindow,
  tempDir,
  waitFor,
  type BrowserSession,
  type ShellWindow,
  type StandInKeyringMode,
  startAgent,
} from '@voldrane/testkit';
import { en } from '../src/i18n/en/index.ts';
import { fr } from '../src/i18n/fr/index.ts';
import { resize, shoot as shootAt, speak } from './window-steps.ts';

const KEY_STORE = '[data-role="key-store"]';
const SET_ASIDE = '[data-role="stores-set-aside"]';

const skip = skipUnlessPresent([missingProgram(builtProgram('shell/voldrane-desktop'))]);

describe('a locked keyring and a damaged store, in the window', { skip }, () => {
  const home = tempDir('voldrane-store-notices-home-');
  const keyring = standInKeyring('garde');
  const dataDir = join(home.path, 'data', 'eu.voldrane.desktop', 'agent');
  let shell: ShellWindow | undefined;
  let session: BrowserSession;

  before(
    async () => {
      // The first day: a draft is saved, the key kept by the keyring.
      const first = startAgent({ ...keyring.env, VOLDRANE_AGENT_DATA_DIR: dataDir });
      first.request(1, 'draftSave', {
        draft: { id: 'd1', updatedAt: '2026-12-15T10:00:00Z', fields: { subject: 'Bilan' } },
      });
      assert.deepEqual(await first.reply(1), { id: 1 });
      first.endInput();
      assert.equal((await first.exited()).code, 0);
      // Overnight: one byte of the settings' second page is damaged, and the
      // keyring is left locked, its prompt dismissed.
      const settings = join(dataDir, 'settings.sqlite');
      const bytes = readFileSync(settings);
      bytes[4096 + 300] = bytes[4096 + 300]! ^ 0xff;
      writeFileSync(settings, bytes);
      keyring.set('oublie');

      shell = await startShellWindow({
        homePrefix: 'voldrane-store-notices-unused-',
        env: {
          ...shellHomeEnv(home.path),
          ...keyring.env,
          // The shell reaches no keyring of the session: other tests' keys live there, and
          // this keyring is the stand-in, which the agent asks.
          ...NO_KEYRING,
          VOLDRANE_NODE_BIN: REPO_NODE,
          VOLDRANE_AGENT_ENTRY: AGENT_ENTRY,
        },
      });
      session = shell.session;
    },
    { timeout: 300_000 },
  );

  after(async () => {
    await shell?.stop();
    keyring.remove();
    home.remove();
  });

  const textOf = (css: string) =>
    session.run<string>(`return document.querySelector(args[0])?.textContent ?? '';`, css);

  const shoot = async (name: string) => {
    mkdirSync(SHOTS_DIR, { recursive: true });
    writeFileSync(join(SHOTS_DIR, name), await session.screenshot());
  };

  test(
    'the window asks to unlock the keyring, the new try opens the stores and names the data set aside',
    { timeout: 600_000 },
    async () => {
      await waitFor(session, `document.querySelector('${KEY_STORE}')?.offsetParent`, 240_000);
      assert.equal(
        await textOf(KEY_STORE),
        `${fr['accounts.keyStore.locked']} ${fr['accounts.keyStore.retry']}`,
      );
      await shoot('store-notices-locked-window.png');

      keyring.set('garde');
      await session.run(`document.querySelector(args[0]).click();`, `${KEY_STORE} button`);
      // The page is drawn again over the opened stores.
      await waitFor(session, `document.querySelector('${SET_ASIDE}')?.offsetParent`, 240_000);
      const said = await textOf(SET_ASIDE);
      assert.ok(said.startsWith(fr['accounts.storesSetAside']!.split('{stores}')[0]!), said);
      assert.match(
        said,
        new RegExp(`settings\\.sqlite → ${dataDir}/settings\\.sqlite\\.endommage-[0-9TZ-]+`),
      );
      await waitFor(session, `!document.querySelector('${KEY_STORE}')?.offsetParent`, 60_000);
      const drafts = await agentCall<{ id: string }[]>(session, 'draftList', {});
      assert.deepEqual(
        drafts.map((d) => d.id),
        ['d1'],
      );
      await shoot('store-notices-set-aside-window.png');
    },
  );
});

describe('a keyring that does not answer, in the window', { skip }, () => {
  const home = tempDir('voldrane-store-notices-home-');
  const keyring = standInKeyring('garde');
  const dataDir = join(home.path, 'data', 'eu.voldrane.desktop', 'agent');
  let shell: ShellWindow | undefined;
  let session: BrowserSession;

  before(
    async () => {
      const first = startAgent({ ...keyring.env, VOLDRANE_AGENT_DATA_DIR: dataDir });
      first.request(1, 'draftSave', {
        draft: { id: 'd1', updatedAt: '2026-12-15T10:00:00Z', fields: { subject: 'Bilan' } },
      });
      assert.deepEqual(await first.reply(1), { id: 1 });
      first.endInput();
      assert.equal((await first.exited()).code, 0);
      // The next morning the keyring waits on an unlock prompt nobody has seen.
      keyring.set('bloque');
      shell = await startShellWindow({
        homePrefix: 'voldrane-store-notices-unused-',
        env: {
          ...shellHomeEnv(home.path),
          ...keyring.env,
          ...NO_KEYRING,
          VOLDRANE_NODE_BIN: REPO_NODE,
          VOLDRANE_AGENT_ENTRY: AGENT_ENTRY,
        },
      });
      session = shell.session;
    },
    { timeout: 300_000 },
  );

  after(async () => {
    await shell?.stop();
    keyring.remove();
    home.remove();
  });

  test(
    'the window says to unlock the keyring while it is silent, and opens the stores by itself once it answers',
    { timeout: 600_000 },
    async () => {
      await waitFor(session, `document.querySelector('${KEY_STORE}')?.offsetParent`, 240_000);
      assert.equal(
        await session.run<string>(
          `return document.querySelector(args[0])?.textContent ?? '';`,
          KEY_STORE,
        ),
        `${fr['accounts.keyStore.locked']} ${fr['accounts.keyStore.retry']}`,
      );
      // Shown while the keyring's look-up still hangs.
      assert.equal(keyring.calls().at(-1), 'lookup');

      keyring.set('garde');
      await waitFor(session, `!document.querySelector('${KEY_STORE}')?.offsetParent`, 240_000);
      const drafts = await agentCall<{ id: string }[]>(session, 'draftList', {});
      assert.deepEqual(
        drafts.map((d) => d.id),
        ['d1'],
      );
    },
  );
});

describe('the keyring advice on a first start, as the keyring changes its answer', { skip }, () => {
  const home = tempDir('voldrane-store-notices-home-');
  // The keyring is there, but its making was cancelled when it asked.
  const keyring = standInKeyring('annule');
  let shell: ShellWindow | undefined;
  let session: BrowserSession;

  before(
    async () => {
      shell = await startShellWindow({
        homePrefix: 'voldrane-store-notices-unused-',
        env: {
          ...shellHomeEnv(home.path),
          ...keyring.env,
          ...NO_KEYRING,
          VOLDRANE_NODE_BIN: REPO_NODE,
          VOLDRANE_AGENT_ENTRY: AGENT_ENTRY,
        },
      });
      session = shell.session;
    },
    { timeout: 300_000 },
  );

  after(async () => {
    await shell?.stop();
    keyring.remove();
    home.remove();
  });

  const line = `document.querySelector('${KEY_STORE}')`;
  /** The line says what the catalogue says for `key`, with its new try. */
  const says = (catalogue: Record<string, string>, key: string) =>
    waitFor(
      session,
      `${line}?.offsetParent && ${line}.textContent === ${JSON.stringify(
        `${catalogue[key]} ${catalogue['accounts.keyStore.retry']}`,
      )}`,
      120_000,
    );
  const retryWith = async (mode: StandInKeyringMode) => {
    keyring.set(mode);
    await session.run(`document.querySelector(args[0]).click();`, `${KEY_STORE} button`);
  };
  const steps: [StandInKeyringMode, string][] = [
    ['refuse', 'accounts.keyStore.fileRefused'],
    ['oublie', 'accounts.keyStore.fileLocked'],
    ['absent', 'accounts.keyStore.file'],
    ['annule', 'accounts.keyStore.fileNoKeyring'],
  ];

  test(
    'each new try says what the keyring did, in French then in English, until it takes the key',
    { timeout: 900_000 },
    async () => {
      await waitFor(session, `${line}?.offsetParent`, 240_000);
      await says(fr, 'accounts.keyStore.fileNoKeyring');
      await shootAt(session, 'key-store-advice-no-keyring-fr.png');
      await resize(session, 800, 600);
      await shootAt(session, 'key-store-advice-no-keyring-800-fr.png');
      await resize(session, 1200, 800);
      for (const [mode, key] of steps) {
        await retryWith(mode);
        await says(fr, key);
        await shootAt(session, `key-store-advice-${mode}-fr.png`);
      }

      await speak(session, 'en', `${line}?.offsetParent`);
      await says(en, 'accounts.keyStore.fileNoKeyring');
      for (const [mode, key] of steps) {
        await retryWith(mode);
        await says(en, key);
        await shootAt(session, `key-store-advice-${mode}-en.png`);
      }
      await resize(session, 800, 600);
      await shootAt(session, 'key-store-advice-no-keyring-800-en.png');
      await resize(session, 1200, 800);

      // The keyring takes the key at last: the advice goes, the key moves
      // from the user's file into it.
      const keyFile = join(home.path, 'data', 'eu.voldrane.desktop', 'agent', 'agent.masterkey');
      const inFile = readFileSync(keyFile, 'utf8');
      await retryWith('garde');
      await waitFor(session, `!${line}?.offsetParent`, 120_000);
      assert.equal(keyring.held(), inFile);
      assert.equal(existsSync(keyFile), false);
    },
  );
});
