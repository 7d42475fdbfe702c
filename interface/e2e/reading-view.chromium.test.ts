// How the reading pane shows and hands over an open message, in the built page
// in headless Chromium over the real agent and Dovecot: an HTML body darkened
// under a dark desktop and shown on its light background when asked, a link
// of the body left for only once the user confirms, a conversation printed
// whole, a message read aloud then stopped, and a click on the pane's toolbar
// that counts though the toolbar was drawn anew while it was handled. The
// machine has no voice and no sound device: a recorder in the page offers one
// device voice and keeps what would have been spoken.

import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';
import type { Page } from 'playwright-core';
import { chromiumForSuite, SHOTS } from './built-page.ts';
import { withRealMailbox } from './real-mailbox.ts';
import { openMessage, waitUntil } from './reading-steps.ts';

const chromium = chromiumForSuite();

const NEWSLETTER = [
  'From: Réseau de santé <lettre@reseau-sante.test>',
  'To: dr.martin@cabinet-martin.test',
  'Subject: Lettre du réseau',
  'Date: Mon, 01 Dec 2026 08:00:00 +0000',
  'Message-ID: <lettre@reseau-sante.test>',
  'MIME-Version: 1.0',
  'Content-Type: text/html; charset=utf-8',
  '',
  '<div style="color:#222">Formation sur les plaies chroniques le 12 janvier.</div>',
  '<p><a href="https://reseau-sante.test/formation">Inscription</a></p>',
  '',
].join('\r\n');

// A question and its answer: one conversation of two messages.
const QUESTION = [
  'From: Anne Morel <anne@clinique.test>',
  'To: dr.martin@cabinet-martin.test',
  'Subject: Avis sur Mme Durand',
  'Date: Tue, 02 Dec 2026 09:00:00 +0000',
  'Message-ID: <question@clinique.test>',
  'Content-Type: text/plain; charset=utf-8',
  '',
  'Pouvez-vous revoir la patiente avant vendredi ?',
  '',
].join('\r\n');

const ANSWER = [
  'From: Dr Martin <dr.martin@cabinet-martin.test>',
  'To: Anne Morel <anne@clinique.test>',
  'Subject: Re: Avis sur Mme Durand',
  'Date: Tue, 02 Dec 2026 11:00:00 +0000',
  'Message-ID: <reponse@cabinet-martin.test>',
  'In-Reply-To: <question@clinique.test>',
  'References: <question@clinique.test>',
  'Content-Type: text/plain; charset=utf-8',
  '',
  'Je la vois jeudi matin.',
  '',
].join('\r\n');

// One device voice, and every utterance kept instead of sent to a sound card.
const SPEECH_RECORDER = `(() => {
  if (typeof SpeechSynthesis === 'undefined') return;
  const record = { spoken: [], cancels: 0 };
  window.__speech = record;
  const voice = { name: 'Voix locale', lang: 'fr-FR', voiceURI: 'voix-locale', localService: true, default: true };
  const chosen = new WeakMap();
  SpeechSynthesis.prototype.getVoices = function () { return [voice]; };
  Object.defineProperty(SpeechSynthesisUtterance.prototype, 'voice', {
    configurable: true,
    get() { return chosen.get(this) ?? null; },
    set(value) { chosen.set(this, value); },
  });
  SpeechSynthesis.prototype.speak = function (utterance) {
    record.spoken.push({ text: utterance.text, lang: utterance.lang, utterance });
  };
  SpeechSynthesis.prototype.cancel = function () { record.cancels += 1; };
})();`;

/** The pane's "more" menu, opened when it is not. */
const moreMenu = async (page: Page) => {
  const more = page.locator('[data-component="reading-pane"] [data-role="reading-more"]');
  if (!(await more.evaluate((d) => (d as HTMLDetailsElement).open)))
    await more.locator('> summary').click();
  return more;
};

const fromMore = async (page: Page, name: string) => {
  await (await moreMenu(page)).getByRole('button', { name }).click();
};

const waitFor = (check: () => boolean | Promise<boolean>, what: string) =>
  waitUntil(check, what, 150);

