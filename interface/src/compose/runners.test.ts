// The runners of send later, follow-up and snooze over a task store kept in
// memory and a clock the test moves by hand.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { AgentCallError } from '../host/agent-caller.ts';
import { en } from '../i18n/en/index.ts';
import { emptyDraft, type ComposeDraft } from './draft.ts';
import { createFollowUpReminders, followUpAt } from './follow-up.ts';
import { createScheduledSendRunner, undoSendSeconds } from './scheduled-send.ts';
import { createSnoozeRunner, type SnoozeMailbox } from './snooze.ts';
import { WALL_LOOK_MS, type Clock } from '../host/wall-timer.ts';
import { manualClock } from '../host/testing-clock.ts';
import type { ProductivityTask, TaskStore } from './tasks.ts';

function memoryStore(): TaskStore & { tasks: Map<string, ProductivityTask> } {
  const tasks = new Map<string, ProductivityTask>();
  const copy = <T>(v: T): T => JSON.parse(JSON.stringify(v));
  return {
    tasks,
    schedule: async (task) => void tasks.set(task.id, copy(task)),
    list: async () => [...tasks.values()].map(copy).sort((a, b) => a.dueAt.localeCompare(b.dueAt)),
    get: async (id) => (tasks.has(id) ? copy(tasks.get(id)!) : null),
    cancel: async (id) => void tasks.delete(id),
  };
}

const message = (extra: Partial<ComposeDraft> = {}): ComposeDraft => ({
  ...emptyDraft('cabinet'),
  to: 'a@example.org, b@example.org, c@example.org',
  subject: 'Convocation',
  bodyText: 'Bonjour {{prénom}}',
  ...extra,
});

test('a send due in 10 s goes 10 s later, not at the next tick, and only once', async () => {
  const store = memoryStore();
  const clock = manualClock();
  const sent: string[] = [];
  const runner = createScheduledSendRunner({
    store,
    requireAccount: () => undefined,
    sendCopy: async (_, copy) => void sent.push(copy.to),
    encode: async () => [],
    clock,
  });
  const task = await runner.schedule(message(), new Date(clock.now() + 10_000), 'send-later');
  assert.deepEqual(clock.pending(), [10_000]);
  await clock.advance(9_000);
  assert.deepEqual(sent, []);
  await clock.advance(1_000);
  assert.deepEqual(sent, ['a@example.org, b@example.org, c@example.org']);
  assert.equal(store.tasks.size, 0);
  await runner.runDue();
  assert.equal(sent.length, 1);
  assert.equal(await runner.cancel(task.id), null, 'a sent task is never handed back');
});

test('an individual send failing on its second copy resends the rest on retry, or returns them on cancel', async () => {
  for (const ending of ['retry', 'cancel'] as const) {
    const store = memoryStore();
    const clock = manualClock();
    const sent: string[] = [];
    let failNext = true;
    const runner = createScheduledSendRunner({
      store,
      requireAccount: () => undefined,
      async sendCopy(_, copy) {
        if (copy.to === 'b@example.org' && failNext) {
          failNext = false;
          throw new Error('Destinataire refusé : b@example.org');
        }
        sent.push(`${copy.to}|${copy.bodyText}`);
      },
      encode: async () => [],
      clock,
    });
    const task = await runner.schedule(
      message({ sendIndividually: true, cc: 'x@example.org', bcc: 'secret@cabinet.test' }),
      new Date(clock.now()),
      'undo-send',
    );
    await clock.advance(0);
    assert.deepEqual(sent, ['a@example.org|Bonjour '], ending);
    const [listed] = await runner.list();
    assert.equal(listed?.error, 'Destinataire refusé : b@example.org');
    assert.equal((store.tasks.get(task.id)!.payload as { sentCopies: number }).sentCopies, 1);
    // A tick does not retry a task with an error.
    await runner.runDue();
    assert.equal(sent.length, 1);
    if (ending === 'retry') {
      await runner.retry(task.id);
      assert.deepEqual(sent.slice(1), [
        'b@example.org|Bonjour ',
        'c@example.org|Bonjour ',
        'x@example.org|Bonjour ',
      ]);
      assert.equal(store.tasks.size, 0);
    } else {
      const back = await runner.cancel(task.id);
      assert.deepEqual(
        [back?.to, back?.cc, back?.bcc],
        ['b@example.org, c@example.org, x@example.org', '', ''],
      );
      assert.equal(store.tasks.size, 0);
    }
  }
});

