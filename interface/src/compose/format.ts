// The editor's format switch: HTML to text keeping list numbers and bullets,
// text to HTML with paragraphs and light inline marks.

import { replaceMarkupSpans } from '@voldrane/contract/markup-spans';
import { tagRegion } from '@voldrane/contract/markup-spans';
import { decodeEntities, escapeHtml } from '../mail/html.ts';

/** `html.split(/(<[^>]*>)/)`, with the pattern kept off the tail past the last ">". */
function splitTags(html: string): string[] {
  const region = tagRegion(html);
  const tokens = region.split(/(<[^>]*>)/);
  tokens[tokens.length - 1] += html.slice(region.length);
  return tokens;
}

// Marks, at a line's start, one level of quotation; "> " marks once the text is whole.
const QUOTED = '\u0001';

/** HTML as plain text: blocks and breaks become lines, list items "1. " or "• ", quoted lines "> ". */
export function htmlToComposeText(html: string): string {
  const lists: { ordered: boolean; next: number }[] = [];
  let depth = 0;
  let out = '';
  const tokens = splitTags(
    replaceMarkupSpans(
      html,
      /<(script|style|head)\b/gi,
      // The rest of the start tag and the element up to its end tag, read from the name on.
      (open) => new RegExp(`[^>]*>[\\s\\S]*?<\\/${open[1]!.toLowerCase()}\\s*>`, 'iy'),
      '',
    ),
  );
  // The last character written: asking the growing text for it would copy it whole each time.
  let last = '';
  const write = (piece: string) => {
    if (!piece) return;
    out += piece;
    last = piece[piece.length - 1]!;
  };
  const atLineStart = () => last === '' || last === '\n';
  // A table's cells stay apart in the text: a tab between the cells of a row, the
  // markup's blanks between them dropped.
  let cells = 0;
  let betweenCells = false;
  for (const token of tokens) {
    const tag = /^<(\/?)([a-z0-9]+)\b/i.exec(token);
    if (!tag) {
      let piece = decodeEntities(token.replace(/\s+/g, ' ').replace(/\u0001/g, ''));
      if (betweenCells && !piece.trim()) continue;
      betweenCells = false;
      if (last === '\t') piece = piece.trimStart();
      if (depth > 0 && atLineStart() && piece.trim())
        write(QUOTED.repeat(depth) + piece.trimStart());
      else write(piece);
      continue;
    }
    const closing = tag[1] === '/';
    const name = tag[2]!.toLowerCase();
    const newline = () => {
      if (!atLineStart()) write('\n');
    };
    if (name === 'td' || name === 'th') {
      if (!closing && cells++ > 0) write('\t');
      betweenCells = true;
    } else if (name === 'br') write('\n');
    else if (name === 'ol' || name === 'ul') {
      if (closing) lists.pop();
      else lists.push({ ordered: name === 'ol', next: 1 });
      newline();
    } else if (name === 'li' && !closing) {
      newline();
      const list = lists[lists.length - 1];
      const indent = '  '.repeat(Math.max(0, lists.length - 1));
      write(QUOTED.repeat(depth) + indent + (list?.ordered ? `${list.next++}. ` : '• '));
    } else if (/^(p|div|h[1-6]|blockquote|pre|tr|table)$/.test(name)) {
      if (name === 'tr' || name === 'table') {
        cells = 0;
        betweenCells = true;
      }
      newline();
      if (closing && name === 'p') write('\n');
      if (name === 'blockquote') depth = Math.max(0, depth + (closing ? -1 : 1));
    }
  }
  const lines = out.split('\n').map((l) => {
    const marks = /^\u0001*/.exec(l)![0].length;
    const text = l.slice(marks).replace(/^ +| +$/g, '');
    return marks ? `${'>'.repeat(marks)} ${text}`.trimEnd() : text;
  });
  // A blank line inside a quotation stays part of it.
  const level = (l: string | undefined) => /^>*/.exec(l ?? '')![0].length;
  for (let i = 1; i < lines.length - 1; i++)
    if (lines[i] === '' && level(lines[i - 1]) && level(lines[i + 1]))
      lines[i] = '>'.repeat(Math.min(level(lines[i - 1]), level(lines[i + 1])));
  return lines
    .join('\n')
    .replace(/\n{3,}/g, '\n\n')
    .trim();
}

/** Plain text as HTML: a paragraph per blank-line block, line breaks, `code` and **bold**. */
export function textToComposeHtml(text: string): string {
  const inline = (line: string): string =>
    escapeHtml(line)
      .replace(/`([^`\n]+)`/g, '<code>$1</code>')
      .replace(/\*\*([^*\n]+)\*\*/g, '<strong>$1</strong>');
  return text
    .replace(/\r\n?/g, '\n')
    .split(/\n{2,}/)
    .filter((block) => block.trim() !== '')
    .map((block) => `<p>${block.split('\n').map(inline).join('<br>')}</p>`)
    .join('');
}
