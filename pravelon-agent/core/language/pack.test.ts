import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  availableDomains,
  availableLanguages,
  createLanguagePack,
  deaccent,
  detectLanguage,
  fr,
  en,
  hasLanguage,
  languagePack,
  MESSAGE_KINDS,
  withDomains,
  type LanguagePack,
} from './index.ts';

test('accents fold one character for one character', () => {
  for (const [input, folded] of [
    ['Prélèvement', 'Prelevement'],
    ['ÉCHÉANCE dépassée', 'ECHEANCE depassee'],
    ['plain ascii', 'plain ascii'],
    ['œuf ß 😀é', 'œuf ß 😀e'],
    // Folded characters first, last and side by side; kept ones between plain runs.
    ['é', 'e'],
    ['àé', 'ae'],
    ['été à Noël', 'ete a Noel'],
    ['µmol/l, 50 €, 1/2 ½', 'µmol/l, 50 €, 1/2 ½'],
    ['Ω Ångström ﬁ', 'Ω Angstrom ﬁ'],
    // A combining mark already apart stays; a lone surrogate is one character of its own.
    ['e\u0301te\u0301', 'e\u0301te\u0301'],
    ['\ud83d é \ude00é', '\ud83d e \ude00e'],
    ['😀', '😀'],
    ['', ''],
  ] as const) {
    assert.equal(deaccent(input), folded);
    assert.equal(deaccent(input).length, input.length);
  }
});

test('terms match whole words only, accents and case aside', () => {
  const sante = withDomains(fr, ['sante']);
  const cases: [string, (t: string) => boolean, string, boolean][] = [
    ['élevé in folded text', sante.isSalient, 'taux ELEVE ce matin', true],
    ['élevé inside Prélèvement', sante.isSalient, 'Prélèvement sanguin à 8 h', false],
    ['without the domain', fr.isSalient, 'taux élevé', false],
    ['uncertain marker', fr.isUncertain, 'Montant sous réserve de validation', true],
    ['marker inside a word', fr.isUncertain, 'partiellement', false],
    ['noise at the start', fr.isNoise, 'Cordialement, le secrétariat', true],
    ['merci alone is a request', fr.isNoise, 'Merci de régulariser sous 8 jours', false],
    ['noise must start the line', fr.isNoise, 'Je dis bonjour', false],
    ['english salient', en.isSalient, 'Payment OVERDUE since May', true],
  ];
  for (const [name, check, text, expected] of cases) assert.equal(check(text), expected, name);
});

test('kinds: payment only with a payment term, leftmost term with its own accents', () => {
  assert.equal(fr.matchKind('paiement', 'Prélèvement sanguin à 8 h'), undefined);
  assert.deepEqual(fr.matchKind('paiement', 'Votre prélèvement SEPA du mois'), {
    text: 'prélèvement SEPA',
    start: 6,
  });
  assert.deepEqual(fr.matchKind('relance', 'Objet : ECHEANCE dépassée, merci'), {
    text: 'ECHEANCE dépassée',
    start: 8,
  });
  assert.equal(fr.matchKind('inconnu', 'facture'), undefined);
});

test('mayMatchKind is false exactly where no kind matches, with or without domains', () => {
  const packs = [
    fr,
    en,
    withDomains(fr, availableDomains(fr)),
    withDomains(en, availableDomains(en)),
  ];
  for (const pack of packs) {
    const terms = MESSAGE_KINDS.flatMap((kind) => pack.kindTerms[kind] ?? []);
    const texts = [
      '',
      'Bonjour, rien de particulier ici.',
      'Prélèvement sanguin à 8 h',
      'préfacture',
      ...terms.map((t) => `Objet : ${t.toUpperCase()}, merci`),
      ...terms.map((t) => `x${t}`),
      ...terms.map((t) => `${t}s`),
    ];
    for (const text of texts) {
      const any = MESSAGE_KINDS.some((kind) => pack.matchKind(kind, text) !== undefined);
      assert.equal(pack.mayMatchKind?.(text), any, `${pack.code}: ${text}`);
    }
  }
});

test('language detection needs twelve words and a clear winner', () => {
  const cases: [string, string, string][] = [
    ['eleven words', 'the of and to in is for on with that this', 'fr'],
    ['english', 'The results of the test are in the file and this is for you to check', 'en'],
    ['french', 'Le résultat de la prise de sang est dans le dossier pour vous et nous', 'fr'],
    ['tie', 'le la les the of and mot mot mot mot mot mot', 'fr'],
    ['too few stop words', 'the of alpha beta gamma delta epsilon zeta eta theta iota kappa', 'fr'],
  ];
  for (const [name, text, expected] of cases) assert.equal(detectLanguage(text), expected, name);
  assert.equal(detectLanguage('the of and to', 'en'), 'en');
});

