// The editor's rich-text tools that work on the body's nodes rather than
// through the document's editing commands: tables and their row and column
// tools, find and replace, the word count, and the palettes' characters.

/** Font sizes of the editing command, with the name of each in the catalogue. */
export const FONT_SIZES = [
  { value: '2', key: 'small' },
  { value: '3', key: 'normal' },
  { value: '4', key: 'large' },
  { value: '6', key: 'huge' },
] as const;

export const BLOCKS = ['div', 'h1', 'h2', 'h3', 'pre'] as const;

/**
 * The families and fonts offered; each font carries its generic family so the
 * message keeps a readable face where the font is missing.
 */
export const FONT_FAMILIES = [
  { label: 'Sans serif', value: 'sans-serif' },
  { label: 'Serif', value: 'serif' },
  { label: 'Monospace', value: 'monospace' },
  { label: 'Arial', value: 'Arial, sans-serif' },
  { label: 'Verdana', value: 'Verdana, sans-serif' },
  { label: 'Tahoma', value: 'Tahoma, sans-serif' },
  { label: 'Trebuchet MS', value: 'Trebuchet MS, sans-serif' },
  { label: 'Georgia', value: 'Georgia, serif' },
  { label: 'Times New Roman', value: 'Times New Roman, serif' },
  { label: 'Garamond', value: 'Garamond, serif' },
  { label: 'Courier New', value: 'Courier New, monospace' },
] as const;

/** Typographic symbols, three rows. */
export const SYMBOL_ROWS: readonly (readonly string[])[] = [
  ['«', '»', '‹', '›', '“', '”', '‘', '’', '„', '–', '—', '…', '·', '•', '§', '¶'],
  ['©', '®', '™', '°', '±', '×', '÷', '≈', '≠', '≤', '≥', '∞', 'µ', '‰', '½', '¼'],
  ['€', '£', '$', '¥', '¢', '←', '→', '↑', '↓', '⇒', '✓', '✗', '†', '‡', '№', ' '],
];

/** Emojis, five rows of sixteen. */
export const EMOJI_ROWS: readonly (readonly string[])[] = [
  ['😀', '😃', '😄', '😁', '😆', '😅', '😂', '🙂', '😉', '😊', '😇', '😍', '😘', '😋', '😎', '🤓'],
  ['🤔', '😐', '😑', '😶', '🙄', '😏', '😬', '😌', '😔', '😴', '😷', '🤒', '🤕', '🤧', '😢', '😮'],
  ['👍', '👎', '👌', '✌️', '🤞', '👏', '🙌', '🙏', '💪', '👋', '🤝', '✋', '👉', '👈', '👆', '👇'],
  ['❤️', '💙', '💚', '💛', '💜', '🖤', '💔', '⭐', '✨', '🔥', '🎉', '🎂', '🎁', '🌞', '🌧️', '❄️'],
  ['📅', '📌', '📎', '📝', '📞', '📧', '💊', '💉', '🩺', '🏥', '🚑', '⏰', '✅', '❌', '⚠️', '❓'],
];

/** A table's side: a whole number from 1 to 20 (anything else gives the nearest). */
export function tableSide(value: unknown): number {
  const n = Math.round(Number(value));
  if (!Number.isFinite(n)) return 1;
  return Math.min(20, Math.max(1, n));
}

const CELL_STYLE = 'border: 1px solid #b0b0b0; padding: 4px 8px';

/** A new table: collapsed borders, bordered and padded cells, an empty line after it. */
export function tableHtml(rows: number, columns: number): string {
  const r = tableSide(rows);
  const c = tableSide(columns);
  const row = `<tr>${`<td style="${CELL_STYLE}"><br></td>`.repeat(c)}</tr>`;
  return `<table style="border-collapse: collapse"><tbody>${row.repeat(r)}</tbody></table><p><br></p>`;
}

export type TableTool =
  | 'rowAbove'
  | 'rowBelow'
  | 'columnLeft'
  | 'columnRight'
  | 'deleteRow'
  | 'deleteColumn'
  | 'deleteTable';

export const TABLE_TOOLS: readonly TableTool[] = [
  'rowAbove',
  'rowBelow',
  'columnLeft',
  'columnRight',
  'deleteRow',
  'deleteColumn',
  'deleteTable',
];

/** The table cell holding a node, inside `root` only. */
export function cellOf(node: Node | null, root: Element): HTMLTableCellElement | null {
  let at: Node | null = node;
  while (at && at !== root) {
    if (at.nodeType === 1 && /^(td|th)$/i.test((at as Element).tagName))
      return at as HTMLTableCellElement;
    at = at.parentNode;
  }
  return null;
}

function newCell(doc: Document, like: Element | null): HTMLTableCellElement {
  const cell = doc.createElement(like?.tagName.toLowerCase() === 'th' ? 'th' : 'td');
  cell.setAttribute('style', like?.getAttribute('style') ?? CELL_STYLE);
  cell.append(doc.createElement('br'));
  return cell as HTMLTableCellElement;
}

