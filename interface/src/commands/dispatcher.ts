// The key dispatcher: a key press read as a shortcut, matched against a freshly
// bound registry, with two-chord sequences ("g i") whose second chord must
// come within 1,500 ms of the first.

import type { CommandRegistry } from './registry.ts';
import { shortcutOfKey, type KeyPress } from './shortcuts.ts';

export const SECOND_CHORD_MS = 1500;

/** Keys the page keeps in fields and in the reading pane (copy, paste, undo…). */
const LEFT_TO_PAGE = new Set(['mod+a', 'mod+c', 'mod+x', 'mod+v', 'mod+z', 'mod+shift+z', 'mod+y']);

export interface DispatchedKey extends KeyPress {
  isComposing?: boolean;
}

/** Where the key was typed. */
export interface KeyPlace {
  /** A text field, a choice list or editable content. */
  editable: boolean;
  inReadingPane: boolean;
}

// Where keys type or choose: text fields, choice lists and editable content. The
// message list (a list box of rows) and the check boxes and buttons in it take
// no text, so single-key shortcuts work there.
const EDITABLE =
  'input:not([type="checkbox"], [type="radio"], [type="button"], [type="submit"], [type="reset"]), textarea, select, [contenteditable=""], [contenteditable="true"]';

/** Where a key typed on `target` (the event's target, when an element) lands. */
export function keyPlace(target: Element | null): KeyPlace {
  return {
    editable: target?.closest(EDITABLE) != null,
    inReadingPane: target?.closest('[data-component="reading-pane"]') != null,
  };
}

export interface DispatcherOptions {
  bind(): CommandRegistry;
  openPalette(): void;
  mac: boolean;
  now?: () => number;
}

export interface Dispatcher {
  /** Handles one key press; true when it was consumed. */
  handle(event: DispatchedKey, place: KeyPlace): boolean;
}

const hasModOrFKey = (text: string): boolean =>
  text.split(/[+ ]/).some((part) => part === 'mod' || /^f([1-9]|1[0-2])$/.test(part));

export function createDispatcher(options: DispatcherOptions): Dispatcher {
  const now = options.now ?? Date.now;
  let pending: { chord: string; at: number } | null = null;
  return {
    handle(event, place) {
      const chord = shortcutOfKey(event, options.mac);
      if (chord === null) return false;
      if (chord === 'mod+k' && !event.isComposing) {
        pending = null;
        options.openPalette();
        return true;
      }
      if (event.isComposing) return false;
      if (place.editable && !hasModOrFKey(chord)) {
        pending = null;
        return false;
      }
      if ((place.editable || place.inReadingPane) && LEFT_TO_PAGE.has(chord)) {
        pending = null;
        return false;
      }
      const registry = options.bind();
      const first = pending;
      pending = null;
      if (first && now() - first.at <= SECOND_CHORD_MS) {
        const pair = registry.matchShortcut(`${first.chord} ${chord}`);
        if (pair) {
          pair.run();
          return true;
        }
      }
      const single = registry.matchShortcut(chord);
      if (single) {
        single.run();
        return true;
      }
      const starts = registry
        .activeCommands()
        .some((c) => registry.effectiveShortcut(c).startsWith(`${chord} `));
      if (starts) {
        pending = { chord, at: now() };
        return true;
      }
      return false;
    },
  };
}
