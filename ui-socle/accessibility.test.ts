import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  bindLiveRelay,
  createAnnouncer,
  keepModalDialogs,
  monogram,
  plural,
  pluralCategory,
  syncPosedDialog,
} from './accessibility.ts';
import { makeDom } from './test-dom.ts';

const tick = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

test('a modal makes the rest inert, takes the focus, and gives it back when it closes', () => {
  const dom = makeDom(`<div id="app"><nav id="nav"><button id="opener">Ouvrir</button></nav>
    <main id="main"><section id="wrap"><p id="text"></p><div id="dlg" role="dialog" aria-modal="true" hidden>
      <button id="first">Un</button><button id="second" autofocus>Deux</button></div></section></main></div>`);
  const $ = (id: string) => dom.document.getElementById(id) as HTMLElement;
  $('opener').focus();
  assert.equal(syncPosedDialog(dom.app), null);
  $('dlg').hidden = false;
  assert.equal(syncPosedDialog(dom.app), $('dlg'));
  assert.deepEqual(
    ['nav', 'text'].map((id) => $(id).hasAttribute('inert')),
    [true, true],
  );
  assert.deepEqual(
    ['main', 'wrap', 'dlg'].map((id) => $(id).hasAttribute('inert')),
    [false, false, false],
  );
  assert.equal(dom.document.activeElement?.id, 'second');
  // Tab wraps inside the dialog.
  const tab = dom.key($('second'), 'Tab');
  assert.equal(tab.defaultPrevented, true);
  assert.equal(dom.document.activeElement?.id, 'first');
  $('dlg').remove();
  syncPosedDialog(dom.app);
  assert.equal($('nav').hasAttribute('inert'), false);
  assert.equal(dom.document.activeElement?.id, 'opener');
});

test('a dialog without controls takes the focus itself', () => {
  const dom = makeDom(
    '<div id="app"><div role="alertdialog" aria-modal="true" id="d">Attention</div></div>',
  );
  syncPosedDialog(dom.app);
  assert.equal(dom.document.activeElement?.id, 'd');
});

test('a kept modal survives redraws of its view, closes on Escape and gives the focus back', async () => {
  const dom = makeDom(
    '<header data-vd-titlebar><button id="close">×</button></header><div id="app"></div>',
  );
  const panel = dom.app;
  let open = false;
  let title = '';
  // A view drawn anew from its model on every change, as the planning panels
  // are; the focus goes back to the same control, as the render host does.
  const draw = () => {
    const focused = dom.document.activeElement?.getAttribute('name');
    panel.innerHTML =
      '<button name="new" data-action="notes.newNote">Nouvelle note</button>' +
      (open
        ? '<div class="backdrop"><form role="dialog" aria-modal="true" aria-label="Nouvelle note">' +
          `<input name="summary" value="${title}" data-autofocus><textarea name="description"></textarea>` +
          '<button type="button" data-action="cancel" data-dismiss>Annuler</button><button>Enregistrer</button></form></div>'
        : '');
    if (focused) panel.querySelector<HTMLElement>(`[name="${focused}"]`)?.focus();
  };
  draw();
  panel.addEventListener('click', (event) => {
    const action = (event.target as Element).closest('[data-action]')?.getAttribute('data-action');
    open = action === 'notes.newNote' ? true : action === 'cancel' ? false : open;
    draw();
  });
  const stop = keepModalDialogs(dom.document.body);
  const active = () => dom.document.activeElement;
  const opener = () => panel.querySelector<HTMLElement>('[data-action="notes.newNote"]')!;

  opener().focus();
  opener().click();
  await dom.frames();
  assert.equal(active()?.getAttribute('name'), 'summary');
  assert.equal(opener().hasAttribute('inert'), true);
  assert.equal(dom.document.getElementById('close')?.closest('[inert]'), null);

  // A redraw while the user is in the second field: the field stays focused, the page around stays inert.
  panel.querySelector<HTMLElement>('textarea')!.focus();
  title = 'Rappel';
  draw();
  await dom.frames();
  assert.equal(active()?.tagName, 'TEXTAREA');
  assert.equal(opener().hasAttribute('inert'), true);

  const escape = dom.key(active()!, 'Escape');
  await dom.frames();
  assert.equal(escape.defaultPrevented, true);
  assert.equal(panel.querySelector('[role="dialog"]'), null);
  assert.equal(opener().hasAttribute('inert'), false);
  assert.ok(active() === opener(), 'the focus is back on the opener');
  stop();
});

