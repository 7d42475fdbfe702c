import { readFileSync } from 'node:fs';
import { getCACertificates, type ConnectionOptions } from 'node:tls';
import type { SecretStore } from '../stores/secrets.ts';

/** How a mail connection secures itself. */
export interface TlsPolicy {
  mode: 'implicit-tls' | 'starttls' | string;
  minVersion?: 'TLS1.2' | 'TLS1.3' | string;
  rejectUnauthorized?: boolean;
  trustAnchors?: 'igc-sante';
  clientCertificateSecretRef?: string;
}

export const DEFAULT_TLS_POLICY: TlsPolicy = {
  mode: 'implicit-tls',
  minVersion: 'TLS1.2',
  rejectUnauthorized: true,
};

/** Health messaging operators: the national health PKI is trusted too. */
export const HEALTH_OPERATOR_TLS_POLICY: TlsPolicy = {
  ...DEFAULT_TLS_POLICY,
  trustAnchors: 'igc-sante',
};

/** Servers of this domain (and its sub-domains) get the health PKI without asking. */
export const HEALTH_MESSAGING_DOMAIN = 'mssante.fr';

const IMPLICIT_PORTS = new Set([993, 465, 995]);
const STARTTLS_PORTS = new Set([143, 587, 25, 110]);

/** Whether TLS starts with the first byte: the well-known ports decide, then the mode. */
export function startsWithTls(port: number, mode: string): boolean {
  if (IMPLICIT_PORTS.has(port)) return true;
  if (STARTTLS_PORTS.has(port)) return false;
  return mode === 'implicit-tls';
}

export function isHealthMessagingHost(host: string): boolean {
  const name = host.trim().toLowerCase().replace(/\.$/, '');
  return name === HEALTH_MESSAGING_DOMAIN || name.endsWith(`.${HEALTH_MESSAGING_DOMAIN}`);
}

export class ClientCertificateError extends Error {
  override name = 'ClientCertificateError';
}

/**
 * The certificates of the national health PKI. They are not built in: the
 * installation points `VOLDRANE_IGC_SANTE_PEM` at the PEM file it carries.
 */
export interface TrustAnchors {
  igcSante: string[];
}

export function splitPem(text: string): string[] {
  return text.match(/-----BEGIN CERTIFICATE-----[\s\S]+?-----END CERTIFICATE-----/g) ?? [];
}

export function trustAnchorsFromEnvironment(env: NodeJS.ProcessEnv = process.env): TrustAnchors {
  const file = env.VOLDRANE_IGC_SANTE_PEM;
  if (!file) return { igcSante: [] };
  try {
    return { igcSante: splitPem(readFileSync(file, 'utf8')) };
  } catch {
    return { igcSante: [] };
  }
}

/**
 * The roots trusted beside the platform's for a server: the national health
 * PKI's when the policy names it or the server lies in the health messaging
 * domain, else none. Every process that connects to a mail server takes them
 * from here (PRAVELON is handed them with the mailbox).
 */
export function addedRoots(
  policy: Pick<TlsPolicy, 'trustAnchors'>,
  host: string,
  anchors: TrustAnchors,
): string[] {
  return policy.trustAnchors === 'igc-sante' || isHealthMessagingHost(host)
    ? [...anchors.igcSante]
    : [];
}

export interface TlsContext {
  secrets: Pick<SecretStore, 'get'>;
  anchors: TrustAnchors;
}

/** Node TLS options for a policy and a server. */
export function tlsOptions(
  policy: TlsPolicy,
  host: string,
  context: TlsContext,
): ConnectionOptions {
  const options: ConnectionOptions = {
    minVersion: policy.minVersion === 'TLS1.3' ? 'TLSv1.3' : 'TLSv1.2',
    rejectUnauthorized: policy.rejectUnauthorized !== false,
  };
  const added = addedRoots(policy, host, context.anchors);
  if (added.length) options.ca = [...getCACertificates('default'), ...added];
  if (policy.clientCertificateSecretRef) {
    let parsed: { pfx?: unknown; passphrase?: unknown } = {};
    try {
      parsed = JSON.parse(context.secrets.get(policy.clientCertificateSecretRef));
    } catch {
      parsed = {};
    }
    if (typeof parsed.pfx !== 'string' || !parsed.pfx || typeof parsed.passphrase !== 'string') {
      throw new ClientCertificateError(
        'certificat client illisible dans le magasin (pfx ou phrase de passe absents)',
      );
    }
    options.pfx = Buffer.from(parsed.pfx, 'base64');
    options.passphrase = parsed.passphrase;
  }
  return options;
}
