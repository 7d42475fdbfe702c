import assert from 'node:assert/strict';
import { test } from 'node:test';
import { makeDom } from '@voldrane/ui-socle/test-dom';
import { allowedStylePairs, inlineStyle, installInlineStyleCarrier } from './inline-style.ts';

test('which style pairs pass', () => {
  const cases: [Record<string, unknown>, [string, string][]][] = [
    [{ 'background-color': 'rgb(1, 2, 3)' }, [['background-color', 'rgb(1, 2, 3)']]],
    [{ '--agenda-top': 'calc(var(--x) * 2)' }, [['--agenda-top', 'calc(var(--x) * 2)']]],
    [{ left: 'CLAMP(1px, 2px, 3px)' }, [['left', 'CLAMP(1px, 2px, 3px)']]],
    [{ 'background-color': 'url(https://x/t.png)' }, []],
    [{ 'background-color': 'image-set("x" 1x)' }, []],
    [{ 'background-color': 'u\\72l(x)' }, []],
    [{ color: 'red' }, []],
    [{ top: '' }, []],
    [{ top: 3 }, []],
  ];
  for (const [pairs, expected] of cases)
    assert.deepEqual(allowedStylePairs(pairs), expected, JSON.stringify(pairs));
  assert.deepEqual(allowedStylePairs('nope'), []);
});

test('views write the attribute only with something left', () => {
  assert.equal(inlineStyle({ color: 'red', top: null }), '');
  assert.equal(
    inlineStyle({ left: '3px', '--tasks-list-color': '#fff"' }),
    ' data-inline-style="{&quot;left&quot;:&quot;3px&quot;,&quot;--tasks-list-color&quot;:&quot;#fff\\&quot;&quot;}"',
  );
});

test('the carrier applies present and later markup, then removes the attribute', async () => {
  const dom = makeDom(
    `<div id="app"><span id="a"${inlineStyle({ left: '4px', 'font-family': 'serif' })}></span></div>`,
  );
  const stop = installInlineStyleCarrier(dom.document.documentElement);
  const a = dom.document.getElementById('a')!;
  assert.equal(a.style.getPropertyValue('left'), '4px');
  assert.equal(a.hasAttribute('data-inline-style'), false);
  dom.app.insertAdjacentHTML(
    'beforeend',
    `<div><b id="b" data-inline-style='{"top":"1px","background-color":"url(x)","position":"fixed"}'></b></div>`,
  );
  await dom.frames();
  const b = dom.document.getElementById('b')!;
  assert.equal(b.style.getPropertyValue('top'), '1px');
  assert.equal(b.style.getPropertyValue('background-color'), '');
  assert.equal(b.style.getPropertyValue('position'), '');
  a.setAttribute('data-inline-style', '{"inline-size":"min(10px, 2em)"}');
  await dom.frames();
  assert.equal(a.style.getPropertyValue('inline-size'), 'min(10px, 2em)');
  stop();
  await dom.close();
});
