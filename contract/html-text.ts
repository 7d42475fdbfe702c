// An HTML body as plain text, kept line by line: the text of a message that
// has only HTML, an automatic reply's text.

import { decodeEntities } from './html-entities.ts';
import { replaceElements, replaceMarkupSpans, replaceTags } from './markup-spans.ts';

/** Elements whose content is never text to read. */
export const HIDDEN_ELEMENTS = ['head', 'style', 'script', 'title'];

/** Line breaks where the HTML breaks lines (br, the end of a paragraph, a block, a row); one blank line at most. */
export function htmlToText(html: string): string {
  const withoutElements = replaceElements(html, HIDDEN_ELEMENTS, '');
  const lined = replaceMarkupSpans(withoutElements, /<!--/g, () => /-->/, '')
    .replace(/\s+/g, ' ')
    .replace(/<br\s*\/?>/gi, '\n')
    .replace(/<\/(p|div|li|tr|h[1-6])\s*>/gi, '\n');
  const text = replaceTags(lined, '');
  const lines = decodeEntities(text)
    .split('\n')
    .map((l) => l.trim());
  const kept: string[] = [];
  for (const line of lines) {
    if (line === '' && kept[kept.length - 1] === '') continue;
    kept.push(line);
  }
  return kept.join('\n').trim();
}