/** A cell's column, counting the cells before it (merged cells count once). */
function columnOf(cell: HTMLTableCellElement): number {
  return [...cell.parentElement!.children].indexOf(cell);
}

/**
 * Runs a table tool on the cell holding the caret; returns the cell where the
 * caret goes next, or null when the table went (or nothing was done).
 */
export function runTableTool(cell: HTMLTableCellElement, tool: TableTool): Element | null {
  const doc = cell.ownerDocument;
  const row = cell.parentElement as HTMLTableRowElement;
  const table = cell.closest('table')!;
  const rows = [...table.querySelectorAll('tr')].filter((r) => r.closest('table') === table);
  const column = columnOf(cell);
  switch (tool) {
    case 'rowAbove':
    case 'rowBelow': {
      const added = doc.createElement('tr');
      for (const c of [...row.children]) added.append(newCell(doc, c));
      row.parentElement!.insertBefore(added, tool === 'rowAbove' ? row : row.nextSibling);
      return added.children[column] ?? added.firstElementChild;
    }
    case 'columnLeft':
    case 'columnRight': {
      let mine: Element | null = null;
      for (const r of rows) {
        const at = r.children[Math.min(column, r.children.length - 1)] ?? null;
        const added = newCell(doc, at);
        r.insertBefore(added, at ? (tool === 'columnLeft' ? at : at.nextSibling) : null);
        if (r === row) mine = added;
      }
      return mine;
    }
    case 'deleteRow': {
      if (rows.length <= 1) return runTableTool(cell, 'deleteTable');
      const next = rows[rows.indexOf(row) + 1] ?? rows[rows.indexOf(row) - 1]!;
      row.remove();
      return next.children[Math.min(column, next.children.length - 1)] ?? null;
    }
    case 'deleteColumn': {
      if (row.children.length <= 1) return runTableTool(cell, 'deleteTable');
      for (const r of rows) r.children[Math.min(column, r.children.length - 1)]?.remove();
      return row.children[Math.min(column, row.children.length - 1)] ?? null;
    }
    case 'deleteTable':
      table.remove();
      return null;
  }
}

/** The number of words: runs of letters and digits, joined by apostrophes or hyphens. */
export function countWords(text: string): number {
  return text.match(/[\p{L}\p{N}]+(?:['’\-][\p{L}\p{N}]+)*/gu)?.length ?? 0;
}

export interface FindOptions {
  matchCase: boolean;
  wholeWord: boolean;
}

/** The pattern of the searched text, or null for an empty one. */
export function findPattern(query: string, options: FindOptions): RegExp | null {
  if (!query) return null;
  const escaped = query.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
  const body = options.wholeWord ? `(?<![\\p{L}\\p{N}_])${escaped}(?![\\p{L}\\p{N}_])` : escaped;
  return new RegExp(body, options.matchCase ? 'gu' : 'giu');
}

interface Match {
  node: Text;
  start: number;
  end: number;
}

/** The matches inside the body's text nodes, in document order (a match never spans two nodes). */
export function findMatches(root: Element, query: string, options: FindOptions): Match[] {
  const pattern = findPattern(query, options);
  if (!pattern) return [];
  const doc = root.ownerDocument;
  const walker = doc.createTreeWalker(root, 4 /* text nodes */);
  const out: Match[] = [];
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const text = node as Text;
    for (const m of text.data.matchAll(pattern))
      out.push({ node: text, start: m.index, end: m.index + m[0].length });
  }
  return out;
}

/** Replaces every match; returns how many were replaced. */
export function replaceAll(
  root: Element,
  query: string,
  replacement: string,
  options: FindOptions,
): number {
  const matches = findMatches(root, query, options);
  // From the end, so the offsets of earlier matches in the same node hold.
  for (const m of [...matches].reverse())
    m.node.data = m.node.data.slice(0, m.start) + replacement + m.node.data.slice(m.end);
  return matches.length;
}

/**
 * Replaces the first match at or after the node and offset given (else the
 * first of the body); returns the node and offset just after the replacement,
 * or null when nothing matched.
 */
export function replaceNext(
  root: Element,
  query: string,
  replacement: string,
  options: FindOptions,
  from: { node: Node; offset: number } | null,
): { node: Text; offset: number } | null {
  const matches = findMatches(root, query, options);
  if (matches.length === 0) return null;
  const after = (m: Match): boolean => {
    if (!from) return true;
    if (m.node === from.node) return m.start >= from.offset;
    return (from.node.compareDocumentPosition(m.node) & 4) /* following */ !== 0;
  };
  const m = matches.find(after) ?? matches[0]!;
  m.node.data = m.node.data.slice(0, m.start) + replacement + m.node.data.slice(m.end);
  return { node: m.node, offset: m.start + replacement.length };
}
