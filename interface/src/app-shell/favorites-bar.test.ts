import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  moveFavorite,
  readSmartFavorites,
  readUnifiedFavorites,
  renderFavoritesSection,
  toggleSmart,
  toggleUnifiedRole,
  withoutFolder,
  type FavoritesView,
} from './favorites-bar.ts';

test('the stored unified roles and smart favourites are read in their rules', () => {
  const roles: [unknown, string[]][] = [
    [undefined, ['inbox']],
    [[], []],
    [
      ['trash', 'inbox', 'flagged', 'sent', 'trash'],
      ['inbox', 'sent', 'trash'],
    ],
  ];
  for (const [stored, want] of roles) assert.deepEqual(readUnifiedFavorites(stored), want);
  assert.deepEqual(readSmartFavorites(['flagged', 'tag:$label1', 'flagged', 'tag:', 'inbox', 3]), [
    'flagged',
    'tag:$label1',
  ]);
  const many = Array.from({ length: 30 }, (_, i) => `tag:k${i}`);
  assert.equal(readSmartFavorites(many).length, 21);
  assert.equal(toggleSmart(many.slice(0, 21), 'flagged'), null, 'the 22nd is refused');
  assert.deepEqual(toggleSmart(['flagged'], 'flagged'), []);
  assert.deepEqual(toggleUnifiedRole(['inbox', 'trash'], 'sent'), ['inbox', 'sent', 'trash']);
  assert.deepEqual(toggleUnifiedRole(['inbox', 'trash'], 'inbox'), ['trash']);
});

test('a dragged favourite takes the target position; a deleted folder takes its subfolders along', () => {
  const list = ['A', 'B', 'C', 'D'].map((path) => ({ accountId: 'a', path }));
  const paths = (l: { path: string }[]) => l.map((f) => f.path).join('');
  assert.equal(paths(moveFavorite(list, 0, 2)), 'BCAD');
  assert.equal(paths(moveFavorite(list, 3, 0)), 'DABC');
  assert.equal(paths(moveFavorite(list, 1, 9)), 'ABCD');
  const nested = [
    { accountId: 'a', path: 'Patients' },
    { accountId: 'a', path: 'Patients.2026' },
    { accountId: 'a', path: 'PatientsBis' },
    { accountId: 'b', path: 'Patients' },
  ];
  assert.deepEqual(withoutFolder(nested, 'a', 'Patients', '.'), [
    { accountId: 'a', path: 'PatientsBis' },
    { accountId: 'b', path: 'Patients' },
  ]);
});

test('the bar lists the ticked roles, the smart favourites, then the account favourites', () => {
  const view: FavoritesView = {
    accountId: 'a',
    unifiedView: false,
    unifiedOffered: true,
    shownRole: null,
    currentFolder: 'Suivi',
    currentIsFavorite: true,
    favorites: [
      { accountId: 'b', path: 'Ailleurs' },
      { accountId: 'a', path: 'Suivi' },
    ],
    unifiedRoles: ['inbox', 'sent'],
    smart: ['flagged', 'tag:$label1', 'tag:disparu'],
    tags: [{ keyword: '$label1', name: 'Important', color: 'red' }],
    collapsed: false,
    label: (f) => f.path,
    unread: () => 3,
    crossAccount: false,
    locale: 'fr',
  };
  const html = renderFavoritesSection(view, (key) => key);
  const rows = [
    ...html.matchAll(
      /data-role="(favorite-[a-z]+)"[^>]*?(?:data-unified-role="([^"]+)"|data-folder="([^"]+)")/g,
    ),
  ].map((m) => `${m[1]}:${m[2] ?? m[3]}`);
  assert.deepEqual(rows, [
    'favorite-role:inbox',
    'favorite-role:sent',
    'favorite-smart:flagged',
    'favorite-smart:tag:$label1',
    'favorite-folder:Suivi',
  ]);
  assert.match(html, /data-favorite-index="1"/, 'the index is the place in the stored list');
  assert.doesNotMatch(
    renderFavoritesSection({ ...view, collapsed: true }, (k) => k),
    /favorites-bar/,
  );
  assert.match(
    renderFavoritesSection({ ...view, crossAccount: true }, (k) => k),
    /folders\.favorites\.bar\.crossAccount/,
  );
});
