import assert from 'node:assert/strict';
import { test } from 'node:test';
import { executePlan, type ExecutorServices } from './executor.ts';
import type { PlanAction } from './plan.ts';

function services(answers: { confirm?: boolean; deleteConfirmed?: boolean } = {}) {
  const log: string[] = [];
  const s: ExecutorServices = {
    folders: () => [
      { path: 'INBOX', name: 'INBOX', specialUse: 'inbox' },
      { path: 'Junk', name: 'Junk', specialUse: 'junk' },
      { path: 'Compta', name: 'Compta', specialUse: null },
    ],
    accountId: () => 'acc',
    createFolder: async (name) => void log.push(`create ${name}`),
    renameFolder: async (path, name) => void log.push(`rename ${path} ${name}`),
    confirmDeleteFolder: async (path) => {
      log.push(`ask delete ${path}`);
      return answers.deleteConfirmed ?? false;
    },
    confirm: async (text) => {
      log.push(`confirm ${text}`);
      return answers.confirm ?? false;
    },
    runCommand: (id) => (log.push(`run ${id}`), true),
    clickUi: () => false,
    openSettings: (section) => void log.push(`settings ${section}`),
    applySetting: async (patch) => (log.push(`set ${JSON.stringify(patch)}`), true),
    moveSenderMessages: async (sender, path) => void log.push(`move ${sender} ${path}`),
    createSenderRule: async (sender, path) => void log.push(`rule ${sender} ${path}`),
  };
  return { s, log };
}

const texts = { confirmText: (a: PlanAction) => a.kind };
const run = (actions: PlanAction[], s: ExecutorServices) =>
  executePlan({ summary: 's', actions }, s, texts);

test('plans run in order; the first failure stops them and earlier steps stay done', async () => {
  const { s, log } = services({ confirm: true });
  const outcome = await run(
    [
      { kind: 'createFolder', name: 'Patients' },
      { kind: 'setSetting', setting: 'appearance.theme', value: 'dark' },
      { kind: 'moveSenderMessages', sender: 'spam@x.test', folder: 'junk' },
      { kind: 'createSenderRule', sender: 'spam@x.test', folder: 'junk' },
      { kind: 'renameFolder', from: 'Inconnu', to: 'Y' },
      { kind: 'createFolder', name: 'Jamais' },
    ],
    s,
  );
  assert.equal(outcome.reason, 'help.copilot.failed.folder');
  assert.deepEqual(outcome.executed, [
    'createFolder',
    'setSetting',
    'moveSenderMessages',
    'createSenderRule',
  ]);
  assert.deepEqual(log, [
    'create Patients',
    'set {"appearance":{"theme":"dark"}}',
    'confirm moveSenderMessages',
    'move spam@x.test Junk',
    'rule spam@x.test Junk',
  ]);
});

test('what leaves or cannot be undone is refused or asked again', async () => {
  const cases: {
    action: PlanAction;
    answers?: Parameters<typeof services>[0];
    reason?: string;
    log: string[];
  }[] = [
    {
      action: { kind: 'runCommand', command: 'compose.send' },
      reason: 'help.copilot.failed.prepare',
      log: [],
    },
    {
      action: { kind: 'setSetting', setting: 'security.blockRemoteContent', value: 'false' },
      reason: 'help.copilot.failed.prepare',
      log: ['settings security'],
    },
    {
      action: { kind: 'deleteFolder', name: 'Compta' },
      reason: 'help.copilot.failed.refused',
      log: ['ask delete Compta'],
    },
    {
      action: { kind: 'deleteFolder', name: 'Compta' },
      answers: { deleteConfirmed: true },
      log: ['ask delete Compta'],
    },
    {
      action: { kind: 'deleteFolder', name: 'INBOX' },
      reason: 'help.copilot.failed.special',
      log: [],
    },
    {
      action: { kind: 'renameFolder', from: 'Compta', to: 'Comptes' },
      reason: 'help.copilot.failed.refused',
      log: ['confirm renameFolder'],
    },
  ];
  for (const c of cases) {
    const { s, log } = services(c.answers);
    const outcome = await run([c.action], s);
    assert.equal(outcome.reason, c.reason, JSON.stringify(c.action));
    assert.deepEqual(log, c.log, JSON.stringify(c.action));
  }
});

