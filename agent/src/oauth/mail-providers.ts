export type TlsMode = 'implicit' | 'starttls';

/** Built-in IMAP and SMTP settings of a public mail provider. */
export interface MailProviderEntry {
  key?: 'gmail' | 'outlook' | 'icloud' | 'ovh';
  imapHost: string;
  imapPort: number;
  smtpHost: string;
  smtpPort: number;
  tlsMode: TlsMode;
  appPassword: boolean;
  domains: readonly string[];
}

const implicit = (
  imapHost: string,
  smtpHost: string,
  domains: string[],
  appPassword = false,
): MailProviderEntry => ({
  imapHost,
  imapPort: 993,
  smtpHost,
  smtpPort: 465,
  tlsMode: 'implicit',
  appPassword,
  domains,
});

export const MAIL_PROVIDERS = {
  gmail: {
    ...implicit('imap.gmail.com', 'smtp.gmail.com', ['gmail.com', 'googlemail.com'], true),
    key: 'gmail',
  },
  outlook: {
    key: 'outlook',
    imapHost: 'outlook.office365.com',
    imapPort: 993,
    smtpHost: 'smtp-mail.outlook.com',
    smtpPort: 587,
    tlsMode: 'starttls',
    appPassword: true,
    domains: [
      'outlook.com',
      'outlook.fr',
      'hotmail.com',
      'hotmail.fr',
      'live.com',
      'live.fr',
      'msn.com',
    ],
  },
  icloud: {
    key: 'icloud',
    imapHost: 'imap.mail.me.com',
    imapPort: 993,
    smtpHost: 'smtp.mail.me.com',
    smtpPort: 587,
    tlsMode: 'starttls',
    appPassword: true,
    domains: ['icloud.com', 'me.com', 'mac.com'],
  },
  ovh: { ...implicit('ssl0.ovh.net', 'ssl0.ovh.net', ['ovh.com', 'ovh.net']), key: 'ovh' },
} satisfies Record<string, MailProviderEntry>;

const OTHERS: readonly MailProviderEntry[] = [
  implicit('imap.free.fr', 'smtp.free.fr', ['free.fr']),
  implicit('imap.orange.fr', 'smtp.orange.fr', ['orange.fr', 'wanadoo.fr']),
  implicit('imap.sfr.fr', 'smtp.sfr.fr', ['sfr.fr', 'neuf.fr']),
  implicit('imap4.bbox.fr', 'smtp.bbox.fr', ['bbox.fr']),
  implicit('imap.laposte.net', 'smtp.laposte.net', ['laposte.net']),
  implicit('mail.mailo.com', 'mail.mailo.com', ['mailo.com', 'netcourrier.com']),
  implicit('mail.gandi.net', 'mail.gandi.net', ['gandi.net']),
  implicit('mail.infomaniak.com', 'mail.infomaniak.com', ['ik.me', 'infomaniak.com']),
  implicit('imap.ionos.fr', 'smtp.ionos.fr', ['ionos.fr']),
  implicit('imap.online.net', 'smtpauth.online.net', ['online.net']),
  implicit('imap.gmx.net', 'mail.gmx.net', ['gmx.fr', 'gmx.net', 'gmx.de', 'gmx.com']),
  implicit('secureimap.t-online.de', 'securesmtp.t-online.de', ['t-online.de']),
  implicit('posteo.de', 'posteo.de', ['posteo.de', 'posteo.net']),
  implicit('imapmail.libero.it', 'smtp.libero.it', ['libero.it']),
  implicit('imaps.aruba.it', 'smtps.aruba.it', ['aruba.it']),
  implicit('imap.telenet.be', 'smtp.telenet.be', ['telenet.be']),
  implicit('imaps.bluewin.ch', 'smtpauths.bluewin.ch', ['bluewin.ch']),
  implicit('imap.kpnmail.nl', 'smtp.kpnmail.nl', ['kpnmail.nl', 'kpnplanet.nl']),
  implicit('imap.xs4all.nl', 'smtp.xs4all.nl', ['xs4all.nl']),
  implicit('imap.zoho.eu', 'smtp.zoho.eu', ['zoho.eu', 'zohomail.eu']),
  implicit('imap.fastmail.com', 'smtp.fastmail.com', ['fastmail.com', 'fastmail.fm']),
  implicit('imap.zoho.com', 'smtp.zoho.com', ['zoho.com', 'zohomail.com']),
  implicit('imap.hostinger.com', 'smtp.hostinger.com', ['hostinger.com']),
  implicit('imap.mailbox.org', 'smtp.mailbox.org', ['mailbox.org']),
  implicit('mail.gressolin.fr', 'mail.gressolin.fr', ['gressolin.fr']),
  {
    imapHost: 'imap.web.de',
    imapPort: 993,
    smtpHost: 'smtp.web.de',
    smtpPort: 587,
    tlsMode: 'starttls',
    appPassword: false,
    domains: ['web.de'],
  },
  implicit(
    'imap.mail.yahoo.com',
    'smtp.mail.yahoo.com',
    ['yahoo.com', 'yahoo.fr', 'ymail.com'],
    true,
  ),
  implicit('imap.aol.com', 'smtp.aol.com', ['aol.com', 'aol.fr'], true),
];

const ALL: readonly MailProviderEntry[] = [...Object.values(MAIL_PROVIDERS), ...OTHERS];

export function providerForDomain(domain: string): MailProviderEntry | undefined {
  return ALL.find((p) => p.domains.includes(domain));
}
