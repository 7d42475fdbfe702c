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
    {
      action: { kind: 'createTag', name: 'urgent', color: 'red' },
      reason: 'help.copilot.failed.command',
      log: [],
    },
  ];
  for (const c of cases) {
    const { s, log } = services(c.answers);
    const outcome = await run([c.action], s);
    assert.equal(outcome.reason, c.reason, JSON.stringify(c.action));
    assert.deepEqual(log, c.log, JSON.stringify(c.action));
  }
});
