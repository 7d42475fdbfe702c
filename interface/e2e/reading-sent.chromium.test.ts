// What the reading pane sends, through the real agent to the test kit's SMTP
// server, read back with Python's email package: a redirect (held for the
// outside recipient until confirmed), a read receipt, an unsubscribe request
// by mail, and the answer to an invitation made with Python's icalendar.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { test } from 'node:test';
import type { Page } from 'playwright-core';
import { chromiumForSuite, SHOTS } from './built-page.ts';
import { withRealMailbox } from './real-mailbox.ts';
import { openMessage, waitUntil } from './reading-steps.ts';
import { PYTHON } from '../src/mail/testing/python.ts';

const chromium = chromiumForSuite();

const ME = 'dr.martin@cabinet-martin.test';

const invitation = execFileSync(PYTHON, [
  '-c',
  [
    'import datetime, sys',
    'from icalendar import Calendar, Event, vCalAddress',
    'cal = Calendar(); cal.add("prodid", "-//test//fixture//FR"); cal.add("version", "2.0"); cal.add("method", "REQUEST")',
    'ev = Event(); ev.add("uid", "rcp-2027-01-12@clinique.test"); ev.add("summary", "Réunion de concertation")',
    'ev.add("dtstart", datetime.datetime(2027, 1, 12, 12, 30, tzinfo=datetime.timezone.utc)); ev.add("dtend", datetime.datetime(2027, 1, 12, 13, 30, tzinfo=datetime.timezone.utc))',
    'ev.add("dtstamp", datetime.datetime(2026, 12, 1, 8, 0, tzinfo=datetime.timezone.utc))',
    'org = vCalAddress("mailto:anne.roy@clinique.test"); org.params["cn"] = "Dr Anne Roy"; ev["organizer"] = org',
    `att = vCalAddress("mailto:${ME}"); att.params["partstat"] = "NEEDS-ACTION"; att.params["rsvp"] = "TRUE"; ev.add("attendee", att)`,
    'cal.add_component(ev); sys.stdout.write(cal.to_ical().decode("utf-8"))',
  ].join('\n'),
]).toString();

const SOURCES = [
  [
    'From: Lettre du réseau <lettre@reseau.test>',
    `To: ${ME}`,
    'Subject: Lettre du réseau',
    'Date: Mon, 01 Dec 2026 09:00:00 +0000',
    'Message-ID: <lettre@reseau.test>',
    'List-Unsubscribe: <mailto:desinscription@reseau.test?subject=desinscription>',
    'Disposition-Notification-To: lettre@reseau.test',
    'MIME-Version: 1.0',
    'Content-Type: text/plain; charset=utf-8',
    '',
    'Les nouvelles du réseau de soins.',
    '',
  ].join('\r\n'),
  [
    'From: Dr Anne Roy <anne.roy@clinique.test>',
    `To: ${ME}`,
    'Subject: Invitation : Réunion de concertation',
    'Date: Tue, 02 Dec 2026 09:00:00 +0000',
    'Message-ID: <rcp@clinique.test>',
    'MIME-Version: 1.0',
    // As calendar programs send it: a text part and the calendar as its alternative.
    'Content-Type: multipart/alternative; boundary="i1"',
    '',
    '--i1',
    'Content-Type: text/plain; charset=utf-8',
    '',
    'Réunion de concertation le 12 janvier 2027.',
    '--i1',
    'Content-Type: text/calendar; charset=utf-8; method=REQUEST',
    '',
    invitation.replace(/\r?\n/g, '\r\n'),
    '--i1--',
    '',
  ].join('\r\n'),
];

/** A message as Python's email package reads it. */
function readMail(raw: Buffer): {
  to: string;
  subject: string;
  type: string;
  parts: string[];
  resentTo: string | null;
  calendar: string;
} {
  return JSON.parse(
    execFileSync(
      PYTHON,
      [
        '-c',
        [
          'import sys, json, email, email.header',
          'm = email.message_from_bytes(sys.stdin.buffer.read())',
          'cal = [p.get_payload(decode=True).decode("utf-8") for p in m.walk() if p.get_content_type() == "text/calendar"]',
          'subject = str(email.header.make_header(email.header.decode_header(m["subject"] or "")))',
          'print(json.dumps({"to": m["to"] or "", "subject": subject, "type": m.get_content_type(), "parts": [p.get_content_type() for p in m.walk()], "resentTo": m["resent-to"], "calendar": cal[0] if cal else ""}))',
        ].join('\n'),
      ],
      { input: raw },
    ).toString(),
  );
}