test('scheduling for an account that is gone is refused; the undo delay takes only its values', async () => {
  const runner = createScheduledSendRunner({
    store: memoryStore(),
    requireAccount: () => {
      throw new Error('Compte inconnu : cabinet');
    },
    sendCopy: async () => undefined,
    encode: async () => [],
    clock: manualClock(),
  });
  await assert.rejects(runner.schedule(message(), new Date(), 'send-later'), /Compte inconnu/);
  assert.deepEqual(
    [0, 5, 10, 20, 30, 15, '5', null].map(undoSendSeconds),
    [0, 5, 10, 20, 30, 10, 10, 10],
  );
});

test('a follow-up answered meanwhile goes silently; an unanswered one is announced once', async () => {
  const store = memoryStore();
  const clock = manualClock();
  const announced: string[] = [];
  const folders: Record<string, { inReplyTo?: string; references?: string[] }[]> = {
    INBOX: [{ inReplyTo: '<other@x>' }],
    Sent: [],
  };
  let failing = false;
  const reminders = createFollowUpReminders({
    store,
    listMessages: async (_, folder) => {
      if (failing) throw new Error('hors ligne');
      return folders[folder] ?? [];
    },
    onDue: (tasks) => announced.push(...tasks.map((t) => t.payload.subject)),
    clock,
  });
  const at = new Date(clock.now() + 1_000);
  const check = (id: string) => ({ messageIdHeader: id, folders: ['INBOX', 'Sent'] });
  await reminders.schedule(
    {
      accountId: 'a',
      messageId: 'm1',
      subject: 'Répondu',
      to: ['x'],
      unlessReplied: check('<m1@x>'),
    },
    at,
  );
  await reminders.schedule(
    {
      accountId: 'a',
      messageId: 'm2',
      subject: 'Sans réponse',
      to: ['x'],
      unlessReplied: check('<m2@x>'),
    },
    at,
  );
  // A second follow-up on the same message replaces the first.
  await reminders.schedule(
    {
      accountId: 'a',
      messageId: 'm2',
      subject: 'Sans réponse',
      to: ['x'],
      unlessReplied: check('<m2@x>'),
    },
    at,
  );
  assert.equal((await reminders.list()).length, 2);
  folders.INBOX!.push({ references: ['<a@x>', '<m1@x>'] });
  await clock.advance(1_000);
  await reminders.runDue();
  await reminders.runDue();
  assert.deepEqual(announced, ['Sans réponse']);
  assert.deepEqual(
    (await reminders.list()).map((t) => t.payload.messageId),
    ['m2'],
  );
  // A check that fails counts as no reply.
  failing = true;
  await reminders.schedule(
    {
      accountId: 'a',
      messageId: 'm3',
      subject: 'Hors ligne',
      to: ['x'],
      unlessReplied: check('<m3@x>'),
    },
    new Date(clock.now()),
  );
  await reminders.runDue();
  assert.deepEqual(announced, ['Sans réponse', 'Hors ligne']);
});

test('follow-up presets fall at their local times', () => {
  const monday = new Date(2026, 11, 14, 15, 30);
  assert.equal(followUpAt('laterToday', monday).getTime(), monday.getTime() + 3 * 3_600_000);
  assert.deepEqual(followUpAt('tomorrow', monday), new Date(2026, 11, 15, 8, 0));
  assert.equal(followUpAt('twoDays', monday).getTime(), monday.getTime() + 48 * 3_600_000);
  assert.equal(followUpAt('oneWeek', monday).getTime(), monday.getTime() + 7 * 86_400_000);
});

