// The wall clock moved forward under the real workstation window (WebKitGTK
// under Xvfb) over the real local agent, a Dovecot mailbox, the test kit's
// SMTP server and the desktop's notification server (the tests' own, on a bus
// of this test's): a message programmed for half an hour later and the alarm
// of an appointment due then are both past once the page's clock jumps an
// hour on; the message leaves and the alarm is shown, marked late, in French
// and in English, at 800 × 600.
//
// Run it inside tools/testkit/session-run.

import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import {
  addAccountsInWindow,
  agentCall,
  APP_ORIGIN,
  missingProgram,
  missingWindow,
  NOTIFICATION_SERVER,
  SHOTS_DIR,
  startNotificationServer,
  startSessionBus,
  startWindowWithMailbox,
  waitFor,
  waitForReceived,
  type BrowserSession,
  type NotificationServer,
  type SessionBus,
  type WindowWithMailbox,
} from '@voldrane/testkit';

const user = { user: 'morel', password: 'secret-morel' };
const EDITOR = 'form[data-form="compose"]';
const MINUTE = 60_000;

/** A UTC moment as iCalendar writes it. */
const icalTime = (ms: number) => new Date(ms).toISOString().replace(/[-:]/g, '').slice(0, 15) + 'Z';

/**
 * Moves the page's wall clock by `ms`, as a change of the system clock or a
 * resume does: what reads the time sees it moved, the timers already armed
 * count on as before.
 */
function jumpPageClock(session: BrowserSession, ms: number): Promise<void> {
  return session.run(
    `const Real = Date;
     const shift = args[0];
     globalThis.Date = class extends Real {
       constructor(...given) {
         if (given.length === 0) super(Real.now() + shift);
         else super(...given);
       }
       static now() {
         return Real.now() + shift;
       }
     };`,
    ms,
  );
}

const texts = {
  fr: { late: 'Rappel de rendez-vous en retard', summary: 'Consultation de Mme Morel' },
  en: { late: 'Late event reminder', summary: 'Consultation of Mrs Morel' },
};

