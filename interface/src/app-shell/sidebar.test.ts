import assert from 'node:assert/strict';
import { test } from 'node:test';
import { isNarrow, readLayout, sidebarAttributes, writeLayout, LAYOUT_KEY } from './sidebar.ts';

test('a window under 51 em is narrow', () => {
  const cases: [number, number, boolean][] = [
    [800, 16, true],
    [820, 16, false],
    [816, 16, false],
    [1000, 20, true],
  ];
  for (const [width, font, narrow] of cases)
    assert.equal(isNarrow(width, font), narrow, `${width}/${font}`);
});

test('the sidebar attributes follow the stored choice when wide and the overlay when narrow', () => {
  const cases: [string, Parameters<typeof sidebarAttributes>[0], Record<string, string | null>][] =
    [
      [
        'wide, shown',
        { narrow: false, stored: true, overlay: false, inPlace: false },
        { 'data-vd-narrow': null, 'data-vd-sidebar-overlay': null, 'data-vd-sidebar': null },
      ],
      [
        'wide, hidden',
        { narrow: false, stored: false, overlay: false, inPlace: false },
        { 'data-vd-narrow': null, 'data-vd-sidebar-overlay': null, 'data-vd-sidebar': 'hidden' },
      ],
      [
        'narrow ignores the stored choice',
        { narrow: true, stored: true, overlay: false, inPlace: false },
        { 'data-vd-narrow': '', 'data-vd-sidebar-overlay': null, 'data-vd-sidebar': 'hidden' },
      ],
      [
        'narrow with the overlay',
        { narrow: true, stored: false, overlay: true, inPlace: false },
        { 'data-vd-narrow': '', 'data-vd-sidebar-overlay': '', 'data-vd-sidebar': null },
      ],
      [
        'narrow, shown in place',
        { narrow: true, stored: false, overlay: false, inPlace: true },
        { 'data-vd-narrow': '', 'data-vd-sidebar-overlay': null, 'data-vd-sidebar': null },
      ],
    ];
  for (const [name, state, want] of cases) assert.deepEqual(sidebarAttributes(state), want, name);
});

test('the stored layout reads as shown when absent or unreadable', () => {
  const store = new Map<string, string>();
  const storage = {
    getItem: (k: string) => store.get(k) ?? null,
    setItem: (k: string, v: string) => void store.set(k, v),
  };
  assert.deepEqual(readLayout(storage), { sidebar: true });
  store.set(LAYOUT_KEY, '{nope');
  assert.deepEqual(readLayout(storage), { sidebar: true });
  writeLayout(storage, { sidebar: false });
  assert.deepEqual(readLayout(storage), { sidebar: false });
  const refusing = {
    getItem: () => {
      throw new Error('denied');
    },
    setItem: () => {
      throw new Error('denied');
    },
  };
  assert.deepEqual(readLayout(refusing), { sidebar: true });
  writeLayout(refusing, { sidebar: false });
});
