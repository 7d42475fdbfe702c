import { test } from 'node:test';
import assert from 'node:assert/strict';
import { fuseRankings } from './fusion.ts';
import {
  InvalidLexicalSnapshotError,
  LexicalIndex,
  ranked,
  type IndexedMessage,
} from './lexical-index.ts';
import {
  SemanticIndex,
  SemanticIndexDimensionError,
  SemanticIndexVectorError,
} from './semantic-index.ts';
import { queryTerms, STOP_WORDS, tokenize } from './tokens.ts';

const message = (id: string, fields: Partial<IndexedMessage>): IndexedMessage => ({
  id,
  folderId: 'INBOX',
  subject: '',
  from: [],
  to: [],
  body: '',
  ...fields,
});

test('tokens: compatibility forms, accents, case and the spelled-out letters', () => {
  const cases: [string, string[]][] = [
    ['Œuvre oeuvre ŒUVRE', ['oeuvre', 'oeuvre', 'oeuvre']],
    ['Straße Łódź Đakovo Ørsted Æsir', ['strasse', 'lodz', 'dakovo', 'orsted', 'aesir']],
    ['ﬁchier n° 12-B, x²', ['fichier', 'n', '12', 'b', 'x2']],
    ['Ελλάδα: Привет!', ['ελλαδα', 'привет']],
    ['  --  ', []],
  ];
  for (const [text, expected] of cases) assert.deepEqual(tokenize(text), expected, text);
  for (const word of ['fur', 'si', 'sa', 'και', 'et', 'the']) assert.ok(STOP_WORDS.has(word), word);
});

test('queries drop stop words, unless nothing else is left', () => {
  assert.deepEqual(queryTerms('le compte rendu de la radio'), ['compte', 'rendu', 'radio']);
  assert.deepEqual(queryTerms('le la'), ['le', 'la']);
  assert.deepEqual(queryTerms('Für für'), ['fur']);
  assert.deepEqual(queryTerms('  '), []);
});

test('lexical search weighs the subject 3, senders 2, recipients and body 1, times the idf', () => {
  const index = new LexicalIndex();
  index.indexMessage(message('a', { subject: 'Radio thorax', body: 'radio de contrôle' }));
  index.indexMessage(message('b', { from: ['Dr Radio <radio@cabinet.test>'] }));
  index.indexMessage(message('c', { to: ['secretariat@cabinet.test'], body: 'facture' }));
  index.indexMessage(message('d', { subject: '', body: '' })); // no term: not indexed
  assert.equal(index.size, 3);
  const idf = Math.log(1 + 3 / 2);
  const results = index.search('la radio');
  assert.deepEqual(
    results.map((r) => [r.messageId, r.matchedFields]),
    [
      ['a', ['subject', 'body']],
      ['b', ['from']],
    ],
  );
  assert.ok(Math.abs(results[0]!.score - (3 + 1) * idf) < 1e-12);
  assert.ok(Math.abs(results[1]!.score - 2 * 2 * idf) < 1e-12);
  assert.deepEqual(
    index.search('radio', { limit: 1 }).map((r) => r.messageId),
    ['a'],
  );
  assert.deepEqual(index.search('radio', { folderId: 'Archives' }), []);
  assert.deepEqual(index.search('de'), [
    { messageId: 'a', score: Math.log(1 + 3), matchedFields: ['body'] },
  ]);
  index.removeMessage('a');
  assert.deepEqual(index.search('thorax'), []);
});

test('the query "le la" finds the messages holding those words', () => {
  const index = new LexicalIndex();
  index.indexMessage(message('m1', { body: 'le patient' }));
  index.indexMessage(message('m2', { body: 'la patiente' }));
  index.indexMessage(message('m3', { body: 'un patient' }));
  assert.deepEqual(
    index.search('le la').map((r) => r.messageId),
    ['m1', 'm2'],
  );
});

