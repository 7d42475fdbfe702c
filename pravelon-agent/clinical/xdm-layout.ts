// What an XDM package is made of and where each file sits in it: shared by
// the package's writer and its checks, which need nothing else of each other.

export const XDM_INDEX_PATH = 'INDEX.HTM';
export const XDM_README_PATH = 'README.TXT';
export const XDM_METADATA_PATH = 'IHE_XDM/SUBSET01/METADATA.XML';
export const XDM_DOCUMENT_PATH = 'IHE_XDM/SUBSET01/DOC00001.XML';

export interface XdmEntry {
  path: string;
  content: string;
  encoding: 'utf-8' | 'base64';
}

export interface XdmPackage {
  submissionSetId: string;
  documentId: string;
  entries: XdmEntry[];
}
