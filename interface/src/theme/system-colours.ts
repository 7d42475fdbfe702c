// The shell's system colours as two adopted style sheets: the accent (action
// colour) and the backgrounds. Both override the library's tokens on the root
// and on every container that carries its own theme.

export const SYSTEM_COLOUR_SELECTOR = ':root, [data-theme]';

export interface AccentColours {
  action: string;
  contrast: string;
}

export interface BackgroundColours {
  bg: string;
  surface: string;
  text: string;
  selection: string;
  selection_contrast?: string;
  border: string;
  scheme: string;
  danger?: string;
  warning?: string;
  success?: string;
}

const HEX = /^#([0-9a-fA-F]{6})$/;

/** WCAG relative luminance of a #rrggbb colour, or null for anything else. */
export function relativeLuminance(colour: string): number | null {
  const match = HEX.exec(colour.trim());
  if (!match) return null;
  const value = parseInt(match[1]!, 16);
  const channel = (shift: number): number => {
    const c = ((value >> shift) & 0xff) / 255;
    return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  };
  return 0.2126 * channel(16) + 0.7152 * channel(8) + 0.0722 * channel(0);
}

export function contrastRatio(a: string, b: string): number | null {
  const la = relativeLuminance(a);
  const lb = relativeLuminance(b);
  if (la === null || lb === null) return null;
  return (Math.max(la, lb) + 0.05) / (Math.min(la, lb) + 0.05);
}

const isText = (value: unknown): value is string => typeof value === 'string' && value !== '';

// Values land inside a style sheet: anything that could close the rule is refused.
const safe = (value: string): boolean => !/[;{}<>\\]/.test(value);

function block(declarations: [string, string][]): string {
  const body = declarations
    .filter(([, value]) => safe(value))
    .map(([name, value]) => `  ${name}: ${value} !important;`)
    .join('\n');
  return body ? `${SYSTEM_COLOUR_SELECTOR} {\n${body}\n}` : '';
}

/** The accent sheet's text; empty for null or a malformed answer. */
export function accentSheetText(answer: unknown): string {
  const a = answer as Partial<AccentColours> | null;
  if (!a || !isText(a.action) || !isText(a.contrast)) return '';
  return block([
    ['--vd-action', a.action],
    ['--vd-action-contrast', a.contrast],
  ]);
}

/** The background sheet's text; empty for null or a malformed answer. */
export function backgroundSheetText(answer: unknown): string {
  const c = answer as Partial<BackgroundColours> | null;
  if (!c || ![c.bg, c.surface, c.text, c.selection, c.border, c.scheme].every(isText)) return '';
  const { bg, surface, text, selection, border, scheme } = c as BackgroundColours;
  const declarations: [string, string][] = [
    ['--vd-bg', bg],
    ['--vd-bg-elevated', surface],
    ['--vd-bg-card', surface],
    ['--vd-surface', surface],
    ['--vd-text', text],
    ['--vd-text-muted', `color-mix(in srgb, ${text} 62%, ${bg})`],
    ['--vd-selection', `color-mix(in srgb, ${selection} 32%, transparent)`],
    ['--vd-selection-mark', selection],
    ['--vd-field-border', border],
    ['--vd-surface-border', border],
    ['--vd-plane-side', bg],
    ['--vd-plane-list', surface],
    ['--vd-plane-detail', surface],
    ['color-scheme', scheme],
  ];
  // A semantic colour is kept only when it stands out from the background (3:1).
  const readable = (colour: unknown): colour is string =>
    isText(colour) && (contrastRatio(colour, bg) ?? 0) >= 3;
  if (readable(c.danger))
    declarations.push(['--vd-danger', c.danger], ['--vd-alert-border', c.danger]);
  if (readable(c.warning)) declarations.push(['--vd-warning-border', c.warning]);
  if (readable(c.success)) declarations.push(['--vd-success', c.success]);
  return block(declarations);
}

interface SheetHost {
  adoptedStyleSheets: CSSStyleSheet[];
}

/** One adopted sheet whose text is replaced as the shell answers. */
function adoptedSheet(doc: Document): (text: string) => void {
  const View = doc.defaultView as (Window & typeof globalThis) | null;
  if (!View?.CSSStyleSheet) return () => undefined;
  const sheet = new View.CSSStyleSheet();
  const host = doc as unknown as SheetHost;
  host.adoptedStyleSheets = [...host.adoptedStyleSheets, sheet];
  return (text) => {
    try {
      sheet.replaceSync(text);
    } catch {
      sheet.replaceSync('');
    }
  };
}

export interface ColourBridge {
  invoke(command: string, args?: unknown): Promise<unknown>;
  listen(event: string, handler: (payload: unknown) => void): Promise<unknown>;
}

/** Fills the two sheets at start, on every window focus and on each accent event. */
export function installSystemColours(doc: Document, bridge: ColourBridge): void {
  const setAccent = adoptedSheet(doc);
  const setBackground = adoptedSheet(doc);
  const read = (): void => {
    bridge.invoke('accent_couleur').then(
      (a) => setAccent(accentSheetText(a)),
      () => undefined,
    );
    bridge.invoke('fonds_couleurs').then(
      (b) => setBackground(backgroundSheetText(b)),
      () => undefined,
    );
  };
  read();
  doc.defaultView?.addEventListener('focus', read);
  bridge
    .listen('voldrane://accent', (payload) => setAccent(accentSheetText(payload)))
    .catch(() => undefined);
}
