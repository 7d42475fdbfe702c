import { writeMaildir } from '@voldrane/testkit';

/**
 * The mailbox of the list's end-to-end tests, written into a Dovecot home:
 * `count` reports one minute apart in the user's inbox, each "Bilan n"
 * followed by its reply "Re: Bilan n", one in three read; and an empty folder
 * "Dossiers" to move them to.
 */
export function writeReportMailbox(homeRoot: string, user: string, count: number): void {
  const base = Date.UTC(2026, 0, 1);
  writeMaildir(homeRoot, user, '', count, (i) => {
    const date = new Date(base + i * 60_000).toUTCString().replace('GMT', '+0000');
    const subject = i % 2 ? `Re: Bilan ${i >> 1}` : `Bilan ${i >> 1}`;
    return {
      flags: i % 3 === 0 ? 'S' : '',
      source:
        `From: Dr Lemoine <lemoine@example.org>\r\nTo: martin@example.org\r\nSubject: ${subject}\r\n` +
        `Date: ${date}\r\nMessage-ID: <bilan-${i}@example.org>\r\n\r\nCompte rendu ${i}.\r\n`,
    };
  });
  writeMaildir(homeRoot, user, 'Dossiers');
}
