/**
 * The demonstration wiring of the clinical chain: a local identity file
 * stands for INSi and a recording sink for the practitioner's secure mailbox,
 * so nothing ever leaves the machine. Loaded only under `--segur-demo`.
 */

import { recordingSink } from '@voldrane/pravelon-clinical';
import { sandboxInsiVerifier } from '@voldrane/pravelon-clinical/sandbox-insi';
import type { SegurConfig } from './clinical-validation.ts';

export const DEMO_INSI_LABEL = 'BAC À SABLE (démo agent) — PAS le téléservice INSi';
/** A reserved test domain: no mail can ever reach it. */
export const DEMO_MAILBOX = 'medecin.demo@mssante.example';

/** A complete configuration over decoded test identities; a file that is not a list fails. */
export function segurDemoConfig(
  identities: unknown,
  options: { mailbox?: string; now?: () => Date } = {},
): SegurConfig {
  const now = options.now ?? (() => new Date());
  return {
    verifyIns: sandboxInsiVerifier(identities, DEMO_INSI_LABEL, now),
    sink: recordingSink('demo-mssante', 'A', now),
    now,
    device: { name: 'PRAVELON (démo)' },
    parties: {
      author: { organization: { name: 'Émetteur du compte rendu (démo)' } },
      custodian: { name: 'Cabinet (démo)' },
      legalAuthenticator: {
        organization: { name: 'Cabinet (démo)' },
        personName: 'Dr Démonstration',
        idRpps: '10000000000',
      },
      mailbox: options.mailbox?.trim() || DEMO_MAILBOX,
      sourceId: '1.2.250.1.999.2',
      serviceEvents: [
        { code: 'GEN', display: 'Consultation', codeSystem: '1.2.250.1.213.1.1.4.5' },
      ],
      practiceSetting: { code: 'SA01', display: 'Biologie médicale' },
      healthcareFacilityType: { code: 'SA07', display: 'Cabinet libéral' },
      confidentialityCode: 'N',
    },
  };
}
