/** Guessing a mailbox's servers from its address: only the host and port, never credentials. */

export interface DiscoveredServer {
  readonly host: string;
  readonly port: number;
  readonly secure: boolean;
}

interface Provider {
  readonly domains: readonly string[];
  readonly imap: string;
  readonly smtp: string;
  /** SMTP on 465 with implicit TLS; otherwise 587 with STARTTLS. */
  readonly smtpImplicitTls: boolean;
}

/** The providers' published settings; IMAP is always 993 with implicit TLS. */
export const PROVIDERS: readonly Provider[] = [
  {
    domains: ['gmail.com', 'googlemail.com'],
    imap: 'imap.gmail.com',
    smtp: 'smtp.gmail.com',
    smtpImplicitTls: true,
  },
  {
    domains: [
      'outlook.com',
      'outlook.fr',
      'hotmail.com',
      'hotmail.fr',
      'live.com',
      'live.fr',
      'msn.com',
    ],
    imap: 'outlook.office365.com',
    smtp: 'smtp-mail.outlook.com',
    smtpImplicitTls: false,
  },
  {
    domains: ['icloud.com', 'me.com', 'mac.com'],
    imap: 'imap.mail.me.com',
    smtp: 'smtp.mail.me.com',
    smtpImplicitTls: false,
  },
  { domains: ['free.fr'], imap: 'imap.free.fr', smtp: 'smtp.free.fr', smtpImplicitTls: false },
  {
    domains: ['orange.fr', 'wanadoo.fr'],
    imap: 'imap.orange.fr',
    smtp: 'smtp.orange.fr',
    smtpImplicitTls: false,
  },
  {
    domains: ['sfr.fr', 'neuf.fr', 'cegetel.net'],
    imap: 'imap.sfr.fr',
    smtp: 'smtp.sfr.fr',
    smtpImplicitTls: false,
  },
  {
    domains: ['laposte.net'],
    imap: 'imap.laposte.net',
    smtp: 'smtp.laposte.net',
    smtpImplicitTls: false,
  },
  {
    domains: ['yahoo.com', 'yahoo.fr', 'ymail.com'],
    imap: 'imap.mail.yahoo.com',
    smtp: 'smtp.mail.yahoo.com',
    smtpImplicitTls: true,
  },
  {
    domains: ['ovh.com', 'ovh.net'],
    imap: 'ssl0.ovh.net',
    smtp: 'ssl0.ovh.net',
    smtpImplicitTls: true,
  },
  {
    domains: ['ik.me', 'ikmail.com', 'etik.com', 'infomaniak.com'],
    imap: 'mail.infomaniak.com',
    smtp: 'mail.infomaniak.com',
    smtpImplicitTls: true,
  },
];

export function domainOfAddress(address: string): string | undefined {
  const at = address.lastIndexOf('@');
  if (at < 0) return undefined;
  const domain = address
    .slice(at + 1)
    .trim()
    .toLowerCase();
  return domain === '' ? undefined : domain;
}

function providerOf(domain: string): Provider | undefined {
  return PROVIDERS.find((p) => p.domains.includes(domain));
}

export function discoverImapSettings(address: string): DiscoveredServer | undefined {
  const domain = domainOfAddress(address);
  if (!domain) return undefined;
  return { host: providerOf(domain)?.imap ?? `imap.${domain}`, port: 993, secure: true };
}

export function discoverSmtpSettings(address: string): DiscoveredServer | undefined {
  const domain = domainOfAddress(address);
  if (!domain) return undefined;
  const provider = providerOf(domain);
  if (!provider) return { host: `smtp.${domain}`, port: 587, secure: false };
  return provider.smtpImplicitTls
    ? { host: provider.smtp, port: 465, secure: true }
    : { host: provider.smtp, port: 587, secure: false };
}
