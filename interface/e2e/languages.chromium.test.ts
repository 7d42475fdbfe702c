// The interface languages in the built page: French and English inside the
// main bundle and every other language in a chunk of its own, fetched once
// when a user first chooses it from the settings' Language page, over the
// real agent and a Dovecot inbox of five unread messages.

import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import type { Page } from 'playwright-core';
import { en } from '../src/i18n/en/index.ts';
import { fr } from '../src/i18n/fr/index.ts';
import { LANGUAGE_MODULES } from '../src/i18n/language-modules.ts';
import { chromiumForSuite, SHOTS } from './built-page.ts';
import { withRealMailbox } from './real-mailbox.ts';

const chromium = chromiumForSuite();

/** A language's catalogue, read the way the page reads it. */
async function catalogueOf(code: string): Promise<Readonly<Record<string, string>>> {
  const module = await LANGUAGE_MODULES[code]!();
  return module[code] as Readonly<Record<string, string>>;
}

/** The bundle's text with the escapes of non-ASCII letters undone, to search texts in it. */
function readBundle(file: string): string {
  return readFileSync(file, 'utf8')
    .replace(/\\u\{([0-9a-fA-F]+)\}/g, (_, hex: string) => String.fromCodePoint(parseInt(hex, 16)))
    .replace(/\\u([0-9a-fA-F]{4})/g, (_, hex: string) => String.fromCharCode(parseInt(hex, 16)))
    .replace(/\\x([0-9a-fA-F]{2})/g, (_, hex: string) => String.fromCharCode(parseInt(hex, 16)));
}

/** Texts only this language writes: long enough not to occur by chance elsewhere. */
function ownTexts(catalogue: Readonly<Record<string, string>>): string[] {
  return Object.entries(catalogue)
    .filter(([key, text]) => text.length >= 24 && text !== fr[key] && text !== en[key])
    .filter(([, text]) => !/['"\\\n`]/.test(text))
    .map(([, text]) => text)
    .slice(0, 40);
}

test('French and English are in the main bundle, each other language in its own chunk', async () => {
  const dist = join(chromium.dir, 'dist');
  const files = readdirSync(dist);
  const host = readBundle(join(dist, 'host.js'));
  for (const key of ['app.status.idle', 'settings.language.locale', 'app.badge.mailUnread.other'])
    for (const catalogue of [fr, en]) assert.ok(host.includes(catalogue[key]!), key);
  const codes = Object.keys(LANGUAGE_MODULES);
  assert.ok(codes.length > 0);
  for (const code of codes) {
    const chunks = files.filter((name) => new RegExp(`^${code}-[\\w-]+\\.js$`).test(name));
    assert.equal(chunks.length, 1, `${code}: ${chunks.join(', ')}`);
    const own = ownTexts(await catalogueOf(code));
    assert.ok(own.length > 0, code);
    const chunk = readBundle(join(dist, chunks[0]!));
    for (const text of own) {
      assert.ok(chunk.includes(text), `${code} chunk lacks "${text}"`);
      assert.ok(!host.includes(text), `${code} text in the main bundle: "${text}"`);
    }
  }
});

/** Chooses a language on the settings' Language page and waits for the page to speak it. */
async function choose(page: Page, code: string): Promise<void> {
  await page.click('[data-action="app.panel"][data-panel="settings"]');
  const language = page.locator('section[data-section="language"]');
  await language.locator('select[name="locale"]').selectOption(code);
  await language.locator('button[type="submit"]').click();
  await page.waitForFunction((c) => document.documentElement.lang === c, code);
}

const UNREAD = Array.from({ length: 5 }, (_, i) =>
  [
    `From: Laboratoire ${i} <labo${i}@example.org>`,
    'To: dr.martin@cabinet-martin.test',
    `Subject: Résultat ${i}`,
    `Date: Mon, ${7 + i} Dec 2026 09:00:00 +0000`,
    `Message-ID: <langue-${i}@example.org>`,
    '',
    'Bonjour.',
    '',
  ].join('\r\n'),
);

test(
  'a language chosen in the settings is fetched once and speaks its plural forms',
  { timeout: 600_000 },
  () =>
    withRealMailbox(
      chromium.browser,
      chromium.server.url,
      { sources: UNREAD },
      async ({ page, problems }) => {
        const fetched: string[] = [];
        page.on('request', (request) => {
          const name = new URL(request.url()).pathname.split('/').pop() ?? '';
          if (/^[a-z]{2}-[\w-]+\.js$/.test(name)) fetched.push(name.slice(0, 2));
        });
        const badge = page.locator(
          '[data-action="app.panel"][data-panel="mail"] [data-role="nav-badge-label"]',
        );
        await badge.waitFor({ state: 'attached' });

        const de = await catalogueOf('de');
        await choose(page, 'de');
        await page.locator(`text=${de['settings.language.locale']}`).first().waitFor();
        assert.equal(
          await badge.textContent(),
          de['app.badge.mailUnread.other']!.replace('{count}', '5'),
        );
        await page.screenshot({ path: join(SHOTS, 'language-de-settings.png') });

        // Back to French, then German again: its chunk is not fetched a second time.
        await choose(page, 'fr');
        assert.equal(await badge.textContent(), '5 messages non lus');
        await choose(page, 'de');
        assert.deepEqual(fetched, ['de']);

        const pl = await catalogueOf('pl');
        await choose(page, 'pl');
        assert.equal(
          await badge.textContent(),
          pl['app.badge.mailUnread.many']!.replace('{count}', '5'),
        );
        await page.click('[data-action="app.panel"][data-panel="mail"]');
        await page.screenshot({ path: join(SHOTS, 'language-pl-mail.png') });
        assert.deepEqual(fetched, ['de', 'pl']);
        assert.deepEqual(problems, []);
      },
    ),
);
