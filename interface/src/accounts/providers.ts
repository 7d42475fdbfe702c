// Built-in mail providers and MSSanté operators, filled from each party's
// public client-configuration pages.

export type TlsMode = 'implicit-tls' | 'starttls';

export interface MailProvider {
  name: string;
  /** Set for the providers an account record may name. */
  key?: 'gmail' | 'outlook' | 'icloud' | 'ovh';
  /** Interface languages that list this provider first. */
  languages: readonly string[];
  domains: readonly string[];
  imapHost: string;
  imapPort: number;
  smtpHost: string;
  smtpPort: number;
  mode: TlsMode;
  appPassword: boolean;
}

function p(
  name: string,
  key: MailProvider['key'],
  languages: string[],
  domains: string[],
  imapHost: string,
  smtpHost: string,
  smtpPort = 465,
  mode: TlsMode = 'implicit-tls',
  appPassword = false,
): MailProvider {
  return {
    name,
    key,
    languages,
    domains,
    imapHost,
    imapPort: 993,
    smtpHost,
    smtpPort,
    mode,
    appPassword,
  };
}

export const PROVIDERS: readonly MailProvider[] = [
  p(
    'Gmail',
    'gmail',
    [],
    ['gmail.com', 'googlemail.com'],
    'imap.gmail.com',
    'smtp.gmail.com',
    465,
    'implicit-tls',
    true,
  ),
  p(
    'Outlook.com',
    'outlook',
    [],
    ['outlook.com', 'hotmail.com', 'live.com', 'msn.com'],
    'outlook.office365.com',
    'smtp-mail.outlook.com',
    587,
    'starttls',
    true,
  ),
  p(
    'iCloud',
    'icloud',
    [],
    ['icloud.com', 'me.com', 'mac.com'],
    'imap.mail.me.com',
    'smtp.mail.me.com',
    587,
    'starttls',
    true,
  ),
  p('GRESSOLIN', undefined, [], ['gressolin.fr'], 'imap.gressolin.fr', 'smtp.gressolin.fr'),
  p('OVH', 'ovh', [], ['ovh.net', 'ovh.com', 'ovh.fr'], 'ssl0.ovh.net', 'ssl0.ovh.net'),
  p('Free', undefined, ['fr'], ['free.fr'], 'imap.free.fr', 'smtp.free.fr'),
  p('Orange', undefined, ['fr'], ['orange.fr', 'wanadoo.fr'], 'imap.orange.fr', 'smtp.orange.fr'),
  p('SFR', undefined, ['fr'], ['sfr.fr', 'neuf.fr', 'cegetel.net'], 'imap.sfr.fr', 'smtp.sfr.fr'),
  p(
    'Bouygues Telecom',
    undefined,
    ['fr'],
    ['bbox.fr', 'bouyguestelecom.fr'],
    'imap4.bbox.fr',
    'smtp.bbox.fr',
  ),
  p('La Poste', undefined, ['fr'], ['laposte.net'], 'imap.laposte.net', 'smtp.laposte.net'),
  p('Mailo', undefined, ['fr'], ['mailo.com', 'net-c.com'], 'mail.mailo.com', 'mail.mailo.com'),
  p('Gandi', undefined, ['fr'], ['gandi.net'], 'mail.gandi.net', 'mail.gandi.net'),
  p(
    'Infomaniak',
    undefined,
    ['fr', 'de', 'it'],
    ['ik.me', 'ikmail.com', 'etik.com'],
    'mail.infomaniak.com',
    'mail.infomaniak.com',
  ),
  p('IONOS', undefined, ['fr'], ['ionos.fr', 'ionos.com'], 'imap.ionos.fr', 'smtp.ionos.fr'),
  p(
    'Scaleway (Online)',
    undefined,
    ['fr'],
    ['online.net'],
    'imap.online.net',
    'smtpauth.online.net',
  ),
  p(
    'GMX',
    undefined,
    ['de'],
    ['gmx.de', 'gmx.net', 'gmx.at', 'gmx.ch'],
    'imap.gmx.net',
    'mail.gmx.net',
  ),
  p('WEB.DE', undefined, ['de'], ['web.de'], 'imap.web.de', 'smtp.web.de', 587, 'starttls'),
  p(
    'Telekom (t-online)',
    undefined,
    ['de'],
    ['t-online.de', 'magenta.de'],
    'secureimap.t-online.de',
    'securesmtp.t-online.de',
  ),
  p('Posteo', undefined, ['de'], ['posteo.de', 'posteo.net'], 'posteo.de', 'posteo.de'),
  p('mailbox.org', undefined, ['de'], ['mailbox.org'], 'imap.mailbox.org', 'smtp.mailbox.org'),
  p('Libero', undefined, ['it'], ['libero.it'], 'imapmail.libero.it', 'smtp.libero.it'),
  p('Aruba', undefined, ['it'], ['aruba.it', 'arubapec.it'], 'imaps.aruba.it', 'smtps.aruba.it'),
  p('Telenet', undefined, ['nl', 'fr'], ['telenet.be'], 'imap.telenet.be', 'smtp.telenet.be'),
  p(
    'Swisscom (Bluewin)',
    undefined,
    ['de', 'fr', 'it'],
    ['bluewin.ch'],
    'imaps.bluewin.ch',
    'smtpauths.bluewin.ch',
  ),
  p('KPN', undefined, ['nl'], ['kpnmail.nl'], 'imap.kpnmail.nl', 'smtp.kpnmail.nl'),
  p('XS4ALL', undefined, ['nl'], ['xs4all.nl'], 'imap.xs4all.nl', 'smtp.xs4all.nl'),
  p('Zoho Mail (UE)', undefined, [], ['zohomail.eu'], 'imap.zoho.eu', 'smtp.zoho.eu'),
  p(
    'Fastmail',
    undefined,
    [],
    ['fastmail.com', 'fastmail.fm'],
    'imap.fastmail.com',
    'smtp.fastmail.com',
  ),
  p('Zoho Mail', undefined, [], ['zoho.com', 'zohomail.com'], 'imap.zoho.com', 'smtp.zoho.com'),
  p('Hostinger', undefined, [], ['hostinger.com'], 'imap.hostinger.com', 'smtp.hostinger.com'),
  p(
    'Yahoo!',
    undefined,
    [],
    ['yahoo.com', 'yahoo.fr', 'ymail.com', 'rocketmail.com'],
    'imap.mail.yahoo.com',
    'smtp.mail.yahoo.com',
    465,
    'implicit-tls',
    true,
  ),
  p('AOL', undefined, [], ['aol.com'], 'imap.aol.com', 'smtp.aol.com', 465, 'implicit-tls', true),
];

