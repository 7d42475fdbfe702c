// What the reading pane sends itself, in the real workstation window
// (WebKitGTK under Xvfb) over the real local agent, a Dovecot mailbox and the
// test kit's SMTP server: with encryption required in the settings, which this
// workstation cannot do, a read receipt, an invitation's answer and an
// unsubscribe by mail are each refused in the editor's words, and the server
// receives nothing.
//
// Run it inside tools/testkit/session-run (session D-Bus and keyring).

import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import {
  addAccountsInWindow,
  agentCall,
  APP_ORIGIN,
  mailboxWindowForSuite,
  missingWindow,
  waitFor,
  type BrowserSession,
} from '@voldrane/testkit';
import { resize, shoot, speak } from './window-steps.ts';

const user = { user: 'lemaire', password: 'secret-lemaire' };
const ROW = 'li[data-component="message-row"]';
const PANE = '[data-component="reading-pane"]';
const REFUSED = {
  fr: 'Envoi refusé : « Exiger le chiffrement à l’envoi » est coché, et ce poste ne sait pas chiffrer les messages. Décochez-le dans Réglages › Sécurité pour envoyer.',
  en: 'Sending refused: “Require encryption when sending” is ticked, and this workstation cannot encrypt messages. Untick it to send.',
};

const head = (subject: string, from: string, hour: number, more = '') =>
  `From: ${from}\r\nTo: Cabinet Lemaire <cabinet@lemaire.example>\r\nSubject: ${subject}\r\n` +
  `Date: Thu, 10 Dec 2026 ${hour}:00:00 +0000\r\nMessage-ID: <${hour}@example.org>\r\n${more}`;
const INVITATION = [
  'BEGIN:VCALENDAR',
  'VERSION:2.0',
  'PRODID:-//Clinique//Agenda//FR',
  'METHOD:REQUEST',
  'BEGIN:VEVENT',
  'UID:staff-15@clinique.example',
  'DTSTAMP:20261210T080000Z',
  'DTSTART:20261215T090000Z',
  'DTEND:20261215T100000Z',
  'SUMMARY:Staff du mardi',
  'ORGANIZER;CN=Dr Anne Roy:mailto:anne.roy@clinique.example',
  'ATTENDEE;PARTSTAT=NEEDS-ACTION;RSVP=TRUE:mailto:cabinet@lemaire.example',
  'END:VEVENT',
  'END:VCALENDAR',
].join('\r\n');
const SOURCES = [
  head(
    'Résultats du bilan',
    'Dr Lemoine <lemoine@example.org>',
    9,
    'Disposition-Notification-To: lemoine@example.org\r\n',
  ) + '\r\nMerci de confirmer la lecture.\r\n',
  head(
    'Invitation : Staff du mardi',
    'Dr Anne Roy <anne.roy@clinique.example>',
    10,
    'MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary="b1"\r\n',
  ) +
    '\r\n--b1\r\nContent-Type: text/plain; charset=utf-8\r\n\r\nStaff du mardi.\r\n' +
    '--b1\r\nContent-Type: text/calendar; charset=utf-8; method=REQUEST\r\n' +
    `Content-Disposition: attachment; filename="invite.ics"\r\n\r\n${INVITATION}\r\n--b1--\r\n`,
  head(
    'Lettre du réseau',
    'Réseau Santé <lettre@reseau.example>',
    11,
    'List-Unsubscribe: <mailto:desinscription@reseau.example?subject=unsubscribe>\r\n',
  ) + '\r\nLes nouvelles du réseau.\r\n',
];

/** Opens the message of that subject and clicks each of `clicks` in turn, as each appears. */
async function clickThrough(
  session: BrowserSession,
  subject: string,
  clicks: readonly string[],
): Promise<void> {
  await session.run(
    `[...document.querySelectorAll('${ROW}')]
       .find((row) => row.textContent.includes(args[0]))
       .querySelector('[data-role="subject"]').click();`,
    subject,
  );
  await waitFor(
    session,
    `document.querySelector('${PANE}')?.textContent.includes(${JSON.stringify(subject)})`,
  );
  for (const selector of clicks) {
    await waitFor(session, `document.querySelector('${PANE} ${selector}')`);
    await session.run(`document.querySelector('${PANE} ${selector}').click();`);
  }
}

