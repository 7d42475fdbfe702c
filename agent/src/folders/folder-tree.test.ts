import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  FolderTree,
  checkFolderName,
  folderRecord,
  namespaceOf,
  parseRights,
  readNamespaces,
  specialUseOf,
} from './folder-tree.ts';
import { readMbox } from './mbox.ts';
import { depositEntries } from './folder-actions.ts';

test('a folder takes its role from INBOX, then its attributes in order, then its name', () => {
  const cases: [string, string[], string | null][] = [
    ['inbox', [], 'inbox'],
    ['Envoi', ['\\HasNoChildren', '\\SENT'], 'sent'],
    ['X', ['\\Junk', '\\Trash'], 'junk'],
    ['Tous', ['\\All'], 'all'],
    ['Suivis', ['\\Flagged'], 'flagged'],
    ['  Corbeille ', [], 'trash'],
    ['Junk E-mail', [], 'junk'],
    ['Brouillons', [], 'drafts'],
    ['Archives', [], 'archive'],
    ['Projets', [], null],
  ];
  for (const [path, attributes, role] of cases) {
    const name = path.includes('.') ? path.split('.').pop()! : path;
    assert.equal(specialUseOf(path, name, attributes), role, path);
  }
  assert.equal(specialUseOf('Parent.Éléments envoyés', 'Éléments envoyés', []), 'sent');
});

test('rights letters with the obsolete c and d', () => {
  const rights = parseRights('l r s w c');
  assert.equal(rights.raw, 'l r s w c');
  assert.equal(rights.canRead, true);
  assert.equal(rights.canCreateChild, true);
  assert.equal(rights.canDeleteMailbox, true);
  assert.equal(rights.canInsert, false);
  const d = parseRights('LRD');
  assert.deepEqual(
    [d.canDeleteMessages, d.canExpunge, d.canDeleteMailbox, d.canCreateChild, d.canAdminister],
    [true, true, true, false, false],
  );
  assert.equal(parseRights('l').canRead, false);
});

test('the namespace is the kind of the longest matching prefix', () => {
  const ns = readNamespaces({
    personal: [{ prefix: '', delimiter: '.' }],
    other: [{ prefix: 'shared.', delimiter: '.' }],
    shared: [{ prefix: 'Public.', delimiter: 3 }],
    archive: [{ prefix: 'shared.archive.', delimiter: '.', bankTransfer: false }],
  });
  assert.equal(ns.shared[0]!.delimiter, '');
  const cases: [string, string][] = [
    ['INBOX', 'personal'],
    ['Projets', 'personal'],
    ['shared.dupont.Partage', 'otherUsers'],
    ['Public.Annonces', 'shared'],
    ['shared.archive.2020', 'archive'],
  ];
  for (const [path, kind] of cases) assert.equal(namespaceOf(path, ns).kind, kind, path);
  const archived = folderRecord(
    'a',
    { path: 'shared.archive.2020', delimiter: '.', flags: [] },
    ns,
  );
  assert.equal(archived.bankTransfer, false);
  assert.equal(archived.name, '2020');
  assert.equal(archived.parentPath, 'shared.archive');
  const noSelect = folderRecord(
    'a',
    { path: 'Projets', delimiter: '.', flags: ['\\NOSELECT'] },
    ns,
  );
  assert.equal(noSelect.selectable, false);
  assert.equal(noSelect.subscribed, true);
  assert.equal(noSelect.id, 'a:Projets');
});

test('folder names: trimmed, 1 to 128 characters, no wildcards, controls, slash or delimiter', () => {
  for (const bad of ['', ' a', 'a ', 'a%b', 'a*b', 'a\tb', 'a/b', 'a.b', 'x'.repeat(129), 3]) {
    assert.throws(() => checkFolderName(bad, ['.']), { message: 'Nom de dossier invalide.' });
  }
  assert.equal(checkFolderName('Compte rendus 2026', ['.']), 'Compte rendus 2026');
});

test('renaming a path moves its descendants; removing takes them along', () => {
  const ns = readNamespaces({ personal: [{ prefix: '', delimiter: '/' }] });
  const tree = new FolderTree(
    'a',
    ['INBOX', 'Projets', 'Projets/2026', 'Projets/2026/Mars', 'Projetsbis'].map((path) =>
      folderRecord('a', { path, delimiter: '/', flags: [] }, ns),
    ),
  );
  assert.deepEqual(
    tree.descendantsOf('Projets').map((f) => f.path),
    ['Projets/2026', 'Projets/2026/Mars'],
  );
  tree.renamePath('Projets', 'Archives/P', ns);
  const moved = tree.get('Archives/P/2026/Mars')!;
  assert.equal(moved.id, 'a:Archives/P/2026/Mars');
  assert.equal(moved.parentPath, 'Archives/P/2026');
  assert.equal(tree.get('Archives/P')!.name, 'P');
  tree.removeByPath('Archives/P');
  assert.deepEqual(
    tree.list().map((f) => f.path),
    ['INBOX', 'Projetsbis'],
  );
  assert.equal(tree.getEffectiveSpecialFolder('inbox', 'absent')!.path, 'INBOX');
});

test('mbox reading: messages, quoted From lines, drafts, and what is not a message', () => {
  const mbox = Buffer.from(
    'From a@x Mon Jan  1 00:00:00 2026\nSubject: un\n\n>From the start\n\n' +
      'From b@x Mon Jan  1 00:00:00 2026\r\nSubject: deux\r\nX-Unsent: 1\r\n\r\ncorps\xe9\r\n' +
      'From c@x Mon Jan  1 00:00:00 2026\nSubject: trois\n\nfin\n',
    'latin1',
  );
  const messages = readMbox(mbox);
  assert.equal(messages.length, 3);
  assert.equal(messages[0]!.raw.toString('latin1'), 'Subject: un\r\n\r\nFrom the start');
  assert.equal(messages[0]!.unsent, false);
  assert.equal(messages[1]!.unsent, true);
  assert.ok(messages[1]!.raw.includes(Buffer.from('corps\xe9', 'latin1')));
  assert.equal(readMbox(Buffer.from('Subject: seul\n\nbonjour\n')).length, 1);
  assert.deepEqual(readMbox(Buffer.from('pas un en-tête\n\n')), []);
  assert.deepEqual(readMbox(Buffer.alloc(0)), []);
});

test('deposit entries: bytes from base64, exact booleans, valid tags only', () => {
  const [entry] = depositEntries([
    {
      dataBase64: Buffer.from('Subject: x\r\n\r\n').toString('base64'),
      seen: 'yes',
      flagged: true,
      tags: ['$label1', 'bad tag', 3],
    },
  ]);
  assert.equal(entry!.raw.toString(), 'Subject: x\r\n\r\n');
  assert.equal(entry!.seen, false);
  assert.equal(entry!.flagged, true);
  assert.deepEqual(entry!.tags, ['$label1']);
  assert.equal(depositEntries([{}])[0]!.raw.length, 0);
  assert.throws(() => depositEntries('x'), { message: 'Import : liste de messages attendue.' });
});