/** The body frame's look: darkened or not, and the filter its body is painted with. */
const bodyLook = (page: Page) =>
  page.evaluate(() => {
    const frame = document.querySelector<HTMLIFrameElement>(
      '[data-component="reading-pane"] iframe[data-role="message-html-body"]',
    );
    const inner = frame?.contentDocument;
    if (!frame || !inner?.body?.textContent?.includes('plaies chroniques')) return null;
    return {
      dark: inner.documentElement.hasAttribute('data-voldrane-dark'),
      filter: inner.defaultView!.getComputedStyle(inner.body).filter,
      sandbox: frame.getAttribute('sandbox'),
    };
  });

test(
  'a darkened HTML body on its light background, a conversation printed whole, a message read aloud and stopped',
  { timeout: 600_000 },
  async () => {
    const browsed: string[] = [];
    await withRealMailbox(
      chromium.browser,
      chromium.server.url,
      {
        sources: [NEWSLETTER, QUESTION, ANSWER],
        // The test plays the user's chromium.browser.
        wrapCall: (call) => async (method, params) => {
          if (method !== 'openExternalLink') return call(method, params);
          browsed.push((params as { url: string }).url);
          return null;
        },
        beforePage: async (call) => {
          const settings = (await call('getSettings')) as Record<string, Record<string, unknown>>;
          await call('saveSettings', {
            settings: { ...settings, sorting: { ...settings.sorting, groupThreads: true } },
          });
        },
      },
      async ({ page, call, problems }) => {
        await page.addInitScript(SPEECH_RECORDER);
        // The desktop asks for dark colours; the theme follows it ("system").
        await page.emulateMedia({ colorScheme: 'dark' });
        await page.reload();

        // The body is darkened; the light background shows it as it was sent.
        let pane = await openMessage(page, 'Lettre du réseau');
        await waitFor(async () => (await bodyLook(page))?.dark === true, 'a darkened body');
        const dark = (await bodyLook(page))!;
        assert.match(dark.filter, /invert\(1\)/);
        assert.equal(dark.sandbox, 'allow-same-origin');
        await page.screenshot({ path: join(SHOTS, 'reading-dark-body-fr.png') });

        // A link followed in the body asks first; staying forgets it, confirming opens it.
        const link = page.frameLocator('[data-role="message-html-body"]').getByText('Inscription');
        const leaving = pane.locator('[data-role="leaving"]');
        await link.click();
        assert.equal(
          await leaving.locator('code').innerText(),
          'https://reseau-sante.test/formation',
        );
        await leaving.getByRole('button', { name: 'Annuler' }).click();
        await leaving.waitFor({ state: 'detached' });
        await link.click();
        await leaving.getByRole('button', { name: 'Ouvrir' }).click();
        await leaving.waitFor({ state: 'detached' });
        assert.deepEqual(browsed, ['https://reseau-sante.test/formation']);
        await (await moreMenu(page)).getByRole('menuitemcheckbox', { name: 'Fond clair' }).click();
        await waitFor(async () => (await bodyLook(page))?.dark === false, 'the light background');
        const light = (await bodyLook(page))!;
        assert.equal(light.filter, 'none');
        assert.equal(light.sandbox, 'allow-same-origin');
        assert.equal(
          await (
            await moreMenu(page)
          )
            .getByRole('menuitemcheckbox', { name: 'Fond clair' })
            .getAttribute('aria-checked'),
          'true',
        );
        await page.screenshot({ path: join(SHOTS, 'reading-light-background-fr.png') });

        // Printing the conversation: the print page holds both messages, oldest first.
        pane = await openMessage(page, 'Avis sur Mme Durand');
        await fromMore(page, 'Imprimer la conversation');
        const printed = page.frameLocator('iframe[data-role="print-frame"]');
        await printed.locator('article').nth(1).waitFor({ state: 'attached' });
        const articles = await printed.locator('article').allInnerTexts();
        assert.equal(articles.length, 2);
        assert.match(articles[0]!, /Pouvez-vous revoir la patiente avant vendredi \?/);
        assert.match(articles[0]!, /anne@clinique\.test/);
        assert.match(articles[1]!, /Je la vois jeudi matin\./);
        assert.match(await printed.locator('body > p').first().innerText(), /Conversation/i);

        // Reading aloud: subject, sender and text, in a French voice; pressing again stops.
        const readAloud = pane.locator('[data-action="message.readAloud"]');
        await fromMore(page, 'Lire à voix haute');
        await waitFor(
          () => page.evaluate(() => (window as any).__speech.spoken.length === 1),
          'a text spoken',
        );
        const spoken = await page.evaluate(() => {
          const { text, lang } = (window as any).__speech.spoken[0];
          return { text, lang };
        });
        assert.equal(spoken.lang, 'fr-FR');
        const [subject, sender, text] = spoken.text.split('\n\n');
        assert.equal(subject, 'Re: Avis sur Mme Durand');
        assert.match(sender, /dr\.martin@cabinet-martin\.test/);
        assert.equal(text.trim(), 'Je la vois jeudi matin.');
        assert.equal((await readAloud.textContent())?.trim(), 'Arrêter la lecture');
        assert.equal(await readAloud.getAttribute('aria-pressed'), 'true');
        const cancels = await page.evaluate(() => (window as any).__speech.cancels);
        await fromMore(page, 'Arrêter la lecture');
        await waitFor(
          () => page.evaluate((n) => (window as any).__speech.cancels > n, cancels),
          'the speech stopped',
        );
        await waitFor(
          async () => (await readAloud.textContent())?.trim() === 'Lire à voix haute',
          'the button offering to read again',
        );
        // A reading that ends by itself gives the button back too.
        await fromMore(page, 'Lire à voix haute');
        await waitFor(
          () => page.evaluate(() => (window as any).__speech.spoken.length === 2),
          'a second reading',
        );
        await page.evaluate(() =>
          (window as any).__speech.spoken[1].utterance.dispatchEvent(new Event('end')),
        );
        await waitFor(
          async () => (await readAloud.getAttribute('aria-pressed')) === 'false',
          'the reading over',
        );

        // The same controls in English.
        const settings = (await call('getSettings')) as Record<string, Record<string, unknown>>;
        await call('saveSettings', {
          settings: { ...settings, language: { ...settings.language, locale: 'en' } },
        });
        await page.reload();
        pane = await openMessage(page, 'Lettre du réseau');
        await waitFor(async () => (await bodyLook(page))?.dark === true, 'a darkened body');
        const more = await moreMenu(page);
        await more.getByRole('menuitemcheckbox', { name: 'Light background' }).waitFor();
        await more.getByRole('button', { name: 'Read aloud' }).waitFor();
        await page.screenshot({ path: join(SHOTS, 'reading-dark-body-en.png') });
        assert.deepEqual(problems, []);
      },
    );
  },
);

test('a click on the pane counts where it began, though the pane is drawn anew meanwhile', async () => {
  await withRealMailbox(
    chromium.browser,
    chromium.server.url,
    { sources: [NEWSLETTER] },
    async ({ page, problems }) => {
      await openMessage(page, 'Lettre du réseau');
      // The pane's toolbar is drawn anew while the click is under way, before the page's
      // own handlers see it, as an answer that lands at that moment redraws it.
      const closed = await page.evaluate(() => {
        const pane = '[data-component="reading-pane"]';
        const back = document.querySelector<HTMLElement>(
          `${pane} [data-action="message.backToList"]`,
        )!;
        const toolbar = back.closest('[data-role="reading-toolbar"]')!;
        window.addEventListener('click', () => toolbar.replaceWith(toolbar.cloneNode(true)), {
          capture: true,
          once: true,
        });
        back.click();
        return back.closest(pane) === null;
      });
      assert.equal(closed, true, 'the clicked button left the pane during the click');
      await waitFor(
        () => page.evaluate(() => !document.querySelector('[data-component="reading-pane"]')),
        'the pane closed by "back to the list"',
      );
      assert.deepEqual(problems, []);
    },
  );
});
