import assert from 'node:assert/strict';
import { test } from 'node:test';
import { en } from '../i18n/en/index.ts';
import { fr } from '../i18n/fr/index.ts';
import { agentErrorText } from './agent-caller.ts';
import { PAGE_REFUSAL_KEYS, PageRefusal, type PageRefusalCode } from './page-refusal.ts';

test("every refusal of the page reads in the interface's language, found by its code", () => {
  const english = (key: string) => en[key] ?? key;
  for (const code of Object.keys(PAGE_REFUSAL_KEYS) as PageRefusalCode[]) {
    // The message is the French sentence the logs keep; the window never shows it in English.
    const refusal = new PageRefusal(code, 'Refus en français, pour le journal.', { max: '200' });
    const shown = agentErrorText(refusal, english);
    const written = en[PAGE_REFUSAL_KEYS[code]];
    assert.ok(written, `${code} has an English text`);
    assert.equal(shown, written.replaceAll('{max}', '200'), code);
    assert.notEqual(shown, fr[PAGE_REFUSAL_KEYS[code]]?.replaceAll('{max}', '200'), code);
    assert.doesNotMatch(shown, /\{\w+\}|français/, code);
  }
});
