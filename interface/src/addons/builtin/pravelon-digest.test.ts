import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { fasterThanLinear, repeated } from '@voldrane/testkit';
import {
  classify,
  cleanText,
  emptyDigest,
  extractFacts,
  MAX_FACTS,
  MAX_SENDERS,
  recordMessage,
  renderDigestPanel,
  senderOf,
} from './pravelon-digest.ts';
import { LANGUAGE_CODES } from '../../i18n/languages.ts';
import { PRAVELON_DIGEST_TEXTS } from './pravelon-digest-texts.ts';

describe('facts of a message', () => {
  test('each sentence is classified by the first kind it matches', () => {
    const cases: [string, string | null][] = [
      ['Rendez-vous le 12/03/2027 à 10 h.', 'date'],
      ['Votre consultation du 3 mars est confirmée.', 'date'],
      ['Le montant de 120,50 € est dû.', 'amount'],
      ['Reste à payer : 40 euros.', 'amount'],
      ['Glycémie à 1,2 mg/l ce matin.', 'measurement'],
      ['Saturation à 97 % au repos.', 'measurement'],
      ['Votre commande est partie.', 'keyword'],
      ['Voici le RÉSULTAT attendu.', 'keyword'],
      ['Bonjour Docteur, bonne journée.', null],
      ['Il pèse 3 kgs environ.', null],
    ];
    for (const [sentence, kind] of cases) assert.equal(classify(sentence), kind, sentence);
  });

  test('controls, links and rules are cleaned before sentences are cut', () => {
    assert.equal(
      cleanText('Voir\u0013ici\u0000 <https://x.test/a?b> www.y.test ===== **gras** fin\u0085.'),
      'Voir–ici gras fin .',
    );
    assert.equal(cleanText('\u001cdit\u001d \u0018oui\u0019'), '“dit” ‘oui’');
  });

  test('three telling sentences at most, else the first as lead, long ones cut', () => {
    assert.deepEqual(
      extractFacts({
        text: 'Bonjour. Rendez-vous le 2/3/2027. Facture jointe. Solde nul. Commande 12.',
      }).map((f) => f.kind),
      ['date', 'keyword', 'keyword'],
    );
    assert.deepEqual(extractFacts({ text: 'Bonjour Docteur. À bientôt.' }), [
      { kind: 'lead', snippet: 'Bonjour Docteur.' },
    ]);
    const long = `Facture ${'x'.repeat(292)}.`;
    const [fact] = extractFacts({ text: long });
    assert.equal(fact!.snippet.length, 220);
    assert.ok(fact!.snippet.endsWith('…'));
    assert.deepEqual(
      extractFacts({ text: '  ', html: '<p>Votre <b>dossier</b> est prêt&nbsp;!</p>' }).map(
        (f) => f.kind,
      ),
      ['keyword'],
    );
  });

  test('the sender is the address in angle brackets, named by what comes before', () => {
    assert.deepEqual(senderOf('"Labo Bio" <Labo@Bio.TEST>'), {
      address: 'labo@bio.test',
      name: 'Labo Bio',
    });
    assert.deepEqual(senderOf(' Secr@Cab.test '), {
      address: 'secr@cab.test',
      name: 'secr@cab.test',
    });
  });
});

