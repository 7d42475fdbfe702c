// Looking at an attachment without saving it: which kind of preview a file
// gets, the caps that keep a hostile or huge file from stalling the page, and
// the plain parts of each preview (text decoding, spreadsheet tables).

import { attachmentDanger } from '../mail/attachment-safety.ts';
import { escapeHtml } from '../mail/html.ts';

export type PreviewKind = 'image' | 'pdf' | 'docx' | 'xlsx' | 'text';

/** No preview above this size: the file is saved and opened elsewhere. */
export const PREVIEW_MAX_BYTES = 25 * 1024 * 1024;
/** No preview of a ZIP-based document whose central directory declares more than this, uncompressed. */
export const PREVIEW_MAX_UNZIPPED_BYTES = 64 * 1024 * 1024;
export const PDF_MAX_PAGES = 30;
export const PDF_SCALE = 1.5;
/** A PDF page larger than this many pixels at the preview scale is drawn smaller. */
export const PDF_MAX_CANVAS_PIXELS = 16 * 1024 * 1024;
export const SHEET_MAX_ROWS = 1000;
export const TEXT_MAX_BYTES = 262_144;

const IMAGE_TYPES: Record<string, string> = {
  'image/png': 'image/png',
  'image/jpeg': 'image/jpeg',
  'image/pjpeg': 'image/jpeg',
  'image/gif': 'image/gif',
  'image/webp': 'image/webp',
  'image/bmp': 'image/bmp',
  'image/x-ms-bmp': 'image/bmp',
  'image/x-bmp': 'image/bmp',
};
const IMAGE_EXTENSIONS: Record<string, string> = {
  png: 'image/png',
  jpg: 'image/jpeg',
  jpeg: 'image/jpeg',
  gif: 'image/gif',
  webp: 'image/webp',
  bmp: 'image/bmp',
};
const BY_TYPE: Record<string, PreviewKind> = {
  'application/pdf': 'pdf',
  'application/x-pdf': 'pdf',
  'application/vnd.openxmlformats-officedocument.wordprocessingml.document': 'docx',
  'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet': 'xlsx',
  'text/plain': 'text',
  'text/csv': 'text',
  'text/tab-separated-values': 'text',
  'text/markdown': 'text',
};
const BY_EXTENSION: Record<string, PreviewKind> = {
  pdf: 'pdf',
  docx: 'docx',
  xlsx: 'xlsx',
  txt: 'text',
  csv: 'text',
  tsv: 'text',
  log: 'text',
  md: 'text',
  hpr: 'text',
  hpm: 'text',
  hprim: 'text',
};

const extension = (name: string): string => {
  const dot = name.lastIndexOf('.');
  return dot < 0 ? '' : name.slice(dot + 1).toLowerCase();
};

/** The image type a picture is shown as, or null when the file is no picture. */
export function imageType(mimeType: string, filename: string): string | null {
  return IMAGE_TYPES[mimeType.toLowerCase()] ?? IMAGE_EXTENSIONS[extension(filename)] ?? null;
}

/** The preview a file gets: by MIME type first, then by extension; never for a risky name. */
export function previewKind(mimeType: string, filename: string): PreviewKind | null {
  if (attachmentDanger(filename) !== null) return null;
  const type = mimeType.toLowerCase();
  if (IMAGE_TYPES[type]) return 'image';
  if (BY_TYPE[type]) return BY_TYPE[type]!;
  const ext = extension(filename);
  if (IMAGE_EXTENSIONS[ext]) return 'image';
  return BY_EXTENSION[ext] ?? null;
}

export class PreviewRefusedError extends Error {
  override name = 'PreviewRefusedError';
}

/**
 * The uncompressed size a ZIP's central directory declares, or null when no
 * directory is found. Read from the end record, so nothing is inflated.
 */
