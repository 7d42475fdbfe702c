// Images a message's HTML refers to by "cid:", shown from its own parts.

import type { MimeAttachment } from './message.ts';

const IMAGE_TYPES = new Set(['image/png', 'image/jpeg', 'image/gif', 'image/webp']);
export const INLINE_IMAGE_BUDGET = 10 * 1024 * 1024;

type InlineImage = Pick<MimeAttachment, 'mimeType' | 'size' | 'contentBase64' | 'contentId'>;

/** Replaces "cid:" image sources with data addresses, within a 10 MiB budget of images. */
export function resolveInlineImages(html: string, attachments: readonly InlineImage[]): string {
  const byId = new Map<string, InlineImage>();
  for (const a of attachments) {
    if (a.contentId && IMAGE_TYPES.has(a.mimeType) && !byId.has(a.contentId))
      byId.set(a.contentId, a);
  }
  if (byId.size === 0) return html;
  const used = new Set<string>();
  let spent = 0;
  return html.replace(
    /(\bsrc\s*=\s*)(["']?)cid:([^"'\s>]+)\2/gi,
    (whole, attr: string, quote: string, ref: string) => {
      let id: string;
      try {
        id = decodeURIComponent(ref);
      } catch {
        id = ref;
      }
      const image = byId.get(id);
      if (!image) return whole;
      if (!used.has(id)) {
        if (spent + image.size > INLINE_IMAGE_BUDGET) return whole;
        spent += image.size;
        used.add(id);
      }
      const q = quote || '"';
      return `${attr}${q}data:${image.mimeType};base64,${image.contentBase64}${q}`;
    },
  );
}
