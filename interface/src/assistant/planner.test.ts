import assert from 'node:assert/strict';
import { test } from 'node:test';
import { planLocally, resolveFolder, type PlannerContext } from './local-planner.ts';
import {
  actionNature,
  needsConfirmation,
  planFromOutput,
  validatePlan,
  type PlanAction,
} from './plan.ts';
import { plannerInstructions, recentTurns, PREPARER_LINE } from './instructions.ts';

const context = (extra: Partial<PlannerContext> = {}): PlannerContext => ({
  openSender: null,
  folders: [
    { name: 'INBOX', specialUse: 'inbox' },
    { name: 'Factures', specialUse: null },
    { name: 'Patients 2024', specialUse: null },
  ],
  mailboxes: [
    { name: 'Cabinet Martin', email: 'dr.martin@cabinet-martin.test' },
    { name: 'Perso', email: 'paul@maison.test' },
  ],
  today: '2026-12-14',
  commands: [
    { id: 'message.archiveNext', title: 'Archiver et passer au suivant', nature: 'executer' },
    { id: 'folder.emptyTrash', title: 'Vider la corbeille', nature: 'preparer' },
  ],
  ...extra,
});

test('the local planner reads common French and English requests', () => {
  const withMessage = context({ openSender: 'Promo@Boutique.test' });
  const cases: { ask: string; ctx?: PlannerContext; actions: PlanAction[] | null }[] = [
    {
      ask: 'mets cet expéditeur dans les indésirables',
      ctx: withMessage,
      actions: [
        { kind: 'moveSenderMessages', sender: 'promo@boutique.test', folder: 'junk' },
        { kind: 'createSenderRule', sender: 'promo@boutique.test', folder: 'junk' },
      ],
    },
    // Without an open message the sender is unknown: no local plan.
    { ask: 'mets cet expéditeur dans les indésirables', actions: null },
    {
      ask: 'Passe en mode sombre !',
      actions: [{ kind: 'setSetting', setting: 'appearance.theme', value: 'dark' }],
    },
    {
      ask: 'go offline',
      actions: [{ kind: 'setSetting', setting: 'network.workOffline', value: 'true' }],
    },
    {
      ask: 'Crée un dossier Comptabilité',
      actions: [{ kind: 'createFolder', name: 'Comptabilité' }],
    },
    // A spoken folder name is matched against the mailbox's folders, one letter off.
    {
      ask: 'supprime le dossier patient 2024',
      actions: [{ kind: 'deleteFolder', name: 'Patients 2024' }],
    },
    { ask: 'supprime le dossier a/b', actions: null },
    {
      ask: 'renomme le dossier factures en Compta',
      actions: [{ kind: 'renameFolder', from: 'Factures', to: 'Compta' }],
    },
    {
      ask: 'range les factures dans le dossier factures',
      actions: [{ kind: 'createSortingRule', category: 'invoice', folder: 'Factures' }],
    },
    {
      ask: 'crée une tâche : rappeler le labo demain',
      actions: [{ kind: 'createTask', title: 'Rappeler le labo', dueDay: '2026-12-15' }],
    },
    {
      ask: 'write a message to anna@clinic.test saying see you tomorrow...',
      actions: [
        { kind: 'composeDraft', to: ['anna@clinic.test'], subject: '', body: 'See you tomorrow' },
      ],
    },
    {
      ask: 'écris un message depuis ma boîte perso à jean arobase exemple point fr et anna@clinic.test : on se voit jeudi',
      actions: [
        {
          kind: 'composeDraft',
          to: ['jean@exemple.fr', 'anna@clinic.test'],
          subject: '',
          body: 'On se voit jeudi',
          from: 'paul@maison.test',
        },
      ],
    },
    {
      ask: 'crée un agenda pour les gardes',
      actions: [{ kind: 'createCalendar', name: 'Les gardes' }],
    },
    // Anything else: the nearest "executer" command title, never a "preparer" one.
    {
      ask: 'peux-tu archiver et passer au suivant',
      actions: [
        {
          kind: 'runCommand',
          command: 'message.archiveNext',
          title: 'Archiver et passer au suivant',
        },
      ],
    },
    { ask: 'vider la corbeille', actions: null },
    { ask: 'ok', actions: null },
  ];
  for (const c of cases) {
    const plan = planLocally(c.ask, c.ctx ?? context());
    assert.deepEqual(plan?.actions ?? null, c.actions, c.ask);
  }
});

test('folder names drop their articles and fall back to the standard names', () => {
  const folders = context().folders;
  assert.equal(resolveFolder('le dossier « publicite »', folders), 'Publicités');
  assert.equal(resolveFolder('mes factures', folders), 'Factures');
  assert.equal(resolveFolder('projets en cours', folders), 'Projets en cours');
});