test('equal scores come in message id order', () => {
  const index = new LexicalIndex();
  for (const id of ['c', 'a', 'b']) index.indexMessage(message(id, { body: 'bilan' }));
  assert.deepEqual(
    index.search('bilan').map((r) => r.messageId),
    ['a', 'b', 'c'],
  );
});

test('the best of many results come in the order a full sort gives, ties by message id', () => {
  // Few distinct scores, so that ties fall across the cut.
  let seed = 7;
  const random = () => (seed = (seed * 48_271) % 2_147_483_647) / 2_147_483_647;
  const results = Array.from({ length: 3_000 }, (_, i) => ({
    messageId: `m${Math.floor(random() * 1e9)}-${i}`,
    score: Math.floor(random() * 12) / 4,
  }));
  const sorted = ranked([...results], undefined);
  for (const limit of [0, 1, 7, 50, 749, 750, 751, 3_000, 5_000])
    assert.deepEqual(ranked([...results], limit), sorted.slice(0, limit), `limit ${limit}`);
});

test('lexical similarity is the cosine of the weighted vectors; the message itself is left out', () => {
  const index = new LexicalIndex();
  index.indexMessage(message('q', { subject: 'douleur poitrine', body: 'ecg normal' }));
  index.indexMessage(message('near', { subject: 'douleur poitrine', body: 'ecg' }));
  index.indexMessage(message('far', { body: 'douleur genou' }));
  index.indexMessage(message('none', { body: 'facture' }));
  index.indexMessage(message('other', { folderId: 'Archives', subject: 'douleur poitrine ecg' }));
  const similar = index.findSimilar('q');
  assert.deepEqual(
    similar.map((r) => r.messageId),
    ['near', 'other', 'far'],
  );
  assert.ok(similar[0]!.score > 0.9 && similar[0]!.score < 1);
  assert.deepEqual(
    index.findSimilar('q', { folderId: 'INBOX' }).map((r) => r.messageId),
    ['near', 'far'],
  );
  assert.deepEqual(index.findSimilar('unknown'), []);
  // The same vector both ways: the cosine is symmetric.
  const back = index.findSimilar('near').find((r) => r.messageId === 'q')!;
  assert.ok(Math.abs(back.score - similar[0]!.score) < 1e-12);
});

test('a lexical snapshot restores the same index; a damaged one leaves it empty and says so', () => {
  const index = new LexicalIndex();
  index.indexMessage(message('a', { subject: 'Radio', from: ['x@y.test'], body: 'radio radio' }));
  index.indexMessage(message('b', { folderId: 'Sent', body: 'bilan' }));
  const snapshot = index.snapshot();
  assert.equal(snapshot.version, 1);
  assert.ok(
    snapshot.entries.some((e) => e.term === 'radio' && e.field === 'body' && e.frequency === 2),
  );
  const copy = new LexicalIndex();
  copy.restore(JSON.parse(JSON.stringify(snapshot)));
  assert.deepEqual(copy.search('radio bilan'), index.search('radio bilan'));
  assert.equal(copy.folderOf('b'), 'Sent');
  for (const bad of [
    { version: 2 },
    { ...snapshot, entries: [{ term: 'x', documentId: 9, field: 'body', frequency: 1 }] },
  ]) {
    assert.throws(() => copy.restore(bad), InvalidLexicalSnapshotError);
    assert.equal(copy.size, 0);
  }
});

