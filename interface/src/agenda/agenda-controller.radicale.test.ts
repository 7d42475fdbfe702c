// The agenda, tasks and notes controllers on the real agent, with Radicale as
// the CalDAV server and the test kit's https server for a published calendar:
// connect, choose, a weekly series with one occurrence edited, another
// deleted, a third dragged, sync; the server's object read back with Python's
// icalendar and expanded with recurring_ical_events; invitations parsed with
// Python's email; availability without scheduling; .ics import twice.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { after, before, test } from 'node:test';
import {
  makeTestCA,
  startDovecot,
  startHttpsServer,
  startRadicale,
  startSmtpServer,
  tempDir,
  type RunningDovecot,
  type RunningHttpsServer,
  type RunningRadicale,
  type RunningSmtpServer,
  type TestCA,
  startKeyedAgent,
  type AgentCaller,
  type AgentProcess,
} from '@voldrane/testkit';
import { crosscheck } from '@voldrane/contract/ical/testing/crosscheck';
import { calendars, notes, secrets, tasks } from './collection-ports.ts';
import { createAgentClient, type AgentClient } from '../host/agent-client.ts';
import { createNotesController } from '../notes/notes-controller.ts';
import { createTasksController } from '../tasks/tasks-controller.ts';
import { createAgendaController, type AgendaController } from './agenda-controller.ts';

const USER = { user: 'dr.martin', password: 'agenda-secret' };
const ME = 'dr.martin@cabinet.test';

let ca: TestCA;
let radicale: RunningRadicale;
let published: RunningHttpsServer;
let agentProcess: AgentProcess;
let data: { path: string; remove: () => void };
let call: AgentCaller;
let agent: AgentClient;
let dovecot: RunningDovecot;
let smtp: RunningSmtpServer;
const mailHome = tempDir('voldrane-agenda-mail-');
/** The messages the SMTP server had accepted before the step began. */
let seen = 0;
/** The invitations the SMTP server accepted since. */
const sent = () =>
  smtp
    .received()
    .slice(seen)
    .map((m) => ({ to: m.to, raw: m.raw.toString('utf8') }));
const picked: { filename: string; data: Uint8Array }[] = [];
let stored: Record<string, unknown> = {};

before(async () => {
  ca = makeTestCA('Voldrane Agenda Panel CA');
  radicale = await startRadicale({ ca, users: [USER] });
  published = await startHttpsServer({ ca });
  const mailCert = ca.issue('127.0.0.1', ['IP:127.0.0.1']);
  [dovecot, smtp] = await Promise.all([
    startDovecot({
      certFile: mailCert.certFile,
      keyFile: mailCert.keyFile,
      users: [USER],
      homeRoot: mailHome.path,
    }),
    startSmtpServer({
      tls: 'implicit',
      certFile: mailCert.certFile,
      keyFile: mailCert.keyFile,
      users: { [USER.user]: USER.password },
    }),
  ]);
  ({ agent: agentProcess, data, call } = startKeyedAgent(ca));
  agent = createAgentClient((method, params) => call(method, params as Record<string, unknown>));
  // The mail account the invitations leave from.
  const { ref } = (await call('setSecret', { value: USER.password })) as { ref: string };
  await call('saveAccountRecord', {
    record: {
      account: { id: 'acc' },
      identity: {},
      includeInUnifiedInbox: true,
      specialFolderOverrides: {},
      order: 0,
    },
  });
  await call('addAccount', {
    accountId: 'acc',
    fromAddress: ME,
    endpoints: {
      imapHost: '127.0.0.1',
      imapPort: dovecot.imapsPort,
      smtpHost: '127.0.0.1',
      smtpPort: smtp.port,
    },
    tls: { mode: 'implicit-tls' },
    username: USER.user,
    passwordSecretRef: ref,
  });
  await radicale.makeCalendar(USER, `/${USER.user}/cabinet/`, 'Cabinet', ['VEVENT']);
  await radicale.makeCalendar(USER, `/${USER.user}/taches/`, 'Tâches', ['VTODO']);
});