describe('the digest per sender', () => {
  const row = (id: string, from: string, subject = 'Objet') => ({ id, from, subject, date: null });

  test('a repeated snippet moves first, the list keeps twenty, unreadable mail is counted', () => {
    let state = emptyDigest();
    for (let i = 0; i < MAX_FACTS + 2; i++)
      state = recordMessage(state, row(`m${i}`, 'labo@bio.test'), { text: `Commande ${i}.` });
    state = recordMessage(state, row('again', 'labo@bio.test'), { text: 'Commande 3.' });
    state = recordMessage(state, row('lost', 'labo@bio.test'), null);
    const [sender] = state.senders;
    assert.equal(sender!.count, MAX_FACTS + 3);
    assert.equal(sender!.facts.length, MAX_FACTS);
    assert.equal(sender!.facts[0]!.messageId, 'again');
    assert.equal(sender!.facts.filter((f) => f.snippet === 'Commande 3.').length, 1);
    assert.equal(state.scanned, MAX_FACTS + 4);
    assert.equal(state.unreadable, 1);
  });

  test('the thirty-first sender is counted as omitted and not listed', () => {
    let state = emptyDigest();
    for (let i = 0; i <= MAX_SENDERS; i++)
      state = recordMessage(state, row(`m${i}`, `s${i}@x.test`), { text: 'Facture.' });
    state = recordMessage(state, row('m99', `s${MAX_SENDERS}@x.test`), { text: 'Facture.' });
    assert.equal(state.senders.length, MAX_SENDERS);
    assert.deepEqual(state.omitted, [`s${MAX_SENDERS}@x.test`]);
    const html = renderDigestPanel(state, { kind: 'unpaired' }, false, 'fr');
    assert.match(html, /1 correspondant\(s\) supplémentaire\(s\).*limite de 30/);
  });

  test('the panel says how the mailboxes were handed over, then the senders by count', () => {
    let state = emptyDigest();
    state = recordMessage(state, row('a', 'Zoé <z@x.test>', ''), { text: 'Facture de 30 €.' });
    state = recordMessage(state, row('b', 'Abel <a@x.test>'), { text: 'Dossier prêt.' });
    state = recordMessage(state, row('c', 'Zoé <z@x.test>'), { text: 'Rappel <b>.' });
    const cases: [Parameters<typeof renderDigestPanel>[1], string, RegExp][] = [
      [
        {
          kind: 'provisioned',
          address: 'moi@x.test',
          others: ['b@x.test'],
          othersFailed: ['refus'],
        },
        'fr',
        /transmise à l'agent Pravelon de ce poste : moi@x\.test\..*Autres boîtes transmises : b@x\.test\..*role="alert">Une autre boîte n'a pas pu être transmise : refus/,
      ],
      [
        { kind: 'failed', reason: 'délai' },
        'fr',
        /role="alert">Votre boîte n'a pas pu être transmise à l'agent Pravelon : délai/,
      ],
      [{ kind: 'unpaired' }, 'en', /No Pravelon agent is paired/],
    ];
    for (const [provisioning, language, expected] of cases)
      assert.match(renderDigestPanel(state, provisioning, false, language), expected);
    const html = renderDigestPanel(state, { kind: 'pending' }, true, 'fr');
    assert.match(html, /n'a pas pu être enregistré/);
    assert.ok(html.indexOf('Zoé') < html.indexOf('Abel'), 'most messages first');
    assert.match(html, /« Facture de 30 €\. » — \(sans objet\)/);
    assert.match(html, /« Rappel &lt;b&gt;\. »/);
    assert.match(
      renderDigestPanel(emptyDigest(), { kind: 'pending' }, false, 'en'),
      /0 message\(s\) analysed, no sender/,
    );
  });

  describe('every interface language carries the French keys and placeholders', () => {
    const french = PRAVELON_DIGEST_TEXTS.fr!;
    const placeholders = (text: string) => [...text.matchAll(/\{(\w+)\}/g)].map((m) => m[1]).sort();
    for (const language of LANGUAGE_CODES)
      test(language, () => {
        const texts = PRAVELON_DIGEST_TEXTS[language];
        assert.ok(texts, `no table for ${language}`);
        assert.deepEqual(Object.keys(texts).sort(), Object.keys(french).sort());
        for (const [key, text] of Object.entries(texts)) {
          assert.ok(text.trim(), key);
          assert.deepEqual(placeholders(text), placeholders(french[key]!), key);
        }
      });
  });
});

test('the facts of an HTML body cost time linear in it, whatever it leaves open', () => {
  const cases = [
    ['runs of "<"', repeated('<')],
    ['script elements never closed', repeated('<script>')],
    ['style tags never ended', repeated('<style')],
  ] as const;
  assert.deepEqual(
    fasterThanLinear((html: string) => extractFacts({ html }), cases),
    [],
  );
});