test('semantic vectors: refused ones, dimensions, scores and order', () => {
  const index = new SemanticIndex(undefined);
  assert.equal(index.model, 'inconnu');
  const refusals: [number[], RegExp][] = [
    [[], /^Vecteur d'embedding refusé : vecteur vide\.$/],
    [[1, Number.NaN], /^Vecteur d'embedding refusé : valeur non finie \(NaN\/Infinity\)\.$/],
    [[0, 0], /^Vecteur d'embedding refusé : norme nulle\.$/],
  ];
  for (const [vector, text] of refusals)
    assert.throws(
      () => index.add('x', 'INBOX', vector),
      (e: Error) => e instanceof SemanticIndexVectorError && text.test(e.message),
    );
  const source = [1, 0, 0];
  index.add('a', 'INBOX', source);
  source[0] = 5; // the index keeps its own copy
  index.add('b', 'INBOX', [1, 1, 0]);
  index.add('c', 'INBOX', [0, 0, 2]);
  index.add('d', 'INBOX', [-1, 0, 0]);
  assert.throws(
    () => index.add('e', 'INBOX', [1, 2]),
    (e: Error) =>
      e instanceof SemanticIndexDimensionError &&
      e.message ===
        "Vecteur d'embedding de dimension 2 refusé : cet index est en dimension 3 (changer de modèle impose de réindexer).",
  );
  assert.throws(() => index.search([1, 0]), SemanticIndexDimensionError);
  const results = index.search([2, 0, 0]);
  assert.deepEqual(
    results.map((r) => r.messageId),
    ['a', 'b'],
  ); // c scores 0, d below 0
  assert.ok(Math.abs(results[1]!.score - Math.SQRT1_2) < 1e-12);
  assert.deepEqual(
    index.search([1, 0, 0], { minScore: 0.9 }).map((r) => r.messageId),
    ['a'],
  );
  assert.deepEqual(
    index.findSimilar('b').map((r) => r.messageId),
    ['a'],
  );
  assert.deepEqual(index.findSimilar('zz'), []);
  for (const id of ['a', 'b', 'c', 'd']) index.remove(id);
  assert.equal(index.dimension, 0);
  index.add('e', 'INBOX', [1, 2]); // an empty index takes any dimension
});

test('a semantic snapshot comes back only for its own model and only when every vector is valid', async () => {
  const index = new SemanticIndex('m@q8-t128');
  index.add('a', 'INBOX', [0.5, 0.25]);
  index.add('b', 'Sent', [0.1, 0.3]);
  const snapshot = index.snapshot();
  const listed = snapshot.documents.map((d) => ({ ...d, vector: Array.from(d.vector) }));
  assert.deepEqual(
    { ...snapshot, documents: listed },
    {
      version: 1,
      model: 'm@q8-t128',
      dimensions: 2,
      documents: [
        { messageId: 'a', folderId: 'INBOX', vector: [0.5, 0.25] },
        { messageId: 'b', folderId: 'Sent', vector: [0.1, 0.3] },
      ],
    },
  );
  const restore = async (model: string | undefined, value: unknown) => {
    const copy = new SemanticIndex(model);
    await copy.restore(value);
    return copy.size;
  };
  assert.equal(await restore('m@q8-t128', snapshot), 2);
  assert.equal(await restore('other', snapshot), 0);
  assert.equal(await restore(undefined, { ...snapshot, model: undefined }), 2);
  const bad = structuredClone(snapshot);
  bad.documents[1]!.vector = [0, 0];
  assert.equal(await restore('m@q8-t128', bad), 0);
  const wrongDimension = structuredClone(snapshot);
  wrongDimension.documents[1]!.vector = [1, 2, 3];
  assert.equal(await restore('m@q8-t128', wrongDimension), 0);
});

test('fusion adds 1 ÷ (60 + rank + 1) over the lists that hold a message', () => {
  const fused = fuseRankings([
    { source: 'lexical', ids: ['x', 'y'] },
    { source: 'semantic', ids: ['z', 'x'] },
  ]);
  assert.deepEqual(fused[0], {
    messageId: 'x',
    score: 1 / 61 + 1 / 62,
    sources: ['lexical', 'semantic'],
  });
  assert.deepEqual(
    fused.slice(1).map((r) => [r.messageId, r.score, r.sources]),
    [
      ['z', 1 / 61, ['semantic']],
      ['y', 1 / 62, ['lexical']],
    ],
  );
  assert.equal(fuseRankings([{ source: 'lexical', ids: ['a', 'b', 'c'] }], 2).length, 2);
});