after(async () => {
  agentProcess?.kill();
  await radicale?.stop();
  await dovecot?.stop();
  await smtp?.stop();
  mailHome.remove();
  await published?.close();
  data?.remove();
  ca?.remove();
});

// Wednesday 4 March 2026, 09:00 in Paris.
const NOW = new Date('2026-03-04T08:00:00Z');

function agenda(): AgendaController {
  return createAgendaController({
    events: calendars(agent),
    secrets: secrets(agent),
    settings: {
      read: async () => stored,
      write: async (patch) => {
        stored = { ...stored, ...patch };
      },
    },
    refreshIcs: (url, calendarId) => agent.calendarIcsRefresh({ url, calendarId }),
    freeBusy: (params) => agent.calendarCalDavFreeBusy(params),
    identity: () => ({ accountId: 'acc', email: ME, name: 'Dr Martin' }),
    sendRaw: async (accountId, message) => {
      await agent.sendRaw({ accountId, message });
    },
    pickFiles: async () => picked,
    saveFile: async () => undefined,
    print: () => undefined,
    openLink: async () => undefined,
    invitationText: (kind, summary, when) => ({ subject: `${kind} ${summary}`, body: when }),
    formatWhen: (d) => d.toISOString(),
    now: () => NOW,
    timeZone: () => 'Europe/Paris',
  });
}

const values = (d: Record<string, string>) => (name: string) => d[name] ?? null;

