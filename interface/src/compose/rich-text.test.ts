// The editor's tables, find and replace and word count, on a small document.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { makeDom } from '@voldrane/ui-socle/test-dom';
import { sanitizeEditableHtml } from '../mail/editable-html.ts';
import {
  cellOf,
  countWords,
  EMOJI_ROWS,
  findMatches,
  replaceAll,
  replaceNext,
  runTableTool,
  SYMBOL_ROWS,
  tableHtml,
  tableSide,
  type TableTool,
} from './rich-text.ts';

test('a table has 1 to 20 rows and columns, and survives the cleaning of the message', () => {
  for (const [given, side] of [
    [0, 1],
    [3, 3],
    [25, 20],
    ['7', 7],
    ['x', 1],
    [2.6, 3],
  ] as const)
    assert.equal(tableSide(given), side, String(given));
  const html = tableHtml(2, 3);
  assert.equal(html.match(/<tr>/g)?.length, 2);
  assert.equal(html.match(/<td /g)?.length, 6);
  assert.match(html, /<\/table><p><br><\/p>$/, 'an empty line after the table');
  assert.equal(sanitizeEditableHtml(html), html, 'its styles are the ones the cleaning keeps');
});

test('the palettes: three rows of symbols, five rows of sixteen emojis', () => {
  assert.equal(SYMBOL_ROWS.length, 3);
  assert.equal(EMOJI_ROWS.length, 5);
  for (const row of EMOJI_ROWS) assert.equal(row.length, 16);
});

function table(rows: string[][]) {
  const dom = makeDom(
    `<div id="app"><table><tbody>${rows.map((r) => `<tr>${r.map((c) => `<td>${c}</td>`).join('')}</tr>`).join('')}</tbody></table></div>`,
  );
  const read = () =>
    [...dom.app.querySelectorAll('tr')].map((tr) =>
      [...tr.children].map((td) => td.textContent || '_'),
    );
  const cell = (text: string) =>
    [...dom.app.querySelectorAll('td')].find((td) => td.textContent === text) as
      HTMLTableCellElement | undefined;
  return { dom, read, cell };
}

test('the table tools add and delete rows and columns around the caret cell', () => {
  const cases: [TableTool, string[][], string | null][] = [
    [
      'rowAbove',
      [
        ['_', '_'],
        ['a', 'b'],
        ['c', 'd'],
      ],
      '_',
    ],
    [
      'rowBelow',
      [
        ['a', 'b'],
        ['_', '_'],
        ['c', 'd'],
      ],
      '_',
    ],
    [
      'columnLeft',
      [
        ['_', 'a', 'b'],
        ['_', 'c', 'd'],
      ],
      '_',
    ],
    [
      'columnRight',
      [
        ['a', '_', 'b'],
        ['c', '_', 'd'],
      ],
      '_',
    ],
    ['deleteRow', [['c', 'd']], 'c'],
    ['deleteColumn', [['b'], ['d']], 'b'],
    ['deleteTable', [], null],
  ];
  for (const [tool, expected, caret] of cases) {
    const { read, cell, dom } = table([
      ['a', 'b'],
      ['c', 'd'],
    ]);
    const next = runTableTool(cell('a')!, tool);
    assert.deepEqual(read(), expected, tool);
    assert.equal(next ? next.textContent || '_' : null, caret, `${tool}: where the caret goes`);
    if (tool === 'rowBelow')
      assert.equal(
        dom.app.querySelectorAll('td')[2]!.getAttribute('style'),
        'border: 1px solid #b0b0b0; padding: 4px 8px',
        'new cells are drawn like the others',
      );
  }
});

test('deleting the last row or column of a table deletes the table', () => {
  const { read, cell } = table([['a']]);
  assert.equal(runTableTool(cell('a')!, 'deleteRow'), null);
  assert.deepEqual(read(), []);
  const other = table([['a'], ['b']]);
  assert.equal(runTableTool(other.cell('b')!, 'deleteColumn'), null);
  assert.deepEqual(other.read(), []);
});

test('cellOf finds the cell only inside the body', () => {
  const dom = makeDom(
    '<table><tr><td id="outside"><div id="app"><p id="p">x</p></div></td></tr></table>',
  );
  assert.equal(cellOf(dom.document.getElementById('p')!.firstChild, dom.app), null);
});

test('word count: letters and digits, words joined by apostrophes or hyphens count once', () => {
  for (const [text, count] of [
    ['', 0],
    ['Bonjour Docteur,', 2],
    ["l'examen d’aujourd’hui est peut-être à 14 h 30.", 8],
    ['  —  … ', 0],
    ['Ordonnance n°12', 3],
  ] as const)
    assert.equal(countWords(text), count, text);
});

test('find and replace: case, whole words, one at a time or all, in every text node', () => {
  const dom = makeDom(
    '<div id="app"><p>Le patient, la patiente.</p><p>PATIENT <b>patient</b> impatient</p></div>',
  );
  const body = dom.app;
  const plain = { matchCase: false, wholeWord: false };
  assert.equal(findMatches(body, 'patient', plain).length, 5);
  assert.equal(findMatches(body, 'patient', { matchCase: true, wholeWord: false }).length, 4);
  assert.equal(findMatches(body, 'patient', { matchCase: false, wholeWord: true }).length, 3);
  assert.equal(findMatches(body, '', plain).length, 0);
  assert.equal(findMatches(body, 'a.', plain).length, 0, 'the searched text is no pattern');

  // One at a time, from the caret on, then round to the start.
  const second = body.querySelectorAll('p')[1]!.firstChild!;
  const at = replaceNext(
    body,
    'patient',
    'malade',
    { matchCase: false, wholeWord: true },
    {
      node: second,
      offset: 1,
    },
  );
  assert.equal(at?.node.data, 'malade', 'the next one after the caret');
  const again = replaceNext(
    body,
    'patient',
    'malade',
    { matchCase: false, wholeWord: true },
    {
      node: body.querySelector('b')!.firstChild!,
      offset: 6,
    },
  );
  assert.equal(again?.node.data, 'Le malade, la patiente.', 'past the last one: the first');

  assert.equal(replaceAll(body, 'PATIENT', 'malade', { matchCase: true, wholeWord: true }), 1);
  assert.equal(replaceAll(body, 'patient', 'x', plain), 2);
  assert.equal(body.textContent, 'Le malade, la xe.malade malade imx');
  assert.equal(replaceNext(body, 'absent', 'y', plain, null), null);
});
