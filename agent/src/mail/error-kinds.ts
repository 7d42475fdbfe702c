/** The kinds a mail connection failure is reported as, to the interface and in logs. */
export type MailErrorKind =
  | 'token-not-offered'
  | 'host-unreachable'
  | 'timeout'
  | 'tls-certificate-untrusted'
  | 'auth-failed'
  | 'unknown';

const UNREACHABLE = ['ENOTFOUND', 'ECONNREFUSED', 'EAI_AGAIN', 'EHOSTUNREACH'];
const CERTIFICATE = [
  'CERT_HAS_EXPIRED',
  'UNABLE_TO_VERIFY_LEAF_SIGNATURE',
  'DEPTH_ZERO_SELF_SIGNED_CERT',
  'SELF_SIGNED_CERT_IN_CHAIN',
];

export function mailErrorKind(error: unknown): MailErrorKind {
  if (typeof error !== 'object' || error === null) return 'unknown';
  const e = error as { code?: unknown; message?: unknown };
  const code = typeof e.code === 'string' ? e.code.toUpperCase() : '';
  const message = typeof e.message === 'string' ? e.message.toLowerCase() : '';
  if (code === 'ETOKENNOTOFFERED' || message.startsWith('etokennotoffered'))
    return 'token-not-offered';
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
