import assert from 'node:assert/strict';
import { test } from 'node:test';
import { ancestorsOf, buildFolderTree, type TreeFolder } from './folder-tree.ts';

const f = (path: string, extra: Partial<TreeFolder> = {}): TreeFolder => {
  const delimiter = extra.delimiter ?? '/';
  const at = delimiter ? path.lastIndexOf(delimiter) : -1;
  return {
    path,
    name: at >= 0 ? path.slice(at + delimiter.length) : path,
    specialUse: null,
    delimiter,
    parentPath: at > 0 ? path.slice(0, at) : null,
    ...extra,
  };
};

const shape = (folders: TreeFolder[], expanded: string[] = [], more = {}) =>
  buildFolderTree(folders, {
    accountId: 'a1',
    selected: null,
    expanded: new Set(expanded),
    ...more,
  }).sections.map((s) => [
    s.headingKey,
    s.rows.map((r) => `${'  '.repeat(r.depth)}${r.label}${r.placeholder ? ' (placeholder)' : ''}`),
  ]);

test('the tree is built in namespace, role and name order, with placeholders and headings', () => {
  const cases: { name: string; folders: TreeFolder[]; expanded?: string[]; want: unknown }[] = [
    {
      name: 'a server nesting everything under INBOX shows the children next to the inbox',
      folders: [
        f('INBOX', { specialUse: 'inbox', delimiter: '.' }),
        f('INBOX.Sent', { specialUse: 'sent', delimiter: '.' }),
        f('INBOX.Zèbre', { delimiter: '.' }),
        f('INBOX.abeille', { delimiter: '.' }),
        f('INBOX.Trash', { specialUse: 'trash', delimiter: '.' }),
      ],
      want: [
        [
          null,
          [
            'folders.special.inbox',
            'folders.special.sent',
            'folders.special.trash',
            'abeille',
            'Zèbre',
          ],
        ],
      ],
    },
    {
      name: 'a folder whose parent is missing sits under a placeholder named after the parent',
      folders: [f('INBOX', { specialUse: 'inbox' }), f('Projets/2026/Budget')],
      expanded: ['Projets', 'Projets/2026'],
      want: [
        [
          null,
          ['folders.special.inbox', 'Projets (placeholder)', '  2026 (placeholder)', '    Budget'],
        ],
      ],
    },
    {
      name: 'a run of same-named placeholders folds into the real folder at its end',
      folders: [f('Partage/Partage/Partage'), f('Partage/Notes')],
      expanded: ['Partage/Partage/Partage'],
      want: [[null, ['Partage', '  Notes']]],
    },
    {
      name: 'other namespaces get headings, archive first-level folders are roots',
      folders: [
        f('INBOX', { specialUse: 'inbox' }),
        f('shared/Secrétariat', { namespace: 'shared' }),
        f('Archives/2025', { namespace: 'archive' }),
        f('Other Users/bob/INBOX', { namespace: 'otherUsers' }),
      ],
      expanded: ['Other Users', 'Other Users/bob'],
      want: [
        [null, ['folders.special.inbox']],
        ['folders.namespace.archive', ['2025']],
        [
          'folders.namespace.otherUsers',
          ['Other Users (placeholder)', '  bob (placeholder)', '    INBOX'],
        ],
        ['folders.namespace.shared', ['shared (placeholder)']],
      ],
    },
    {
      name: 'only the first folder of a role shows the role, blank names fall back to the path',
      folders: [
        f('Sent', { specialUse: 'sent' }),
        f('Old Sent', { specialUse: 'sent', delimiter: '' }),
        { path: 'Lists.Santé', name: ' ', specialUse: null, delimiter: '.', parentPath: null },
      ],
      want: [[null, ['folders.special.sent', 'Sent', 'Santé']]],
    },
  ];
  for (const c of cases) assert.deepEqual(shape(c.folders, c.expanded), c.want, c.name);
});

test('a collapsed folder carries its descendants unread count as an aggregate', () => {
  const folders = [f('Cardio'), f('Cardio/Échos'), f('Cardio/Échos/2026')];
  const unread = { Cardio: 3, 'Cardio/Échos': 4, 'Cardio/Échos/2026': 1 };
  const collapsed = buildFolderTree(folders, {
    accountId: 'a1',
    selected: null,
    expanded: new Set(),
    unread,
  });
  const row = collapsed.sections[0]!.rows[0]!;
  assert.deepEqual([row.unreadCount, row.hiddenUnreadCount, row.hasChildren], [8, 5, true]);
  // The hidden list holds what the collapsed folder keeps out of sight.
  assert.deepEqual(
    collapsed.hidden.map((r) => r.path),
    ['Cardio/Échos', 'Cardio/Échos/2026'],
  );
  const open = buildFolderTree(folders, {
    accountId: 'a1',
    selected: null,
    expanded: new Set(['Cardio']),
    unread,
  });
  assert.deepEqual(
    open.sections[0]!.rows.map((r) => [r.path, r.unreadCount, r.hiddenUnreadCount]),
    [
      ['Cardio', 3, 0],
      ['Cardio/Échos', 5, 1],
    ],
  );
});

test('unsubscribed folders are hidden unless selected or above a subscribed one', () => {
  const folders = [
    f('INBOX', { specialUse: 'inbox' }),
    f('Vieux', { subscribed: false }),
    f('Parent', { subscribed: false }),
    f('Parent/Enfant'),
    f('Choisi', { subscribed: false }),
  ];
  const tree = buildFolderTree(folders, {
    accountId: 'a1',
    selected: 'Choisi',
    expanded: new Set(['Parent']),
    hideUnsubscribed: true,
  });
  assert.deepEqual(
    tree.sections[0]!.rows.map((r) => [r.path, r.subscribed]),
    [
      ['INBOX', true],
      ['Choisi', false],
      ['Parent', false],
      ['Parent/Enfant', true],
    ],
  );
  assert.deepEqual(
    tree.hidden.map((r) => r.path),
    ['Vieux'],
  );
});

test('placeholders carry the account in their id and the ancestors of a path are found', () => {
  const tree = buildFolderTree([f('A/B')], {
    accountId: 'acc',
    selected: null,
    expanded: new Set(),
  });
  assert.equal(tree.sections[0]!.rows[0]!.id, 'placeholder:acc:A');
  assert.deepEqual(ancestorsOf([f('A/B/C')], 'A/B/C'), ['A/B', 'A']);
  assert.deepEqual(ancestorsOf([f('INBOX.x.y', { delimiter: '.' })], 'INBOX.x.y'), [
    'INBOX.x',
    'INBOX',
  ]);
});
