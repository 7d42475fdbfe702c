import assert from 'node:assert/strict';
import { test } from 'node:test';
import { en } from '../i18n/en/index.ts';
import { fr } from '../i18n/fr/index.ts';
import type { TaskletMail, TaskletPlan } from './copilot.ts';
import {
  CLOSED_TASKLET_PANEL,
  createTaskletProposal,
  describeStep,
  renderTasklet,
  renderTaskletPanel,
  type TaskletModel,
} from './tasklet-view.ts';

const translator =
  (catalogue: Readonly<Record<string, string>>) =>
  (key: string, params: Record<string, string | number> = {}): string =>
    (catalogue[key] ?? `!${key}`).replace(/\{(\w+)\}/g, (_, name: string) => String(params[name]));

const names = {
  subjects: { m1: 'Résultats <bilan>', m2: 'Facture' },
  folders: { f1: 'Archives 2026' },
};
const plan: TaskletPlan = {
  summary: 'Ranger la boîte',
  steps: [
    { kind: 'move', messageId: 'm1', destFolderId: 'f1' },
    { kind: 'delete', messageId: 'm2' },
    { kind: 'setRead', messageId: 'm1', seen: true },
    { kind: 'draftReply', messageId: 'm2', instruction: 'remercier' },
  ],
};

/** A mail service recording what it was asked; "m2" cannot be deleted. */
function mail() {
  const done: string[] = [];
  const service: TaskletMail = {
    move: async (id, folder) => void done.push(`move ${id} ${folder}`),
    delete: async (id) => {
      throw new Error(`${id} verrouillé`);
    },
    setRead: async (id, seen) => void done.push(`read ${id} ${seen}`),
  };
  return { service, done };
}

test('each step is told in words, French and English, naming the message and folder', () => {
  const cases: [Readonly<Record<string, string>>, string[]][] = [
    [
      fr,
      [
        'Déplacer « Résultats <bilan> » vers Archives 2026',
        'Supprimer « Facture »',
        'Marquer « Résultats <bilan> » comme lu',
        'Préparer une réponse à « Facture » : remercier',
      ],
    ],
    [
      en,
      [
        'Move “Résultats <bilan>” to Archives 2026',
        'Delete “Facture”',
        'Mark “Résultats <bilan>” as read',
        'Prepare a reply to “Facture”: remercier',
      ],
    ],
  ];
  for (const [catalogue, words] of cases)
    assert.deepEqual(
      plan.steps.map((s) => describeStep(s, names, translator(catalogue))),
      words,
    );
  // A message without a subject still reads as a sentence.
  assert.equal(
    describeStep({ kind: 'setFlag', messageId: 'm9', flagged: true }, names, translator(fr)),
    'Suivre « (sans objet) »',
  );
});

test('nothing runs until "Faire"; then each step shows its outcome, once', async () => {
  const { service, done } = mail();
  const seen: (TaskletModel | null)[] = [];
  const proposal = createTaskletProposal(service, (m) => seen.push(m));
  proposal.show(plan, names);
  assert.deepEqual(done, []);
  const t = translator(fr);
  const shown = renderTasklet(proposal.model(), t);
  assert.match(shown, /data-tasklet="run"[^>]*>Faire</);
  assert.match(shown, /data-tasklet="cancel"[^>]*>Annuler</);
  assert.match(shown, /Résultats &lt;bilan&gt;/);

  const results = await proposal.run();
  assert.deepEqual(done, ['move m1 f1', 'read m1 true']);
  assert.deepEqual(results, [
    { status: 'applied' },
    { status: 'failed', error: 'm2 verrouillé' },
    { status: 'applied' },
    { status: 'requiresHost' },
  ]);
  assert.deepEqual(
    seen.map((m) => m?.state),
    ['proposed', 'running', 'done'],
  );
  const after = renderTasklet(proposal.model(), t);
  assert.match(after, /data-status="failed">Échec : m2 verrouillé</);
  assert.match(
    after,
    /data-status="requiresHost">À rédiger dans l’éditeur<\/span> <button type="button" data-tasklet="draft" data-step="3">Rédiger la réponse</,
  );
  assert.doesNotMatch(after, /data-tasklet="run"/);

  // A second "Faire" does not run the steps again.
  assert.equal(await proposal.run(), null);
  assert.deepEqual(done, ['move m1 f1', 'read m1 true']);
});

test('"Annuler" drops the plan and runs nothing; an empty plan offers no "Faire"', async () => {
  const { service, done } = mail();
  const proposal = createTaskletProposal(service, () => undefined);
  proposal.show(plan, names);
  proposal.cancel();
  assert.equal(await proposal.run(), null);
  assert.deepEqual(done, []);
  assert.match(renderTasklet(proposal.model(), translator(en)), /nothing was done/);

  proposal.show({ summary: '', steps: [] }, names);
  const empty = renderTasklet(proposal.model(), translator(en));
  assert.doesNotMatch(empty, /data-tasklet="run"/);
  assert.match(empty, /No step to do/);
  assert.equal(await proposal.run(), null);
});

test('the panel asks for an instruction when ready, else says why and offers the settings', () => {
  const t = translator(fr);
  const ready = renderTaskletPanel({ ...CLOSED_TASKLET_PANEL, open: true, count: 12 }, t);
  assert.match(ready, /Que faire des messages affichés \(12\) \?/);
  assert.match(ready, /name="instruction"/);
  for (const [availability, words] of [
    ['disabled', /L’assistant IA est désactivé/],
    ['unconfigured', /pas encore relié au service Hestramo/],
  ] as const) {
    const off = renderTaskletPanel({ ...CLOSED_TASKLET_PANEL, open: true, availability }, t);
    assert.match(off, words);
    assert.match(off, /data-tasklet="settings"/);
    assert.doesNotMatch(off, /name="instruction"/);
  }
});
