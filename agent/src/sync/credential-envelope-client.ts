// The identity service's keeping of the credential envelope, at
// /api/credential-envelope: 404 when none, 409 when another device published
// first. The client never sends an envelope whose version does not advance.

import { identityServiceRequest } from '../identity/identity-service.ts';
import type { IdentityAccess } from '../settings/policy-refresh.ts';
import {
  envelopeMembers,
  isCredentialEnvelope,
  type CredentialEnvelope,
} from './credential-envelope.ts';

export const CREDENTIAL_ENVELOPE_PATH = '/api/credential-envelope';

export class CredentialTransportError extends Error {
  override name = 'CredentialTransportError';
}

export interface CredentialEnvelopePorts {
  read(): Promise<CredentialEnvelope | null>;
  /** False when another device published first (409). */
  write(envelope: CredentialEnvelope, expectedVersion: number | null): Promise<boolean>;
}

const refused = () =>
  new CredentialTransportError("L'enveloppe d'identifiants ne voyage qu'en HTTPS.");

export function credentialEnvelopeClient(access: IdentityAccess): CredentialEnvelopePorts {
  return {
    async read() {
      const answer = await identityServiceRequest({
        access,
        path: CREDENTIAL_ENVELOPE_PATH,
        refused,
      });
      if (answer.status === 404) return null;
      if (answer.status < 200 || answer.status > 299)
        throw new CredentialTransportError(
          `Zortak a refusé la lecture de l'enveloppe d'identifiants (HTTP ${answer.status}).`,
        );
      if (!isCredentialEnvelope(answer.json))
        throw new CredentialTransportError(
          "Enveloppe d'identifiants malformée renvoyée par Zortak.",
        );
      return envelopeMembers(answer.json);
    },
    async write(envelope, expectedVersion) {
      if (!isCredentialEnvelope(envelope))
        throw new CredentialTransportError(
          "Enveloppe d'identifiants malformée : rien n'est envoyé.",
        );
      if (expectedVersion !== null && envelope.version <= expectedVersion)
        throw new CredentialTransportError(
          `Enveloppe d'identifiants refusée : la version ${envelope.version} n'avance pas sur ${expectedVersion}, rien n'est envoyé.`,
        );
      const answer = await identityServiceRequest({
        access,
        path: CREDENTIAL_ENVELOPE_PATH,
        method: 'PUT',
        body: { ...envelopeMembers(envelope), expectedVersion },
        refused,
      });
      if (answer.status === 409) return false;
      if (answer.status < 200 || answer.status > 299)
        throw new CredentialTransportError(
          `Zortak a refusé l'écriture de l'enveloppe d'identifiants (HTTP ${answer.status}).`,
        );
      return true;
    },
  };
}
