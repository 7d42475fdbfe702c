// How the clinical chain reads a mail that carries a CDA as an XML file. The
// file's text is its XML, full of dotted OIDs ("2.16.840.1.113883.1.3") whose
// digits look like a matricule once compacted; searched as text, they become
// a claimed matricule and INS-like entity candidates that the report never
// stated. So the chain reads the CDA as a person does, its title, the patient
// as named and its body, and takes the patient's identifier only from the
// structured element that declares it (recordTarget/patientRole/id under the
// NIR or NIA root).

import {
  normalizeText,
  type Attachment,
  type NormalizedMessage,
  type TextSegment,
} from '@voldrane/pravelon-core';
import { readCdaBody, readCdaHeader } from '@voldrane/xdm';
import { OID_INS_NIA, OID_INS_NIR, recognizeInsForm } from './identity.ts';

const CDA_MARK = '<ClinicalDocument';
const strictUtf8 = new TextDecoder('utf-8', { fatal: true });

/** Whether an attachment's text is a CDA document (its XML as received). */
export function isCdaText(text: string | undefined): text is string {
  return text !== undefined && text.includes(CDA_MARK);
}

function bodyText(xml: string): string | undefined {
  let body;
  try {
    body = readCdaBody(xml);
  } catch {
    return undefined;
  }
  if (!body) return undefined;
  if (body.kind === 'text') return body.text;
  // An embedded text document is read as strict UTF-8; anything else (a PDF,
  // an image) has no text here, and nothing is guessed.
  if (!body.mediaType.toLowerCase().startsWith('text/')) return undefined;
  try {
    return strictUtf8.decode(body.bytes);
  } catch {
    return undefined;
  }
}

/**
 * A CDA's human-readable content: its title, "Patient : <name>" as the
 * document writes it, and its body text, one per line. Empty when the
 * document has nothing readable.
 */
export function cdaReadableText(xml: string): string {
  let header;
  try {
    header = readCdaHeader(xml);
  } catch {
    header = undefined;
  }
  const body = bodyText(xml)?.trim();
  return [header?.title, header?.patient ? `Patient : ${header.patient}` : undefined, body]
    .filter((line): line is string => Boolean(line))
    .join('\n');
}

/**
 * The matricule a CDA declares for its patient in its structured identity:
 * the first patientRole id under the NIR or NIA root, when its extension has
 * the matricule's shape. Never read from the document's text.
 */
export function cdaDeclaredMatricule(xml: string): string | undefined {
  let header;
  try {
    header = readCdaHeader(xml);
  } catch {
    return undefined;
  }
  const ins = header?.patientIdentity?.ins;
  if (!ins || (ins.oid !== OID_INS_NIR && ins.oid !== OID_INS_NIA)) return undefined;
  return recognizeInsForm(ins.matricule);
}

/** The matricule the message's CDAs declare, only when they all declare the same one. */
export function cdasDeclaredMatricule(attachments: readonly Attachment[]): string | undefined {
  let kept: string | undefined;
  for (const a of attachments) {
    if (!isCdaText(a.text)) continue;
    const matricule = cdaDeclaredMatricule(a.text);
    if (matricule === undefined) continue;
    if (kept !== undefined && kept !== matricule) return undefined;
    kept = matricule;
  }
  return kept;
}

/**
 * The message as the clinical chain reads it: each attached CDA's part of the
 * reference text holds the document's readable content instead of its XML
 * (the part is left out when nothing in it is readable); every other part is
 * kept as it stands, in the same order and with the same separators. The
 * attachments themselves are untouched, so the CDA's structured identity can
 * still be read from them. The same message always gives the same reading,
 * so citations made in it can be checked again later.
 */
export function clinicalReading(message: NormalizedMessage): NormalizedMessage {
  if (!message.attachments.some((a) => isCdaText(a.text))) return message;
  const used = new Set<Attachment>();
  const attachmentOf = (label: string): Attachment | undefined => {
    const found = message.attachments.find(
      (a) => !used.has(a) && a.filename === label && a.text !== undefined && a.text.trim() !== '',
    );
    if (found) used.add(found);
    return found;
  };
  let text = '';
  const segments: TextSegment[] = [];
  for (const segment of message.segments) {
    let part = message.text.slice(segment.start, segment.end);
    const attachment = segment.label === undefined ? undefined : attachmentOf(segment.label);
    if (attachment && isCdaText(attachment.text)) {
      const readable = normalizeText(cdaReadableText(attachment.text), message.language, {
        document: true,
      });
      if (readable === '') continue;
      part = `[${segment.label}]\n${readable}`;
    }
    if (text !== '') text += '\n\n';
    const start = text.length;
    text += part;
    segments.push({ ...segment, start, end: text.length });
  }
  return { ...message, text, segments };
}
