// The editor's format switch: HTML to text keeping list numbers and bullets,
// text to HTML with paragraphs and light inline marks.

import { decodeEntities, escapeHtml } from '../mail/html.ts';

/** HTML as plain text: blocks and breaks become lines, list items "1. " or "• ". */
export function htmlToComposeText(html: string): string {
  const lists: { ordered: boolean; next: number }[] = [];
  let out = '';
  const tokens = html
    .replace(/<(script|style|head)\b[^>]*>[\s\S]*?<\/\1\s*>/gi, '')
    .split(/(<[^>]*>)/);
  for (const token of tokens) {
    const tag = /^<(\/?)([a-z0-9]+)\b/i.exec(token);
    if (!tag) {
      out += decodeEntities(token.replace(/\s+/g, ' '));
      continue;
    }
    const closing = tag[1] === '/';
    const name = tag[2]!.toLowerCase();
    const newline = () => {
      if (out !== '' && !out.endsWith('\n')) out += '\n';
    };
    if (name === 'br') out += '\n';
    else if (name === 'ol' || name === 'ul') {
      if (closing) lists.pop();
      else lists.push({ ordered: name === 'ol', next: 1 });
      newline();
    } else if (name === 'li' && !closing) {
      newline();
      const list = lists[lists.length - 1];
      const indent = '  '.repeat(Math.max(0, lists.length - 1));
      out += indent + (list?.ordered ? `${list.next++}. ` : '• ');
    } else if (/^(p|div|h[1-6]|blockquote|pre|tr|table)$/.test(name)) {
      newline();
      if (closing && name === 'p') out += '\n';
    }
  }
  return out
    .split('\n')
    .map((l) => l.replace(/^ +| +$/g, ''))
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
