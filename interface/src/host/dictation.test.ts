import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  createTranscript,
  dictationEngine,
  dictationLanguageTag,
  parseDictationLine,
} from './dictation.ts';

test('engine and language tag', () => {
  assert.equal(dictationEngine('windows'), null);
  assert.equal(dictationEngine('macos'), 'apple');
  assert.equal(dictationEngine('linux'), 'local');
  assert.equal(dictationEngine('linux', 'Mozilla/5.0 (Linux; Android 14)'), null);
  const cases: [string, string, string][] = [
    ['fr-BE', 'fr', 'fr-BE'],
    ['de-DE', 'fr', 'fr-FR'],
    ['en-US', 'en', 'en-US'],
    ['fr-FR', 'en', 'en-GB'],
    ['fr-FR', 'uk', 'uk-UA'],
    ['fr-FR', 'pt', 'pt-PT'],
  ];
  for (const [system, language, tag] of cases)
    assert.equal(dictationLanguageTag(system, language), tag);
});

test('each output line reads as text, state or error', () => {
  const cases: [unknown, ReturnType<typeof parseDictationLine>][] = [
    ['{"texte":"bonjour","final":false}', { kind: 'text', text: 'bonjour', final: false }],
    ['{"etat":"ecoute"}', { kind: 'listening' }],
    ['{"etat":"fin"}', { kind: 'ended' }],
    ['{"erreur":"autorisation"}', { kind: 'error', error: 'denied' }],
    ['{"erreur":"langue"}', { kind: 'error', error: 'unsupported' }],
    ['{"erreur":"sur-le-poste"}', { kind: 'error', error: 'unsupported' }],
    ['{"erreur":"modele"}', { kind: 'error', error: 'model' }],
    ['{"autre":1}', { kind: 'error', error: 'failed' }],
    ['pas du json', { kind: 'error', error: 'failed' }],
  ];
  for (const [line, expected] of cases)
    assert.deepEqual(parseDictationLine(line), expected, String(line));
});

test('partials build one running text', () => {
  const t = createTranscript();
  t.add('le patient', false);
  t.add('le patient présente', false);
  assert.equal(t.text(), 'le patient présente');
  t.add('une', false); // shorter, another first word: the previous partial is kept
  assert.equal(t.text(), 'le patient présente une');
  t.add('une toux', false);
  t.add('une toux sèche', true);
  t.add('Le', false);
  assert.equal(t.text(), 'le patient présente une toux sèche Le');
  t.add('l', false); // shorter, first word "l" is not "le": "Le" is kept
  assert.equal(t.text(), 'le patient présente une toux sèche Le l');
});
