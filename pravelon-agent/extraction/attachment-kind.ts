/** What an attachment is, by its name and declared type: how it is read and how a probe line names it. */

export type AttachmentKind = 'pdf' | 'texte' | 'image' | 'autre';

export interface AttachmentMeta {
  readonly filename: string;
  readonly contentType: string;
}

export const TEXT_EXTENSIONS = ['.hpr', '.hprim', '.hl7', '.txt', '.xml'] as const;
export const OCR_IMAGE_EXTENSIONS = [
  'jpg',
  'jpeg',
  'png',
  'heic',
  'tif',
  'tiff',
  'bmp',
  'gif',
] as const;

const IMAGE_TYPES: Readonly<Record<string, string>> = {
  'image/jpeg': 'jpg',
  'image/jpg': 'jpg',
  'image/pjpeg': 'jpg',
  'image/png': 'png',
  'image/heic': 'heic',
  'image/tiff': 'tiff',
  'image/bmp': 'bmp',
  'image/gif': 'gif',
};

const lower = (meta: AttachmentMeta) => ({
  name: meta.filename.toLowerCase(),
  type: meta.contentType.toLowerCase(),
});

export function isPdf(meta: AttachmentMeta): boolean {
  const { name, type } = lower(meta);
  return type.includes('pdf') || name.endsWith('.pdf');
}

export function isText(meta: AttachmentMeta): boolean {
  const { name, type } = lower(meta);
  return type.startsWith('text/') || TEXT_EXTENSIONS.some((e) => name.endsWith(e));
}

export function isZip(meta: AttachmentMeta): boolean {
  const { name, type } = lower(meta);
  return type.includes('zip') || name.endsWith('.zip');
}

export function attachmentKind(meta: AttachmentMeta): AttachmentKind {
  if (isPdf(meta)) return 'pdf';
  if (isText(meta)) return 'texte';
  if (lower(meta).type.startsWith('image/')) return 'image';
  return 'autre';
}

/** A dot and one to five letters or digits, lower-cased; '' without one. */
export function extensionOf(filename: string): string {
  return /\.[a-z0-9]{1,5}$/i.exec(filename)?.[0].toLowerCase() ?? '';
}

/** The image format OCR can read, by extension first, else by declared type. */
export function ocrImageFormat(meta: AttachmentMeta): string | undefined {
  const ext = extensionOf(meta.filename).slice(1);
  if ((OCR_IMAGE_EXTENSIONS as readonly string[]).includes(ext)) return ext;
  const type = (meta.contentType.split(';')[0] ?? '').trim().toLowerCase();
  return IMAGE_TYPES[type];
}

/** The format a probe line shows: the extension, else a "type/subtype" declared type, else "?". */
export function formatLabel(meta: AttachmentMeta): string {
  const ext = extensionOf(meta.filename);
  if (ext) return ext;
  const type = (meta.contentType.split(';')[0] ?? '').trim().toLowerCase();
  return /^[a-z0-9.+-]+\/[a-z0-9.+-]{1,40}$/.test(type) ? type : '?';
}