export function declaredZipSize(bytes: Uint8Array): number | null {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const lowest = Math.max(0, bytes.length - 22 - 65_535);
  for (let at = bytes.length - 22; at >= lowest; at -= 1) {
    if (view.getUint32(at, true) !== 0x06054b50) continue;
    const entries = view.getUint16(at + 10, true);
    const start = view.getUint32(at + 16, true);
    let total = 0;
    let p = start;
    for (let i = 0; i < entries; i += 1) {
      if (p + 46 > bytes.length || view.getUint32(p, true) !== 0x02014b50) return null;
      total += view.getUint32(p + 24, true);
      p +=
        46 +
        view.getUint16(p + 28, true) +
        view.getUint16(p + 30, true) +
        view.getUint16(p + 32, true);
    }
    return total;
  }
  return null;
}

/** Refuses what the page should not try to draw: too large, or a ZIP that would inflate past the cap. */
export function checkPreviewSize(kind: PreviewKind, bytes: Uint8Array): void {
  if (bytes.length > PREVIEW_MAX_BYTES) throw new PreviewRefusedError('too-large');
  if (kind === 'docx' || kind === 'xlsx') {
    const declared = declaredZipSize(bytes);
    if (declared === null) throw new PreviewRefusedError('not-a-document');
    if (declared > PREVIEW_MAX_UNZIPPED_BYTES) throw new PreviewRefusedError('too-large');
  }
}

/** The pixel size a PDF page is drawn at: the preview scale, reduced to stay under the canvas cap. */
export function pageScale(width: number, height: number): number {
  const pixels = width * PDF_SCALE * height * PDF_SCALE;
  if (pixels <= PDF_MAX_CANVAS_PIXELS) return PDF_SCALE;
  return PDF_SCALE * Math.sqrt(PDF_MAX_CANVAS_PIXELS / pixels);
}

/** A text file's first 256 KiB as text: strict UTF-8, else windows-1252; NUL bytes mean it is no text. */
export function previewText(bytes: Uint8Array): { text: string; truncated: boolean } {
  const truncated = bytes.length > TEXT_MAX_BYTES;
  const head = truncated ? bytes.subarray(0, TEXT_MAX_BYTES) : bytes;
  if (head.includes(0)) throw new PreviewRefusedError('not-text');
  let text: string;
  try {
    // Streaming keeps a character cut at the end from failing the whole file.
    text = new TextDecoder('utf-8', { fatal: true }).decode(head, { stream: truncated });
  } catch {
    text = new TextDecoder('windows-1252').decode(head);
  }
  return { text: text.replace(/\r\n?/g, '\n'), truncated };
}

export type SheetCell = string | number | boolean | Date | null | undefined;
export interface Sheet {
  sheet: string;
  data: readonly (readonly SheetCell[])[];
}

export const SHEET_STYLE =
  'body{font:13px system-ui,sans-serif;margin:8px}h2{font-size:13px;margin:12px 0 4px}table{border-collapse:collapse}td{border:1px solid #ccc;padding:2px 6px;white-space:nowrap;vertical-align:top}';

function cellText(cell: SheetCell): string {
  if (cell === null || cell === undefined || cell === '') return '';
  if (cell instanceof Date)
    return Number.isNaN(cell.getTime()) ? '' : cell.toISOString().slice(0, 10);
  return String(cell);
}

/** Every sheet as a section with its name and its first 1,000 rows. */
export function sheetsHtml(sheets: readonly Sheet[]): { html: string; truncated: boolean } {
  let truncated = false;
  const sections = sheets.map((s) => {
    if (s.data.length > SHEET_MAX_ROWS) truncated = true;
    const rows = s.data
      .slice(0, SHEET_MAX_ROWS)
      .map((row) => `<tr>${row.map((c) => `<td>${escapeHtml(cellText(c))}</td>`).join('')}</tr>`)
      .join('');
    return `<section><h2>${escapeHtml(s.sheet)}</h2><table>${rows}</table></section>`;
  });
  return { html: sections.join(''), truncated };
}
