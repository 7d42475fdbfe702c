// The agenda, tasks and notes panels in headless Chromium: the week grid
// with overlapping events and the now line, a new event from an hour slot
// with its invitation, an occurrence edited as an override, a drag to
// another day, the month view, tasks and notes; screenshots in both languages.

import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { build } from 'esbuild';
import type { Browser, Page } from 'playwright-core';
import { launchChromium, serveFiles, type StaticServer } from '@voldrane/testkit';
import { hostStyleSheet } from '../theme/host-styles.ts';

let browser: Browser;
let server: StaticServer;
const SHOTS = process.env.VOLDRANE_SCREENSHOTS ?? '';

before(async () => {
  const bundle = await build({
    entryPoints: [fileURLToPath(new URL('./planning.chromium-page.ts', import.meta.url))],
    bundle: true,
    format: 'esm',
    platform: 'browser',
    target: ['es2022'],
    write: false,
    logLevel: 'warning',
  });
  server = await serveFiles({
    '/': {
      type: 'text/html; charset=utf-8',
      body: '<!doctype html><html><head><meta charset="utf-8"><link rel="stylesheet" href="/host.css"><title>Agenda</title></head><body><div id="app"></div><script type="module" src="/page.js"></script></body></html>',
    },
    '/host.css': { type: 'text/css; charset=utf-8', body: hostStyleSheet() },
    '/page.js': { type: 'text/javascript', body: bundle.outputFiles[0]!.contents },
  });
  browser = await launchChromium();
  if (SHOTS) mkdirSync(SHOTS, { recursive: true });
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

const ics = (...lines: string[]) =>
  ['BEGIN:VCALENDAR', 'VERSION:2.0', 'PRODID:-//test//FR', ...lines, 'END:VCALENDAR', ''].join(
    '\r\n',
  );
const vevent = (uid: string, summary: string, ...extra: string[]) => [
  'BEGIN:VEVENT',
  `UID:${uid}`,
  'DTSTAMP:20260101T080000Z',
  `SUMMARY:${summary}`,
  ...extra,
  'END:VEVENT',
];

const SEED: [string, string][] = [
  [
    'cabinet',
    ics(
      ...vevent(
        'staff@test',
        'Staff',
        'DTSTART;TZID=Europe/Paris:20260223T090000',
        'DTEND;TZID=Europe/Paris:20260223T100000',
        'RRULE:FREQ=WEEKLY',
      ),
    ),
  ],
  [
    'cabinet',
    ics(
      ...vevent(
        'a@test',
        'Consultation Mme Durand',
        'DTSTART;TZID=Europe/Paris:20260304T100000',
        'DTEND;TZID=Europe/Paris:20260304T110000',
        'LOCATION:Cabinet 2',
      ),
    ),
  ],
  [
    'voldrane.local',
    ics(
      ...vevent(
        'b@test',
        'Appel laboratoire',
        'DTSTART;TZID=Europe/Paris:20260304T100500',
        'DTEND;TZID=Europe/Paris:20260304T104500',
      ),
    ),
  ],
  [
    'voldrane.local',
    ics(
      ...vevent(
        'c@test',
        'Congrès de cardiologie',
        'DTSTART;VALUE=DATE:20260303',
        'DTEND;VALUE=DATE:20260306',
      ),
    ),
  ],
  [
    'feries',
    ics(
      ...vevent(
        'd@test',
        'Réunion ARS',
        'DTSTART;TZID=Europe/Paris:20260305T140000',
        'DTEND;TZID=Europe/Paris:20260305T153000',
      ),
    ),
  ],
];

async function open(lang: 'fr' | 'en', panel = 'agenda'): Promise<Page> {
  const context = await browser.newContext({
    timezoneId: 'Europe/Paris',
    locale: lang,
    viewport: { width: 1400, height: 900 },
  });
  await context.clock.setFixedTime(new Date('2026-03-04T09:30:00Z'));
  const page = await context.newPage();
  page.on('pageerror', (e) => assert.fail(e.message));
  await page.goto(`${server.url}?lang=${lang}&panel=${panel}`);
  await page.waitForSelector('body[data-ready]');
  await page.evaluate(async (seed) => {
    const w = window as never as {
      planningTest: {
        events: { saveItem(id: string, text: string): Promise<void> };
        agenda: { load(): Promise<void> };
      };
    };
    for (const [id, text] of seed) await w.planningTest.events.saveItem(id, text);
    await w.planningTest.agenda.load();
  }, SEED);
  return page;
}

async function shot(page: Page, name: string) {
  if (SHOTS) await page.screenshot({ path: `${SHOTS}/${name}.png` });
}

test(
  'the week grid, a new event with an invitation, an occurrence override and a drag',
  { timeout: 120_000 },
  async () => {
    const page = await open('fr');
    const grid = page.locator('[data-component="agenda-time-grid"]');
    await grid.waitFor();
    assert.equal(
      await page.locator('[data-role="agenda-period"]').textContent(),
      '2–8 mars 2026 · semaine 10',
    );
    // The two overlapping events share the day in two lanes.
    const lanes = await page.$$eval('.agenda-block', (blocks) =>
      blocks
        .filter((b) => b.textContent?.includes('Durand') || b.textContent?.includes('laboratoire'))
        .map((b) => getComputedStyle(b).getPropertyValue('--agenda-lanes').trim()),
    );
    assert.deepEqual(lanes, ['2', '2']);
    assert.equal(await page.locator('[data-role="agenda-now"]').count(), 1);
    assert.equal(
      await page.locator('.agenda-allday-cell .agenda-chip', { hasText: 'Congrès' }).count(),
      3,
    );
    await shot(page, 'agenda-week-fr');

    // An hour slot opens a new event from that hour to the next.
    await page.locator('.agenda-slot[data-day="2026-03-05"][data-time="16:00"]').click();
    const editor = page.locator('form[data-form="agendaEvent"]');
    await editor.waitFor();
    assert.equal(await editor.locator('input[name="startTime"]').inputValue(), '16:00');
    assert.equal(await editor.locator('input[name="endTime"]').inputValue(), '17:00');
    // A moved start takes the end along; an end put before the start is refused as such.
    await editor.locator('input[name="startTime"]').fill('18:00');
    assert.equal(await editor.locator('input[name="endTime"]').inputValue(), '19:00');
    await editor.locator('input[name="endTime"]').fill('17:30');
    await editor.locator('input[name="summary"]').fill('Réunion de service');
    await editor.locator('button[type="submit"]').click();
    await editor.locator('[data-error="endBeforeStart"]').waitFor();
    assert.equal(
      await editor.locator('[data-error="endBeforeStart"]').textContent(),
      'La fin précède le début.',
    );
    await editor.locator('input[name="startTime"]').fill('16:00');
    await editor.locator('input[name="endTime"]').fill('17:00');
    // All day hides the times; ticked again they come back as they were.
    await editor.locator('input[name="allDay"]').click();
    await page.waitForFunction(() => !document.querySelector('input[name="startTime"]'));
    await editor.locator('input[name="allDay"]').click();
    await page.waitForSelector('input[name="startTime"]');
    assert.equal(await editor.locator('input[name="allDay"]').isChecked(), false);
    assert.equal(await editor.locator('input[name="startTime"]').inputValue(), '16:00');
    await editor.locator('input[name="summary"]').fill('Réunion de service');
    await editor
      .locator('textarea[name="attendees"]')
      .fill('Infirmiere@Cabinet.test; dr.martin@cabinet.test');
    await shot(page, 'agenda-editor-fr');
    await editor.locator('button[type="submit"]').click();
    await page.waitForSelector('[data-notice="agenda.notice.eventSaved"]');
    const sent = await page.evaluate(
      () =>
        (window as never as { planningTest: { sent: { to: string[]; raw: string }[] } })
          .planningTest.sent,
    );
    assert.equal(sent.length, 1);
    assert.deepEqual(sent[0]!.to, ['infirmiere@cabinet.test']);
    assert.match(sent[0]!.raw, /method=REQUEST/);

    // One occurrence of the weekly series becomes an override of the same object.
    await page.locator('.agenda-block', { hasText: 'Staff' }).click();
    await editor.waitFor();
    assert.equal(
      await editor.locator('[data-scope="occurrence"]').getAttribute('aria-pressed'),
      'true',
    );
    await editor.locator('input[name="summary"]').fill('Staff (salle B)');
    await editor.locator('button[type="submit"]').click();
    await page.waitForSelector('.agenda-block:has-text("Staff (salle B)")');
    const stored = await page.evaluate(async () => {
      const w = window as never as {
        planningTest: {
          events: { items(id: string): Promise<{ id: string; icalendar: string }[]> };
        };
      };
      return (await w.planningTest.events.items('cabinet'))
        .filter((i) => i.id.startsWith('staff@test'))
        .map((i) => i.id)
        .sort();
    });
    assert.deepEqual(stored, ['staff@test', 'staff@test#20260302T090000']);

    // Dragging the laboratory call to Friday keeps its time.
    const call = page.locator('.agenda-block', { hasText: 'laboratoire' });
    await call.dragTo(page.locator('.agenda-column[data-drop-day="2026-03-06"]'), {
      targetPosition: { x: 20, y: 20 },
    });
    await page.waitForSelector(
      '.agenda-column[data-drop-day="2026-03-06"] .agenda-block:has-text("laboratoire")',
    );

    // A read-only calendar's event opens without a save button.
    await page.locator('.agenda-block', { hasText: 'ARS' }).click();
    await page.waitForSelector('[data-component="agenda-event-editor"] .agenda-blocked');
    assert.equal(await editor.locator('button[type="submit"]').count(), 0);
    await page.locator('[data-action="agenda.cancelEvent"]').click();

    // Search: accents and case aside, results in start order, one opens its day.
    await page.locator('form[data-form="agendaSearch"] input').fill('DURAND');
    await page.locator('form[data-form="agendaSearch"] input').press('Enter');
    const results = page.locator('[data-component="agenda-search-results"] li');
    await results.first().waitFor();
    assert.equal(await results.count(), 1);
    await results.first().locator('button').click();
    await page.waitForSelector('[data-component="agenda-event-editor"]');
    await page.locator('[data-action="agenda.cancelEvent"]').click();

    await page.locator('[data-action="agenda.view"][data-view="month"]').click();
    await page.waitForSelector('[data-component="agenda-month"]');
    await shot(page, 'agenda-month-fr');
    await page.close();
  },
);

test(
  'a reminder becomes a desktop notification; a private event keeps its summary to itself',
  { timeout: 120_000 },
  async () => {
    const page = await open('fr');
    await page.evaluate(() => {
      const shown: { title: string; body: string; tag: string }[] = [];
      class Stub {
        static permission = 'granted';
        constructor(title: string, options: { body: string; tag: string }) {
          shown.push({ title, body: options.body, tag: options.tag });
        }
      }
      Object.assign(window, { Notification: Stub, shown });
    });
    const check = () =>
      page.evaluate(async () => {
        const w = window as never as { planningTest: { watcher: { check(): Promise<void> } } };
        await w.planningTest.watcher.check();
        return (window as never as { shown: { title: string; body: string; tag: string }[] }).shown;
      });
    await page.evaluate(async () => {
      const w = window as never as {
        planningTest: { events: { saveItem(id: string, text: string): Promise<void> } };
      };
      const ics = (uid: string, summary: string, start: string, extra: string) =>
        `BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//FR\r\nBEGIN:VEVENT\r\nUID:${uid}\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:${start}\r\nSUMMARY:${summary}\r\n${extra}BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:r\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n`;
      await w.planningTest.events.saveItem(
        'cabinet',
        ics('r1@t', 'Visite à domicile', '20260304T095000Z', ''),
      );
      await w.planningTest.events.saveItem(
        'cabinet',
        ics('r2@t', 'Mme Durand', '20260304T095400Z', 'CLASS:PRIVATE\r\n'),
      );
    });
    // The first check marks the moment; alarms come after it.
    assert.deepEqual(await check(), []);
    await page.clock.setFixedTime(new Date('2026-03-04T09:36:00Z'));
    assert.deepEqual(await check(), [
      {
        title: 'Rappel de rendez-vous',
        body: 'Visite à domicile — 10:50',
        tag: 'voldrane-agenda-reminder',
      },
    ]);
    await page.clock.setFixedTime(new Date('2026-03-04T09:40:00Z'));
    const shown = await check();
    assert.deepEqual(shown[1], {
      title: 'Rappel de rendez-vous',
      body: 'Rendez-vous privé — 10:54',
      tag: 'voldrane-agenda-reminder',
    });
    await page.close();
  },
);

test('the panels in English: week, list, tasks and notes', { timeout: 120_000 }, async () => {
  const page = await open('en');
  await page.waitForSelector('[data-component="agenda-time-grid"]');
  assert.equal(
    await page.locator('[data-action="agenda.view"][data-view="workWeek"]').textContent(),
    'Work week',
  );
  await shot(page, 'agenda-week-en');
  // A second time zone shows each timed event's time there too.
  await page.locator('.agenda-settings summary').first().click();
  await page.locator('form[data-form="agendaSecondaryTimeZone"] input').fill('America/Montreal');
  await page.locator('form[data-form="agendaSecondaryTimeZone"] button').click();
  await page.locator('[data-action="agenda.view"][data-view="day"]').click();
  await page.waitForSelector('.agenda-block .agenda-second');
  assert.equal(
    await page
      .locator('.agenda-block', { hasText: 'Durand' })
      .locator('.agenda-second')
      .textContent(),
    '04:00 AM',
  );
  await shot(page, 'agenda-day-en');
  await page.locator('[data-action="agenda.view"][data-view="list"]').click();
  await page.waitForSelector('[data-component="agenda-list"]');
  await shot(page, 'agenda-list-en');
  await page.locator('[data-action="agenda.view"][data-view="year"]').click();
  await page.waitForSelector('[data-component="agenda-year"]');
  await page.close();

  const tasks = await open('en', 'tasks');
  await tasks.locator('[data-action="tasks.newTask"]').first().click();
  const form = tasks.locator('form[data-form="tasksTask"]');
  await form.locator('input[name="summary"]').fill('Renew prescription');
  await form.locator('input[name="dueDay"]').fill('2026-03-02');
  await form.locator('select[name="priority"]').selectOption('1');
  await form.locator('button[type="submit"]').click();
  await tasks.waitForSelector('li[data-component="task-row"][data-overdue]');
  await tasks.locator('[data-action="tasks.newTask"]').first().click();
  await form.locator('input[name="summary"]').fill('Weekly stock check');
  await form.locator('input[name="dueDay"]').fill('2026-03-06');
  await form.locator('select[name="repeat"]').selectOption('weekly');
  await form.locator('button[type="submit"]').click();
  await tasks.waitForSelector('li[data-component="task-row"]:has-text("Weekly stock check")');
  await shot(tasks, 'tasks-en');
  // Completing the weekly task moves it a week on and keeps it open.
  await tasks
    .locator('li[data-component="task-row"]:has-text("Weekly") input[type="checkbox"]')
    .click();
  await tasks.waitForSelector(
    'li[data-component="task-row"]:has-text("Weekly") .tasks-due:has-text("Mar 13")',
  );
  await tasks.close();

  const notes = await open('en', 'notes');
  await notes.locator('[data-action="notes.newNote"]').click();
  const note = notes.locator('form[data-form="notesNote"]');
  await note.locator('input[name="summary"]').fill('Staff meeting');
  await note.locator('textarea[name="description"]').fill('Discussed the new rota. '.repeat(10));
  await note.locator('button[type="submit"]').click();
  await notes.waitForSelector('[data-component="note-card"]');
  assert.match(
    (await notes.locator('[data-component="note-card"] .agenda-muted').textContent()) ?? '',
    /…$/,
  );
  await shot(notes, 'notes-en');
  await notes.close();
});