test(
  'a clock moved an hour forward: the message programmed meanwhile leaves and the missed reminder is shown, marked late',
  { skip: missingWindow() || missingProgram(NOTIFICATION_SERVER), timeout: 900_000 },
  async (t) => {
    let bus: SessionBus | undefined;
    let server: NotificationServer | undefined;
    let workstation: WindowWithMailbox | undefined;
    try {
      bus = await startSessionBus();
      server = await startNotificationServer(bus.env);
      workstation = await startWindowWithMailbox({
        users: [user],
        prefix: 'voldrane-clock-mail-',
        smtp: true,
        window: {
          homePrefix: 'voldrane-clock-',
          env: { DBUS_SESSION_BUS_ADDRESS: bus.env.DBUS_SESSION_BUS_ADDRESS },
        },
      });
      const { session, smtp } = workstation;
      await addAccountsInWindow(workstation, [
        { id: 'account_morel', user, displayName: 'Cabinet Morel', email: 'morel@example.org' },
      ]);
      const newMessageReady = `document.querySelector('[data-action="compose.new"]:not([disabled])')`;
      await waitFor(session, newMessageReady, 180_000);
      // The local agenda is made as it first opens.
      await session.run(
        `document.querySelector('[data-action="app.panel"][data-panel="agenda"]').click();`,
      );
      await waitFor(session, `document.querySelector('.agenda-column')`, 60_000);
      const [calendar] = await agentCall<{ id: string }[]>(session, 'calendarList', {});
      await session.run(
        `return window.__VOLDRANE__.window.getCurrent().setSize({ width: 800, height: 600 });`,
      );

      for (const language of ['fr', 'en'] as const) {
        if (language === 'en') {
          const settings = await agentCall<Record<string, Record<string, unknown>>>(
            session,
            'getSettings',
            {},
          );
          await agentCall(session, 'saveSettings', {
            settings: { ...settings, language: { ...settings.language, locale: 'en' } },
          });
          // A new page: its clock is the system's again.
          await session.navigate(`${APP_ORIGIN}/`);
        }
        const now = await session.run<number>(`return Date.now();`);
        // An appointment in 40 minutes, its alarm 10 minutes before.
        const [eventId] = await agentCall<string[]>(session, 'calendarEventSave', {
          calendarId: calendar!.id,
          icalendar: [
            'BEGIN:VCALENDAR',
            'VERSION:2.0',
            'PRODID:-//Cabinet//Essai//FR',
            'BEGIN:VEVENT',
            `UID:consultation-${language}@cabinet.example`,
            `DTSTAMP:${icalTime(now)}`,
            `DTSTART:${icalTime(now + 40 * MINUTE)}`,
            `DTEND:${icalTime(now + 60 * MINUTE)}`,
            `SUMMARY:${texts[language].summary}`,
            'BEGIN:VALARM',
            'ACTION:DISPLAY',
            'DESCRIPTION:Rappel',
            'TRIGGER:-PT10M',
            'END:VALARM',
            'END:VEVENT',
            'END:VCALENDAR',
            '',
          ].join('\r\n'),
        });
        await session.navigate(`${APP_ORIGIN}/`);
        await waitFor(session, newMessageReady, 120_000);

        // A message programmed for 30 minutes from now, in the editor's options.
        const subject = `Convocation (${language})`;
        await session.run(`document.querySelector('[data-action="compose.new"]').click();`);
        await waitFor(session, `document.querySelector('${EDITOR} [name="sendLaterAt"]')`);
        await session.run(
          `const at = new Date(Date.now() + 30 * 60_000);
           const two = (n) => String(n).padStart(2, '0');
           const values = {
             to: 'dupont@example.test',
             subject: args[0],
             sendLaterAt: at.getFullYear() + '-' + two(at.getMonth() + 1) + '-' + two(at.getDate()) +
               'T' + two(at.getHours()) + ':' + two(at.getMinutes()),
           };
           for (const [name, value] of Object.entries(values)) {
             const field = document.querySelector('${EDITOR} [name="' + name + '"]');
             field.value = value;
             field.dispatchEvent(new Event('input', { bubbles: true }));
           }
           document.querySelector('${EDITOR} [data-action="send-later"]').click();`,
          subject,
        );
        await waitFor(
          session,
          `!document.querySelector('${EDITOR}') && document.querySelector('[data-role="scheduled-sends"]')?.textContent.includes('(1)')`,
          60_000,
        );
        const before = smtp!.received().length;

        await jumpPageClock(session, 60 * MINUTE);
        const jumped = Date.now();
        // Waited for as long as a loaded machine needs; the look at the clock
        // comes within a minute (the runners' unit tests hold that bound).
        const notice = await server.notice(texts[language].late, 240_000);
        assert.ok(notice.body.includes(texts[language].summary), notice.body);
        const shownAfter = Date.now() - jumped;
        const [sent] = await waitForReceived(
          { received: () => smtp!.received().slice(before) },
          240_000,
        );
        t.diagnostic(
          `${language}: reminder shown ${shownAfter} ms, message received ${Date.now() - jumped} ms after the jump`,
        );
        assert.ok(sent, 'the programmed message reached the server');
        assert.ok(
          sent.raw.toString('utf8').includes(`Subject: ${subject}`),
          'the programmed message',
        );
        await waitFor(
          session,
          `!document.querySelector('[data-role="scheduled-sends"]')?.textContent.includes('(1)')`,
          60_000,
        );
        mkdirSync(SHOTS_DIR, { recursive: true });
        writeFileSync(
          join(SHOTS_DIR, `clock-jump-800-${language}.png`),
          await session.screenshot(),
        );
        // Gone by, it stays out of the next round's look at its alarms.
        await agentCall(session, 'calendarEventDelete', { calendarId: calendar!.id, id: eventId });
      }
    } finally {
      await workstation?.stop();
      await server?.stop();
      await bus?.stop();
    }
  },
);
