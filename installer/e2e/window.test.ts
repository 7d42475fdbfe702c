// The installer's window under WebDriver: the page in French and in English,
// a folder shown, an install run from the page to its end, and the state the
// buttons are left in. Screenshots go to VOLDRANE_SCREENSHOTS when it is set.
import assert from 'node:assert/strict';
import { existsSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, test } from 'node:test';
import {
  builtProgram,
  missingProgram,
  skipUnlessPresent,
  startShellWindow,
  waitFor,
} from '@voldrane/testkit';

const installer = builtProgram('installer/voldrane-installeur');
const skip = skipUnlessPresent([missingProgram(installer)]);

async function openInstaller(language: string) {
  return startShellWindow({
    binary: installer,
    homePrefix: 'voldrane-installer-window-',
    env: { VOLDRANE_LANGUE: language },
    open: 'voldrane-installeur://localhost/',
  });
}

function keep(name: string, png: Buffer): void {
  const folder = process.env.VOLDRANE_SCREENSHOTS;
  if (folder) writeFileSync(join(folder, name), png);
}

const texts = `return {
  lang: document.documentElement.lang,
  chemin: document.getElementById('chemin').textContent,
  msg: document.getElementById('msg').textContent,
  action: document.getElementById('action').textContent,
  annuler: document.getElementById('annuler').textContent,
  disabled: ['modifier', 'annuler', 'action'].map((id) => document.getElementById(id).disabled),
  version: document.querySelector('.marque p').textContent,
};`;

describe('the installer window', { skip }, () => {
  test('in French it shows the folder, installs from the page and offers to open VOLDRANE', async () => {
    const window = await openInstaller('fr');
    try {
      const { session, home } = window;
      const folder = join(home, 'data', 'VOLDRANE');
      await waitFor(session, `document.getElementById('chemin').textContent.length > 0`);
      const ready = (await session.run(texts)) as Record<string, unknown>;
      assert.equal(ready.lang, 'fr');
      assert.equal(ready.chemin, folder);
      assert.equal(ready.action, 'Installer');
      assert.equal(ready.version, 'Messagerie · version 0.1.205');
      // The title bar's labels come from the French table.
      const close = await session.run(
        `return document.querySelector('[data-vd-window-control="close"]')?.getAttribute('aria-label');`,
      );
      assert.equal(close, 'Fermer');
      keep('installeur-fr.png', await session.screenshot());

      await session.run(`document.getElementById('action').click();`);
      await waitFor(session, `document.getElementById('action').textContent === 'Ouvrir VOLDRANE'`);
      const done = (await session.run(texts)) as Record<string, unknown>;
      assert.equal(done.msg, 'VOLDRANE est installé.');
      assert.equal(done.annuler, 'Fermer');
      assert.deepEqual(done.disabled, [true, false, false]);
      assert.ok(existsSync(join(folder, 'voldrane-desktop')));
      keep('installeur-fr-fini.png', await session.screenshot());
    } finally {
      await window.stop();
    }
  });

  test('in English every text is translated and a failure is shown in its frame', async () => {
    const window = await openInstaller('en');
    try {
      const { session, home } = window;
      await waitFor(session, `document.getElementById('chemin').textContent.length > 0`);
      const ready = (await session.run(texts)) as Record<string, unknown>;
      assert.equal(ready.action, 'Install');
      assert.equal(ready.annuler, 'Cancel');
      assert.equal(ready.version, 'Email · version 0.1.205');
      keep('installeur-en.png', await session.screenshot());
      // What the program sends when the worker fails, with its argument.
      await session.run(
        `window.echec("{0} existe et ne contient pas VOLDRANE : rien n'est remplacé.", ${JSON.stringify(join(home, 'x', 'VOLDRANE'))});`,
      );
      const failed = (await session.run(texts)) as Record<string, unknown>;
      assert.equal(
        failed.msg,
        `Installation failed:\n${join(home, 'x', 'VOLDRANE')} exists and does not contain VOLDRANE: nothing is replaced.`,
      );
      assert.equal(failed.action, 'Retry');
      assert.deepEqual(failed.disabled, [false, false, false]);
      keep('installeur-en-echec.png', await session.screenshot());
    } finally {
      await window.stop();
    }
  });
});
