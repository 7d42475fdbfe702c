// End to end below the window: the list over the real local agent (its own
// process, spoken to line by line as the shell does) and a Dovecot mailbox
// of 3,000 messages: list, page in the background, select, move, undo.

import assert from 'node:assert/strict';
import { spawn, type ChildProcess } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import {
  makeTestCA,
  startDovecot,
  tempDir,
  type RunningDovecot,
  type TestCA,
} from '@voldrane/testkit';
import { MessageListController } from './controller.ts';
import { writeReportMailbox } from '../../e2e/report-mailbox.ts';
import { createAgentClient } from '../host/agent-client.ts';

const COUNT = 3000;
const ROOT = fileURLToPath(new URL('../../..', import.meta.url));

let ca: TestCA;
let home: { path: string; remove: () => void };
let dovecot: RunningDovecot;
let agent: ChildProcess;
const waiting = new Map<number, { resolve: (v: unknown) => void; reject: (e: Error) => void }>();
const events: { event: string; payload: Record<string, unknown> }[] = [];
let nextId = 1;

function call(method: string, params: unknown = {}): Promise<unknown> {
  const id = nextId++;
  agent.stdin!.write(`${JSON.stringify({ id, method, params })}\n`);
  return new Promise((resolve, reject) => waiting.set(id, { resolve, reject }));
}

before(async () => {
  ca = makeTestCA();
  const { certFile, keyFile } = ca.issue('imap', ['IP:127.0.0.1']);
  home = tempDir('voldrane-list-home-');
  writeReportMailbox(home.path, 'martin', COUNT);
  dovecot = await startDovecot({
    certFile,
    keyFile,
    users: [{ user: 'martin', password: 'secret-martin' }],
    homeRoot: home.path,
  });
  const anchors = join(home.path, 'anchors.pem');
  writeFileSync(anchors, ca.cert);
  agent = spawn(process.execPath, [join(ROOT, 'agent/src/main.ts')], {
    cwd: ROOT,
    env: { ...process.env, VOLDRANE_IGC_SANTE_PEM: anchors, VOLDRANE_AGENT_DATA_DIR: '' },
    stdio: ['pipe', 'pipe', 'ignore'],
  });
  createInterface({ input: agent.stdout! }).on('line', (line) => {
    const message = JSON.parse(line) as {
      id?: number;
      result?: unknown;
      error?: { message?: string };
      event?: string;
      payload?: Record<string, unknown>;
    };
    if (message.event) events.push({ event: message.event, payload: message.payload ?? {} });
    const slot = message.id === undefined ? undefined : waiting.get(message.id);
    if (!slot) return;
    waiting.delete(message.id!);
    if (message.error) slot.reject(new Error(message.error.message ?? "erreur de l'agent local"));
    else slot.resolve(message.result ?? null);
  });
});

after(async () => {
  agent?.stdin?.end();
  await new Promise((resolve) => agent?.once('exit', resolve));
  await dovecot?.stop();
  home?.remove();
  ca?.remove();
});

test('a real mailbox lists, pages, moves and undoes', { timeout: 600_000 }, async () => {
  const { ref } = (await call('setSecret', { value: 'secret-martin' })) as { ref: string };
  await call('addAccount', {
    accountId: 'martin',
    fromAddress: 'martin@example.org',
    username: 'martin',
    passwordSecretRef: ref,
    endpoints: {
      imapHost: '127.0.0.1',
      imapPort: dovecot.imapsPort,
      smtpHost: '127.0.0.1',
      smtpPort: 1,
    },
    tls: { mode: 'implicit-tls', trustAnchors: 'igc-sante' },
  });
  const deadline = Date.now() + 180_000;
  while (
    !events.some(
      (e) =>
        e.event === 'first-sync' &&
        e.payload.accountId === 'martin' &&
        (e.payload.status as { state?: string } | undefined)?.state === 'done',
    )
  ) {
    assert.ok(Date.now() < deadline, 'the first synchronisation ends');
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
  const folders = (await call('listFolders', { accountId: 'martin' })) as {
    path: string;
    specialUse: string | null;
  }[];
  const controller = new MessageListController({
    agent: createAgentClient(call),
    accounts: [{ id: 'martin', email: 'martin@example.org' }],
    accountId: 'martin',
    folders: { martin: folders },
    initialFolderPath: 'INBOX',
    settingsService: null,
    sleep: (ms) => new Promise((resolve) => setTimeout(resolve, ms)),
  });
  await controller.load();
  await controller.whenIdle();
  let model = controller.getModel().messageList;
  assert.equal(model.items.length, 200);
  assert.equal(model.items.length + model.options.moreCount, COUNT);
  assert.equal(model.items[0]!.subject, 'Re: Bilan 1499');

  const el = (attributes: Record<string, string>, fields: Record<string, string> = {}) => ({
    getAttribute: (name: string) => attributes[name] ?? null,
    getFormFieldValue: (name: string) => fields[name] ?? null,
  });
  const ids = model.items.slice(0, 3).map((r) => r.id);
  await controller.runAction('message.select', el({ 'data-message-id': ids[0]! }));
  await controller.runAction('message.select', el({ 'data-message-id': ids[2]! }), {
    shiftKey: true,
  });
  await controller.runAction('messageList.bulkMove', el({}, { destFolder: 'Dossiers' }));
  model = controller.getModel().messageList;
  assert.equal(model.options.selection.error, false);
  assert.equal(model.items.length + model.options.moreCount, COUNT - 3);
  assert.deepEqual(controller.getModel().undoAction, {
    kind: 'move',
    count: 3,
    pending: false,
    error: false,
  });
  const moved = (await call('listMessages', {
    accountId: 'martin',
    folder: 'Dossiers',
    options: {},
  })) as unknown[];
  assert.equal(moved.length, 3);

  await controller.runAction('messageList.undo', el({}));
  assert.equal(controller.getModel().undoAction, null);
  model = controller.getModel().messageList;
  assert.equal(model.items.length + model.options.moreCount, COUNT);
  assert.equal(model.items[0]!.subject, 'Re: Bilan 1499');
  const left = (await call('listMessages', {
    accountId: 'martin',
    folder: 'Dossiers',
    options: {},
  })) as unknown[];
  assert.equal(left.length, 0);
});
