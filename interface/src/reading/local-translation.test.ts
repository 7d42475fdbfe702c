// The reading pane's local translation with a stand-in translator: the offer
// when a message opens, the translated body and back, the unavailable and
// failed lines, results dropped after another message opened.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import type { SettingsRecord } from '@voldrane/contract/settings-record';
import { createAgentClient } from '../host/agent-client.ts';
import { catalogues } from '../i18n/index.ts';
import { format, translate } from '../i18n/catalogues.ts';
import type { LocalTranslator } from '../translation/local-translator.ts';
import { createReadingPaneController } from './controller.ts';
import { localTranslationBlock } from './local-translation.ts';

const MESSAGES: Record<string, Record<string, unknown>> = {
  de: {
    id: 'de',
    from: ['a@b.example'],
    text: 'Der Befund ist nicht auffällig und wir sind zufrieden.',
    seen: true,
  },
  html: {
    id: 'html',
    from: ['a@b.example'],
    text: '',
    html: '<style>p{color:red}</style><p>Der Befund ist nicht auffällig und wir sind zufrieden.</p>',
    seen: true,
  },
  fr: {
    id: 'fr',
    from: ['a@b.example'],
    text: 'Le patient va bien et nous sommes contents.',
    seen: true,
  },
  es: {
    id: 'es',
    from: ['a@b.example'],
    text: 'El paciente está bien y no hay fiebre para él.',
    seen: true,
  },
};

function setup(translator: Partial<LocalTranslator> & { gate?: Promise<void> }, locale = 'fr') {
  const asked: { texts: readonly string[]; from: string; to: string; html: boolean }[] = [];
  const stub: LocalTranslator = {
    canTranslate: (from, to) =>
      ['deen', 'enfr', 'fren'].some((p) => p === `${from}${to}`) || (from === 'de' && to === 'fr'),
    translate: async (texts, from, to, { html }) => {
      asked.push({ texts, from, to, html });
      await translator.gate;
      return texts.map((t) => (html ? t.replace('Der Befund', 'Le résultat') : `«${t}»`));
    },
    probe: async () => false,
    ...translator,
  };
  const reading = createReadingPaneController({
    agent: createAgentClient(async (method, params: any) =>
      method === 'getMessage' ? MESSAGES[params.messageId] : null,
    ),
    settings: {
      getSettings: async () => ({ language: { locale } }) as SettingsRecord,
      updateSettings: async () => ({}) as SettingsRecord,
    },
    hooks: { localTranslator: stub },
  });
  const open = (id: string) =>
    reading.open({
      rowId: id,
      accountId: 'a1',
      messageId: id,
      accountAddress: 'moi@c.example',
      folders: [],
    });
  const state = () => {
    const pane = reading.getModel();
    assert.ok(pane && 'model' in pane);
    return pane.options.localTranslation!;
  };
  const click = (action: string, id: string) =>
    reading.runAction(action, {
      getAttribute: (n: string) => (n === 'data-message-id' ? id : null),
    });
  return { reading, open, state, click, asked };
}

test('a German message read in French is offered, translated as text and shown back', async () => {
  const { open, state, click, asked } = setup({});
  await open('de');
  assert.deepEqual(state().offer, { from: 'de', to: 'fr' });
  await click('message.translateLocal', 'de');
  assert.equal(state().result?.text, '«Der Befund ist nicht auffällig und wir sind zufrieden.»');
  assert.equal(state().result?.safeHtml, null);
  assert.deepEqual(
    asked.map((a) => [a.from, a.to, a.html]),
    [['de', 'fr', false]],
  );
  await click('message.clearLocalTranslation', 'de');
  assert.equal(state().result, null);
});

test('a message opened before the translator knows its models gets the offer once it does', async () => {
  let known = false;
  let settle!: () => void;
  const { open, state } = setup({
    ready: new Promise<void>((r) => (settle = r)),
    canTranslate: (from, to) => known && from === 'de' && to === 'fr',
  });
  await open('de');
  assert.equal(state().offer, null);
  known = true;
  settle();
  await new Promise((r) => setTimeout(r, 0));
  assert.deepEqual(state().offer, { from: 'de', to: 'fr' });
});

test('an HTML message keeps its style element unchanged after translation', async () => {
  const { open, state, click } = setup({});
  await open('html');
  await click('message.translateLocal', 'html');
  assert.match(state().result!.safeHtml!, /^<style>p\{color:red\}<\/style><p>Le résultat ist/);
});

test('no offer for the interface language; an uncovered pair says so; a failure says to retry', async () => {
  const french = setup({});
  await french.open('fr');
  assert.equal(french.state().offer, null);

  const spanish = setup({});
  await spanish.open('es');
  assert.equal(spanish.state().offer, null);
  await spanish.reading.runAction('message.translateLocal', {
    getAttribute: (n: string) => ({ 'data-message-id': 'es', 'data-target': 'fr' })[n] ?? null,
  });
  assert.equal(spanish.state().error, 'unavailable');

  const failing = setup({ translate: async () => Promise.reject(new Error('moteur')) });
  await failing.open('de');
  const warned: unknown[][] = [];
  const original = console.warn;
  console.warn = (...args: unknown[]) => void warned.push(args);
  try {
    await failing.click('message.translateLocal', 'de');
  } finally {
    console.warn = original;
  }
  assert.equal(failing.state().error, 'failed');
  assert.equal(failing.state().pending, false);
  assert.deepEqual(warned, [['[traduction]', 'Error']]);
});

test('a result arriving after another message opened is dropped', async () => {
  let release!: () => void;
  const { open, state, click } = setup({ gate: new Promise<void>((r) => (release = r)) });
  await open('de');
  const running = click('message.translateLocal', 'de');
  await new Promise((r) => setTimeout(r, 0));
  assert.equal(state().pending, true);
  await open('fr');
  release();
  await running;
  assert.equal(state().result, null);
  assert.equal(state().pending, false);
});

test('the pane draws the offer and the result with their texts in French and English', () => {
  const cases = [
    [
      'fr',
      { offer: { from: 'de', to: 'fr' }, pending: false, error: null, result: null },
      ['Ce message semble être en allemand.', 'Traduire en français'],
    ],
    [
      'en',
      { offer: { from: 'de', to: 'en' }, pending: false, error: null, result: null },
      ['This message seems to be in German.', 'Translate into English'],
    ],
    [
      'fr',
      {
        offer: null,
        pending: false,
        error: null,
        result: { from: 'de', to: 'fr', safeHtml: null, text: 'x' },
      },
      ['Message traduit (langue d’origine : allemand)', 'Afficher l’original'],
    ],
    [
      'en',
      { offer: null, pending: true, error: null, result: null },
      ['Translating on this device'],
    ],
  ] as const;
  for (const [language, state, expected] of cases) {
    const html = localTranslationBlock(
      'm1',
      state,
      (key, params) => format(translate(catalogues, language, key), params),
      language,
    );
    for (const text of expected) assert.ok(html.includes(text), `${language}: ${text} in ${html}`);
  }
});
