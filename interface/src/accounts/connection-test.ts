// The add-account forms' connection test: what is asked of the agent, and
// how an answer or a failure becomes the message the form shows.

import { agentErrorKind } from '../host/agent-caller.ts';
import {
  checkImapTlsPolicy,
  checkMssanteTlsPolicy,
  DEFAULT_IMAP_TLS,
  DEFAULT_MSSANTE_TLS,
  type Endpoints,
  type TlsSettings,
} from './tls-policy.ts';

export type TestErrorKind =
  | 'host-unreachable'
  | 'auth-failed'
  | 'tls-certificate-untrusted'
  | 'timeout'
  | 'unsupported'
  | 'token-not-offered'
  | 'unknown';

export interface TestResult {
  ok: boolean;
  errorKind?: string;
}

const CONNECTION_KINDS: ReadonlySet<string> = new Set<TestErrorKind>([
  'host-unreachable',
  'auth-failed',
  'tls-certificate-untrusted',
  'timeout',
  'token-not-offered',
]);

/** A failed test call named by the kind the agent gave it; any other failure is unknown. */
export function classifyConnectionError(error: unknown): TestErrorKind {
  const kind = agentErrorKind(error);
  return kind !== null && CONNECTION_KINDS.has(kind) ? (kind as TestErrorKind) : 'unknown';
}

const MESSAGE_KEYS: Record<string, string> = {
  'host-unreachable': 'imap.error.hostUnreachable',
  'auth-failed': 'imap.error.authFailed',
  'tls-certificate-untrusted': 'imap.error.tlsUntrusted',
  timeout: 'imap.error.timeout',
  unsupported: 'imap.error.pop3Unsupported',
  'token-not-offered': 'imap.error.tokenNotOffered',
};

export function testMessageKey(result: TestResult): string {
  if (result.ok) return 'imap.test.success';
  return MESSAGE_KEYS[result.errorKind ?? ''] ?? 'imap.error.unknown';
}

/** The sending server failed where the incoming one worked: the text names it. */
export function sendingMessageKey(result: TestResult): string {
  if (result.ok) return 'imap.test.success';
  return result.errorKind === 'auth-failed' ? 'imap.error.smtpAuthFailed' : 'imap.error.smtpFailed';
}

/** What the form holds when the test is asked. */
export interface ConnectionForm {
  kind: 'imap' | 'mssante';
  email: string;
  username?: string;
  password?: string;
  imapHost: string;
  imapPort?: string;
  smtpHost: string;
  smtpPort?: string;
  mode?: string;
  pop3?: boolean;
  /** The reference of a password already kept for this form. */
  keptPasswordRef?: string;
}

export interface ConnectionTestPorts {
  setSecret(value: string): Promise<string>;
  deleteSecret(ref: string): Promise<unknown>;
  testConnection(params: Record<string, unknown>): Promise<unknown>;
}

export interface ConnectionTestOutcome {
  /** The message key to show; null when the form changed meanwhile. */
  messageKey: string | null;
  incoming: TestResult | null;
  smtp: TestResult | null;
  /** A password reference this test stored, kept by the form. */
  passwordRef?: string;
  /** A policy violation, shown as it is. */
  policyError?: string;
}

function formEndpoints(form: ConnectionForm): Endpoints {
  const port = (text: string | undefined, fallback: number) =>
    text === undefined || text.trim() === '' ? fallback : Number(text);
  return {
    imapHost: form.imapHost.trim(),
    imapPort: port(form.imapPort, 993),
    smtpHost: form.smtpHost.trim(),
    smtpPort: port(form.smtpPort, 465),
  };
}

function resultOf(value: unknown): TestResult {
  const v = value as { ok?: unknown; errorKind?: unknown } | null;
  if (v && v.ok === true) return { ok: true };
  return { ok: false, errorKind: typeof v?.errorKind === 'string' ? v.errorKind : 'unknown' };
}

/**
 * Tests the incoming side, then SMTP only when it succeeded. `stillCurrent`
 * says whether the form is still the one tested; if not, the secrets this
 * test made are deleted and nothing is shown.
 */
export async function runConnectionTest(
  form: ConnectionForm,
  ports: ConnectionTestPorts,
  stillCurrent: () => boolean = () => true,
): Promise<ConnectionTestOutcome> {
  const endpoints = formEndpoints(form);
  const mode = form.mode?.trim() || 'implicit-tls';
  const tls: TlsSettings =
    form.kind === 'mssante' ? { ...DEFAULT_MSSANTE_TLS, mode } : { ...DEFAULT_IMAP_TLS, mode };
  try {
    if (form.kind === 'mssante') checkMssanteTlsPolicy(tls, endpoints);
    else checkImapTlsPolicy(tls, endpoints);
  } catch (error) {
    return { messageKey: null, incoming: null, smtp: null, policyError: (error as Error).message };
  }
  const created: string[] = [];
  let passwordRef = form.keptPasswordRef;
  const outcome = (incoming: TestResult, smtp: TestResult | null): ConnectionTestOutcome => ({
    messageKey: smtp ? sendingMessageKey(smtp) : testMessageKey(incoming),
    incoming,
    smtp,
    ...(passwordRef ? { passwordRef } : {}),
  });
  try {
    if (form.password) {
      passwordRef = await ports.setSecret(form.password);
      created.push(passwordRef);
    }
    if (!passwordRef) return outcome({ ok: false, errorKind: 'auth-failed' }, null);
    const params = (protocol?: 'pop3') => ({
      username: form.username?.trim() || form.email.trim(),
      passwordSecretRef: passwordRef,
      endpoints,
      tls,
      ...(protocol ? { protocol } : {}),
    });
    const first = (await ports.testConnection(params(form.pop3 ? 'pop3' : undefined))) as {
      imap?: unknown;
      smtp?: unknown;
    } | null;
    const incoming = resultOf(first?.imap);
    // One call answers both questions; SMTP counts only once the incoming side works.
    const smtp = incoming.ok ? resultOf(first?.smtp) : null;
    if (!stillCurrent()) {
      await Promise.all(created.map((ref) => ports.deleteSecret(ref).catch(() => undefined)));
      return { messageKey: null, incoming: null, smtp: null };
    }
    return outcome(incoming, smtp);
  } catch (error) {
    if (!stillCurrent()) {
      await Promise.all(created.map((ref) => ports.deleteSecret(ref).catch(() => undefined)));
      return { messageKey: null, incoming: null, smtp: null };
    }
    return outcome({ ok: false, errorKind: classifyConnectionError(error) }, null);
  }
}