test('snooze: refusals, the folder made once, a failed move undone, the wake marks unread and moves back', async () => {
  const store = memoryStore();
  const clock = manualClock();
  const log: string[] = [];
  let folders = [{ path: 'INBOX', parentPath: null }];
  let moveFails = false;
  const mailbox: SnoozeMailbox = {
    listFolders: async () => folders,
    createFolder: async (_, name) => {
      log.push(`create ${name}`);
      folders = [...folders, { path: name, parentPath: null }];
      return { path: name };
    },
    moveMessage: async (_, id, dest) => {
      if (moveFails) throw new Error('déplacement refusé');
      log.push(`move ${id} ${dest}`);
    },
    findByMessageId: async (_, folder, header) => (header === '<s1@x>' ? [`${folder}:s1`] : []),
    markUnread: async (_, id) => void log.push(`unread ${id}`),
  };
  const runner = createSnoozeRunner({ store, mailbox, clock });
  const base = { accountId: 'a', id: 'm1', folder: 'INBOX', subject: 'S', from: 'f' };
  await assert.rejects(runner.snooze({ ...base, messageId: null }, new Date()), /Message-ID/);
  await assert.rejects(
    runner.snooze({ ...base, messageId: '<s1@x>', folder: 'Reportés' }, new Date()),
    /déjà reporté/,
  );
  moveFails = true;
  await assert.rejects(runner.snooze({ ...base, messageId: '<s1@x>' }, new Date()), /refusé/);
  assert.equal(store.tasks.size, 0);
  moveFails = false;
  await runner.snooze({ ...base, messageId: '<s1@x>' }, new Date(clock.now() + 60_000));
  assert.deepEqual(log, ['create Reportés', 'move m1 Reportés']);
  await runner.runDue();
  assert.equal(store.tasks.size, 1);
  await clock.advance(60_000);
  await runner.runDue();
  assert.deepEqual(log.slice(2), ['unread Reportés:s1', 'move Reportés:s1 INBOX']);
  assert.equal(store.tasks.size, 0);
});

/** Each runner started, with the task it adds for a given time, and what it did then. */
const STARTED_RUNNERS = [
  {
    name: 'send later',
    start(store: TaskStore, clock: Clock, done: string[], due: () => Date) {
      const runner = createScheduledSendRunner({
        store,
        requireAccount: () => undefined,
        sendCopy: async (_, copy) => void done.push(copy.to),
        encode: async () => [],
        clock,
      });
      return {
        stop: runner.start(),
        add: () => runner.schedule(message({ to: 'a@example.org' }), due(), 'send-later'),
      };
    },
    done: ['a@example.org'],
  },
  {
    name: 'follow-up',
    start(store: TaskStore, clock: Clock, done: string[], due: () => Date) {
      const reminders = createFollowUpReminders({
        store,
        listMessages: async () => [],
        onDue: (tasks) => done.push(...tasks.map((t) => t.payload.subject)),
        clock,
      });
      return {
        stop: reminders.start(),
        add: () =>
          reminders.schedule(
            { accountId: 'a', messageId: 'm1', subject: 'Relance', to: ['x'] },
            due(),
          ),
      };
    },
    done: ['Relance'],
  },
  {
    name: 'snooze',
    start(store: TaskStore, clock: Clock, done: string[], due: () => Date) {
      const runner = createSnoozeRunner({
        store,
        mailbox: {
          listFolders: async () => [{ path: 'Reportés', parentPath: null }],
          createFolder: async (_, name) => ({ path: name }),
          moveMessage: async (_, id, dest) => void done.push(`${id} → ${dest}`),
          findByMessageId: async () => ['s1'],
          markUnread: async () => undefined,
        },
        clock,
      });
      const snoozed = { accountId: 'a', id: 'm1', folder: 'INBOX', subject: 'S', from: 'f' };
      return {
        stop: runner.start(),
        add: () => runner.snooze({ ...snoozed, messageId: '<s1@x>' }, due()),
      };
    },
    done: ['m1 → Reportés', 's1 → INBOX'],
  },
];

test('started runners arm nothing at rest, wake at their task hours ahead, and rest again', async () => {
  for (const c of STARTED_RUNNERS) {
    const clock = manualClock();
    const done: string[] = [];
    const runner = c.start(memoryStore(), clock, done, () => new Date(clock.now() + 3 * 3_600_000));
    await clock.advance(0);
    assert.deepEqual(clock.pending(), [], `${c.name}: nothing armed with no task`);
    await runner.add();
    await clock.advance(0);
    // A far due time is looked at again every half minute, on the wall clock.
    assert.deepEqual(clock.pending(), [WALL_LOOK_MS], c.name);
    await clock.advance(3_600_000);
    await clock.advance(3_600_000);
    await clock.advance(3_599_000);
    assert.deepEqual(done, c.done.slice(0, -1), `${c.name}: not before its time`);
    await clock.advance(1_000);
    assert.deepEqual(done, c.done, `${c.name}: done at its time`);
    assert.deepEqual(clock.pending(), [], `${c.name}: at rest again`);
    runner.stop();
  }
});