test(
  'a weekly series on Radicale: one occurrence edited, one deleted, one dragged, synced',
  { timeout: 180_000 },
  async () => {
    const a = agenda();
    await a.load();
    // The empty store gets its local calendar.
    assert.deepEqual(
      a.getModel().calendars.map((c) => [c.id, c.displayName]),
      [['voldrane.local', 'Voldrane']],
    );

    // Credentials in the address are refused before anything is stored.
    await a.run('agenda.caldav.connect', values({}));
    const withUser = radicale.origin.replace('https://', `https://${USER.user}:x@`);
    await a.submit('caldavServer', {
      serverUrl: withUser,
      username: USER.user,
      password: USER.password,
    });
    assert.equal(a.getModel().caldav?.error, 'credentialsInUrl');
    await a.submit('caldavServer', {
      serverUrl: `${radicale.origin}/${USER.user}/`,
      username: USER.user,
      password: 'wrong',
    });
    assert.equal(a.getModel().caldav?.error, 'connectFailed');
    await a.submit('caldavServer', {
      serverUrl: `${radicale.origin}/${USER.user}/`,
      username: USER.user,
      password: USER.password,
    });
    const found = a.getModel().caldav?.found ?? [];
    const cabinet = found.find((f) => f.displayName === 'Cabinet');
    assert.ok(cabinet, JSON.stringify(found));
    await a.run('agenda.caldav.choose', values({ 'data-caldav-url': cabinet.url }));
    const account = a.getModel().accounts[0]!;
    assert.equal(a.getModel().caldav, null);
    assert.ok(account.lastSyncAt);
    // Only the secret's reference is kept in the settings.
    assert.doesNotMatch(JSON.stringify(stored), new RegExp(USER.password));
    const calendarId = account.calendarId;
    await a.submit('agendaDefaultCalendar', { calendarId });

    // A weekly event on Mondays at 09:00, with an attendee.
    a.startEvent({
      startDay: '2026-03-02',
      startTime: '09:00',
      endDay: '2026-03-02',
      endTime: '10:00',
    });
    await a.submit('agendaEvent', {
      summary: 'Staff',
      repeat: 'weekly',
      calendarId,
      attendees: 'Infirmiere@Cabinet.test',
      startDay: '2026-03-02',
      startTime: '09:00',
      endDay: '2026-03-02',
      endTime: '10:00',
    });
    assert.equal(a.getModel().notice?.key, 'agenda.notice.eventSaved');
    assert.equal(sent().length, 1);
    const mail = crosscheck<{
      headers: Record<string, string>;
      parts: { type: string; params: Record<string, string>; text: string }[];
    }>({ kind: 'mime', raw: sent()[0]!.raw });
    const calPart = mail.parts.find((p) => p.type === 'text/calendar')!;
    assert.equal(calPart.params.method, 'REQUEST');
    assert.match(calPart.text, /ATTENDEE[^\r\n]*:mailto:infirmiere@cabinet\.test/i);

    const master = a.events().find((e) => e.summary === 'Staff')!;
    assert.match(master.uid, /^event[a-z0-9]+@voldrane$/);

    // Edit the occurrence of 9 March: it becomes an override.
    await a.run(
      'agenda.editEvent',
      values({
        'data-calendar-id': calendarId,
        'data-event-id': master.id,
        'data-occurrence': '20260309T090000',
      }),
    );
    assert.equal(a.getModel().editor?.scope, 'occurrence');
    await a.submit('agendaEvent', { summary: 'Staff (salle B)' });
    assert.equal(a.getModel().notice?.key, 'agenda.notice.eventSaved');

    // Delete the occurrence of 16 March: an EXDATE, the override kept.
    await a.run(
      'agenda.editEvent',
      values({
        'data-calendar-id': calendarId,
        'data-event-id': master.id,
        'data-occurrence': '20260316T090000',
      }),
    );
    await a.run('agenda.confirmDeleteEvent', values({}));
    assert.equal(a.getModel().notice?.key, 'agenda.notice.eventDeleted');

    // Drag the occurrence of 23 March to Tuesday 24.
    await a.run(
      'agenda.dropEvent',
      values({
        'data-calendar-id': calendarId,
        'data-event-id': master.id,
        'data-occurrence': '20260323T090000',
        'data-from-day': '2026-03-23',
        'data-day': '2026-03-24',
      }),
    );
    await a.run('agenda.caldav.sync', values({}));
    assert.equal(a.getModel().notice?.key, 'agenda.notice.synced');

    // What the server holds: one object with master and overrides.
    const records = (await agent.calendarEventList({ calendarId })) as { caldavHref: string }[];
    const href = records[0]!.caldavHref;
    assert.ok(records.every((r) => r.caldavHref === href));
    const reply = await radicale.raw(USER, 'GET', new URL(href, radicale.origin).pathname);
    assert.equal(reply.status, 200);
    const parsed = crosscheck<{ name: string; properties: [string, string][] }[]>({
      kind: 'parse',
      text: reply.body,
    });
    const vevents = parsed.filter((c) => c.name === 'VEVENT');
    assert.equal(vevents.length, 3);
    const prop = (c: { properties: [string, string][] }, n: string) =>
      c.properties.filter(([k]) => k === n).map(([, v]) => v);
    const main = vevents.find((v) => prop(v, 'RRULE').length)!;
    assert.equal(prop(main, 'EXDATE').length, 1);
    assert.ok(Number(prop(main, 'SEQUENCE')[0]) >= 1);
    assert.equal(vevents.filter((v) => prop(v, 'RECURRENCE-ID').length).length, 2);

    // The occurrences Python sees are the page's.
    const [python] = crosscheck<{ recurring: string[] }[]>({
      kind: 'rrule',
      cases: [{ ics: reply.body, from: '2026-03-01T00:00:00Z', to: '2026-04-01T00:00:00Z' }],
    });
    await a.run('agenda.view', values({ 'data-view': 'month' }));
    const mine = a
      .getModel()
      .occurrences.filter(
        (o) =>
          o.summary.startsWith('Staff') &&
          o.start >= new Date('2026-03-01') &&
          o.start < new Date('2026-04-01'),
      )
      .map((o) => o.start.toISOString().replace(/\.000Z$/, 'Z'));
    assert.deepEqual([...new Set(mine)].sort(), python!.recurring);
    // Paris moves to summer time on 29 March.
    assert.deepEqual(python!.recurring, [
      '2026-03-02T08:00:00Z',
      '2026-03-09T08:00:00Z',
      '2026-03-24T08:00:00Z',
      '2026-03-30T07:00:00Z',
    ]);

    // Availability against a server without scheduling: the attendee stays unknown.
    await a.run(
      'agenda.editEvent',
      values({ 'data-calendar-id': calendarId, 'data-event-id': master.id, 'data-occurrence': '' }),
    );
    await a.run('agenda.scope', values({ 'data-scope': 'series' }));
    await a.submit('agendaAvailability', {});
    const slots = a.getModel().editor?.availability;
    assert.ok(slots && slots.slots.length > 0);
    assert.ok(slots.slots.every((s) => s.unknown.includes('infirmiere@cabinet.test')));

    // The series changes attendee: the one removed gets a cancellation, the new one the update.
    seen = smtp.received().length;
    await a.submit('agendaEvent', { attendees: 'secretariat@cabinet.test' });
    assert.equal(a.getModel().notice?.key, 'agenda.notice.eventSaved');
    const methods = sent().map((m) => {
      const part = crosscheck<{ parts: { type: string; params: Record<string, string> }[] }>({
        kind: 'mime',
        raw: m.raw,
      }).parts.find((p) => p.type === 'text/calendar')!;
      return [part.params.method, m.to.join(',')];
    });
    assert.deepEqual(methods.sort(), [
      ['CANCEL', 'infirmiere@cabinet.test'],
      ['REQUEST', 'secretariat@cabinet.test'],
    ]);

    // A reply built by Python's icalendar, applied to the stored event.
    const pyReply = (uid: string, from: string, partstat: string, method = 'REPLY') =>
      execFileSync(
        '/usr/bin/python3',
        [
          '-c',
          `
import icalendar, datetime, sys
cal = icalendar.Calendar(); cal.add('prodid', '-//python//reply//'); cal.add('version', '2.0'); cal.add('method', sys.argv[4])
e = icalendar.Event(); e.add('uid', sys.argv[1]); e.add('dtstamp', datetime.datetime(2026, 3, 4, tzinfo=datetime.timezone.utc))
e.add('sequence', 5)
a = icalendar.vCalAddress('mailto:' + sys.argv[2]); a.params['PARTSTAT'] = icalendar.vText(sys.argv[3]); e.add('attendee', a)
e.add('organizer', icalendar.vCalAddress('mailto:${ME}'))
cal.add_component(e); sys.stdout.write(cal.to_ical().decode())
`,
          uid,
          from,
          partstat,
          method,
        ],
        { encoding: 'utf8' },
      );
    const outcomes = [
      await a.applyInvitationReply(
        pyReply(master.uid, 'secretariat@cabinet.test', 'ACCEPTED'),
        'secretariat@cabinet.test',
      ),
      await a.applyInvitationReply(
        pyReply(master.uid, 'secretariat@cabinet.test', 'ACCEPTED'),
        'secretariat@cabinet.test',
      ),
      await a.applyInvitationReply(
        pyReply(master.uid, 'secretariat@cabinet.test', 'DECLINED'),
        'autre@cabinet.test',
      ),
      await a.applyInvitationReply(
        pyReply(master.uid, 'secretariat@cabinet.test', 'ACCEPTED', 'REQUEST'),
        'secretariat@cabinet.test',
      ),
      await a.applyInvitationReply(
        pyReply('inconnu@test', 'secretariat@cabinet.test', 'ACCEPTED'),
        'secretariat@cabinet.test',
      ),
    ];
    assert.deepEqual(outcomes, [
      'applied',
      'already-applied',
      'sender-mismatch',
      'not-a-reply',
      'unknown-event',
    ]);
    const answered = a.events().find((e) => e.id === master.id)!;
    assert.deepEqual(
      answered.attendees.map((p) => [p.email, p.partstat]),
      [['secretariat@cabinet.test', 'ACCEPTED']],
    );

    // Forgetting the account drops its calendar and its secret.
    await a.run('agenda.caldav.forget', values({ 'data-caldav-url': account.calendarUrl }));
    assert.deepEqual(a.getModel().accounts, []);
    assert.equal(
      a.getModel().calendars.some((c) => c.id === calendarId),
      false,
    );
    await assert.rejects(
      agent.calendarCalDavDiscover({
        serverUrl: `${radicale.origin}/${USER.user}/`,
        credentialsSecretRef: account.credentialsSecretRef,
      }),
    );
  },
);

