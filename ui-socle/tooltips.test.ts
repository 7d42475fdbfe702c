import assert from 'node:assert/strict';
import { test } from 'node:test';
import { installTooltips, placeTooltip } from './tooltips.ts';
import { makeDom, sized } from './test-dom.ts';

test('a tooltip sits centred above with an 8 px gap, else below, and 4 px inside the window', () => {
  const viewport = { width: 1000, height: 700 };
  assert.deepEqual(
    placeTooltip(
      { left: 400, top: 300, width: 40, height: 20 },
      { width: 100, height: 24 },
      viewport,
    ),
    {
      left: 370,
      top: 268,
      placement: 'top',
      arrowX: 50,
    },
  );
  const below = placeTooltip(
    { left: 0, top: 10, width: 20, height: 20 },
    { width: 100, height: 24 },
    viewport,
  );
  assert.deepEqual(below, { left: 4, top: 38, placement: 'bottom', arrowX: 6 });
  const right = placeTooltip(
    { left: 980, top: 300, width: 20, height: 20 },
    { width: 100, height: 24 },
    viewport,
  );
  assert.equal(right.left, 896);
});

test('hovering shows the tooltip after its delay and leaving hides it', async (t) => {
  t.mock.timers.enable({ apis: ['setTimeout', 'setInterval'] });
  const dom = makeDom(
    '<div id="app"><button id="b" data-tooltip="Répondre (Ctrl+R)" aria-describedby="hint"><span id="inner">↩</span></button><p id="hint"></p></div>',
  );
  const button = dom.document.getElementById('b') as HTMLElement;
  sized(button, 30, 30);
  const stop = installTooltips(dom.app);
  dom.pointer(button, 'pointerover');
  t.mock.timers.tick(499);
  assert.equal(dom.app.querySelector('[role="tooltip"]'), null);
  t.mock.timers.tick(1);
  const tip = dom.app.querySelector('[role="tooltip"]') as HTMLElement;
  assert.equal(tip.textContent, 'Répondre (Ctrl+R)');
  assert.match(tip.id, /^vd-tooltip-\d+$/);
  assert.equal(button.getAttribute('aria-describedby'), `hint ${tip.id}`);
  // Moving onto a child keeps it; leaving the button hides it.
  dom.pointer(button, 'pointerout', {
    relatedTarget: dom.document.getElementById('inner'),
  } as PointerEventInit);
  assert.ok(dom.app.querySelector('[role="tooltip"]'));
  dom.pointer(button, 'pointerout', { relatedTarget: dom.document.body } as PointerEventInit);
  assert.equal(dom.app.querySelector('[role="tooltip"]'), null);
  assert.equal(button.getAttribute('aria-describedby'), 'hint');

  // Escape and the element leaving the page hide it too.
  dom.pointer(button, 'pointerover');
  t.mock.timers.tick(500);
  dom.key(dom.document.body, 'Escape');
  assert.equal(dom.app.querySelector('[role="tooltip"]'), null);
  dom.pointer(button, 'pointerover');
  t.mock.timers.tick(500);
  button.remove();
  await new Promise<void>((resolve) => queueMicrotask(resolve));
  assert.equal(dom.app.querySelector('[role="tooltip"]'), null);
  stop();
});
