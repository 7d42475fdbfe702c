import { test } from 'node:test';
import assert from 'node:assert/strict';
import { methodGroups } from '../testing.ts';
import { draftsTemplatesMethods } from './drafts-templates.ts';

test('templates: the text body makes the HTML body; blanks and non-texts are refused', async () => {
  const { call } = methodGroups([draftsTemplatesMethods]);
  await call('templateSave', {
    template: {
      id: 't2',
      name: 'relance',
      subject: 42,
      bodyText: 'a < b & c\n> d',
      bodyHtml: '<x>',
    },
  });
  await call('templateSave', { template: { id: 't1', name: 'Accueil', bodyText: 'Bonjour' } });
  assert.deepEqual(await call('templateList'), [
    { id: 't1', name: 'Accueil', subject: '', bodyText: 'Bonjour', bodyHtml: 'Bonjour' },
    {
      id: 't2',
      name: 'relance',
      subject: '',
      bodyText: 'a < b & c\n> d',
      bodyHtml: 'a &lt; b &amp; c<br>&gt; d',
    },
  ]);
  const refused: [Record<string, unknown>, string][] = [
    [{ id: ' ', name: 'n', bodyText: 'b' }, 'Identifiant de modèle requis.'],
    [{ id: 'x', name: '', bodyText: 'b' }, 'Nom du modèle requis.'],
    [{ id: 'x', name: 'n', bodyText: ['b'] }, 'Corps du modèle requis.'],
  ];
  for (const [template, message] of refused)
    await assert.rejects(call('templateSave', { template }), {
      name: 'InvalidMessageTemplateError',
      message,
    });
  await call('templateRemove', { id: 't1' });
  assert.equal(((await call('templateList')) as unknown[]).length, 1);
});

test('drafts: newest first, then newest insertion; invalid drafts store nothing', async () => {
  const { call } = methodGroups([draftsTemplatesMethods]);
  await call('draftSave', {
    draft: { id: 'a', updatedAt: '2026-01-01T10:00:00Z', fields: { s: 1 } },
  });
  await call('draftSave', { draft: { id: 'b', updatedAt: '2026-01-02T10:00:00Z', fields: {} } });
  await call('draftSave', { draft: { id: 'c', updatedAt: '2026-01-01T10:00:00Z', fields: {} } });
  assert.deepEqual(
    ((await call('draftList')) as { id: string }[]).map((d) => d.id),
    ['b', 'c', 'a'],
  );
  for (const draft of [
    { id: '', updatedAt: '2026-01-01', fields: {} },
    { id: 'x', updatedAt: 'hier', fields: {} },
    { id: 'x', updatedAt: 5, fields: {} },
    { id: 'x', updatedAt: '2026-01-01', fields: [] },
    null,
  ])
    await assert.rejects(call('draftSave', { draft }), { message: 'Brouillon invalide.' });
  await call('draftRemove', { id: 'a' });
  assert.equal(((await call('draftList')) as unknown[]).length, 2);
});
