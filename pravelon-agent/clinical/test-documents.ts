// Inputs for the document tests, and the independent well-formedness check.
import { execFileSync } from 'node:child_process';
import type { SegurDocumentInput } from './cda-document.ts';
import { OID_INS_NIR, type VerifiedIns } from './identity.ts';
import type { XdmInput } from './xdm-package.ts';

/** Runs Debian's xmllint on a text; returns its complaint, empty when well-formed. */
export function xmllint(xml: string): string {
  try {
    execFileSync('xmllint', ['--noout', '-'], { input: xml, stdio: ['pipe', 'pipe', 'pipe'] });
    return '';
  } catch (err) {
    return String((err as { stderr?: Buffer }).stderr ?? err);
  }
}

export function verifiedIdentity(): VerifiedIns {
  return {
    matricule: '294037512000591',
    kind: 'nir',
    oid: OID_INS_NIR,
    birthName: 'DUPONT',
    firstNames: 'MARIE ANNE',
    birthDate: '1994-03-01',
    sex: 'F',
    birthPlaceCode: '75112',
    verifiedAt: '2026-03-14T09:00:00.000Z',
    service: 'INSi',
  };
}

export function documentInput(): SegurDocumentInput {
  return {
    report: {
      title: 'Bilan sanguin du 14 mars',
      issuedAt: '2026-03-14T09:15:30',
      typeCode: {
        code: '11502-2',
        display: "Compte rendu d'examens de biologie médicale",
        system: 'LOINC',
      },
      findings: [
        {
          code: 'GLY',
          label: 'Glycémie',
          value: '1,42',
          unit: 'g/L',
          referenceRange: '0,70-1,10',
          abnormalFlag: 'H',
        },
        { label: 'Créatinine', value: '72' },
      ],
      narrative: 'Résultats ci-dessous.\n\n  \n\nÀ contrôler dans un mois.\n',
    },
    ins: verifiedIdentity(),
    documentId: '12345678901234567890',
    createdAt: '2026-03-14T10:00:00Z',
    author: {
      organization: { name: 'Laboratoire des Alpes', id: '380000000' },
      personName: 'Dr Jean Biolo',
      idRpps: '10000000001',
    },
    custodian: { name: 'Cabinet du Dr Martin' },
    recipient: { name: 'Dr Martin', address: 'martin@medecin.mssante.fr', idRpps: '10000000002' },
    legalAuthenticator: {
      organization: { name: 'Cabinet du Dr Martin' },
      personName: 'Dr Martin',
      idRpps: '10000000002',
    },
    serviceEvents: [{ code: 'BIO', display: 'Biologie', codeSystem: '1.2.250.1.213.2.5' }],
    practiceSetting: { code: 'SM26', display: 'Médecine générale' },
    healthcareFacilityType: { code: 'SA07', display: 'Cabinet de ville' },
    confidentialityCode: 'N',
    device: { name: 'PRAVELON', version: '1.0.0' },
  };
}

export function packageInput(cda: string): XdmInput {
  const input = documentInput();
  return {
    report: input.report,
    ins: input.ins,
    cda,
    documentUniqueId: '1.2.250.1.999.1.12345678901234567890',
    submissionSetUniqueId: '1.2.250.1.999.1.98765432109876543210',
    sourceId: '1.2.250.1.999.1',
    confidentialityCode: 'N',
    createdAt: '2026-03-14T10:00:00Z',
    authorName: 'Dr Jean Biolo',
  };
}
