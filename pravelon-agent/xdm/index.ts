export {
  InvalidZipArchiveError,
  readZipEntries,
  XDM_MAX_ATTACHMENT_BYTES,
  XDM_MAX_ENTRIES,
  XDM_MAX_ENTRY_BYTES,
  XDM_MAX_TOTAL_BYTES,
  type ZipEntry,
} from './zip.ts';
export {
  isXdmCandidateAttachment,
  isXdmDocumentPath,
  readXdmDocuments,
  type AttachmentInfo,
  type XdmReceivedDocument,
} from './xdm.ts';
export {
  isoFromHl7,
  readCdaBody,
  readCdaHeader,
  type CdaBody,
  type CdaHeaderMetadata,
  type CdaPatientIdentity,
} from './cda.ts';
export { foldIdentityTrait, INS_NIA_OID, INS_NIR_OID, insKeyValid } from './identity.ts';
export {
  CISIS_CLASS_CODE_SYSTEM_OID,
  CISIS_CLASSES,
  CISIS_CORRESPONDANCE_VERSION,
  CISIS_N1_CLASS_CODES,
  CISIS_N1_ROWS,
  classCodeForTypeCode,
  type CisisClassCode,
  type DocumentClass,
} from './class-codes.ts';
export { createXmlWriter, escapeXml, hl7Time, type Attributes } from './xml-writer.ts';
export {
  CISIS_DOCUMENT_TITLES,
  CISIS_FACILITY_TYPES,
  CISIS_PRACTICE_SETTINGS,
  CISIS_SPECIALTIES,
  type CodedValue,
} from './cisis-tables.ts';
export {
  buildDepositCda,
  cdaTime,
  checkProducer,
  documentType,
  hl7v2Escape,
  IncompleteInsTraitsError,
  InvalidCdaTimestampError,
  InvalidLoincCodeError,
  InvalidProducerIdentityError,
  isQualifiedIns,
  matchCandidates,
  nationalTitle,
  producerCdaBlocks,
  producerProblems,
  UnqualifiedInsIdentityError,
  xdsMetadata,
  xdsPatientData,
  type CandidateMatch,
  type ClinicalDocument,
  type DocumentProducer,
  type InsResult,
  type InsTraits,
  type PatientCandidate,
  type ProducerIdentity,
  type XdsMetadata,
} from './deposit.ts';
