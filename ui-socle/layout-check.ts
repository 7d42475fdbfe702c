// Build checks for the products' pages: the split view is built the library's
// way, the library's type scale and layout sheets are included unchanged, no
// product rule uses a raw font size, and every shell page has its #app root.

import { VIEW_LAYOUT_CSS, VIEW_TYPE_SCALE_CSS } from './styles.ts';

interface Tag {
  index: number;
  attrs: Map<string, string>;
}

function startTags(markup: string): Tag[] {
  const tags: Tag[] = [];
  for (const match of markup.matchAll(
    /<([a-zA-Z][\w-]*)((?:\s+[^\s=>]+(?:\s*=\s*(?:"[^"]*"|'[^']*'|[^\s>]+))?)*)\s*\/?>/g,
  )) {
    const attrs = new Map<string, string>();
    for (const a of (match[2] ?? '').matchAll(
      /([^\s=>]+)(?:\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]+)))?/g,
    )) {
      attrs.set((a[1] ?? '').toLowerCase(), a[2] ?? a[3] ?? a[4] ?? '');
    }
    tags.push({ index: match.index, attrs });
  }
  return tags;
}

/** Removes the library's own blocks (between its start and end marker comments). */
export function withoutSocleBlocks(css: string): string {
  return css.replace(/\/\*\s*socle:([\w-]+):debut\s*\*\/[\s\S]*?\/\*\s*socle:\1:fin\s*\*\//g, '');
}

/** Raw font sizes (px, rem, pt) in the product's own rules. */
export function rawFontSizes(css: string): string[] {
  const own = withoutSocleBlocks(css).replace(/\/\*[\s\S]*?\*\//g, '');
  const found: string[] = [];
  for (const decl of own.matchAll(/(?:^|[;{\s])font(-size)?\s*:\s*([^;}]+)/g)) {
    const value = decl[2] ?? '';
    const sizes = decl[1]
      ? value.match(/-?\d*\.?\d+(?:px|rem|pt)\b/g)
      : // In the shorthand the size is the length before an optional "/line-height".
        value.match(/-?\d*\.?\d+(?:px|rem|pt)(?=\s*(?:\/|\s+[a-zA-Z"']))/g);
    for (const size of sizes ?? []) found.push(size);
  }
  return found;
}

/** The problems of a page's split view and style sheet; empty when it is built as the library expects. */
export function viewConstructionProblems(markup: string, css: string): string[] {
  const problems: string[] = [];
  const tags = startTags(markup);
  const split = tags.find((t) => t.attrs.get('data-layout') === 'split');
  if (!split) {
    problems.push('aucune vue data-layout="split"');
  } else {
    const side = tags.find((t) => t.attrs.get('data-role') === 'panel-sidebar');
    const splitter = tags.find(
      (t) => t.attrs.get('data-role') === 'pane-splitter' && t.attrs.get('data-pane') === 'folders',
    );
    const main = tags.find((t) => t.attrs.get('data-role') === 'panel-main');
    const missing: string[] = [];
    if (!side) missing.push('colonne latérale');
    if (!splitter) missing.push('séparateur des dossiers');
    if (!main) missing.push('détail');
    if (missing.length > 0) {
      problems.push(`balisage incomplet : ${missing.join(', ')}`);
    } else if (
      side &&
      splitter &&
      main &&
      !(side.index < splitter.index && splitter.index < main.index)
    ) {
      problems.push('ordre faux : colonne latérale, séparateur, puis détail');
    }
    const list = tags.find((t) => t.attrs.has('data-list-pane'));
    const listSplitter = tags.find(
      (t) =>
        t.attrs.get('data-role') === 'pane-splitter' &&
        (t.attrs.get('data-pane') === 'messageList' || t.attrs.get('data-pane') === ''),
    );
    if (list && !listSplitter) problems.push('liste sans son séparateur (data-pane="messageList")');
  }
  if (!css.includes(VIEW_TYPE_SCALE_CSS.trim())) {
    problems.push('échelle de texte du socle absente ou modifiée (VIEW_TYPE_SCALE_CSS)');
  }
  if (!css.includes(VIEW_LAYOUT_CSS.trim())) {
    problems.push('disposition du socle absente ou modifiée (VIEW_LAYOUT_CSS)');
  }
  const sizes = rawFontSizes(css);
  if (sizes.length > 0) problems.push(`tailles de texte hors de l'échelle : ${sizes.join(', ')}`);
  return problems;
}

/** Refuses a shell page whose source has no element with id "app". */
export function expectSocleShell(shellName: string, source: string): void {
  const hasApp = startTags(source).some((t) => t.attrs.get('id') === 'app');
  if (!hasApp) {
    throw new Error(
      `SOCLE : la coque « ${shellName} » n’a pas de racine #app : les composants du socle n’y auront aucun style.`,
    );
  }
}

interface Declared {
  name: string;
  line: number;
  at: number;
}

function lineAt(source: string, index: number): number {
  let line = 1;
  for (let i = 0; i < index; i++) if (source.charCodeAt(i) === 10) line++;
  return line;
}

/** Index of the brace that closes the one at `open`, skipping strings and comments. */
function closingBrace(source: string, open: number): number {
  let depth = 0;
  for (let i = open; i < source.length; i++) {
    const c = source[i];
    if (c === '"' || c === "'" || c === '`') {
      for (i++; i < source.length && source[i] !== c; i++) if (source[i] === '\\') i++;
    } else if (c === '/' && source[i + 1] === '/') {
      while (i < source.length && source[i] !== '\n') i++;
    } else if (c === '/' && source[i + 1] === '*') {
      i = source.indexOf('*/', i + 2);
      if (i < 0) return source.length;
      i++;
    } else if (c === '{') depth++;
    else if (c === '}' && --depth === 0) return i;
  }
  return source.length;
}

/**
 * Inner functions of a shell's start-up function that are called before a
 * variable they read is declared there (a temporal dead zone at start-up).
 * One line per case: the function, the line of its first call, the variable
 * and the line of its declaration.
 */
export function startupOrderProblems(source: string, startupName: string): string[] {
  const head = new RegExp(`function\\s+${startupName}\\s*\\([^)]*\\)\\s*\\{`).exec(source);
  if (!head) return [];
  const open = head.index + head[0].length - 1;
  const close = closingBrace(source, open);
  const bodyStart = open + 1;
  const body = source.slice(bodyStart, close);

  const variables: Declared[] = [];
  for (const m of body.matchAll(/\b(?:let|const|var)\s+([A-Za-z_$][\w$]*)/g)) {
    const at = bodyStart + m.index;
    variables.push({ name: m[1] ?? '', line: lineAt(source, at), at });
  }
  const problems: string[] = [];
  for (const fn of body.matchAll(/\bfunction\s+([A-Za-z_$][\w$]*)\s*\([^)]*\)\s*\{/g)) {
    const name = fn[1] ?? '';
    const fnOpen = bodyStart + fn.index + fn[0].length - 1;
    const fnClose = closingBrace(source, fnOpen);
    const fnBody = source.slice(fnOpen, fnClose);
    // First call outside the function's own body.
    let firstCall: number | undefined;
    for (const call of source
      .slice(bodyStart, close)
      .matchAll(new RegExp(`(?<![\\w$.])${name}\\s*\\(`, 'g'))) {
      const at = bodyStart + call.index;
      if (at === bodyStart + fn.index + fn[0].indexOf(name)) continue;
      if (at > fnOpen && at < fnClose) continue;
      firstCall = lineAt(source, at);
      break;
    }
    if (firstCall === undefined) continue;
    for (const v of variables) {
      if (v.at > fnOpen && v.at < fnClose) continue;
      if (!new RegExp(`(?<![\\w$.])${v.name.replace(/\$/g, '\\$')}(?![\\w$])`).test(fnBody))
        continue;
      if (firstCall < v.line) {
        problems.push(`${name} appelée ligne ${firstCall} lit ${v.name} déclarée ligne ${v.line}`);
      }
    }
  }
  return problems;
}
