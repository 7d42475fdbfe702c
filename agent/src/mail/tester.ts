import type { SecretStore } from '../stores/secrets.ts';
import { readImapAuthMechanisms, type MechanismsAnswer } from './auth-probe.ts';
import type { AccessTokenProvider, MailAuth } from './credentials.ts';
import { mailErrorKind, type MailErrorKind } from './error-kinds.ts';
import { openImapClient, type ImapEndpoint } from './imap-client.ts';
import { verifySmtp, type SmtpEndpoint } from './smtp-transport.ts';
import type { TlsContext, TlsPolicy } from './tls-policy.ts';

export type TestResult = { ok: true } | { ok: false; errorKind: MailErrorKind; detail: string };

function failed(error: unknown): TestResult {
  return {
    ok: false,
    errorKind: mailErrorKind(error),
    detail: error instanceof Error ? error.message : String(error),
  };
}

export interface TesterDependencies extends TlsContext {
  secrets: Pick<SecretStore, 'get'>;
  tokens?: AccessTokenProvider;
}

export interface ConnectionTester {
  testImap(endpoints: ImapEndpoint, tls: TlsPolicy, auth: MailAuth): Promise<TestResult>;
  testSmtp(endpoints: SmtpEndpoint, tls: TlsPolicy, auth: MailAuth): Promise<TestResult>;
  readImapAuthMechanisms(endpoints: ImapEndpoint, tls: TlsPolicy): Promise<MechanismsAnswer>;
}

/** Connection tests for the account forms: answers, never exceptions. */
export function createConnectionTester(deps: TesterDependencies): ConnectionTester {
  return {
    async testImap(endpoints, tls, auth) {
      try {
        const client = await openImapClient({ accountId: 'test', endpoints, tls, auth }, deps);
        try {
          await client.logout();
        } catch {
          client.close();
        }
        return { ok: true };
      } catch (error) {
        return failed(error);
      }
    },
    async testSmtp(endpoints, tls, auth) {
      try {
        await verifySmtp({ endpoints, tls, auth }, deps);
        return { ok: true };
      } catch (error) {
        return failed(error);
      }
    },
    readImapAuthMechanisms: (endpoints, tls) =>
      readImapAuthMechanisms({ host: endpoints.imapHost, port: endpoints.imapPort }, tls, deps),
  };
}
