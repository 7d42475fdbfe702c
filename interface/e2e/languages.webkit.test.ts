// The interface languages in the real workstation window (WebKitGTK under
// Xvfb): a language chosen on the settings' Language page makes the whole
// screen speak it with its own plural forms, and the scripts of
// the languages (Greek, Cyrillic, Maltese and Hungarian letters, long German
// and Finnish labels) fit the layout. Screenshots of each are kept to be
// looked at by hand. The page test in Chromium counts each language's
// fetch: WebKit keeps no resource timing for the window's own scheme.

import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, test } from 'node:test';
import { missingWindow, waitFor, windowForSuite } from '@voldrane/testkit';
import { LANGUAGE_MODULES } from '../src/i18n/language-modules.ts';

const SHOTS = process.env.VOLDRANE_SHOTS_DIR ?? '/tmp/voldrane-interface-shots';
const RAIL = (panel: string) => `[data-action="app.panel"][data-panel="${panel}"]`;

async function catalogueOf(code: string): Promise<Readonly<Record<string, string>>> {
  const module = await LANGUAGE_MODULES[code]!();
  return module[code] as Readonly<Record<string, string>>;
}

describe('the interface languages in the workstation window', { skip: missingWindow() }, () => {
  const { session } = windowForSuite({
    homePrefix: 'voldrane-languages-window-',
    agent: join(import.meta.dirname, 'shell-window-agent.mjs'),
    env: { VOLDRANE_TEST_INBOX_UNREAD: '5' },
    ready: (session) =>
      waitFor(
        session,
        `document.querySelector('${RAIL('mail')} [data-role="nav-badge-label"]')`,
        30_000,
      ),
    timeout: 90_000,
  });

  const click = async (selector: string) => {
    // A form's button may lie below the fold, where no pointer reaches.
    for (let attempt = 1; ; attempt += 1) {
      await session.run(
        `document.querySelector(args[0]).scrollIntoView({ block: 'center', behavior: 'instant' });`,
        selector,
      );
      try {
        await press(selector);
        return;
      } catch (error) {
        // A redraw may move the target between the scroll and the press.
        if (attempt >= 3 || !/out of bounds/.test(String(error))) throw error;
        await new Promise((r) => setTimeout(r, 300));
      }
    }
  };

  const press = (selector: string) =>
    session.actions([
      {
        type: 'pointer',
        id: 'mouse',
        parameters: { pointerType: 'mouse' },
        actions: [
          { type: 'pointerMove', origin: { css: selector }, x: 0, y: 0 },
          { type: 'pointerDown', button: 0 },
          { type: 'pointerUp', button: 0 },
        ],
      },
    ]);

  /** Chooses a language on the Language page, as a user does, and waits for the page to speak it. */
  const choose = async (code: string) => {
    await click(RAIL('settings'));
    await waitFor(
      session,
      `document.querySelector('section[data-section="language"] select[name="locale"]')`,
    );
    await session.run(`
        const select = document.querySelector('section[data-section="language"] select[name="locale"]');
        select.value = ${JSON.stringify(code)};
        select.dispatchEvent(new Event('change', { bubbles: true }));`);
    await click('section[data-section="language"] button[type="submit"]');
    await waitFor(session, `document.documentElement.lang === ${JSON.stringify(code)}`);
  };

  const BADGE = `document.querySelector('${RAIL('mail')} [data-role="nav-badge-label"]')?.textContent ?? ''`;
  const badge = () => session.run<string>(`return ${BADGE};`);
  /** The mail badge once it reads `text`: it is drawn again a moment after the page's language changed. */
  const badgeReads = async (text: string) => {
    await waitFor(session, `(${BADGE}) === ${JSON.stringify(text)}`).catch(() => undefined);
    assert.equal(await badge(), text);
  };

  const shoot = async (name: string) => {
    mkdirSync(SHOTS, { recursive: true });
    writeFileSync(join(SHOTS, name), await session.screenshot());
  };

  /** How far the page is wider than the window: a label too long for its place widens it. */
  const overflow = () =>
    session.run<number>(`return document.documentElement.scrollWidth - innerWidth;`);

  test('German chosen on the Language page: the whole screen speaks it', async () => {
    const de = await catalogueOf('de');
    await choose('de');
    await waitFor(
      session,
      `document.querySelector('section[data-section="language"]')?.textContent.includes(${JSON.stringify(de['settings.language.locale'])})`,
    );
    await badgeReads(de['app.badge.mailUnread.other']!.replace('{count}', '5'));
    await shoot('languages-window-de-settings.png');
    await click(RAIL('mail'));
    await shoot('languages-window-de-mail.png');
    await choose('fr');
    await badgeReads('5 messages non lus');
    await choose('de');
    await badgeReads(de['app.badge.mailUnread.other']!.replace('{count}', '5'));
  });

  test('switching the language keeps the settings on the Language section', async () => {
    const SECTION = 'section[data-section="language"]';
    const SUBMIT = `${SECTION} button[type="submit"]`;
    /** Where the section's heading sits in the scrolled area, and whether it shows. */
    const place = () =>
      session.run<{ top: number; shows: boolean }>(`
          const main = document.querySelector('[data-role="settings-main"]').getBoundingClientRect();
          const box = document.querySelector(${JSON.stringify(SECTION)}).getBoundingClientRect();
          return { top: box.top - main.top, shows: box.top >= main.top - 1 && box.top < main.bottom };`);
    for (const code of ['en', 'fr']) {
      await click(RAIL('settings'));
      // As a person who scrolled down to the section and pressed its button.
      await session.run(
        `document.querySelector(args[0]).scrollIntoView({ block: 'center', behavior: 'instant' });`,
        SUBMIT,
      );
      await waitFor(
        session,
        `(() => { const main = document.querySelector('[data-role="settings-main"]'); const top = document.querySelector(${JSON.stringify(SECTION)}).getBoundingClientRect().top; const still = main.scrollTop > 0 && window.__languageTop === top; window.__languageTop = top; return still; })()`,
      );
      await session.run(`
          const select = document.querySelector(${JSON.stringify(`${SECTION} select[name="locale"]`)});
          select.value = ${JSON.stringify(code)};
          select.dispatchEvent(new Event('change', { bubbles: true }));`);
      const heading = await session.run<string>(
        `return document.querySelector(${JSON.stringify(`${SECTION} h2`)}).textContent;`,
      );
      const before = await place();
      assert.ok(
        before.shows,
        `the Language section shows before the switch: ${JSON.stringify(before)}`,
      );
      await press(SUBMIT);
      await waitFor(
        session,
        `document.documentElement.lang === ${JSON.stringify(code)} && document.querySelector(${JSON.stringify(`${SECTION} h2`)})?.textContent !== ${JSON.stringify(heading)}`,
      );
      const after = await place();
      assert.ok(
        after.shows && Math.abs(after.top - before.top) < 2,
        `${code}: the Language section stays where it was (before ${JSON.stringify(before)}, after ${JSON.stringify(after)})`,
      );
    }
  });

  test('a mailbox connected before the settings opened shows as connected, not unknown', async () => {
    await choose('fr');
    await click('[data-action="settings.account.open"][data-account-id="account_1"]');
    await waitFor(session, `document.querySelector('[data-role="account-state"] [data-fact]')`);
    const facts = await session.run<string[]>(
      `return [...document.querySelectorAll('[data-role="account-state"] [data-fact]')].map((e) => e.getAttribute('data-fact') + ': ' + e.textContent);`,
    );
    assert.ok(facts.includes('online: Connectée au serveur'), JSON.stringify(facts));
    await shoot('languages-window-fr-account.png');
  });

  test('in beta, the updates page says the diagnostics were not sent, the AI page tells the hub, in French and English', async () => {
    const UPDATES = 'section[data-section="updates"]';
    const NOTICE = `${UPDATES} [data-role="beta-upload-status"]`;
    await choose('fr');
    await session.run(`
        const select = document.querySelector(${JSON.stringify(`${UPDATES} select[name="channel"]`)});
        select.value = 'beta';
        select.dispatchEvent(new Event('change', { bubbles: true }));`);
    await click(`${UPDATES} button[type="submit"]`);
    const texts: Record<string, string> = {
      fr: "Les diagnostics bêta n'ont pas été envoyés : connectez-vous au compte CALWEND.",
      en: (await import('../src/i18n/en/settings-screen.ts')).settingsScreen[
        'settings.updates.betaUpload.notSignedIn'
      ]!,
    };
    for (const code of ['fr', 'en']) {
      if (code !== 'fr') await choose(code);
      await waitFor(
        session,
        `document.querySelector(${JSON.stringify(NOTICE)})?.textContent === ${JSON.stringify(texts[code])}`,
      );
      await session.run(
        `document.querySelector(args[0]).scrollIntoView({ block: 'center', behavior: 'instant' });`,
        NOTICE,
      );
      await shoot(`languages-window-${code}-updates.png`);
      await session.run(
        `document.querySelector('section[data-section="aiAssistant"]').scrollIntoView({ block: 'start', behavior: 'instant' });`,
      );
      // The hub as the assistant panel sees it (none on this desktop), not "unavailable".
      await waitFor(
        session,
        `document.querySelector('[data-role="ai-hub-state"]') && !document.querySelector('[data-role="ai-hub-unavailable"]')`,
      );
      await shoot(`languages-window-${code}-ai.png`);
    }
  });

  test('Polish counts five unread messages with its "many" form', async () => {
    const pl = await catalogueOf('pl');
    await choose('pl');
    await badgeReads(pl['app.badge.mailUnread.many']!.replace('{count}', '5'));
  });

  test('the scripts and long labels of the other languages fit the screen', async () => {
    for (const code of ['el', 'uk', 'bg', 'mt', 'ga', 'hu', 'fi', 'de']) {
      const catalogue = await catalogueOf(code);
      await choose(code);
      await shoot(`languages-window-${code}-settings.png`);
      await click(RAIL('mail'));
      await waitFor(
        session,
        `document.querySelector('${RAIL('mail')}')?.textContent.includes(${JSON.stringify(catalogue['app.panel.mail'])}) || document.querySelector('${RAIL('mail')}')?.getAttribute('aria-label')?.includes(${JSON.stringify(catalogue['app.panel.mail'])})`,
      );
      await shoot(`languages-window-${code}-mail.png`);
      for (const panel of ['agenda', 'contacts', 'tasks']) {
        await click(RAIL(panel));
        await waitFor(session, `document.querySelector('${RAIL(panel)}[aria-current]')`);
        await shoot(`languages-window-${code}-${panel}.png`);
        assert.ok((await overflow()) <= 0, `${code} ${panel}`);
      }
      assert.ok((await overflow()) <= 0, code);
    }
  });
});