/** The chooser's list: from Free to AOL. */
export const CHOOSER_PROVIDERS: readonly MailProvider[] = PROVIDERS.slice(5);

/** Named providers in the interface language first, the others after, each group in table order. */
export function chooserProviders(language: string): MailProvider[] {
  const mine = CHOOSER_PROVIDERS.filter((x) => x.languages.includes(language));
  return [...mine, ...CHOOSER_PROVIDERS.filter((x) => !x.languages.includes(language))];
}

export function providerForEmail(email: string): MailProvider | null {
  const at = email.indexOf('@');
  if (at < 0) return null;
  const domain = email
    .slice(at + 1)
    .trim()
    .toLowerCase();
  return PROVIDERS.find((x) => x.domains.includes(domain)) ?? null;
}

export function providerByKey(key: string): MailProvider | null {
  return PROVIDERS.find((x) => x.key === key) ?? null;
}

/** Microsoft's consumer IMAP hosts: a password sign-in fails there. */
export const MICROSOFT_CONSUMER_IMAP_HOSTS = ['outlook.office365.com', 'imap-mail.outlook.com'];

export interface MssanteOperator {
  id: string;
  name: string;
  servers: { imapHost: string; imapPort: number; smtpHost: string; smtpPort: number } | null;
  mode: TlsMode;
  domains: readonly string[];
  proSanteConnectOnly?: boolean;
  noClientAccessSince?: string;
}

export const MSSANTE_OPERATORS: readonly MssanteOperator[] = [
  {
    id: 'mailiz',
    name: 'Mailiz (ANS)',
    servers: {
      imapHost: 'imap.mssante.fr',
      imapPort: 143,
      smtpHost: 'smtp.mssante.fr',
      smtpPort: 587,
    },
    mode: 'starttls',
    domains: [
      'medecin.mssante.fr',
      'pharmacien.mssante.fr',
      'chirurgien-dentiste.mssante.fr',
      'sage-femme.mssante.fr',
      'infirmier.mssante.fr',
      'masseur-kinesitherapeute.mssante.fr',
      'pedicure-podologue.mssante.fr',
      'ergotherapeute.mssante.fr',
    ],
    proSanteConnectOnly: true,
  },
  {
    id: 'monsisra',
    name: 'MonSisra (GCS SARA)',
    servers: {
      imapHost: 'imap.sante-ra.fr',
      imapPort: 143,
      smtpHost: 'smtp.sante-ra.fr',
      smtpPort: 587,
    },
    mode: 'starttls',
    domains: ['sante-ra.fr'],
  },
  {
    id: 'lifen',
    name: 'Lifen',
    servers: null,
    mode: 'implicit-tls',
    domains: ['lifen.fr'],
    noClientAccessSince: '2026-10-18',
  },
];

/** By name (any case, exact) or id; else by the address's domain. */
export function findMssanteOperator(
  nameOrId: string | undefined,
  email: string,
): MssanteOperator | null {
  const wanted = (nameOrId ?? '').trim().toLowerCase();
  if (wanted) {
    const named = MSSANTE_OPERATORS.find((o) => o.name.toLowerCase() === wanted || o.id === wanted);
    if (named) return named;
  }
  const domain = email
    .slice(email.lastIndexOf('@') + 1)
    .trim()
    .toLowerCase();
  return MSSANTE_OPERATORS.find((o) => o.domains.includes(domain)) ?? null;
}
