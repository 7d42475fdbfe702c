import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { statSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import {
  makeTestCA,
  startHttpsServer,
  startRadicale,
  type RunningHttpsServer,
  type RunningRadicale,
  type TestCA,
  startKeyedAgent,
  type AgentCaller,
  type AgentProcess,
} from '@voldrane/testkit';
import { crosscheck } from '@voldrane/contract/ical/testing/crosscheck';
import { normaliseCollection } from './agenda.ts';

const USER = { user: 'dr.martin', password: 'agenda-secret' };

let ca: TestCA;
let radicale: RunningRadicale;
let published: RunningHttpsServer;
let agent: AgentProcess;
let data: { path: string; remove: () => void };
let call: AgentCaller;

before(async () => {
  ca = makeTestCA('Voldrane Agenda Test CA');
  radicale = await startRadicale({ ca, users: [USER] });
  published = await startHttpsServer({ ca });
  ({ agent, data, call } = startKeyedAgent(ca));
  const base = `/${USER.user}`;
  await radicale.makeCalendar(USER, `${base}/cabinet/`, 'Cabinet', ['VEVENT']);
  await radicale.makeCalendar(USER, `${base}/a-faire/`, 'À faire', ['VTODO']);
  await radicale.makeCalendar(USER, `${base}/notes/`, 'Notes', ['VJOURNAL']);
});

after(async () => {
  agent?.kill();
  await radicale?.stop();
  await published?.close();
  data?.remove();
  ca?.remove();
});

const vcalendar = (...lines: string[]) =>
  [
    'BEGIN:VCALENDAR',
    'VERSION:2.0',
    'PRODID:-//test//autre client//FR',
    ...lines,
    'END:VCALENDAR',
    '',
  ].join('\r\n');
const vevent = (uid: string, summary: string, extra: string[] = []) =>
  vcalendar(
    'BEGIN:VEVENT',
    `UID:${uid}`,
    'DTSTAMP:20260101T080000Z',
    'DTSTART:20260302T090000Z',
    'DTEND:20260302T093000Z',
    `SUMMARY:${summary}`,
    ...extra,
    'END:VEVENT',
  );

async function secretRef(): Promise<string> {
  const { ref } = (await call('setSecret', {
    value: JSON.stringify({ username: USER.user, password: USER.password }),
  })) as { ref: string };
  return ref;
}

test('collections are stored normalised', () => {
  const cases: [Record<string, unknown>, Record<string, unknown>][] = [
    [
      { id: ' c1 ', displayName: ' Cabinet ', color: '#12ab34', caldavUrl: 'https://h/c/' },
      {
        id: 'c1',
        displayName: 'Cabinet',
        color: '#12ab34',
        caldavUrl: 'https://h/c/',
        readOnly: false,
        visible: true,
      },
    ],
    [
      {
        id: 'c2',
        displayName: 'x',
        color: '#12ab34ff',
        caldavUrl: 'http://h/c/',
        readOnly: 'yes',
        visible: 0,
      },
      { id: 'c2', displayName: 'x', color: null, caldavUrl: null, readOnly: false, visible: true },
    ],
    [
      { id: 'c3', displayName: 'x', readOnly: true, visible: false },
      { id: 'c3', displayName: 'x', color: null, caldavUrl: null, readOnly: true, visible: false },
    ],
  ];
  for (const [given, stored] of cases) assert.deepEqual(normaliseCollection(given), stored);
  for (const bad of [{ id: ' ', displayName: 'x' }, { id: 'x' }, null]) {
    assert.throws(() => normaliseCollection(bad), {
      message: 'Agenda invalide : identifiant et nom requis.',
    });
  }
});

test('local calendars: items parsed from iCalendar, revision moves, deleting a calendar takes its events', async () => {
  await call('calendarSave', { calendar: { id: 'local', displayName: 'Local' } });
  const before = await call('calendarRevision');
  const ids = await call('calendarEventSave', {
    calendarId: 'local',
    icalendar: vevent('u-local-1', 'Consultation', []),
  });
  assert.deepEqual(ids, ['u-local-1']);
  assert.notEqual(await call('calendarRevision'), before);
  await assert.rejects(call('calendarEventSave', { calendarId: '', icalendar: vevent('x', 'y') }), {
    message: "Objet iCalendar illisible : aucun évènement à enregistrer dans l'agenda.",
  });
  await assert.rejects(call('taskSave', { calendarId: 'l', icalendar: vevent('x', 'y') }), {
    message: 'Objet iCalendar illisible : aucune tâche à enregistrer.',
  });
  await assert.rejects(call('journalList', { calendarId: ' ' }), {
    message: 'Identifiant de collection de notes manquant.',
  });
  await call('calendarDelete', { id: 'local' });
  assert.deepEqual(await call('calendarEventList', { calendarId: 'local' }), []);
});

test('discovery through the well-known address finds each kind of collection, with a trace of counts', async () => {
  const credentialsSecretRef = await secretRef();
  const cases: [string, string, string][] = [
    ['calendarCalDavDiscover', 'cabinet', 'VEVENT'],
    ['taskCalDavDiscover', 'a-faire', 'VTODO'],
    ['journalCalDavDiscover', 'notes', 'VJOURNAL'],
  ];
  for (const [method, path, component] of cases) {
    const found = (await call(method, {
      serverUrl: `${radicale.origin}/`,
      credentialsSecretRef,
    })) as { url: string; readOnly?: boolean }[];
    assert.deepEqual(
      found.map((c) => c.url),
      [`${radicale.origin}/${USER.user}/${path}/`],
      method,
    );
    assert.match(
      await agent.logLine(new RegExp(`\\[caldav\\] découverte ${component} : PROPFIND 207`)),
      /gardée\(s\)/,
    );
  }
  assert.doesNotMatch(agent.stderr(), new RegExp(USER.password));
  const wrong = (await call('setSecret', {
    value: JSON.stringify({ username: USER.user, password: 'faux' }),
  })) as { ref: string };
  await assert.rejects(
    call('calendarCalDavDiscover', { serverUrl: radicale.origin, credentialsSecretRef: wrong.ref }),
    { message: 'Identifiants refusés par le serveur CalDAV.' },
  );
  const refused: [Record<string, unknown>, string][] = [
    [
      { serverUrl: radicale.origin.replace('https', 'http'), credentialsSecretRef },
      "L'adresse du serveur CalDAV doit être une URL https:// (aucun transport en clair pour un agenda).",
    ],
    [
      { serverUrl: radicale.origin.replace('https://', 'https://u:p@'), credentialsSecretRef },
      "L'adresse du serveur CalDAV ne doit pas porter d'identifiants dans l'URL (ils fuiraient dans les journaux et les redirections).",
    ],
    [{ serverUrl: radicale.origin }, 'Référence de secret CalDAV manquante.'],
  ];
  for (const [params, message] of refused) {
    await assert.rejects(call('calendarCalDavDiscover', params), { message });
  }
});

test('two-way calendar sync: pushes, creations, updates and deletions on either side, 412 on a stale etag', async () => {
  const credentialsSecretRef = await secretRef();
  const calendarUrl = `${radicale.origin}/${USER.user}/cabinet/`;
  const sync = () =>
    call('calendarCalDavSync', { calendarId: 'cab', calendarUrl, credentialsSecretRef });
  await call('calendarSave', {
    calendar: { id: 'cab', displayName: 'Cabinet', caldavUrl: calendarUrl },
  });
  await call('calendarEventSave', {
    calendarId: 'cab',
    icalendar: vevent('local-event-0001', 'Vu ici'),
  });
  const other = `/${USER.user}/cabinet/autre-client.ics`;
  assert.equal(
    (
      await radicale.raw(USER, 'PUT', other, vevent('remote-event-0001', 'Vu là-bas'), {
        'content-type': 'text/calendar',
      })
    ).status,
    201,
  );

  assert.deepEqual(await sync(), {
    createdLocally: 1,
    updatedLocally: 0,
    deletedLocally: 0,
    pushedToServer: 1,
    failed: 0,
  });
  const pushed = await radicale.raw(USER, 'GET', `/${USER.user}/cabinet/local-event-0001.ics`);
  assert.equal(pushed.status, 200);
  const read = crosscheck<{ name: string; properties: [string, string][] }[]>({
    kind: 'parse',
    text: pushed.body,
  });
  const pushedEvent = read.find((c) => c.name === 'VEVENT')!;
  assert.deepEqual(pushedEvent.properties.filter(([n]) => n === 'UID' || n === 'SUMMARY').sort(), [
    ['SUMMARY', 'Vu ici'],
    ['UID', 'local-event-0001'],
  ]);

  // The other client edits its event and deletes ours.
  await radicale.raw(USER, 'PUT', other, vevent('remote-event-0001', 'Vu là-bas puis déplacé'), {
    'content-type': 'text/calendar',
  });
  await radicale.raw(USER, 'DELETE', `/${USER.user}/cabinet/local-event-0001.ics`);
  assert.deepEqual(await sync(), {
    createdLocally: 0,
    updatedLocally: 1,
    deletedLocally: 1,
    pushedToServer: 0,
    failed: 0,
  });
  const events = (await call('calendarEventList', { calendarId: 'cab' })) as {
    id: string;
    summary: string;
    caldavHref: string;
    caldavEtag: string;
  }[];
  assert.deepEqual(
    events.map((e) => [e.id, e.summary]),
    [['remote-event-0001', 'Vu là-bas puis déplacé']],
  );
  const [mine] = events;

  // Writing back with the etag of the listing succeeds; once the server moved on, 412.
  await call('calendarCalDavPutEvent', {
    calendarId: 'cab',
    calendarUrl,
    credentialsSecretRef,
    icalendar: vevent('remote-event-0001', 'Reprogrammé ici'),
    href: mine!.caldavHref,
    etag: mine!.caldavEtag,
  });
  assert.match((await radicale.raw(USER, 'GET', other)).body, /Reprogrammé ici/);
  await radicale.raw(USER, 'PUT', other, vevent('remote-event-0001', 'Changé ailleurs'), {
    'content-type': 'text/calendar',
  });
  await assert.rejects(
    call('calendarCalDavPutEvent', {
      calendarId: 'cab',
      calendarUrl,
      credentialsSecretRef,
      icalendar: vevent('remote-event-0001', 'Écrasement'),
      href: mine!.caldavHref,
    }),
    { message: new RegExp(`^Le serveur CalDAV a répondu 412 à PUT ${calendarUrl}`) },
  );
  assert.match((await radicale.raw(USER, 'GET', other)).body, /Changé ailleurs/);

  await sync();
  await call('calendarCalDavDeleteEvent', {
    calendarId: 'cab',
    calendarUrl,
    credentialsSecretRef,
    href: other,
  });
  assert.equal((await radicale.raw(USER, 'GET', other)).status, 404);
  assert.deepEqual(await call('calendarEventList', { calendarId: 'cab' }), []);
  await assert.rejects(
    call('calendarCalDavDeleteEvent', { calendarId: 'cab', calendarUrl, credentialsSecretRef }),
    { message: 'Adresse de la ressource CalDAV manquante.' },
  );
});

test('a write back that would drop modified occurrences sharing the resource is refused untouched', async () => {
  const credentialsSecretRef = await secretRef();
  const calendarUrl = `${radicale.origin}/${USER.user}/cabinet/`;
  const href = `/${USER.user}/cabinet/serie.ics`;
  const series = vcalendar(
    'BEGIN:VEVENT',
    'UID:serie-hebdo-01',
    'DTSTAMP:20260101T080000Z',
    'DTSTART:20260302T090000Z',
    'DTEND:20260302T100000Z',
    'RRULE:FREQ=WEEKLY;COUNT=4',
    'SUMMARY:Staff',
    'END:VEVENT',
    'BEGIN:VEVENT',
    'UID:serie-hebdo-01',
    'DTSTAMP:20260101T080000Z',
    'RECURRENCE-ID:20260309T090000Z',
    'DTSTART:20260309T110000Z',
    'DTEND:20260309T120000Z',
    'SUMMARY:Staff décalé',
    'END:VEVENT',
  );
  await radicale.raw(USER, 'PUT', href, series, { 'content-type': 'text/calendar' });
  await call('calendarCalDavSync', { calendarId: 'cab', calendarUrl, credentialsSecretRef });
  assert.equal(((await call('calendarEventList', { calendarId: 'cab' })) as unknown[]).length, 2);
  await assert.rejects(
    call('calendarCalDavPutEvent', {
      calendarId: 'cab',
      calendarUrl,
      credentialsSecretRef,
      icalendar: vevent('serie-hebdo-01', 'Staff sans exception', ['RRULE:FREQ=WEEKLY;COUNT=4']),
      href: `${radicale.origin}${href}`,
    }),
    {
      message:
        'Ce rendez-vous partage sa ressource avec des occurrences modifiées que cette écriture ne reprend pas — modification refusée pour ne rien perdre.',
    },
  );
  assert.match((await radicale.raw(USER, 'GET', href)).body, /Staff décalé/);
  await radicale.raw(USER, 'DELETE', href);
});

test('task lists and note lists synchronise both ways like calendars', async () => {
  const credentialsSecretRef = await secretRef();
  const cases = [
    { prefix: 'task', path: 'a-faire', list: 'todo', component: 'VTODO', put: 'taskCalDavPut' },
    {
      prefix: 'journal',
      path: 'notes',
      list: 'nts',
      component: 'VJOURNAL',
      put: 'journalCalDavPut',
    },
  ];
  for (const c of cases) {
    const calendarUrl = `${radicale.origin}/${USER.user}/${c.path}/`;
    const item = (uid: string, summary: string) =>
      vcalendar(
        `BEGIN:${c.component}`,
        `UID:${uid}`,
        'DTSTAMP:20260101T080000Z',
        `SUMMARY:${summary}`,
        `END:${c.component}`,
      );
    await call(`${c.prefix}ListSave`, { list: { id: c.list, displayName: c.path } });
    const save = c.prefix === 'task' ? 'taskSave' : 'journalSave';
    await call(save, { calendarId: c.list, icalendar: item(`${c.prefix}-local-0001`, 'ici') });
    await radicale.raw(
      USER,
      'PUT',
      `/${USER.user}/${c.path}/autre.ics`,
      item(`${c.prefix}-remote-01`, 'là-bas'),
      {
        'content-type': 'text/calendar',
      },
    );
    const syncMethod = `${c.prefix}CalDavSync`;
    const outcome = await call(syncMethod, {
      calendarId: c.list,
      calendarUrl,
      credentialsSecretRef,
    });
    assert.deepEqual(
      outcome,
      { createdLocally: 1, updatedLocally: 0, deletedLocally: 0, pushedToServer: 1, failed: 0 },
      c.prefix,
    );
    await radicale.raw(USER, 'DELETE', `/${USER.user}/${c.path}/autre.ics`);
    const listMethod = c.prefix === 'task' ? 'taskList' : 'journalList';
    await call(syncMethod, { calendarId: c.list, calendarUrl, credentialsSecretRef });
    const items = (await call(listMethod, { calendarId: c.list })) as {
      id: string;
      caldavEtag: string;
    }[];
    assert.deepEqual(
      items.map((i) => i.id),
      [`${c.prefix}-local-0001`],
      c.prefix,
    );
    assert.ok(items[0]!.caldavEtag, c.prefix);
  }
});

test('an item edited here keeps its resource: a note is written over the server at the next sync', async () => {
  const credentialsSecretRef = await secretRef();
  const calendarUrl = `${radicale.origin}/${USER.user}/notes/`;
  const note = vcalendar(
    'BEGIN:VJOURNAL',
    'UID:journal-local-0001',
    'DTSTAMP:20260101T080000Z',
    'SUMMARY:réécrite ici',
    'END:VJOURNAL',
  );
  await call('journalSave', { calendarId: 'nts', icalendar: note });
  const outcome = await call('journalCalDavSync', {
    calendarId: 'nts',
    calendarUrl,
    credentialsSecretRef,
  });
  assert.deepEqual(outcome, {
    createdLocally: 0,
    updatedLocally: 0,
    deletedLocally: 0,
    pushedToServer: 1,
    failed: 0,
  });
  const onServer = await radicale.raw(USER, 'GET', `/${USER.user}/notes/journal-local-0001.ics`);
  assert.match(onServer.body, /SUMMARY:réécrite ici/);
  const [kept] = (await call('journalList', { calendarId: 'nts' })) as { caldavEtag: string }[];
  assert.equal(kept!.caldavEtag, onServer.headers.etag);
});

test('an incremental listing that fails puts the server in full-listing mode, remembered in a private file', async () => {
  const credentialsSecretRef = await secretRef();
  const calendarUrl = `${radicale.origin}/${USER.user}/cabinet/`;
  await call('calendarCalDavSync', {
    calendarId: 'cab',
    calendarUrl,
    credentialsSecretRef,
    fullListingOnly: true,
  });
  const file = join(data.path, 'caldav-lecture-complete.json');
  assert.deepEqual(JSON.parse(readFileSync(file, 'utf8')), [radicale.origin]);
  assert.equal(statSync(file).mode & 0o777, 0o600);
  const outcome = (await call('calendarCalDavSync', {
    calendarId: 'cab',
    calendarUrl,
    credentialsSecretRef,
  })) as {
    fullListingOnly?: boolean;
  };
  assert.equal(outcome.fullListingOnly, true);
});

test('Radicale has no scheduling outbox: free/busy says so; bad asks fail before any request', async () => {
  const credentialsSecretRef = await secretRef();
  const ask = {
    serverUrl: radicale.origin,
    credentialsSecretRef,
    organizer: 'mailto:Dr.Martin@example.org',
    attendees: ['mailto:confrere@example.org'],
    from: Date.UTC(2026, 2, 2),
    to: Date.UTC(2026, 2, 3),
  };
  await assert.rejects(call('calendarCalDavFreeBusy', ask), {
    message:
      "Ce serveur n'annonce pas de boîte d'envoi de planification (`schedule-outbox-URL`) : il ne sait pas dire la disponibilité des participants.",
  });
  const refused: [Record<string, unknown>, string][] = [
    [
      { attendees: ['dr.martin@example.org'] },
      "Aucun participant valide à interroger : aucune demande de disponibilité n'a été formée.",
    ],
    [
      { organizer: 'personne' },
      "Adresse d'organisateur invalide : aucune demande de disponibilité n'a été formée.",
    ],
    [{ to: ask.from }, 'Fenêtre de disponibilité invalide.'],
  ];
  for (const [change, message] of refused) {
    await assert.rejects(call('calendarCalDavFreeBusy', { ...ask, ...change }), { message });
  }
});

test('published calendars: webcal read as https, content replaced and counted; http and redirects refused', async () => {
  await call('calendarSave', { calendar: { id: 'pub', displayName: 'Fériés' } });
  const ics = (summaries: string[]) =>
    vcalendar(
      'X-WR-CALNAME:Jours f\\,ériés',
      'X-APPLE-CALENDAR-COLOR:#A1B2C3FF',
      ...summaries.flatMap((s, i) => [
        'BEGIN:VEVENT',
        `UID:ferie-${i}`,
        'DTSTAMP:20260101T000000Z',
        `DTSTART;VALUE=DATE:2026050${i + 1}`,
        `SUMMARY:${s}`,
        'END:VEVENT',
      ]),
    );
  published.route('/feries.ics', { body: ics(['Fête du travail', 'Victoire']) });
  const webcal = published.origin.replace('https://', 'webcal://') + '/feries.ics';
  assert.deepEqual(await call('calendarIcsRefresh', { calendarId: 'pub', url: webcal }), {
    created: 2,
    updated: 0,
    deleted: 0,
    unchanged: 0,
    displayName: 'Jours f,ériés',
    color: '#a1b2c3',
  });
  published.route('/feries.ics', {
    body: ics(['Fête du travail']).replace('Fête du travail', 'Fête du Travail'),
  });
  const second = (await call('calendarIcsRefresh', { calendarId: 'pub', url: webcal })) as Record<
    string,
    number
  >;
  assert.deepEqual(
    [second.created, second.updated, second.deleted, second.unchanged],
    [0, 1, 1, 0],
  );

  published.route('/ailleurs.ics', { status: 302, body: '', headers: { location: '/feries.ics' } });
  published.route('/page.html', { body: '<html></html>' });
  const hits = published.hits.length;
  const refused: [string, string][] = [
    [
      `${published.origin.replace('https', 'http')}/feries.ics`,
      "L'adresse d'un agenda publié doit être une URL https:// ou webcal:// (aucun transport en clair pour un agenda).",
    ],
    [
      `${published.origin.replace('https://', 'https://moi:secret@')}/feries.ics`,
      "L'adresse ne doit pas porter d'identifiants (ils fuiraient dans les journaux et les redirections).",
    ],
    [
      `${published.origin}/ailleurs.ics`,
      "L'agenda publié répond par une redirection — jamais suivie. Corrigez l'adresse de l'abonnement.",
    ],
    [
      `${published.origin}/page.html`,
      "La réponse n'est pas un document iCalendar — l'abonnement n'a rien modifié.",
    ],
  ];
  for (const [url, message] of refused) {
    await assert.rejects(call('calendarIcsRefresh', { calendarId: 'pub', url }), { message });
  }
  assert.deepEqual(published.hits.slice(hits), ['/ailleurs.ics', '/page.html']);
  assert.equal(((await call('calendarEventList', { calendarId: 'pub' })) as unknown[]).length, 1);
});
