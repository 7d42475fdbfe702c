// The identity service's keeping of the inventory envelope, at /api/inventory.

import type { IdentityAccess } from '../settings/policy-refresh.ts';
import { identityServiceRequest } from '../identity/identity-service.ts';
import { isEnvelope, type Envelope, type InventoryPorts } from './inventory.ts';

export const INVENTORY_PATH = '/api/inventory';

export class InventoryTransportError extends Error {
  override name = 'InventoryTransportError';
}

const refused = () =>
  new InventoryTransportError("L'enveloppe d'inventaire ne voyage qu'en HTTPS.");

export function inventoryClient(access: IdentityAccess): InventoryPorts {
  return {
    async read(): Promise<Envelope | null> {
      const answer = await identityServiceRequest({ access, path: INVENTORY_PATH, refused });
      if (answer.status === 404) return null;
      if (answer.status < 200 || answer.status > 299)
        throw new InventoryTransportError(
          `Zortak a refusé la lecture de l'inventaire (HTTP ${answer.status}).`,
        );
      if (!isEnvelope(answer.json))
        throw new InventoryTransportError("Enveloppe d'inventaire malformée renvoyée par Zortak.");
      const { version, iv, content } = answer.json;
      return { version, iv, content };
    },
    async write(envelope, expectedVersion): Promise<boolean> {
      if (!isEnvelope(envelope))
        throw new InventoryTransportError("Enveloppe d'inventaire malformée : rien n'est envoyé.");
      const answer = await identityServiceRequest({
        access,
        path: INVENTORY_PATH,
        method: 'PUT',
        body: { ...envelope, expectedVersion },
        refused,
      });
      if (answer.status === 409) return false;
      if (answer.status < 200 || answer.status > 299)
        throw new InventoryTransportError(
          `Zortak a refusé l'écriture de l'inventaire (HTTP ${answer.status}).`,
        );
      return true;
    },
  };
}