test('published calendars and .ics files', { timeout: 120_000 }, async () => {
  const a = agenda();
  await a.load();
  published.route('/feries.ics', {
    body: [
      'BEGIN:VCALENDAR',
      'VERSION:2.0',
      'PRODID:-//test//FR',
      'X-WR-CALNAME:Jours fériés',
      'BEGIN:VEVENT',
      'UID:paques@test',
      'DTSTAMP:20260101T000000Z',
      'DTSTART;VALUE=DATE:20260406',
      'SUMMARY:Lundi de Pâques',
      'END:VEVENT',
      'END:VCALENDAR',
      '',
    ].join('\r\n'),
    headers: { 'content-type': 'text/calendar' },
  });
  await a.run('agenda.ics.subscribe', values({}));
  await a.submit('icsSubscription', {
    url: published.origin.replace('https://', 'https://u:p@') + '/feries.ics',
  });
  assert.match(a.getModel().ics?.error ?? '', /identifiants/);
  assert.equal(a.getModel().ics?.errorKey, 'agenda.ics.error.credentials');
  await a.submit('icsSubscription', {
    url: published.origin.replace('https://', 'webcal://') + '/feries.ics',
  });
  assert.equal(a.getModel().notice?.key, 'agenda.notice.icsRefreshed');
  const feed = a.getModel().calendars.find((c) => c.subscription);
  assert.equal(feed?.displayName, 'Jours fériés');
  assert.equal(feed?.blocked, 'readOnly');

  // A file written by Python, imported twice: nothing the second time.
  const text = execFileSync('/usr/bin/python3', [
    '-c',
    `
import icalendar, datetime, sys
cal = icalendar.Calendar()
cal.add('prodid', '-//python//test//'); cal.add('version', '2.0')
for i in range(3):
    e = icalendar.Event()
    e.add('uid', f'import-{i}@python.test'); e.add('summary', f'Import {i}')
    e.add('dtstart', datetime.datetime(2026, 3, 10 + i, 14, 0, tzinfo=datetime.timezone.utc))
    e.add('dtend', datetime.datetime(2026, 3, 10 + i, 15, 0, tzinfo=datetime.timezone.utc))
    e.add('dtstamp', datetime.datetime(2026, 1, 1, tzinfo=datetime.timezone.utc))
    cal.add_component(e)
sys.stdout.buffer.write(cal.to_ical())
`,
  ]);
  picked.splice(0, picked.length, { filename: 'import.ics', data: new Uint8Array(text) });
  await a.run('agenda.file.import', values({}));
  assert.deepEqual(a.getModel().notice?.params, { imported: 3, skipped: 0 });
  await a.run('agenda.file.import', values({}));
  assert.deepEqual(a.getModel().notice?.params, { imported: 0, skipped: 3 });
  picked.splice(0, picked.length, {
    filename: 'x.ics',
    data: new TextEncoder().encode('pas un agenda'),
  });
  await a.run('agenda.file.import', values({}));
  assert.equal(a.getModel().notice?.key, 'agenda.notice.notCalendar');

  await a.run('agenda.ics.remove', values({ 'data-calendar-id': feed!.id }));
  assert.equal(
    a.getModel().calendars.some((c) => c.id === feed!.id),
    false,
  );
});

