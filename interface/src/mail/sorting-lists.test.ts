import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  applySenderCategory,
  isScreened,
  isVip,
  moveFavoriteBefore,
  normalizeScreenerDecisions,
  normalizeSmartFavorites,
  normalizeUnifiedFavorites,
  normalizeVip,
  pushRecentTarget,
  renameFavorites,
  screenerPlace,
  setScreenerDecision,
  setSenderCategory,
  setVip,
  toggleFavorite,
} from './sorting-lists.ts';

test('screener decisions', () => {
  let decisions = setScreenerDecision({}, 'Bob <BOB@x.fr>', 'feed');
  decisions = setScreenerDecision(decisions, 'a@x.fr', 'imbox');
  decisions = setScreenerDecision(decisions, 'bob@x.fr', 'blocked');
  assert.deepEqual(Object.entries(decisions), [
    ['a@x.fr', 'imbox'],
    ['bob@x.fr', 'blocked'],
  ]);
  assert.equal(screenerPlace('Bob <bob@X.fr>', decisions), 'blocked');
  assert.equal(screenerPlace('new@x.fr', decisions), 'screener');
  assert.deepEqual(
    [isScreened('screener'), isScreened('blocked'), isScreened('feed')],
    [true, true, false],
  );
  assert.deepEqual(setScreenerDecision(decisions, 'a@x.fr', null), { 'bob@x.fr': 'blocked' });
  assert.throws(() => setScreenerDecision({}, '  ', 'feed'), {
    message: 'Expéditeur sans adresse : aucune décision à mémoriser.',
  });
  assert.throws(() => setScreenerDecision({}, 'a@x.fr', 'spam'), {
    message: 'Destination inconnue : "spam".',
  });
  const full = Object.fromEntries(
    Array.from({ length: 5000 }, (_v, i) => [`p${i}@x.fr`, 'feed' as const]),
  );
  assert.throws(() => setScreenerDecision(full, 'new@x.fr', 'feed'), {
    message: 'Registre du sas plein : retirez un expéditeur avant d’en trier un autre.',
  });
  assert.equal(Object.keys(setScreenerDecision(full, 'p1@x.fr', 'imbox')).length, 5000);
  assert.deepEqual(
    normalizeScreenerDecisions({ '': 'feed', 'A@x.fr': 'imbox', 'b@x.fr': 'nope' }),
    { 'a@x.fr': 'imbox' },
  );
});

test('sender categories and VIP', () => {
  const map = setSenderCategory({}, 'News <news@shop.fr>', 'primary');
  const automatic = {
    category: 'promotions' as const,
    confidence: 0.7,
    signals: ['list'],
    important: false,
  };
  assert.deepEqual(applySenderCategory(automatic, 'news@shop.fr', map), {
    category: 'primary',
    confidence: 1,
    signals: ['user:sender'],
    important: true,
  });
  assert.equal(applySenderCategory(automatic, 'other@shop.fr', map), automatic);
  assert.throws(() => setSenderCategory({}, 'a@x.fr', 'spam'), {
    message: 'Catégorie inconnue : "spam".',
  });
  assert.throws(() => setSenderCategory({}, '', 'social'), {
    message: 'Expéditeur sans adresse : aucune catégorie à mémoriser.',
  });
  assert.deepEqual(normalizeVip(['A@x.fr', 'a@x.fr', 'not an address', '<b@y.fr>', 3]), [
    'a@x.fr',
    'b@y.fr',
  ]);
  const vip = setVip([], 'Dr <Lea@chu.example>', true);
  assert.equal(isVip(vip, 'lea@chu.example'), true);
  assert.deepEqual(setVip(vip, 'lea@chu.example', false), []);
  assert.throws(() => setVip([], 'nobody', true), {
    message: 'Expéditeur sans adresse : aucun VIP à mémoriser.',
  });
  const full = Array.from({ length: 500 }, (_v, i) => `p${i}@x.fr`);
  assert.throws(() => setVip(full, 'new@x.fr', true), { message: 'Liste des VIP pleine (500).' });
});

test('favourites follow folder renames and deletions', () => {
  const list = [
    { accountId: 'a', path: 'A' },
    { accountId: 'a', path: 'A/x' },
    { accountId: 'a', path: 'AB' },
    { accountId: 'b', path: 'A' },
  ];
  assert.deepEqual(renameFavorites(list, 'a', 'A', 'B', '/'), [
    { accountId: 'a', path: 'B' },
    { accountId: 'a', path: 'B/x' },
    { accountId: 'a', path: 'AB' },
    { accountId: 'b', path: 'A' },
  ]);
  assert.deepEqual(renameFavorites(list, 'a', 'A', null, '/'), [
    { accountId: 'a', path: 'AB' },
    { accountId: 'b', path: 'A' },
  ]);
  assert.deepEqual(toggleFavorite(list, 'b', 'A'), list.slice(0, 3));
  const full = Array.from({ length: 50 }, (_v, i) => ({ accountId: 'a', path: `F${i}` }));
  assert.equal(toggleFavorite(full, 'a', 'new'), null);
  assert.deepEqual(
    moveFavoriteBefore(list, list[3]!, list[0]!).map((f) => f.accountId + f.path),
    ['bA', 'aA', 'aA/x', 'aAB'],
  );
  let recent = Array.from({ length: 20 }, (_v, i) => ({ accountId: 'a', path: `R${i}` }));
  recent = pushRecentTarget(recent, { accountId: 'a', path: 'R5' });
  assert.equal(recent[0]!.path, 'R5');
  recent = pushRecentTarget(recent, { accountId: 'a', path: 'new' });
  assert.deepEqual([recent.length, recent[0]!.path, recent[19]!.path], [20, 'new', 'R18']);
  assert.deepEqual(normalizeUnifiedFavorites(['trash', 'inbox', 'other']), ['inbox', 'trash']);
  assert.deepEqual(normalizeUnifiedFavorites(undefined), ['inbox']);
  assert.deepEqual(
    normalizeSmartFavorites(['flagged', 'tag:$label1', 'tag:junk', 'tag:$label9', 'flagged', 'x']),
    ['flagged', 'tag:$label1'],
  );
});
