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