test('a dialog that takes the focus as it opens gives it back where it was once it closes', async () => {
  // The palette: opened from a row, it moves the focus into its field before the keeper sees it.
  const dom = makeDom('<div id="app"><ul><li tabindex="0" id="row">Compte rendu</li></ul></div>');
  const stop = keepModalDialogs(dom.document.body);
  const row = dom.document.getElementById('row')!;
  row.focus();
  await dom.frames();
  const palette = dom.document.createElement('div');
  palette.setAttribute('role', 'dialog');
  palette.setAttribute('aria-modal', 'true');
  palette.innerHTML = '<input role="combobox">';
  dom.app.append(palette);
  palette.querySelector('input')!.focus();
  await dom.frames();
  assert.equal(row.closest('[inert]') !== null, true);
  // It closes and, while the row is still inert, tries to give the focus back itself: in vain.
  palette.remove();
  row.focus();
  await dom.frames();
  assert.ok(dom.document.activeElement === row, 'the focus is back on the row');
  stop();
});

test('a modal behind a lock layer that made the page inert leaves the layer alone', async () => {
  const dom = makeDom(
    '<div id="app" inert><div role="dialog" aria-modal="true"><button>OK</button></div></div><div id="lock" role="dialog"><input id="pin"></div>',
  );
  const stop = keepModalDialogs(dom.document.body);
  await dom.frames();
  assert.equal(dom.document.getElementById('lock')?.hasAttribute('inert'), false);
  stop();
});

test('the announcer repeats identical texts by emptying its region first', async () => {
  const dom = makeDom();
  const announcer = createAnnouncer(dom.app);
  const polite = dom.app.querySelector('[data-vd-announcer="polite"]') as HTMLElement;
  assert.equal(polite.getAttribute('aria-atomic'), 'true');
  announcer.announce('Envoyé');
  await tick();
  assert.equal(polite.textContent, 'Envoyé');
  announcer.announce('Envoyé');
  assert.equal(polite.textContent, '');
  await tick();
  assert.equal(polite.textContent, 'Envoyé');
});

test('the live relay announces new notices once, alerts assertively, never on the first pass', async () => {
  const dom = makeDom('<div id="app"><p role="status">Déjà là</p></div>');
  const heard: [string, string | undefined][] = [];
  bindLiveRelay(dom.app, {
    announce: (text, mode) => heard.push([text, mode]),
    destroy: () => undefined,
  });
  assert.equal(dom.app.querySelector('[role="status"]')?.getAttribute('aria-live'), 'off');
  dom.app.insertAdjacentHTML(
    'beforeend',
    '<p role="alert">Échec <button>Réessayer</button></p><p role="status">Enregistré</p><p role="status" aria-busy="true">Calcul</p><p role="status" hidden>Caché</p>',
  );
  await tick();
  dom.app.insertAdjacentHTML('beforeend', '<span></span>');
  await tick();
  assert.deepEqual(heard, [
    ['Échec', 'assertive'],
    ['Enregistré', 'polite'],
  ]);
});

test('plural forms follow the locale’s rules and number format', () => {
  const forms = { one: '{count} message', other: '{count} messages' };
  assert.equal(plural('fr', 1, forms), '1 message');
  assert.equal(plural('fr', 0, forms), '0 message');
  assert.equal(plural('en', 0, forms), '0 messages');
  assert.equal(plural('fr', 1500, forms), '1\u202f500 messages');
  assert.equal(pluralCategory('pl', 5), 'many');
  assert.equal(
    plural('pl', 5, { one: '{count} wiadomość', other: '{count} wiadomości' }),
    '5 wiadomości',
  );
});

test('monograms take initials from the name or the address and a stable tone', () => {
  const cases: [string, string, string][] = [
    ['"Dr Marie-Claire Dubois" <MC.Dubois@Clinique.fr>', 'mc.dubois@clinique.fr', 'DD'],
    ['jean.martin@cabinet.fr', 'jean.martin@cabinet.fr', 'JM'],
    ['Secrétariat <accueil@cabinet.fr>', 'accueil@cabinet.fr', 'S'],
    ['Équipe 42 <a@b.fr>', 'a@b.fr', 'É'],
    ['ïsabelle <i@b.fr>', 'i@b.fr', 'Ï'],
  ];
  for (const [input, address, initials] of cases) {
    const m = monogram(input, 'fr');
    assert.equal(m.address, address, input);
    assert.equal(m.initials, initials, input);
    assert.ok(m.tone >= 0 && m.tone < 8);
    assert.equal(monogram(address).tone, m.tone);
  }
  assert.equal(monogram('iris <i@b.fr>', 'tr').initials, 'İ');
});
