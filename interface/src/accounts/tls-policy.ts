// The transport rules every account record must pass before it reaches the agent.

import { ImapTlsPolicyViolationError, TlsPolicyViolationError } from './errors.ts';

export interface Endpoints {
  imapHost: string;
  imapPort: number;
  smtpHost: string;
  smtpPort: number;
}

export interface TlsSettings {
  mode: string;
  minVersion: 'TLS1.2';
  rejectUnauthorized: boolean;
  trustAnchors?: 'igc-sante';
  clientCertificateSecretRef?: string;
}

export const DEFAULT_IMAP_TLS: TlsSettings = Object.freeze({
  mode: 'implicit-tls',
  minVersion: 'TLS1.2',
  rejectUnauthorized: true,
});

export const DEFAULT_MSSANTE_TLS: TlsSettings = Object.freeze({
  mode: 'implicit-tls',
  minVersion: 'TLS1.2',
  rejectUnauthorized: true,
  trustAnchors: 'igc-sante',
});

export function isValidPort(port: unknown): port is number {
  return typeof port === 'number' && Number.isInteger(port) && port >= 1 && port <= 65535;
}

function checkPorts(endpoints: Endpoints, fail: (text: string) => Error): void {
  if (!isValidPort(endpoints.imapPort)) throw fail(`Port IMAP invalide : ${endpoints.imapPort}.`);
  if (!isValidPort(endpoints.smtpPort)) throw fail(`Port SMTP invalide : ${endpoints.smtpPort}.`);
}

/** MSSanté: TLS always, certificates checked, and the ports must agree with the mode. */
export function checkMssanteTlsPolicy(tls: TlsSettings, endpoints: Endpoints): void {
  const fail = (text: string) => new TlsPolicyViolationError(text);
  if (tls.mode !== 'implicit-tls' && tls.mode !== 'starttls')
    throw fail(`MSSanté exige TLS implicite ou STARTTLS obligatoire — mode reçu : "${tls.mode}".`);
  if (tls.rejectUnauthorized !== true)
    throw fail('MSSanté exige la vérification stricte des certificats TLS.');
  checkPorts(endpoints, fail);
  const { imapPort, smtpPort } = endpoints;
  if (tls.mode === 'starttls') {
    if (smtpPort === 25)
      throw fail(
        'Le port SMTP 25 (relais entre serveurs) est refusé pour MSSanté — utiliser 587 (STARTTLS) ou 465 (SMTPS).',
      );
    if ([imapPort, smtpPort].some((port) => port === 993 || port === 465))
      throw fail('Ports 993/465 = TLS implicite : incohérents avec le mode STARTTLS.');
  } else {
    if (imapPort === 143)
      throw fail(
        'Le port IMAP 143 (en clair sans STARTTLS) exige le mode STARTTLS obligatoire — en TLS implicite, utiliser IMAPS (993 par défaut).',
      );
    if (smtpPort === 25 || smtpPort === 587)
      throw fail(
        `Le port SMTP ${smtpPort} est refusé en TLS implicite pour MSSanté — utiliser SMTPS (465 par défaut) ou le mode STARTTLS obligatoire (587).`,
      );
  }
}

/** Ordinary mailboxes: TLS and certificate checks always; no port is tied to a mode. */
export function checkImapTlsPolicy(tls: TlsSettings, endpoints: Endpoints): void {
  const fail = (text: string) => new ImapTlsPolicyViolationError(text);
  if (tls.mode !== 'implicit-tls' && tls.mode !== 'starttls')
    throw fail(
      `Mode de chiffrement non reconnu : "${tls.mode}". Utilisez "implicit-tls" ou "starttls".`,
    );
  if (tls.rejectUnauthorized !== true)
    throw fail('La vérification des certificats TLS ne peut pas être désactivée.');
  if (!endpoints.imapHost?.trim()) throw fail('Serveur IMAP requis.');
  if (!endpoints.smtpHost?.trim()) throw fail('Serveur SMTP requis.');
  checkPorts(endpoints, fail);
}

/** Default incoming ports by protocol and mode. */
const INCOMING_DEFAULTS = {
  imap: { 'implicit-tls': 993, starttls: 143 },
  pop3: { 'implicit-tls': 995, starttls: 110 },
} as const;

/**
 * The incoming port after switching between IMAP and POP3: an empty field or
 * the other protocol's default moves to the new protocol's default; any other
 * port is the user's and stays.
 */
export function portAfterProtocolSwitch(
  port: string,
  to: 'imap' | 'pop3',
  mode: 'implicit-tls' | 'starttls',
): string {
  const from = to === 'imap' ? 'pop3' : 'imap';
  if (port.trim() === '') return String(INCOMING_DEFAULTS[to][mode]);
  for (const m of ['implicit-tls', 'starttls'] as const)
    if (Number(port) === INCOMING_DEFAULTS[from][m]) return String(INCOMING_DEFAULTS[to][m]);
  return port;
}
