// Document classes of the national correspondence table between document
// types (typeCode) and classes (classCode), level-1 rows (template
// 1.3.6.1.4.1.19376.1.2.20). A type missing from the table has no class: it is
// never guessed.

/** Class code system (TRE_A03). */
export const CISIS_CLASS_CODE_SYSTEM_OID = '1.2.250.1.213.1.1.4.1';
/** Version of the correspondence table the rows below come from. */
export const CISIS_CORRESPONDANCE_VERSION = '2026-07-29';

/** The classes (TRE_A03) and their labels. */
export const CISIS_CLASSES = {
  '10': 'Compte rendu',
  '11': 'Synthèse',
  '31': 'Imagerie médicale',
  '42': 'Prescription',
  '43': 'Dispensation',
  '44': 'Plan de soins, protocole de soins',
  '45': 'Traitement administré',
  '52': 'Certificat, déclaration',
  '90': 'Autres documents déposés par le patient',
  '95': 'Document de gestion',
} as const;

export type CisisClassCode = keyof typeof CISIS_CLASSES;

export interface DocumentClass {
  code: CisisClassCode;
  display: string;
  codeSystem: string;
}

/**
 * Level-1 rows: type code (LOINC or TRE_A05) → class code. To add a row,
 * append [typeCode, classCode] with the row's label as a comment; the test
 * beside this file rejects duplicates and unknown classes.
 */
export const CISIS_N1_ROWS: ReadonlyArray<readonly [typeCode: string, classCode: CisisClassCode]> =
  [
    ['11488-4', '10'], // CR fiche de consultation ou de visite
    ['11502-2', '10'], // Compte rendu d'examens de biologie médicale
    ['18748-4', '31'], // Compte rendu d'imagerie médicale
    ['29551-9', '42'], // Prescription
    ['34133-9', '11'], // Synthèse d'épisode de soins
    ['PRESC-AAT', '42'], // Prescription d'arrêt de travail
    ['PRESC-BIO', '42'], // Prescription d'actes de biologie
    ['PRESC-INF', '42'], // Prescription d'actes infirmiers
    ['PRESC-KINE', '42'], // Prescription d'actes de kinésithérapie
    ['PRESC-ORTHOPHO', '42'], // Prescription d'actes d'orthophonie
    ['PRESC-ORTHOPTIE', '42'], // Prescription d'actes d'orthoptie
    ['PRESC-PEDI', '42'], // Prescription d'actes de pédicurie
  ];

function buildTable(): ReadonlyMap<string, DocumentClass> {
  const table = new Map<string, DocumentClass>();
  for (const [typeCode, code] of CISIS_N1_ROWS) {
    table.set(
      typeCode,
      Object.freeze({
        code,
        display: CISIS_CLASSES[code],
        codeSystem: CISIS_CLASS_CODE_SYSTEM_OID,
      }),
    );
  }
  return table;
}

/** Class of each known type code. */
export const CISIS_N1_CLASS_CODES: ReadonlyMap<string, DocumentClass> = buildTable();

/** The class of a document type, or nothing when the type is not in the table. */
export function classCodeForTypeCode(typeCode: string): DocumentClass | undefined {
  return CISIS_N1_CLASS_CODES.get(typeCode.trim());
}
