// Writing while the keyring keeps the stores shut, in the real workstation
// window (WebKitGTK under Xvfb, driven by WebDriver) over a stand-in agent
// that refuses every draft as the agent does then: the refusal is said beside
// the draft in the user's language and the text stays in the editor; once the
// window's new try opens the stores, the draft is kept before the page is
// drawn again, and it is listed with the text typed. In French and English,
// at full size and at 800×600.

import assert from 'node:assert/strict';
import { join } from 'node:path';
import { describe, test } from 'node:test';
import { agentCall, missingWindow, waitFor, windowForSuite } from '@voldrane/testkit';
import { en } from '../src/i18n/en/index.ts';
import { fr } from '../src/i18n/fr/index.ts';
import { typeAtBodyStart } from './composer-steps.ts';
import { resize, shoot } from './window-steps.ts';

const EDITOR = 'form[data-form="compose"]';
const REFUSAL = `${EDITOR} [data-role="compose-draft-refusal"]`;
const KEY_STORE = '[data-role="key-store"]';
const TEXT = 'Patiente vue ce matin : bilan thyroïdien à refaire dans trois mois.';

for (const [locale, catalogue] of [
  ['fr', fr],
  ['en', en],
] as const) {
  describe(
    `a draft written while the keyring is locked, ${locale}`,
    { skip: missingWindow() },
    () => {
      const { session } = windowForSuite({
        homePrefix: 'voldrane-locked-draft-',
        agent: join(import.meta.dirname, 'locked-keyring-agent.mjs'),
        env: { VOLDRANE_TEST_LOCALE: locale },
      });

      test(
        'the refusal shows beside the draft and the text stays; the new try keeps it before the page is drawn again',
        { timeout: 600_000 },
        async () => {
          await waitFor(session, `document.querySelector('${KEY_STORE}')?.offsetParent`, 240_000);
          await waitFor(
            session,
            `document.querySelector('[data-action="compose.new"]:not([disabled])')`,
          );
          await session.run(`document.querySelector('[data-action="compose.new"]').click();`);
          await waitFor(session, `document.querySelector('${EDITOR} [data-name="bodyHtml"]')`);
          await typeAtBodyStart(session, TEXT);

          // The automatic save is refused: said beside the draft, in the page's language.
          const said = catalogue['compose.draft.notSaved']!.replace(
            '{reason}',
            catalogue['agent.error.keyringLocked']!,
          );
          await waitFor(
            session,
            `document.querySelector('${REFUSAL}')?.textContent === ${JSON.stringify(said)}`,
            60_000,
          );
          const body = `document.querySelector('${EDITOR} [data-name="bodyHtml"]').textContent`;
          assert.ok((await session.run<string>(`return ${body};`)).includes(TEXT));
          await shoot(session, `locked-draft-refused-${locale}.png`);
          await resize(session, 800, 600);
          // Read whole at 800×600 once the editor is scrolled to it: no wider than the window.
          const inView = await session.run<boolean>(
            `const refusal = document.querySelector(args[0]);
             refusal.scrollIntoView({ block: 'nearest' });
             const r = refusal.getBoundingClientRect();
             return r.width > 0 && r.left >= 0 && r.right <= innerWidth && r.bottom <= innerHeight;`,
            REFUSAL,
          );
          assert.equal(inView, true);
          // The scroll drawn before the picture is taken.
          await session.run(
            'return new Promise((drawn) => requestAnimationFrame(() => requestAnimationFrame(drawn)));',
          );
          await shoot(session, `locked-draft-refused-800-${locale}.png`);
          await resize(session, 1200, 800);

          // The keyring unlocked, the new try: the draft is kept, then the page drawn again.
          await session.run(`document.querySelector(args[0]).click();`, `${KEY_STORE} button`);
          await waitFor(
            session,
            `!document.querySelector('${EDITOR}') && document.querySelector('[data-action="draft.resume"]')`,
            120_000,
          );
          const drafts = await agentCall<{ fields: { bodyText: string; bodyHtml: string } }[]>(
            session,
            'draftList',
            {},
          );
          assert.equal(drafts.length, 1);
          assert.ok(`${drafts[0]!.fields.bodyText}${drafts[0]!.fields.bodyHtml}`.includes(TEXT));
          assert.equal(
            await session.run(
              `return document.querySelector(args[0])?.offsetParent ?? null;`,
              KEY_STORE,
            ),
            null,
          );
        },
      );
    },
  );
}
