// The workstation started as scripts/run starts it on a fresh machine: the
// local agent from its sources, PRAVELON from a program folder built beside
// it, and no installation file naming an identity service. The window shows
// the workstation (the offer to add a mailbox), never the maker-account
// sign-in; the settings say no identity service is configured. PRAVELON's
// port is held by another program: the agent says so once and the
// workstation opens all the same.

import assert from 'node:assert/strict';
import { mkdirSync, readdirSync, statSync, writeFileSync } from 'node:fs';
import { createServer, type Server } from 'node:http';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, describe, test } from 'node:test';
import {
  agentLog,
  holdFixedPort,
  missingWindow,
  SHOTS_DIR,
  tempDir,
  waitFor,
  waitForAgentLog,
  waitForPort,
  windowForSuite,
} from '@voldrane/testkit';
import { buildPravelonRoot } from '../../pravelon-agent/app/build.ts';
import { fr } from '../src/i18n/fr/index.ts';

const root = fileURLToPath(new URL('../..', import.meta.url));
const PRAVELON_PORT = 7845;
const PORT_TAKEN = `agent Pravelon : non lancé, le port ${PRAVELON_PORT} est déjà pris par un autre programme`;

describe(
  'the workstation on a fresh machine, as scripts/run opens it',
  { skip: missingWindow() },
  () => {
    const folder = tempDir('voldrane-first-start-');
    let releasePort: (() => void) | undefined;
    let other: Server | undefined;

    before(
      async () => {
        // Another program listens on PRAVELON's port before the workstation starts: this
        // test's own, taken under the test kit's hold; or one already there, which serves
        // as well (the hold refuses a port another program keeps).
        try {
          releasePort = await holdFixedPort(PRAVELON_PORT);
        } catch (error) {
          await waitForPort(PRAVELON_PORT, 1_000).catch(() => {
            throw error;
          });
        }
        if (releasePort) {
          other = createServer((_req, res) => res.end('un autre programme'));
          await new Promise<void>((resolve, reject) => {
            other!.once('error', reject);
            other!.listen(PRAVELON_PORT, '127.0.0.1', resolve);
          });
        }
      },
      { timeout: 600_000 },
    );

    // A session that lets others read what it writes, as many do: the workstation keeps its own.
    const umask = process.umask(0o022);
    after(() => void process.umask(umask));

    const shell = windowForSuite({
      homePrefix: 'voldrane-first-start-home-',
      agent: join(root, 'agent/src/main.ts'),
      prepare: async () => {
        const pravelon = join(folder.path, 'pravelon');
        await buildPravelonRoot(pravelon);
        return {
          env: {
            // No installation file: the path scripts/run leaves the agent is one that does not exist.
            VOLDRANE_INSTALLATION_FILE: join(folder.path, 'etc', 'installation.json'),
            VOLDRANE_PRAVELON_AGENT_ROOT: pravelon,
          },
        };
      },
      timeout: 600_000,
    });

    after(async () => {
      await new Promise((resolve) => (other ? other.close(resolve) : resolve(undefined)));
      releasePort?.();
      folder.remove();
    });

    test("what the workstation wrote is the user's alone, though the session's umask lets others read", async () => {
      const { session } = shell;
      await waitFor(session, `document.querySelector('[data-component="account-setup"]')`, 60_000);
      const open: string[] = [];
      const walk = (path: string): void => {
        const stat = statSync(path);
        if ((stat.mode & 0o077) !== 0) open.push(`${path} ${(stat.mode & 0o777).toString(8)}`);
        if (stat.isDirectory()) for (const name of readdirSync(path)) walk(join(path, name));
      };
      const home = shell.home();
      for (const base of ['data', 'config']) {
        for (const name of readdirSync(join(home, base))) walk(join(home, base, name));
      }
      assert.deepEqual(open, []);
    });

    test('the window opens on the workstation, never on the sign-in screen', async () => {
      const { session } = shell;
      await waitFor(session, `document.querySelector('[data-component="account-setup"]')`, 60_000);
      assert.equal(
        await session.run(`return document.querySelector('[data-component="auth-screen"]');`),
        null,
      );
      assert.ok(
        !(await session.run<string>('return document.body.innerText;')).includes(
          fr['auth.login.button']!,
        ),
      );
      mkdirSync(SHOTS_DIR, { recursive: true });
      writeFileSync(join(SHOTS_DIR, 'first-start.png'), await session.screenshot());

      // The maker-account settings say why there is no account to sign in to.
      await session.run(
        `document.querySelector('[data-action="app.panel"][data-panel="settings"]').click();`,
      );
      await waitFor(
        session,
        `document.querySelector('section[data-section="calwend"] [data-role="no-identity-service"]')`,
      );
      assert.equal(
        await session.run<string>(
          `return document.querySelector('[data-role="no-identity-service"]').textContent;`,
        ),
        fr['settings.calwend.noService'],
      );
      await session.run(
        `document.querySelector('section[data-section="calwend"]').scrollIntoView({ block: 'start', behavior: 'instant' });`,
      );
      writeFileSync(join(SHOTS_DIR, 'first-start-maker-account.png'), await session.screenshot());

      // A section chosen in the navigation scrolls the settings, never the window's page:
      // nothing in the page stands out of the window, so the title bar stays whole.
      await session.run(
        `document.querySelector('[data-action="settings.section"][data-section="language"]').click();`,
      );
      await waitFor(
        session,
        `(() => { const s = document.querySelector('section[data-section="language"]').getBoundingClientRect(); const main = document.querySelector('[data-role="settings-main"]').getBoundingClientRect(); return s.top >= main.top - 1 && s.top < main.top + 150; })()`,
      );
      const page = await session.run<{
        scrollTop: number;
        scrollHeight: number;
        clientHeight: number;
      }>(
        `const s = document.scrollingElement; return { scrollTop: s.scrollTop, scrollHeight: s.scrollHeight, clientHeight: s.clientHeight };`,
      );
      assert.deepEqual(
        { scrollTop: page.scrollTop, overflow: page.scrollHeight - page.clientHeight },
        { scrollTop: 0, overflow: 0 },
        `the window's page: ${JSON.stringify(page)}`,
      );
    });

    test("the agent says once that PRAVELON's port is taken, and closes the maker account", async () => {
      const read = () => agentLog(shell.home());
      // The first start of PRAVELON comes ten seconds after the agent's.
      await waitForAgentLog(shell.home(), PORT_TAKEN, 120_000);
      const lines = read().split('\n');
      assert.equal(lines.filter((line) => line.includes(PORT_TAKEN)).length, 1);
      assert.equal(lines.filter((line) => /agent Pravelon : arrete/.test(line)).length, 0);
      assert.ok(
        lines.some((line) =>
          line.includes(
            "connexion CALWEND fermée : aucun service d'identité n'est configuré pour cette installation",
          ),
        ),
        read(),
      );
      // The window is still the workstation's.
      await waitFor(shell.session, `document.querySelector('[data-component="account-setup"]')`);
    });
  },
);
