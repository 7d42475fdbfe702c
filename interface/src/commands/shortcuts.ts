// Shortcut texts: their normal form ("mod+shift+l", "g i"), the validity and
// reservation rules, a key press read as such a text, and the key labels a
// shortcut is shown with. "mod" is Command on macOS and Control elsewhere.

const MODIFIERS = ['mod', 'ctrl', 'alt', 'shift', 'meta'] as const;
const MAX_LENGTH = 40;

/** Never bound to a command: the palette's key and the focus keys. */
export const RESERVED_SHORTCUTS: readonly string[] = ['mod+k', 'tab', 'shift+tab', 'escape'];

/** True when the platform counts as macOS for the shortcuts. */
export function isMacPlatform(nav: { platform?: string; userAgent?: string } | undefined): boolean {
  return /Mac|iPhone|iPad/.test(`${nav?.platform ?? ''} ${nav?.userAgent ?? ''}`);
}

function normaliseChord(chord: string): string {
  const parts = chord.split('+').map((p) => p.trim().toLowerCase());
  // Modifiers first in their fixed order; a part typed twice stays, for the validity check.
  const rank = (part: string) => {
    const at = (MODIFIERS as readonly string[]).indexOf(part);
    return at < 0 ? MODIFIERS.length : at;
  };
  return [...parts].sort((a, b) => rank(a) - rank(b)).join('+');
}

/** The normal form: lower case, modifiers first in a fixed order, chords split by one blank. */
export function normaliseShortcut(text: string): string {
  return text
    .trim()
    .split(/\s+/)
    .filter((c) => c !== '')
    .map(normaliseChord)
    .join(' ');
}

/** A typed shortcut can be bound when its normal form is short, has one or two chords, each with one key. */
export function isValidShortcut(text: string): boolean {
  const normal = normaliseShortcut(text);
  if (normal.length < 1 || normal.length > MAX_LENGTH) return false;
  const chords = normal.split(' ');
  if (chords.length > 2) return false;
  return chords.every((chord) => {
    const parts = chord.split('+');
    if (parts.some((p) => p === '') || new Set(parts).size !== parts.length) return false;
    return parts.filter((p) => !(MODIFIERS as readonly string[]).includes(p)).length === 1;
  });
}

export const isReservedShortcut = (text: string): boolean =>
  RESERVED_SHORTCUTS.includes(normaliseShortcut(text));

/** The parts of a key press the reading needs. */
export interface KeyPress {
  key: string;
  code?: string;
  ctrlKey: boolean;
  metaKey: boolean;
  altKey: boolean;
  shiftKey: boolean;
}

const NO_SHORTCUT = new Set([
  'shift',
  'control',
  'meta',
  'alt',
  'altgraph',
  'capslock',
  'os',
  'dead',
  'unidentified',
]);

const isLetter = (key: string): boolean => /\p{L}/u.test(key);

/** The shortcut text of a key press, or null for a modifier alone or an unknown key. */
export function shortcutOfKey(event: KeyPress, mac: boolean): string | null {
  let key = event.key === ' ' ? 'space' : event.key.toLowerCase();
  if (key === '' || NO_SHORTCUT.has(key)) return null;
  if (mac && key === 'backspace') key = 'delete';
  if (key === '+') key = '=';
  const command = mac ? event.metaKey : event.ctrlKey;
  // With the command key, a digit of the main row is that digit whatever the layout shifts it to.
  const digit = /^Digit([0-9])$/.exec(event.code ?? '');
  let fromDigitRow = false;
  if (command && !event.altKey && digit) {
    key = digit[1]!;
    fromDigitRow = true;
  }
  const single = [...key].length === 1;
  // Control with Alt on a symbol is AltGr typing that symbol.
  const altGr = !mac && event.ctrlKey && event.altKey && single && !isLetter(key);
  const parts: string[] = [];
  if (command && !altGr) parts.push('mod');
  if (mac && event.ctrlKey) parts.push('ctrl');
  if (!mac && event.metaKey) parts.push('meta');
  if (event.altKey && !altGr) parts.push('alt');
  if (event.shiftKey && (!single || isLetter(key) || fromDigitRow)) parts.push('shift');
  parts.push(key);
  return normaliseShortcut(parts.join('+'));
}

const MAC_LABELS: Record<string, string> = {
  mod: '⌘',
  meta: '⌘',
  ctrl: '⌃',
  alt: '⌥',
  shift: '⇧',
  enter: '↩',
  delete: '⌫',
  pageup: '⇞',
  pagedown: '⇟',
};
const OTHER_LABELS: Record<string, string> = {
  alt: 'Alt',
  meta: 'Win',
  pageup: 'PgUp',
  pagedown: 'PgDn',
};
const OTHER_KEYS: Record<string, string> = {
  mod: 'mailShell.key.ctrl',
  ctrl: 'mailShell.key.ctrl',
  shift: 'mailShell.key.shift',
  enter: 'mailShell.key.enter',
  delete: 'mailShell.key.delete',
};
const ARROWS: Record<string, string> = {
  arrowdown: '↓',
  arrowup: '↑',
  arrowleft: '←',
  arrowright: '→',
};

/** The labels of a shortcut's keys, one per keyboard element, chords in order. */
export function keyLabels(shortcut: string, mac: boolean, t: (key: string) => string): string[] {
  const normal = normaliseShortcut(shortcut);
  if (normal === '') return [];
  return normal
    .split(' ')
    .flatMap((chord) => chord.split('+'))
    .map((part) => {
      if (mac && MAC_LABELS[part]) return MAC_LABELS[part];
      if (!mac && OTHER_LABELS[part]) return OTHER_LABELS[part];
      if (!mac && OTHER_KEYS[part]) return t(OTHER_KEYS[part]);
      if (ARROWS[part]) return ARROWS[part];
      if ([...part].length === 1 || /^f([1-9]|1[0-2])$/.test(part)) return part.toUpperCase();
      return part;
    });
}