test('a clock moved by 30, 60 or 90 minutes: forward, what fell due goes within a minute; back, it waits for its time', async () => {
  // A task for 10:50 made at 10:20; the clock moves at 10:40.
  const start = Date.UTC(2026, 11, 14, 10, 20);
  for (const c of STARTED_RUNNERS)
    for (const minutes of [30, 60, 90, -30, -60, -90]) {
      const name = `${c.name} ${minutes}`;
      const clock = manualClock(start);
      const done: string[] = [];
      const runner = c.start(memoryStore(), clock, done, () => new Date(start + 30 * 60_000));
      await runner.add();
      await clock.advance(20 * 60_000);
      clock.jump(minutes * 60_000);
      if (minutes > 0) {
        await clock.advance(60_000);
        assert.deepEqual(done, c.done, `${name}: gone within a minute`);
      } else {
        await clock.advance((10 - minutes) * 60_000 - 1_000);
        assert.deepEqual(done, c.done.slice(0, -1), `${name}: not before its time`);
        await clock.advance(1_000);
        assert.deepEqual(done, c.done, `${name}: at its time`);
      }
      assert.deepEqual(clock.pending(), [], `${name}: at rest again`);
      runner.stop();
    }
});

test('an undo-send made before the clock was set back goes after its short delay, not when the clock comes round', async () => {
  const store = memoryStore();
  const clock = manualClock();
  const sent: string[] = [];
  const runner = createScheduledSendRunner({
    store,
    requireAccount: () => undefined,
    sendCopy: async (_, copy) => void sent.push(copy.to),
    encode: async () => [],
    clock,
  });
  const stop = runner.start();
  await runner.schedule(
    message({ to: 'a@example.org' }),
    new Date(clock.now() + 10_000),
    'undo-send',
  );
  await clock.advance(5_000);
  clock.jump(-30 * 60_000);
  await clock.advance(5_000);
  assert.deepEqual(sent, ['a@example.org']);
  stop();
});

test('a snooze whose wake fails is tried again a minute later, then the runner rests', async () => {
  const store = memoryStore();
  const clock = manualClock();
  let failures = 1;
  const moved: string[] = [];
  const runner = createSnoozeRunner({
    store,
    mailbox: {
      listFolders: async () => [{ path: 'Reportés', parentPath: null }],
      createFolder: async (_, name) => ({ path: name }),
      moveMessage: async (_, id, dest) => {
        if (dest === 'INBOX' && failures-- > 0) throw new Error('hors ligne');
        moved.push(`${id} → ${dest}`);
      },
      findByMessageId: async () => ['s1'],
      markUnread: async () => undefined,
    },
    clock,
  });
  const stop = runner.start();
  const snoozed = { accountId: 'a', id: 'm1', folder: 'INBOX', subject: 'S', from: 'f' };
  await runner.snooze({ ...snoozed, messageId: '<s1@x>' }, new Date(clock.now() + 60_000));
  await clock.advance(60_000);
  assert.match((await runner.list())[0]?.error ?? '', /hors ligne/);
  // The new try a minute later, waited for in looks at the wall clock.
  assert.deepEqual(clock.pending(), [WALL_LOOK_MS]);
  await clock.advance(60_000 - 1);
  assert.deepEqual(moved, ['m1 → Reportés']);
  await clock.advance(1);
  assert.deepEqual(moved, ['m1 → Reportés', 's1 → INBOX']);
  assert.deepEqual(clock.pending(), []);
  stop();
});

test('in the English interface a wake that failed keeps the text of the failure’s kind beside its task', async () => {
  const store = memoryStore();
  const runner = createSnoozeRunner({
    store,
    mailbox: {
      listFolders: async () => [{ path: 'Reportés', parentPath: null }],
      createFolder: async (_, name) => ({ path: name }),
      moveMessage: async () => undefined,
      findByMessageId: async () => {
        throw new AgentCallError('agent-timeout', "L'agent local n'a pas répondu à temps.");
      },
      markUnread: async () => undefined,
    },
    clock: manualClock(),
    t: (key) => en[key] ?? key,
  });
  const snoozed = { accountId: 'a', id: 'm1', folder: 'INBOX', subject: 'S', from: 'f' };
  const task = await runner.snooze({ ...snoozed, messageId: '<s1@x>' }, new Date(0));
  await assert.rejects(runner.wakeNow(task.id));
  assert.equal((await runner.list())[0]?.error, 'The local mail service did not answer in time.');
});
