// The real workstation window (WebKitGTK under Xvfb, driven by WebDriver) on
// the embedded interface: what only the real engine proves — the custom
// scheme and its policy, the shell's bridge in the top frame only, and the
// road from the page through agent_call to a local agent.

import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, test } from 'node:test';
import { AGENT_ENTRY, missingWindow, waitFor, windowForSuite } from '@voldrane/testkit';

describe('the interface in the workstation window', { skip: missingWindow() }, () => {
  const { session } = windowForSuite({
    homePrefix: 'voldrane-window-',
    agent: join(import.meta.dirname, 'scripted-agent.mjs'),
  });

  test("boots in French and shows the agent's mailbox", async () => {
    await waitFor(
      session,
      `document.querySelector('[data-component="message-row"][data-message-id="m1"]')`,
    );
    assert.equal(await session.run('return location.protocol;'), 'voldrane-app:');
    assert.equal(await session.run('return document.documentElement.lang;'), 'fr');
    assert.equal(
      await session.run(
        `return document.querySelector('[data-action="app.panel"][data-panel="mail"]').getAttribute('aria-label');`,
      ),
      'Courrier',
    );
    assert.equal(
      await session.run(`return document.querySelector('[data-role="demo-notice"]');`),
      null,
    );
    await session.run(
      `document.querySelector('[data-message-id="m1"] [data-role="subject"]').click();`,
    );
    await waitFor(
      session,
      `document.querySelector('[data-component="reading-pane"][data-message-id="m1"] [data-role="message-body"]')`,
    );
    assert.equal(
      await session.run(`return document.querySelector('[data-role="message-body"]').textContent;`),
      'Les résultats sont normaux.',
    );
    const shots = process.env.VOLDRANE_SHOTS_DIR ?? '/tmp/voldrane-interface-shots';
    mkdirSync(shots, { recursive: true });
    writeFileSync(join(shots, 'window-booted.png'), await session.screenshot());
  });

  test('the bridge exists in the top frame only', async () => {
    const framed = await session.run(`
        const frame = document.createElement('iframe');
        frame.srcdoc = '<p>x</p>';
        document.body.append(frame);
        await new Promise((resolve) => frame.addEventListener('load', resolve, { once: true }));
        const seen = typeof frame.contentWindow.__VOLDRANE__;
        frame.remove();
        return [typeof window.__VOLDRANE__, seen];`);
    assert.deepEqual(framed, ['object', 'undefined']);
  });
});

describe(
  'the interface in the workstation window with the local agent',
  { skip: missingWindow() },
  () => {
    const { session } = windowForSuite({
      homePrefix: 'voldrane-window-agent-',
      agent: AGENT_ENTRY,
    });

    test('a fresh installation reads its accounts from the agent and offers to add a mailbox', async () => {
      await waitFor(session, `document.querySelector('[data-component="account-setup"]')`);
      assert.equal(
        await session.run(
          `return document.querySelector('[data-role="local-agent-unavailable"]').hidden;`,
        ),
        true,
      );
      assert.equal(
        await session.run(
          `return document.querySelector('[data-component="account-setup"] h1').textContent;`,
        ),
        'Ajoutez votre première boîte',
      );
    });
  },
);
