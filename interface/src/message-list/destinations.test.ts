import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  archiveRoot,
  ArchiveFolders,
  junkDestination,
  trashDestination,
  type FolderInfo,
} from './destinations.ts';
import { scriptedAgent } from './scripted-agent.ts';

const folders: FolderInfo[] = [
  { path: 'INBOX', specialUse: 'inbox', delimiter: '/' },
  { path: 'Junk', specialUse: 'junk', delimiter: '/' },
  { path: 'Corbeille', specialUse: 'trash', delimiter: '/' },
  { path: 'Archives', specialUse: 'archive', delimiter: '/' },
  { path: 'Poubelle', delimiter: '/' },
];

test('a message in Junk offers "not junk", which goes to the inbox', () => {
  assert.equal(junkDestination(folders, 'Junk', 'notJunk'), 'INBOX');
  assert.equal(junkDestination(folders, 'Junk', 'junk'), null);
  assert.equal(junkDestination(folders, 'INBOX', 'junk'), 'Junk');
  assert.equal(junkDestination(folders, 'INBOX', 'notJunk'), null);
});

test('trash: the account override first; none inside the trash or without moves', () => {
  assert.equal(trashDestination(folders, 'INBOX', true), 'Corbeille');
  assert.equal(trashDestination(folders, 'INBOX', true, { trash: 'Poubelle' }), 'Poubelle');
  assert.equal(trashDestination(folders, 'Corbeille', true), null);
  assert.equal(trashDestination(folders, 'INBOX', false), null);
});

test('an all-mail folder is the archive only under [Gmail]', () => {
  const gmail = [{ path: '[Gmail]/Tous les messages', specialUse: 'all', delimiter: '/' }];
  assert.equal(archiveRoot(gmail)?.path, '[Gmail]/Tous les messages');
  assert.equal(archiveRoot([{ path: 'Autre/Tout', specialUse: 'all', delimiter: '/' }]), null);
});

test('monthly archive folders are created once, one at a time; a failure falls back to the root', async () => {
  const agent = scriptedAgent({ acc: { Archives: [] } });
  const archive = new ArchiveFolders(agent.client);
  const message = { folder: 'INBOX', date: '2026-03-15T12:00:00Z' };
  const [a, b] = await Promise.all([
    archive.target('acc', folders, message, { granularity: 'monthly' }),
    archive.target('acc', folders, message, { granularity: 'monthly' }),
  ]);
  assert.equal(a, 'Archives/2026/2026-03');
  assert.equal(b, a);
  assert.deepEqual(
    agent.calls.map((c) => [c.params.parentPath, c.params.name]),
    [
      ['Archives', '2026'],
      ['Archives/2026', '2026-03'],
    ],
  );
  agent.failing.set('createFolder', 'refusé');
  const fallback = await archive.target(
    'acc',
    folders,
    { folder: 'INBOX', date: '2025-01-01T12:00:00Z' },
    { granularity: 'yearly' },
  );
  assert.equal(fallback, 'Archives');
  assert.equal(await archive.target('acc', folders, { folder: 'Archives' }, null), null);
});
