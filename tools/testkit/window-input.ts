// WebDriver input actions for the window's tests: keys and pointer moves that
// go through the engine as a person's do, not events made up in the page.

/** WebDriver's codes of the keys that have no character of their own. */
export const KEY = {
  backspace: '\uE003',
  tab: '\uE004',
  enter: '\uE007',
  shift: '\uE008',
  control: '\uE009',
  escape: '\uE00C',
  pageDown: '\uE00F',
  end: '\uE010',
  home: '\uE011',
  arrowDown: '\uE015',
  delete: '\uE017',
  f10: '\uE03A',
};

/** Each key pressed and let go in turn. */
export function keyPresses(...sequence: string[]): unknown {
  return {
    type: 'key',
    id: 'keyboard',
    actions: sequence.flatMap((k) => [
      { type: 'keyDown', value: k },
      { type: 'keyUp', value: k },
    ]),
  };
}

/** `key` pressed while `modifier` is held. */
export function keyChord(modifier: string, key: string): unknown {
  return {
    type: 'key',
    id: 'keyboard',
    actions: [
      { type: 'keyDown', value: modifier },
      { type: 'keyDown', value: key },
      { type: 'keyUp', value: key },
      { type: 'keyUp', value: modifier },
    ],
  };
}

/** The mouse moved to the middle of what `css` finds, then `then` (a click, a right click…). */
export function pointerAt(css: string, ...then: unknown[]): unknown {
  return {
    type: 'pointer',
    id: 'mouse',
    parameters: { pointerType: 'mouse' },
    actions: [{ type: 'pointerMove', origin: { css }, x: 0, y: 0 }, ...then],
  };
}

/**
 * The pointer leaves for the window's corner, then comes onto the middle of
 * what `css` finds: a real move even when it already rests there, over an
 * element drawn again since, which learns it is under the pointer only then.
 */
export function pointerOnto(css: string): unknown {
  return {
    type: 'pointer',
    id: 'mouse',
    parameters: { pointerType: 'mouse' },
    actions: [
      { type: 'pointerMove', origin: 'viewport', x: 0, y: 0 },
      { type: 'pointerMove', origin: { css }, x: 0, y: 0 },
    ],
  };
}

/** A press and release of a mouse button (0 the main one, 2 the menu one). */
export function mouseClick(button = 0): unknown[] {
  return [
    { type: 'pointerDown', button },
    { type: 'pointerUp', button },
  ];
}
