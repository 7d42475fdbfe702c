/** The attachment extractor handed to fetching: a reader per kind, and the probed form that reports. */

import { readXdmDocuments } from '@voldrane/xdm';
import { createLocalOcrEngine } from './ocr.ts';
import {
  attachmentKind,
  formatLabel,
  isPdf,
  isText,
  isZip,
  ocrImageFormat,
  type AttachmentMeta,
} from './attachment-kind.ts';
import { invitationText, isCalendar } from './invitation.ts';
import {
  extractPdf,
  recognizeWithPolicy,
  type AttachmentSkipReason,
  type ExtractOptions,
} from './pdf.ts';

export interface ExtractedText {
  readonly text: string;
  readonly source: 'native' | 'ocr';
}

export type DefaultAttachmentExtractor = (
  bytes: Uint8Array,
  meta: AttachmentMeta,
) => Promise<ExtractedText | undefined>;

export const SLOW_EXTRACTION_MS = 10_000;
export const IMAGE_WORTH_TELLING_BYTES = 100 * 1024;
export const XDM_OPEN_MAX_BYTES = 10 * 1024 * 1024;

const strictUtf8 = new TextDecoder('utf-8', { fatal: true });

/** Strict: a replacement character would make quotes no longer exact substrings of the file. */
function decodeStrict(bytes: Uint8Array, options: ExtractOptions): string | undefined {
  try {
    return strictUtf8.decode(bytes);
  } catch {
    options.onSkip?.('encodage');
    return undefined;
  }
}

async function extractXdm(
  bytes: Uint8Array,
  options: ExtractOptions,
): Promise<ExtractedText | undefined> {
  if (bytes.byteLength > XDM_OPEN_MAX_BYTES) return undefined;
  let documents;
  try {
    documents = await readXdmDocuments(bytes);
  } catch {
    return undefined;
  }
  const blocks: string[] = [];
  let ocr = false;
  for (const document of documents) {
    let text: string | undefined;
    const body = document.body;
    if (!body) continue;
    if (body.kind === 'text') text = body.text;
    else if (body.mediaType.toLowerCase().includes('pdf')) {
      const read = await extractPdf(body.bytes, options);
      if (read?.source === 'ocr') ocr = true;
      text = read?.text;
    } else if (body.mediaType.toLowerCase().startsWith('text/'))
      text = decodeStrict(body.bytes, options);
    if (!text || text.trim() === '') continue;
    const patient = document.metadata.patient;
    blocks.push(
      [document.metadata.title, patient ? `Patient : ${patient}` : undefined, text.trim()]
        .filter((l): l is string => Boolean(l))
        .join('\n'),
    );
  }
  if (blocks.length === 0) return undefined;
  return { text: blocks.join('\n\n'), source: ocr ? 'ocr' : 'native' };
}

export function createDefaultAttachmentExtractor(
  options: ExtractOptions = {},
): DefaultAttachmentExtractor {
  return async (bytes, meta) => {
    if (isPdf(meta)) {
      const read = await extractPdf(bytes, options);
      return read ? { text: read.text, source: read.source } : undefined;
    }
    if (isCalendar(meta)) {
      const calendar = decodeStrict(bytes, options);
      const text = calendar === undefined ? undefined : invitationText(calendar);
      if (calendar !== undefined && text === undefined) options.onSkip?.('format-non-lu');
      return text === undefined ? undefined : { text, source: 'native' };
    }
    if (isText(meta)) {
      const text = decodeStrict(bytes, options);
      return text === undefined ? undefined : { text, source: 'native' };
    }
    if (isZip(meta)) {
      const read = await extractXdm(bytes, options);
      if (!read) options.onSkip?.('format-non-lu');
      return read;
    }
    const format = ocrImageFormat(meta);
    if (
      meta.contentType.toLowerCase().startsWith('image/') &&
      bytes.byteLength >= IMAGE_WORTH_TELLING_BYTES &&
      format
    ) {
      const read = await recognizeWithPolicy(
        options,
        (engine) => engine.recognizeImage!(bytes, format),
        (engine) => typeof engine.recognizeImage === 'function',
      );
      return read ? { text: read.text, source: 'ocr' } : undefined;
    }
    options.onSkip?.('format-non-lu');
    return undefined;
  };
}

/**
 * Runs the default extractor and reports by kind only: a file name often
 * carries a patient's name, so it is never written.
 */
export function createProbedAttachmentExtractor(
  options: ExtractOptions = {},
  log: (line: string) => void = (line) => process.stderr.write(`${line}\n`),
  clock: () => number = () => performance.now(),
): DefaultAttachmentExtractor {
  return async (bytes, meta) => {
    let reason: AttachmentSkipReason | undefined;
    const extract = createDefaultAttachmentExtractor({
      ...options,
      onSkip: (r) => {
        reason ??= r;
        options.onSkip?.(r);
      },
    });
    const kind = attachmentKind(meta);
    const started = clock();
    const ms = () => Math.round(clock() - started);
    let read: ExtractedText | undefined;
    try {
      read = await extract(bytes, meta);
    } catch (error) {
      const name =
        error instanceof Error && /^[A-Za-z]{1,40}$/.test(error.name) ? error.name : 'Error';
      log(`[sonde] pièce jointe en échec : ${kind} — ${name} (${ms()} ms)`);
      throw error;
    }
    const elapsed = ms();
    if (!read) {
      if (reason !== undefined && reason !== 'format-non-lu')
        log(`[sonde] pièce jointe non lue : ${kind} — ${reason} (${elapsed} ms)`);
      else if (
        reason === 'format-non-lu' &&
        (kind === 'autre' || (kind === 'image' && bytes.byteLength >= IMAGE_WORTH_TELLING_BYTES))
      )
        log(
          `[sonde] pièce jointe non lue : ${kind} (${formatLabel(meta)}, ${Math.round(bytes.byteLength / 1024)} Ko) — format non pris en charge`,
        );
      return undefined;
    }
    if (read.source === 'ocr') log(`[sonde] pièce jointe lue par OCR : ${kind} (${elapsed} ms)`);
    else if (elapsed >= SLOW_EXTRACTION_MS)
      log(`[sonde] pièce jointe LENTE : ${kind} (${elapsed} ms)`);
    return read;
  };
}

/**
 * The extractor the agent builds once at start: probed, with the local OCR
 * program when PRAVELON_OCR_BIN names it (without it a scan stays unread),
 * its lines on standard error.
 */
export function extractorFromEnv(
  env: Readonly<Record<string, string | undefined>> = process.env,
  log?: (line: string) => void,
): DefaultAttachmentExtractor {
  const program = env['PRAVELON_OCR_BIN'];
  return createProbedAttachmentExtractor(
    program ? { ocr: createLocalOcrEngine(program) } : {},
    log,
  );
}
