/** Whether message content may leave the workstation for a destination. */

import { PravelonError } from './refusal.ts';

export type ClientStatus = 'standard' | 'sensitive' | 'isolated';
export type Operator = 'user' | 'vendor' | 'third-party';
export type Purpose = 'llm' | 'ocr' | 'fraud' | 'archive' | 'delivery' | 'other';

export interface Destination {
  /** Logged as is; never content. */
  readonly id: string;
  readonly location: 'local' | 'remote';
  /** Absent counts as third-party. */
  readonly operator?: Operator;
  readonly purpose: Purpose;
}

export interface EgressDecision {
  readonly allowed: boolean;
  /** Shown to the user. */
  readonly reason: string;
}

export class EgressPolicyError extends PravelonError {
  readonly status: ClientStatus;
  readonly destination: Destination;
  constructor(status: ClientStatus, destination: Destination, reason: string) {
    super('politique-sortie', `Politique de sortie PRAVELON : ${reason}`);
    this.name = 'EgressPolicyError';
    this.status = status;
    this.destination = destination;
  }
}

export function evaluateEgress(
  status: ClientStatus,
  destination: Destination,
  consents: readonly string[] = [],
): EgressDecision {
  const id = destination.id;
  if (destination.location === 'local') {
    return { allowed: true, reason: `traitement local (${id}) — aucune donnée ne sort` };
  }
  const operator = destination.operator ?? 'third-party';
  if (status === 'standard') {
    return { allowed: true, reason: `client standard — envoi autorisé vers ${id}` };
  }
  if (status === 'sensitive') {
    if (operator === 'user') {
      return {
        allowed: true,
        reason: `infrastructure du client (${id}) — il en est l'hébergeur et le responsable. Aucune donnée ne nous est confiée.`,
      };
    }
    if (consents.includes(id)) {
      return {
        allowed: true,
        reason: `accord explicite du client pour ${id} (exploité par « ${operator} ») — enregistré, révocable.`,
      };
    }
    return {
      allowed: false,
      reason: `client à données sensibles — envoi vers ${id} refusé : exploité par « ${operator} », pas par le client. Utiliser un traitement local ou son propre hébergement pour ${destination.purpose}.`,
    };
  }
  // Isolated, and any status this build does not know: nothing goes out.
  return { allowed: false, reason: `client isolé — aucun appel sortant autorisé (${id}).` };
}

export function assertEgressAllowed(
  status: ClientStatus,
  destination: Destination,
  consents: readonly string[] = [],
): EgressDecision {
  const decision = evaluateEgress(status, destination, consents);
  if (!decision.allowed) throw new EgressPolicyError(status, destination, decision.reason);
  return decision;
}

export function allowedDestinations(
  status: ClientStatus,
  candidates: readonly Destination[],
  consents: readonly string[] = [],
): Destination[] {
  return candidates.filter((d) => evaluateEgress(status, d, consents).allowed);
}
