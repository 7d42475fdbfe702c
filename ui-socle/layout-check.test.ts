import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  expectSocleShell,
  startupOrderProblems,
  viewConstructionProblems,
} from './layout-check.ts';
import { VIEW_LAYOUT_CSS, VIEW_TYPE_SCALE_CSS } from './styles.ts';

const GOOD_MARKUP = `<div id="app"><section data-panel="mail" data-layout="split">
  <nav data-role="panel-sidebar"></nav>
  <div data-role="pane-splitter" data-pane="folders"></div>
  <div data-list-pane></div><div data-role="pane-splitter" data-pane="messageList"></div>
  <main data-role="panel-main"></main></section></div>`;
const LIBRARY = VIEW_TYPE_SCALE_CSS + VIEW_LAYOUT_CSS;

test('a page built the library way has no problem', () => {
  assert.deepEqual(
    viewConstructionProblems(GOOD_MARKUP, `${LIBRARY}\n.x { font-size: var(--vd-fs-sm); }`),
    [],
  );
});

test('each construction fault is named', () => {
  const cases: [string, string, string[]][] = [
    ['<div id="app"></div>', LIBRARY, ['aucune vue data-layout="split"']],
    [
      '<div data-layout="split"><main data-role="panel-main"></main></div>',
      LIBRARY,
      ['balisage incomplet : colonne latérale, séparateur des dossiers'],
    ],
    [
      '<div data-layout="split"><main data-role="panel-main"></main><div data-role="pane-splitter" data-pane="folders"></div><nav data-role="panel-sidebar"></nav></div>',
      LIBRARY,
      ['ordre faux : colonne latérale, séparateur, puis détail'],
    ],
    [
      GOOD_MARKUP.replace('data-pane="messageList"', 'data-pane="other"'),
      LIBRARY,
      ['liste sans son séparateur (data-pane="messageList")'],
    ],
    [
      GOOD_MARKUP,
      VIEW_TYPE_SCALE_CSS.replace('0.9375rem', '1rem') + VIEW_LAYOUT_CSS,
      ['échelle de texte du socle absente ou modifiée (VIEW_TYPE_SCALE_CSS)'],
    ],
    [
      GOOD_MARKUP,
      VIEW_TYPE_SCALE_CSS,
      ['disposition du socle absente ou modifiée (VIEW_LAYOUT_CSS)'],
    ],
  ];
  for (const [markup, css, expected] of cases)
    assert.deepEqual(viewConstructionProblems(markup, css), expected);
});

test('raw font sizes in product rules are reported, library blocks are not', () => {
  const css = `${LIBRARY}
/* socle:tooltip:debut */ .t { font-size: 13px; } /* socle:tooltip:fin */
.list { font-size: 14px; }
.title { font: 600 1.1rem/1.4 var(--vd-font-ui); }
.note { font-size: 9pt; padding: 4px; }`;
  assert.deepEqual(viewConstructionProblems(GOOD_MARKUP, css), [
    "tailles de texte hors de l'échelle : 14px, 1.1rem, 9pt",
  ]);
});

test('a shell page without #app is refused', () => {
  expectSocleShell('installeur', '<body><div id="app" data-vd-controls></div></body>');
  assert.throws(
    () => expectSocleShell('installeur', '<body><div id="root"></div></body>'),
    (error: Error) => error.message.startsWith('SOCLE : la coque « installeur » n’a pas de racine'),
  );
});

test('inner start-up functions called before a variable they read is declared are listed', () => {
  const source = [
    'function demarrer() {', // 1
    '  const a = 1;', // 2
    '  monter();', // 3
    '  let etat = {};', // 4
    '  function monter() {', // 5
    '    return a + etat.x;', // 6
    '  }', // 7
    '  function sur() { return a; }', // 8
    '  sur();', // 9
    '}',
  ].join('\n');
  assert.deepEqual(startupOrderProblems(source, 'demarrer'), [
    'monter appelée ligne 3 lit etat déclarée ligne 4',
  ]);
});