test('tasks and notes on the agent', { timeout: 60_000 }, async () => {
  let taskSettings: Record<string, unknown> = {};
  const t = createTasksController({
    tasks: tasks(agent),
    secrets: secrets(agent),
    settings: {
      read: async () => taskSettings,
      write: async (p) => void (taskSettings = { ...taskSettings, ...p }),
    },
    now: () => NOW,
    timeZone: () => 'Europe/Paris',
  });
  await t.load();
  assert.deepEqual(
    t.getModel().lists.map((l) => l.id),
    ['voldrane.local.tasks'],
  );
  t.startTask();
  await t.submit('tasksTask', {
    summary: 'Stock',
    dueDay: '2026-03-06',
    repeat: 'weekly',
    calendarId: 'voldrane.local.tasks',
  });
  t.startTask();
  await t.submit('tasksTask', {
    summary: 'Ordonnance',
    dueDay: '2026-03-02',
    calendarId: 'voldrane.local.tasks',
  });
  const stock = t.getModel().tasks.find((x) => x.summary === 'Stock')!;
  assert.match(stock.uid, /^task[a-z0-9]+@voldrane$/);
  assert.deepEqual(t.getModel().overdue.length, 1);
  await t.toggleComplete(stock.id, stock.calendarId);
  const moved = t.getModel().tasks.find((x) => x.summary === 'Stock')!;
  assert.deepEqual([moved.due?.day, moved.status], [13, 'NEEDS-ACTION']);

  // A CalDAV task list: connect, choose, and a new task reaches the server.
  await t.run('tasks.caldav.connect', () => null);
  await t.submit('tasksCaldavServer', {
    serverUrl: `${radicale.origin}/${USER.user}/`,
    username: USER.user,
    password: USER.password,
  });
  const list = t.getModel().caldav?.found.find((f) => f.displayName === 'Tâches');
  assert.ok(list);
  await t.run('tasks.caldav.choose', (name) => (name === 'data-caldav-url' ? list.url : null));
  const remote = t.getModel().accounts[0]!;
  t.startTask({ calendarId: remote.calendarId });
  await t.submit('tasksTask', {
    summary: 'Rappeler le laboratoire',
    dueDay: '2026-03-05',
    dueTime: '11:00',
  });
  assert.equal(t.getModel().notice?.key, 'tasks.notice.saved');
  const listing = await radicale.raw(USER, 'PROPFIND', new URL(list.url).pathname, undefined, {
    depth: '1',
  });
  const hrefs = [...listing.body.matchAll(/<[^>]*href>([^<]+\.ics)</g)].map((m) => m[1]!);
  assert.equal(hrefs.length, 1);
  const object = await radicale.raw(USER, 'GET', hrefs[0]!);
  const todo = crosscheck<{ name: string; properties: [string, string][] }[]>({
    kind: 'parse',
    text: object.body,
  }).find((c) => c.name === 'VTODO')!;
  assert.ok(todo.properties.some(([k, v]) => k === 'SUMMARY' && v === 'Rappeler le laboratoire'));

  const n = createNotesController({ notes: notes(agent), now: () => NOW });
  await n.load();
  n.startNote();
  await n.submit('notesNote', { summary: '', description: '' });
  assert.equal(n.getModel().editor?.error, 'noteEmpty');
  await n.submit('notesNote', { summary: 'Staff', description: 'Compte rendu', day: '2026-03-03' });
  n.startNote();
  await n.submit('notesNote', { summary: 'Sans date', description: 'x', day: '' });
  assert.deepEqual(
    n.getModel().notes.map((x) => x.summary),
    ['Staff', 'Sans date'],
  );
});
