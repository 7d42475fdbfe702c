import { isDiskFull } from '../stores/disk-full.ts';

/** The kinds a mail connection failure is reported as, to the interface and in logs. */
export type MailErrorKind =
  | 'token-not-offered'
  | 'host-unreachable'
  | 'timeout'
  | 'tls-certificate-untrusted'
  | 'auth-failed'
  /** Not the server's: what it sent could not be kept for want of room on the disk. */
  | 'disk-full'
  | 'unknown';

const UNREACHABLE = ['ENOTFOUND', 'ECONNREFUSED', 'EAI_AGAIN', 'EHOSTUNREACH'];
const CERTIFICATE = [
  'CERT_HAS_EXPIRED',
  'UNABLE_TO_VERIFY_LEAF_SIGNATURE',
  'DEPTH_ZERO_SELF_SIGNED_CERT',
  'SELF_SIGNED_CERT_IN_CHAIN',
];

// Response codes (RFC 5530) by which an IMAP server turns a login away for good.
const LOGIN_REFUSED_CODES = ['AUTHENTICATIONFAILED', 'AUTHORIZATIONFAILED', 'EXPIRED'];

interface ServerAnswer {
  code?: unknown;
  message?: unknown;
  authenticationFailed?: unknown;
  serverResponseCode?: unknown;
  responseStatus?: unknown;
  responseText?: unknown;
  executedCommand?: unknown;
}

/**
 * Whether the server itself refused the credentials. The IMAP library
 * reports this as a "Command failed" error with a flag or a response code;
 * a login refused only for now ("UNAVAILABLE") is not a credentials fault.
 */
function loginRefused(e: ServerAnswer): boolean {
  const responseCode = typeof e.serverResponseCode === 'string' ? e.serverResponseCode : '';
  if (responseCode.toUpperCase() === 'UNAVAILABLE') return false;
  if (typeof e.responseText === 'string' && /temporarily unavailable/i.test(e.responseText))
    return false;
  if (e.authenticationFailed === true) return true;
  if (LOGIN_REFUSED_CODES.includes(responseCode.toUpperCase())) return true;
  return (
    e.responseStatus === 'NO' &&
    typeof e.executedCommand === 'string' &&
    /^\S+ (LOGIN|AUTHENTICATE)\b/i.test(e.executedCommand)
  );
}

// The agent's own failures to renew an OAuth token say what they are; their
// texts name "OAuth", which the word search below would take for a refused login.
const OAUTH_RENEWAL_KINDS: Readonly<Record<string, MailErrorKind>> = {
  'oauth-provider-unreachable': 'host-unreachable',
  'oauth-provider-unavailable': 'unknown',
  'oauth-record-invalid': 'auth-failed',
};

export function mailErrorKind(error: unknown): MailErrorKind {
  if (typeof error !== 'object' || error === null) return 'unknown';
  if (isDiskFull(error)) return 'disk-full';
  const declared = (error as { errorKind?: unknown }).errorKind;
  if (typeof declared === 'string' && Object.hasOwn(OAUTH_RENEWAL_KINDS, declared))
    return OAUTH_RENEWAL_KINDS[declared]!;
  const e = error as ServerAnswer;
  const code = typeof e.code === 'string' ? e.code.toUpperCase() : '';
  const message = typeof e.message === 'string' ? e.message.toLowerCase() : '';
  if (code === 'ETOKENNOTOFFERED' || message.startsWith('etokennotoffered'))
    return 'token-not-offered';
  if (loginRefused(e)) return 'auth-failed';
  if (UNREACHABLE.includes(code) || UNREACHABLE.some((c) => message.includes(c.toLowerCase()))) {
    return 'host-unreachable';
  }
  if (
    code === 'ETIMEDOUT' ||
    code === 'ESOCKETTIMEDOUT' ||
    message.includes('timed out') ||
    message.includes('timeout')
  ) {
    return 'timeout';
  }
  if (
    CERTIFICATE.includes(code) ||
    message.includes('certificate') ||
    (message.includes('tls') && message.includes('trust'))
  ) {
    return 'tls-certificate-untrusted';
  }
  if (
    ['auth', 'login', 'password', 'credentials', 'invalid_grant'].some((w) => message.includes(w))
  ) {
    return 'auth-failed';
  }
  return 'unknown';
}

export class TokenLoginNotOfferedError extends Error {
  override name = 'TokenLoginNotOfferedError';
  code = 'ETOKENNOTOFFERED';
  constructor() {
    super(
      "ETOKENNOTOFFERED : le serveur n'annonce pas la connexion par jeton (ni XOAUTH2 ni OAUTHBEARER).",
    );
  }
}