const errorOf = (key: string) => `${PANE} [data-role="action-error"][data-error-of="${key}"]`;

/** The refusal's words, scrolled to the middle of the pane and drawn there. */
function refusalShown(session: BrowserSession, key: string): Promise<string> {
  return session.run<string>(
    `const line = document.querySelector('${errorOf(key)}');
     line.scrollIntoView({ block: 'center' });
     await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
     return line.textContent;`,
  );
}

describe(
  'what the reading pane sends, while encryption is required',
  { skip: missingWindow() },
  () => {
    const mailbox = mailboxWindowForSuite(
      {
        users: [user],
        prefix: 'voldrane-reading-sends-mail-',
        sources: SOURCES,
        smtp: true,
        window: { homePrefix: 'voldrane-reading-sends-' },
      },
      {
        ready: async (workstation) => {
          const { session } = workstation;
          await addAccountsInWindow(
            workstation,
            [
              {
                id: 'account_lemaire',
                user,
                displayName: 'Cabinet Lemaire',
                email: 'cabinet@lemaire.example',
              },
            ],
            { undoSendSeconds: 0, reload: false },
          );
          const settings = await agentCall<Record<string, Record<string, unknown>>>(
            session,
            'getSettings',
          );
          await agentCall(session, 'saveSettings', {
            settings: {
              ...settings,
              security: { ...settings.security, requireEncryption: true },
              readReceipts: { ...settings.readReceipts, offerOnRequest: true },
            },
          });
          await session.navigate(`${APP_ORIGIN}/`);
          await waitFor(session, `document.querySelectorAll('${ROW}').length === 3`, 180_000);
        },
        timeout: 300_000,
      },
    );
    const { session } = mailbox;

    test(
      'a read receipt, an invitation answer and an unsubscribe are refused in words, and nothing leaves',
      { timeout: 300_000 },
      async () => {
        const smtp = mailbox.workstation().smtp!;
        const cases = [
          ['Résultats du bilan', ['[data-action="message.sendReadReceipt"]'], 'readReceipt'],
          [
            'Invitation : Staff du mardi',
            ['[data-action="invitation.respond"][data-response="ACCEPTED"]'],
            'invitation',
          ],
          [
            'Lettre du réseau',
            ['[data-action="message.unsubscribe"]', '[data-action="message.confirmUnsubscribe"]'],
            'unsubscribe',
          ],
        ] as const;
        for (const [subject, clicks, key] of cases) {
          await clickThrough(session, subject, clicks);
          await waitFor(session, `document.querySelector('${errorOf(key)}')`);
          assert.equal(await refusalShown(session, key), REFUSED.fr, subject);
          await shoot(session, `reading-sends-refused-${key}.png`);
        }
        assert.deepEqual(smtp.received(), [], 'nothing left in clear');
        await resize(session, 800, 600);
        try {
          await refusalShown(session, 'unsubscribe');
          await shoot(session, 'reading-sends-refused-800-fr.png');
        } finally {
          await resize(session, 1200, 800);
        }
      },
    );

    test(
      'in English, at 800×600 and at full size, the refusal reads whole',
      { timeout: 300_000 },
      async () => {
        const smtp = mailbox.workstation().smtp!;
        await speak(session, 'en', `document.querySelectorAll('${ROW}').length === 3`);
        try {
          await resize(session, 800, 600);
          await clickThrough(session, 'Résultats du bilan', [
            '[data-action="message.sendReadReceipt"]',
          ]);
          await waitFor(session, `document.querySelector('${errorOf('readReceipt')}')`);
          assert.equal(await refusalShown(session, 'readReceipt'), REFUSED.en);
          await shoot(session, 'reading-sends-refused-800-en.png');
          await resize(session, 1200, 800);
          await refusalShown(session, 'readReceipt');
          await shoot(session, 'reading-sends-refused-1200-en.png');
        } finally {
          await resize(session, 1200, 800);
          await speak(session, 'fr', `document.querySelectorAll('${ROW}').length === 3`);
        }
        assert.deepEqual(smtp.received(), []);
      },
    );
  },
);