test('each settings, tag, search, quick-step and calendar kind reaches its service', async () => {
  const mailboxes = [
    { id: 'a1', email: 'cabinet@medic.test', displayName: 'Cabinet' },
    { id: 'a2', email: 'perso@medic.test', displayName: 'Perso' },
  ];
  const cases: {
    action: PlanAction;
    answer?: string;
    confirm?: boolean;
    reason?: string;
    log: string[];
  }[] = [
    {
      action: { kind: 'createCalendar', name: 'Gardes' },
      log: ['calendar Gardes'],
    },
    {
      action: { kind: 'createSortingRule', category: 'invoice', folder: 'compta' },
      log: ['sorting invoice Compta'],
    },
    {
      action: { kind: 'createSortingRule', category: 'invoice', folder: 'Inconnu' },
      reason: 'help.copilot.failed.folder',
      log: [],
    },
    {
      action: {
        kind: 'createEvent',
        title: 'Dr Roux',
        attendees: ['roux@x.test'],
        startDay: '2027-01-04',
      },
      log: ['event Dr Roux roux@x.test 2027-01-04'],
    },
    { action: { kind: 'createTag', name: 'urgent', color: 'red' }, log: ['tag urgent red'] },
    {
      action: { kind: 'createTag', name: 'urgent', color: 'red' },
      answer: 'exists',
      reason: 'help.copilot.failed.tag.exists',
      log: ['tag urgent red'],
    },
    {
      action: { kind: 'deleteTag', name: 'urgent' },
      confirm: true,
      log: ['confirm deleteTag urgent', 'untag urgent'],
    },
    {
      action: { kind: 'deleteTag', name: 'urgent' },
      reason: 'help.copilot.failed.refused',
      log: ['confirm deleteTag urgent'],
    },
    {
      action: { kind: 'deleteTag', name: 'absent' },
      reason: 'help.copilot.failed.tag.missing',
      log: [],
    },
    {
      action: { kind: 'setSenderVip', sender: 'chef@x.test', vip: true },
      log: ['vip chef@x.test true'],
    },
    {
      action: { kind: 'setFolderFavorite', name: 'Compta', favorite: true },
      log: ['favorite Compta true'],
    },
    {
      action: { kind: 'setFolderFavorite', name: 'indésirables', favorite: false },
      log: ['favorite Junk false'],
    },
    {
      action: { kind: 'setFolderFavorite', name: 'Compta', favorite: true },
      answer: 'full',
      reason: 'help.copilot.failed.favorite.full',
      log: ['favorite Compta true'],
    },
    {
      action: { kind: 'createSignature', text: 'Dr Roux', accounts: ['cabinet'] },
      log: ['signature a1  Dr Roux'],
    },
    {
      action: { kind: 'createSignature', text: 'Dr Roux', name: 'Court', accounts: [] },
      log: ['signature a1,a2 Court Dr Roux'],
    },
    {
      action: { kind: 'createSignature', text: 'Dr Roux', accounts: ['inconnu'] },
      reason: 'help.copilot.failed.account',
      log: [],
    },
    {
      action: { kind: 'deleteSignature', name: 'Court' },
      confirm: true,
      log: ['confirm deleteSignature Court', 'unsign Court'],
    },
    {
      action: { kind: 'deleteSignature', name: 'Autre' },
      reason: 'help.copilot.failed.signature.missing',
      log: [],
    },
    {
      action: { kind: 'setAccountIdentity', account: 'Perso', fromName: 'Dr Roux', replyTo: null },
      log: ['identity a2 {"fromName":"Dr Roux","replyTo":null}'],
    },
    {
      action: { kind: 'setAccountIdentity', account: 'medic', fromName: 'X' },
      reason: 'help.copilot.failed.account',
      log: [],
    },
    {
      action: { kind: 'saveSearch', name: 'Labo', criteria: { from: 'labo' }, pinned: true },
      log: ['search Labo {"from":"labo"} true'],
    },
    {
      action: { kind: 'saveSearch', name: 'Labo', criteria: { from: 'labo' }, pinned: false },
      answer: 'refused',
      reason: 'help.copilot.failed.search.refused',
      log: ['search Labo {"from":"labo"} false'],
    },
    {
      action: { kind: 'deleteSearch', name: 'Labo' },
      confirm: true,
      log: ['confirm deleteSearch Labo', 'unsearch Labo'],
    },
    {
      action: {
        kind: 'createQuickStep',
        name: 'Classer',
        account: 'cabinet@medic.test',
        steps: [{ kind: 'markRead' }, { kind: 'move', folder: 'compta' }],
      },
      log: ['step Classer a1 markRead,move:Compta'],
    },
    {
      action: {
        kind: 'createQuickStep',
        name: 'Classer',
        steps: [{ kind: 'move', folder: 'Nulle' }],
      },
      reason: 'help.copilot.failed.folder',
      log: [],
    },
    {
      action: { kind: 'createQuickStep', name: 'Classer', steps: [{ kind: 'flag' }] },
      answer: 'refused',
      reason: 'help.copilot.failed.quickStep.refused',
      log: ['step Classer - flag'],
    },
    {
      action: { kind: 'deleteQuickStep', name: 'Classer' },
      confirm: true,
      log: ['confirm deleteQuickStep Classer', 'unstep Classer'],
    },
  ];
  for (const c of cases) {
    const { s, log } = services({ confirm: c.confirm ?? false });
    const answer = async (line: string) => (log.push(line), c.answer ?? 'done');
    const more: Partial<ExecutorServices> = {
      mailboxes: () => mailboxes,
      folderLabel: (f) => (f.specialUse === 'junk' ? 'Indésirables' : f.name),
      createCalendar: async (name) => void log.push(`calendar ${name}`),
      createSortingRule: async (category, path) => void log.push(`sorting ${category} ${path}`),
      newEvent: (v) => void log.push(`event ${v.title} ${v.attendees.join(',')} ${v.startDay}`),
      createTag: (name, color) => answer(`tag ${name} ${color}`),
      hasTag: (name) => name === 'urgent',
      deleteTag: (name) => answer(`untag ${name}`),
      setSenderVip: async (sender, vip) => (log.push(`vip ${sender} ${vip}`), true),
      setFolderFavorite: (path, on) => answer(`favorite ${path} ${on}`),
      createSignature: (ids, name, text) => answer(`signature ${ids.join(',')} ${name} ${text}`),
      hasSignature: (name) => name === 'Court',
      deleteSignature: (name) => answer(`unsign ${name}`),
      setAccountIdentity: (id, change) => answer(`identity ${id} ${JSON.stringify(change)}`),
      saveSearch: (name, criteria, pinned) =>
        answer(`search ${name} ${JSON.stringify(criteria)} ${pinned}`),
      hasSearch: (name) => name === 'Labo',
      deleteSearch: (name) => answer(`unsearch ${name}`),
      createQuickStep: (step) =>
        answer(
          `step ${step.name} ${step.accountId ?? '-'} ${step.steps.map((x) => (x.folder ? `${x.kind}:${x.folder}` : x.kind)).join(',')}`,
        ),
      hasQuickStep: (name) => name === 'Classer',
      deleteQuickStep: (name) => answer(`unstep ${name}`),
    };
    const outcome = await executePlan(
      { summary: 's', actions: [c.action] },
      { ...s, ...more },
      {
        confirmText: (a) => `${a.kind} ${String(a.name)}`,
      },
    );
    assert.equal(outcome.reason, c.reason, JSON.stringify(c.action));
    assert.deepEqual(log, c.log, JSON.stringify(c.action));
  }
});

test('a kind whose service this page lacks fails as an unavailable command', async () => {
  const { s } = services();
  for (const action of [
    { kind: 'createCalendar', name: 'Gardes' },
    { kind: 'saveSearch', name: 'Labo', criteria: { text: 'x' }, pinned: false },
  ] as PlanAction[]) {
    const outcome = await run([action], s);
    assert.equal(outcome.reason, 'help.copilot.failed.command');
  }
});