const waitFor = (check: () => boolean | Promise<boolean>, what: string) =>
  waitUntil(check, what, 150);

test(
  'a redirect, a read receipt, an unsubscribe and an invitation answer reach the SMTP server',
  { timeout: 600_000 },
  async () => {
    await withRealMailbox(
      chromium.browser,
      chromium.server.url,
      {
        sources: SOURCES,
        smtp: true,
        beforePage: async (call) => {
          const settings = (await call('getSettings')) as Record<string, Record<string, unknown>>;
          await call('saveSettings', {
            settings: {
              ...settings,
              readReceipts: { ...settings.readReceipts, offerOnRequest: true },
              security: { ...settings.security, warnExternalRecipients: true },
            },
          });
        },
      },
      async ({ page, smtp, problems }) => {
        const received = () => smtp!.received();
        let pane = await openMessage(page, 'Lettre du réseau');

        // The read receipt: a disposition notification to the address that asked.
        await pane.getByRole('button', { name: 'Envoyer l’accusé' }).click();
        await pane.locator('[data-role="read-receipt-sent"]').waitFor();
        await waitFor(() => received().length === 1, 'the receipt received');
        const receipt = readMail(received()[0]!.raw);
        assert.deepEqual(received()[0]!.to, ['lettre@reseau.test']);
        assert.equal(receipt.type, 'multipart/report');
        assert.ok(receipt.parts.includes('message/disposition-notification'));
        assert.equal(receipt.subject, 'Accusé de lecture : Lettre du réseau');

        // Unsubscribing by mail, once confirmed.
        await pane.getByRole('button', { name: 'Se désabonner de cette liste' }).click();
        await pane
          .locator('[data-role="unsubscribe"]')
          .getByRole('button', { name: 'Se désabonner' })
          .click();
        await waitFor(() => received().length === 2, 'the unsubscribe request received');
        assert.deepEqual(received()[1]!.to, ['desinscription@reseau.test']);
        assert.equal(readMail(received()[1]!.raw).subject, 'desinscription');

        // The redirect to an outside address waits for the user's word, then leaves unchanged.
        await pane.locator('[data-role="reading-more"] > summary').click();
        await pane.getByRole('button', { name: 'Rediriger' }).click();
        const form = pane.locator('[data-role="redirect-form"]');
        await form.locator('input[name="redirectTo"]').fill('secretariat@autre-cabinet.test');
        await form.getByRole('button', { name: 'Envoyer' }).click();
        const warnings = form.locator('[data-role="redirect-warnings"]');
        await warnings.waitFor();
        assert.match(await warnings.innerText(), /secretariat@autre-cabinet\.test/);
        await page.screenshot({ path: join(SHOTS, 'reading-redirect-warning-fr.png') });
        assert.equal(received().length, 2);
        await warnings.getByRole('button', { name: 'Envoyer quand même' }).click();
        await form.locator('[data-role="redirect-outcome"]').waitFor();
        await waitFor(() => received().length === 3, 'the redirect received');
        assert.deepEqual(received()[2]!.to, ['secretariat@autre-cabinet.test']);
        const redirected = readMail(received()[2]!.raw);
        assert.equal(redirected.resentTo, 'secretariat@autre-cabinet.test');
        // The header written in raw UTF-8 by the sender travels as it came.
        assert.ok(received()[2]!.raw.includes(Buffer.from('\r\nSubject: Lettre du réseau\r\n')));
        assert.equal(redirected.to, ME);

        // The invitation answered: an iMIP REPLY to the organiser, accepted.
        pane = await openMessage(page, 'Invitation : Réunion de concertation');
        await pane.getByRole('button', { name: 'Accepter' }).click();
        await pane.locator('[data-role="invitation-sent"]').waitFor();
        await waitFor(() => received().length === 4, 'the invitation answer received');
        assert.deepEqual(received()[3]!.to, ['anne.roy@clinique.test']);
        const reply = readMail(received()[3]!.raw);
        assert.match(reply.calendar, /METHOD:REPLY/);
        assert.match(reply.calendar, /PARTSTAT=ACCEPTED/);
        assert.match(reply.calendar, /UID:rcp-2027-01-12@clinique\.test/);
        assert.deepEqual(problems, []);
      },
    );
  },
);