test('packs: registered, fallback, never a nearby language', () => {
  assert.deepEqual(availableLanguages(), ['en', 'fr']);
  assert.equal(hasLanguage('de'), false);
  assert.equal(languagePack('de').code, 'fr');
  assert.equal(languagePack('de', 'en').code, 'en');
  assert.throws(() => languagePack('de', 'xx'), {
    message: 'aucun pack de langue disponible (demandé : de)',
  });
});

test('domains: unknown ones are ignored, none gives the base pack', () => {
  assert.deepEqual(availableDomains(fr), ['sante']);
  assert.equal(withDomains(fr, ['inconnu']), fr);
  assert.equal(withDomains(fr, []), fr);
  const both = withDomains(fr, ['sante', 'inconnu']);
  assert.equal(both, withDomains(fr, ['sante']));
  assert.equal(both.isSalient('résultat positif'), true);
  assert.deepEqual(both.matchKind('resultat', 'Votre bilan'), { text: 'bilan', start: 6 });
});

test('domains: a list asked again gives the pack the first asking gave', () => {
  const sante = withDomains(fr, ['sante']);
  const enSante = withDomains(en, availableDomains(en));
  const cases: [string, LanguagePack, string[], LanguagePack][] = [
    ['none', fr, [], fr],
    ['known', fr, ['sante'], sante],
    ['unknown only', fr, ['inconnu'], fr],
    ['known after unknown', fr, ['sante'], sante],
    ['repeated, with an unknown', fr, ['inconnu', 'sante', 'sante'], sante],
    ['the other language', en, availableDomains(en), enSante],
    ['back to the first language', fr, ['sante'], sante],
  ];
  for (const round of [1, 2])
    for (const [name, pack, domains, expected] of cases)
      assert.equal(withDomains(pack, domains), expected, `${name}, round ${round}`);
  // A list changed since it was asked with is read afresh.
  const list = ['sante'];
  assert.equal(withDomains(fr, list), sante);
  list[0] = 'inconnu';
  assert.equal(withDomains(fr, list), fr);
});

test('labels of both packs', () => {
  assert.equal(
    fr.labels.omitted(3),
    '_3 autre(s) élément(s) non repris — voir les messages sources._',
  );
  assert.equal(en.labels.messageCount(2), '2 message(s)');
  assert.equal(fr.labels.quarnel.checked(4, 7), 'Vérifié sur 4 des 7 signaux.');
  assert.equal(
    en.labels.quarnel.gapUnavailable('X1', 'timeout'),
    'The "X1" signal could not run: timeout.',
  );
  assert.equal(
    en.labels.ocrNotice[0],
    '_Items marked "read by OCR" come from a scanned document: a single',
  );
  assert.equal(fr.labels.channel.other, 'import');
});

test('cut patterns of the packs', () => {
  const cases: [string, RegExp, string, boolean][] = [
    ['quote header', fr.quoteHeader, 'Le 3 mars 2026, X a écrit :', true],
    ['original message', fr.quoteHeader, "-----Message d'origine-----", true],
    ['english quote header', en.quoteHeader, 'On Mon, 3 Mar 2026, X wrote:', true],
    ['closing', fr.closingLine!, 'Bien cordialement,', true],
    ['closing with text', fr.closingLine!, 'Cordialement votre dossier', false],
    ['english closing', en.closingLine!, 'Kind regards', true],
    ['conclusion', fr.conclusionHeading!, 'II. Conclusion de l’expertise :', true],
    ['conclusion with text', fr.conclusionHeading!, 'CONCLUSION : bilan normal', true],
    ['in conclusion', en.conclusionHeading!, 'In conclusion the scan is normal', true],
  ];
  for (const [name, re, text, expected] of cases) assert.equal(re.test(text), expected, name);
});

test('terms of a pack are matched literally, never as patterns', () => {
  const pack = createLanguagePack({
    ...fr,
    code: 'xx',
    salientTerms: ['c++ (v2)', 'a.b'],
    uncertainTerms: [],
  });
  assert.equal(pack.isSalient('migration c++ (v2) prévue'), true);
  assert.equal(pack.isSalient('c+ v2'), false);
  assert.equal(pack.isSalient('axb'), false);
  assert.equal(pack.isUncertain('à confirmer'), false);
});
