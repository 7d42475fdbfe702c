import type { MethodModule } from '../catalogue/context.ts';
import { createConnectionTester } from '../mail/tester.ts';
import {
  DEFAULT_TLS_POLICY,
  trustAnchorsFromEnvironment,
  type TlsPolicy,
} from '../mail/tls-policy.ts';

interface Endpoints {
  imapHost: string;
  imapPort: number;
  smtpHost: string;
  smtpPort: number;
}

function endpointsOf(value: unknown): Endpoints | null {
  const e = value as Partial<Endpoints> | null;
  if (typeof e !== 'object' || e === null) return null;
  if (typeof e.imapHost !== 'string' || !Number.isInteger(e.imapPort)) return null;
  return e as Endpoints;
}

function policyOf(value: unknown): TlsPolicy {
  return typeof value === 'object' && value !== null ? (value as TlsPolicy) : DEFAULT_TLS_POLICY;
}

const UNKNOWN = { ok: false, errorKind: 'unknown' } as const;

/** The account forms' tests: the incoming server and SMTP, and the mechanisms a server offers. */
export const connectionTestMethods: MethodModule = ({ stores }, define) => {
  const tester = createConnectionTester({
    secrets: stores.secrets,
    anchors: trustAnchorsFromEnvironment(),
  });

  define('testConnection', async (params) => {
    const endpoints = endpointsOf(params.endpoints);
    if (!endpoints) return { imap: UNKNOWN, smtp: UNKNOWN };
    const tls = policyOf(params.tls);
    const auth = {
      username: typeof params.username === 'string' ? params.username : undefined,
      passwordSecretRef:
        typeof params.passwordSecretRef === 'string' ? params.passwordSecretRef : undefined,
      tokenSecretRef: typeof params.tokenSecretRef === 'string' ? params.tokenSecretRef : undefined,
    };
    // The POP3 test arrives with the POP3 relay.
    const incoming =
      params.protocol === 'pop3' ? Promise.resolve(UNKNOWN) : tester.testImap(endpoints, tls, auth);
    const smtp =
      typeof endpoints.smtpHost === 'string' && Number.isInteger(endpoints.smtpPort)
        ? tester.testSmtp(endpoints, tls, auth)
        : Promise.resolve(UNKNOWN);
    const [imap, smtpResult] = await Promise.all([incoming, smtp]);
    return { imap, smtp: smtpResult };
  });

  define('readImapAuthMechanisms', async (params) => {
    const endpoints = endpointsOf(params.endpoints);
    if (!endpoints) return UNKNOWN;
    return tester.readImapAuthMechanisms(endpoints, policyOf(params.tls));
  });
};