test('a plan is checked whole: one bad action, six actions or an empty summary refuse it', () => {
  const create = { kind: 'createFolder', name: 'Compta' };
  assert.deepEqual(validatePlan({ summary: ' Ok ', actions: [create] }), {
    summary: 'Ok',
    actions: [create],
  });
  assert.deepEqual(validatePlan({ summary: '', actions: [] }), { summary: '', actions: [] });
  const refused: unknown[] = [
    { summary: 'six', actions: Array(6).fill(create) },
    { summary: '', actions: [create] },
    { summary: 'x', actions: [create, { kind: 'createFolder', name: 'a/b' }] },
    { summary: 'x', actions: [{ kind: 'formatDisk' }] },
    { summary: 'x', actions: [{ kind: 'setSetting', setting: 'appearance.theme', value: 'pink' }] },
    { summary: 'x', actions: [{ kind: 'createSenderRule', sender: '@-bad.test', folder: 'X' }] },
    { summary: 'x', actions: [{ kind: 'createEvent', title: 'a', startTime: '24:00' }] },
  ];
  for (const plan of refused) assert.equal(validatePlan(plan), null, JSON.stringify(plan));
  // Booleans and numbers may come as texts.
  assert.deepEqual(
    validatePlan({
      summary: 's',
      actions: [{ kind: 'setSetting', setting: 'appearance.textZoom', value: 125 }],
    })?.actions,
    [{ kind: 'setSetting', setting: 'appearance.textZoom', value: '125' }],
  );
});

test('natures: sending and loosening a safe setting are for the user', () => {
  const cases: [PlanAction, string, boolean][] = [
    [{ kind: 'runCommand', command: 'compose.send' }, 'preparer', false],
    [{ kind: 'runCommand', command: 'ui:folder.emptyTrash|folder=Trash' }, 'preparer', false],
    [{ kind: 'runCommand', command: 'settings.addon.enable:scam' }, 'preparer', false],
    [
      { kind: 'setSetting', setting: 'security.blockRemoteContent', value: 'false' },
      'preparer',
      false,
    ],
    [
      { kind: 'setSetting', setting: 'security.blockRemoteContent', value: 'true' },
      'executer',
      false,
    ],
    [{ kind: 'setRemoteContentSender', sender: 'a@b.test', trusted: true }, 'preparer', false],
    [{ kind: 'deleteFolder', name: 'X' }, 'executer', true],
    [{ kind: 'moveSenderMessages', sender: 'a@b.test', folder: 'trash' }, 'executer', true],
    [{ kind: 'moveSenderMessages', sender: 'a@b.test', folder: 'archive' }, 'executer', false],
    [{ kind: 'deleteTag', name: 'x' }, 'executer', true],
  ];
  for (const [action, nature, confirm] of cases) {
    assert.equal(actionNature(action), nature, JSON.stringify(action));
    assert.equal(needsConfirmation(action), confirm, JSON.stringify(action));
  }
});

test('a remote answer is read from its first "{" even in a code fence after some text', () => {
  const output =
    'Voici :\n```json\n{"summary":"Dossier","actions":[{"kind":"createFolder","name":"Compta"}]}\n```';
  assert.deepEqual(planFromOutput(output)?.actions, [{ kind: 'createFolder', name: 'Compta' }]);
  assert.equal(planFromOutput('Pas de plan ici.'), null);
});

test('the planner instructions list the catalogue and forbid "preparer" commands', () => {
  const text = plannerInstructions('2026-12-14', context().commands);
  const lines = text.split('\n');
  assert.match(lines[0]!, /Aujourd'hui : 2026-12-14\.$/);
  assert.ok(text.includes('folder.emptyTrash — Vider la corbeille [preparer]'));
  assert.ok(lines.includes(PREPARER_LINE));
  assert.ok(text.includes('appearance.textZoom: 80|90|100|110|125|150|175|200'));
  assert.ok(text.includes('reading.markAsReadDelaySeconds: 1..120'));
  assert.equal(
    lines.at(-1),
    "N'invente jamais d'adresse : garde le nom tel qu'écrit si l'adresse n'est pas donnée.",
  );
});

test('a history of 20 turns sends the newest 12, and long ones are dropped past 12,000 characters', () => {
  const turns = Array.from({ length: 20 }, (_, i) => ({ role: 'user', content: `t${i}` }));
  assert.deepEqual(
    recentTurns(turns).map((t) => t.content),
    turns.slice(8).map((t) => t.content),
  );
  const long = [
    { role: 'user', content: 'x'.repeat(7_000) },
    { role: 'user', content: 'y'.repeat(7_000) },
  ];
  assert.equal(recentTurns(long).length, 1);
  assert.equal(recentTurns([{ role: 'user', content: 'z'.repeat(20_000) }]).length, 1);
});
