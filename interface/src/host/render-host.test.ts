import assert from 'node:assert/strict';
import { afterEach, test } from 'node:test';
import { makeDom, type TestDom } from '@voldrane/ui-socle/test-dom';
import { focusPlace, focusSelector } from './focus-place.ts';
import { createRenderHost } from './render-host.ts';

let dom: TestDom | null = null;
afterEach(async () => {
  await dom?.close();
  dom = null;
});

const row = (id: string, text = id) =>
  `<li data-component="message-row" data-message-id="${id}"><span>${text}</span></li>`;
const list = (ids: string[]) =>
  `<ul data-role="messages-pane-scroll">${ids.map((id) => row(id)).join('')}</ul>`;

function setup(motion: boolean) {
  dom = makeDom();
  const host = createRenderHost(dom.app, { motion: () => motion });
  return { dom, host, app: dom.app };
}

test('assigning the same markup twice does not touch the element', async () => {
  const { dom, host, app } = setup(false);
  host.innerHTML = list(['a', 'b']);
  const records: unknown[] = [];
  const observer = new (dom.window as any).MutationObserver((r: unknown[]) => records.push(...r));
  observer.observe(app, { subtree: true, childList: true, attributes: true, characterData: true });
  host.innerHTML = list(['a', 'b']);
  await dom.frames();
  observer.disconnect();
  assert.equal(records.length, 0);
});

test('message rows are reused; new ones enter when there are at most three', () => {
  const cases: [number, boolean][] = [
    [3, true],
    [4, false],
  ];
  for (const [count, enters] of cases) {
    const { host, app } = setup(true);
    host.innerHTML = list(['a', 'b']);
    const oldA = app.querySelector('[data-message-id="a"]');
    const fresh = Array.from({ length: count }, (_, i) => `n${i}`);
    host.innerHTML = `<ul data-role="messages-pane-scroll">${[...fresh, 'a', 'b'].map((id) => row(id, id === 'a' ? 'A!' : id)).join('')}</ul>`;
    const a = app.querySelector('[data-message-id="a"]');
    assert.equal(a, oldA, 'the old row node is kept');
    assert.equal(a?.textContent, 'A!', 'with the new content');
    const entering = app.querySelectorAll('[data-motion="enter"]').length;
    assert.equal(entering, enters ? count : 0, `${count} new rows`);
    void dom?.close();
  }
});

test('a removed row stays, marked "leave", for at most 400 ms', async () => {
  const { host, app } = setup(true);
  host.innerHTML = list(['a', 'b', 'c']);
  host.innerHTML = list(['a', 'c']);
  const leaving = app.querySelector('[data-motion="leave"]');
  assert.ok(leaving);
  assert.equal(leaving.getAttribute('data-message-id'), null);
  assert.equal(leaving.getAttribute('aria-hidden'), 'true');
  assert.equal(leaving.previousElementSibling?.getAttribute('data-message-id'), 'a');
  await new Promise((resolve) => setTimeout(resolve, 450));
  assert.equal(app.querySelector('[data-motion="leave"]'), null);
  assert.deepEqual(
    [...app.querySelectorAll('li')].map((li) => li.getAttribute('data-message-id')),
    ['a', 'c'],
  );
});

test('with reduced motion no enter, leave or send marks appear', () => {
  const { host, app } = setup(false);
  host.innerHTML = list(['a', 'b']) + '<form data-form="compose"><input name="subject"></form>';
  host.innerHTML = list(['x', 'a']);
  assert.equal(app.querySelectorAll('[data-motion]').length, 0);
});

test('a closing editor leaves a copy that flies away, then is removed', async () => {
  const { host, app } = setup(true);
  host.innerHTML = list(['a']) + '<form data-form="compose"><input name="subject"></form>';
  host.innerHTML = list(['a']);
  const ghost = app.querySelector('form[data-motion="send"]');
  assert.ok(ghost);
  assert.ok(ghost.hasAttribute('inert'));
  await new Promise((resolve) => setTimeout(resolve, 450));
  assert.equal(app.querySelector('form[data-motion="send"]'), null);
});

test('the open message body node survives a redraw of the same message', () => {
  const { host, app } = setup(false);
  const pane = (id: string, header: string) =>
    `<section data-component="reading-pane" data-message-id="${id}"><h2>${header}</h2>` +
    `<div data-role="message-body"><iframe data-role="message-html-body"></iframe></div><footer>${header}</footer></section>`;
  host.innerHTML = list(['m1']) + pane('m1', 'Objet');
  const body = app.querySelector('[data-role="message-body"]');
  const frame = app.querySelector('iframe');
  host.innerHTML = list(['m1', 'm2']) + pane('m1', 'Objet modifié');
  assert.equal(app.querySelector('[data-role="message-body"]'), body);
  assert.equal(app.querySelector('iframe'), frame);
  assert.equal(app.querySelector('h2')?.textContent, 'Objet modifié');
  assert.equal(app.querySelector('footer')?.textContent, 'Objet modifié');
  host.innerHTML = list(['m1', 'm2']) + pane('m2', 'Autre');
  assert.notEqual(
    app.querySelector('[data-role="message-body"]'),
    body,
    'another message is drawn afresh',
  );
});

test('the list box stays the same node beside a kept message body; its lines follow the markup', () => {
  const { host, app } = setup(false);
  const screen = (ids: string[], listing: string, title: string) =>
    `<section data-list-pane><h2>${title}</h2><ul data-role="messages-pane-scroll" data-listing="${listing}">` +
    `<li data-role="rows-before" data-inline-style='{"--vd-spacer-rows":"${ids.length}"}'></li>` +
    ids.map((id) => row(id, `${title} ${id}`)).join('') +
    `</ul></section><section data-component="reading-pane" data-message-id="m1">` +
    `<div data-role="message-body"><iframe></iframe></div></section>`;
  host.innerHTML = screen(['m1', 'm2', 'm3'], 'INBOX', 'Avant');
  const box = app.querySelector('[data-role="messages-pane-scroll"]') as HTMLElement;
  const frame = app.querySelector('iframe');
  const [m2, m3] = ['m2', 'm3'].map((id) => app.querySelector(`[data-message-id="${id}"]`));
  m2!.setAttribute('tabindex', '-1');
  (m2 as HTMLElement).focus();
  host.innerHTML = screen(['m3', 'm4'], 'INBOX', 'Après');
  assert.equal(app.querySelector('[data-role="messages-pane-scroll"]'), box);
  assert.equal(app.querySelector('iframe'), frame, 'the body beside it is kept too');
  assert.equal(app.querySelector('[data-message-id="m3"]'), m3);
  assert.deepEqual(
    [...box.children].map((c) => c.getAttribute('data-message-id') ?? c.getAttribute('data-role')),
    ['rows-before', 'm3', 'm4'],
  );
  assert.equal(m3!.textContent, 'Après m3');
  assert.equal(app.querySelector('h2')?.textContent, 'Après');
  assert.equal(
    (box.firstElementChild as HTMLElement).style.getPropertyValue('--vd-spacer-rows'),
    '2',
    'a spacer takes its new size at once',
  );
  assert.equal(app.ownerDocument.activeElement, box, 'the focus of a line gone goes to the list');
  host.innerHTML = screen(['m5'], 'Archives', 'Archives');
  assert.equal(box.getAttribute('data-listing'), 'Archives');
});

test('a kept slot keeps its node and the content put in it while redrawn under the same key', () => {
  const { host, app } = setup(false);
  const panel = (title: string, key: string) =>
    `<section><h1>${title}</h1><div class="card"><div data-kept-slot="${key}"></div></div><p>${title}</p></section>`;
  host.innerHTML = panel('Modules', 'frame');
  const slot = app.querySelector('[data-kept-slot]')!;
  slot.innerHTML = '<iframe data-role="addon-app"></iframe>';
  const frame = app.querySelector('iframe');
  host.innerHTML = panel('Modules complémentaires', 'frame');
  assert.equal(app.querySelector('iframe'), frame);
  assert.equal(app.querySelector('h1')?.textContent, 'Modules complémentaires');
  assert.equal(app.querySelector('p')?.textContent, 'Modules complémentaires');
  host.innerHTML = panel('Modules', 'other');
  assert.equal(app.querySelector('iframe'), null, 'another key is drawn afresh');
  host.innerHTML = '<p>Contacts</p>';
  assert.equal(app.querySelector('[data-kept-slot]'), null);
});

test('a re-render while the user types keeps the focus and the caret', () => {
  const { dom, host, app } = setup(false);
  const editor = (subject: string) =>
    `<form data-form="compose"><input name="subject" value="${subject}"><div contenteditable="true" data-name="body"><p>Bonjour Docteur</p></div></form><button data-action="send">Envoyer</button>`;
  host.innerHTML = editor('Résultats');
  const input = app.querySelector('input') as HTMLInputElement;
  input.focus();
  input.setSelectionRange(3, 3);
  host.innerHTML = editor('Résultats') + '<p>saved</p>';
  const after = app.querySelector('input') as HTMLInputElement;
  assert.equal(dom.document.activeElement, after);
  assert.equal(after.selectionStart, 3);

  const body = app.querySelector('[data-name="body"]') as HTMLElement;
  body.focus();
  const selection = dom.document.getSelection()!;
  const range = dom.document.createRange();
  range.setStart(body.querySelector('p')!.firstChild!, 7);
  range.collapse(true);
  selection.removeAllRanges();
  selection.addRange(range);
  host.innerHTML = editor('Résultats') + '<p>saved again</p>';
  const now = dom.document.getSelection()!.getRangeAt(0);
  assert.equal(now.startContainer.textContent, 'Bonjour Docteur');
  assert.equal(now.startOffset, 7);

  const button = app.querySelector('button') as HTMLElement;
  button.focus();
  host.innerHTML = editor('Résultats') + '<p>third</p>';
  assert.equal(dom.document.activeElement?.getAttribute('data-action'), 'send');
});

test('a field redrawn while its text is selected keeps the selection, so typing replaces it', () => {
  const { dom, host, app } = setup(false);
  const editor = (note: string) =>
    `<form data-role="folder-editor"><input name="name" value="Échos"><p>${note}</p></form>`;
  const cases: [string, number, number, 'forward' | 'backward'][] = [
    ['the whole name', 0, 5, 'forward'],
    ['the caret at the end', 5, 5, 'forward'],
    ['a part, taken backwards', 1, 3, 'backward'],
  ];
  for (const [what, start, end, direction] of cases) {
    host.innerHTML = editor(`before ${what}`);
    const input = app.querySelector('input') as HTMLInputElement;
    input.focus();
    input.setSelectionRange(start, end, direction);
    host.innerHTML = editor(`after ${what}`);
    const after = app.querySelector('input') as HTMLInputElement;
    assert.notEqual(after, input, `${what}: the field is a new node`);
    assert.equal(dom.document.activeElement, after, what);
    assert.deepEqual(
      [after.selectionStart, after.selectionEnd, after.selectionDirection],
      [start, end, direction],
      what,
    );
  }
});

test('typed text survives redraws until the model gives the field another value', () => {
  const { host, app } = setup(false);
  const field = (value: string, extra = '') =>
    `<form data-role="list-search"><input type="search" name="query" value="${value}"></form>${extra}`;
  host.innerHTML = field('');
  const input = app.querySelector('input') as HTMLInputElement;
  input.value = 'bilan';
  host.innerHTML = field('', '<p>rows</p>');
  assert.equal((app.querySelector('input') as HTMLInputElement).value, 'bilan');
  host.innerHTML = field('bilan');
  host.innerHTML = field('');
  assert.equal((app.querySelector('input') as HTMLInputElement).value, '');
});

test('what the user set in a form outlives a redraw from elsewhere, until the form is sent', () => {
  const { dom, host, app } = setup(false);
  const form = (note: string, extra = '') =>
    `<form data-form="signature.save"><textarea name="name"></textarea>` +
    `<input type="checkbox" name="accounts" value="a"><input type="checkbox" name="accounts" value="b" checked>` +
    `<select name="kind"><option value="own">own</option><option value="shared">shared</option></select>` +
    `<input type="radio" name="when" value="new" checked><input type="radio" name="when" value="reply">` +
    `<div contenteditable="true" data-name="html">${note}</div></form>${extra}`;
  const fields = () => ({
    name: (app.querySelector('textarea') as HTMLTextAreaElement).value,
    accounts: [...app.querySelectorAll<HTMLInputElement>('[name="accounts"]')].map(
      (box) => box.checked,
    ),
    kind: (app.querySelector('select') as HTMLSelectElement).value,
    when: app.querySelector<HTMLInputElement>('[name="when"]:checked')?.value,
    html: app.querySelector('[data-name="html"]')!.innerHTML,
  });
  host.innerHTML = form('<p>Dr</p>');
  (app.querySelector('textarea') as HTMLTextAreaElement).value = 'Cabinet';
  const boxes = app.querySelectorAll<HTMLInputElement>('[name="accounts"]');
  boxes[0]!.checked = true;
  boxes[1]!.checked = false;
  (app.querySelector('select') as HTMLSelectElement).value = 'shared';
  app.querySelector<HTMLInputElement>('[value="reply"]')!.checked = true;
  app.querySelector('[data-name="html"]')!.innerHTML = '<p>Dr Martin</p>';

  host.innerHTML = form('<p>Dr</p>', '<p>another mailbox arrived</p>');
  const typed = {
    name: 'Cabinet',
    accounts: [true, false],
    kind: 'shared',
    when: 'reply',
    html: '<p>Dr Martin</p>',
  };
  assert.deepEqual(fields(), typed);

  // The model drawing the editor with new text wins over what was typed there.
  host.innerHTML = form('<p>Signature enregistrée</p>');
  assert.deepEqual(fields(), { ...typed, html: '<p>Signature enregistrée</p>' });

  // Once sent, the form is drawn as the model has it.
  app
    .querySelector('form')!
    .dispatchEvent(new dom.window.Event('submit', { bubbles: true, cancelable: true }));
  host.innerHTML = form('<p>Signature enregistrée</p>', '<p>saved</p>');
  assert.deepEqual(fields(), {
    name: '',
    accounts: [false, true],
    kind: 'own',
    when: 'new',
    html: '<p>Signature enregistrée</p>',
  });
});

test('focus selectors escape attribute values', () => {
  dom = makeDom(
    '<div id="app"><button data-action="lire" data-message-id="x y" aria-label="Lire">x</button><i id="1a"></i></div>',
  );
  const button = dom.app.querySelector('button')!;
  assert.equal(dom.app.querySelector(focusSelector(button)), button);
  assert.equal(focusSelector(dom.app.querySelector('i')!), '#\\31 a');
  button.setAttribute('data-message-id', 'a"]b');
  assert.equal(
    focusSelector(button),
    'button[aria-label="Lire"][data-action="lire"][data-message-id="a\\"\\]b"]',
  );
});

test('a control nothing names keeps the focus by its place, never going to the first of its kind', () => {
  const { dom, host, app } = setup(false);
  const panel = (notice: string) =>
    `<header><button data-action="notes.newNote">Nouvelle note</button></header>${notice}` +
    `<div class="backdrop"><form role="dialog" aria-label="Nouvelle note"><input name="summary">` +
    `<footer><button type="button" data-dismiss="">Annuler</button><button type="submit">Enregistrer</button></footer></form></div>`;
  host.innerHTML = panel('');
  const save = [...app.querySelectorAll('button')].find((b) => b.textContent === 'Enregistrer')!;
  assert.equal(
    focusPlace(save, app),
    'form[aria-label="Nouvelle\\ note"][role="dialog"] > footer:nth-of-type(1) > button:nth-of-type(2)',
  );
  save.focus();
  host.innerHTML = panel('<p>Enregistrement automatique</p>');
  assert.equal(dom.document.activeElement?.textContent, 'Enregistrer');
  assert.notEqual(dom.document.activeElement, save, 'drawn anew');

  // Nothing named above it: its place under the host.
  const loose = dom.document.createElement('div');
  loose.innerHTML = '<span></span><span><i></i></span>';
  app.replaceChildren(loose);
  assert.equal(
    focusPlace(loose.querySelector('i')!, app),
    ':scope > div:nth-of-type(1) > span:nth-of-type(2) > i:nth-of-type(1)',
  );
  assert.equal(
    app.querySelector(focusPlace(loose.querySelector('i')!, app)),
    loose.querySelector('i'),
  );
});

test('renders run once per frame, the first at once', async () => {
  const { dom, host } = setup(false);
  const runs: string[] = [];
  host.scheduleRender(() => runs.push('first'));
  host.scheduleRender(() => runs.push('second'));
  host.scheduleRender(() => runs.push('third'));
  assert.deepEqual(runs, ['first']);
  await new Promise((resolve) => setTimeout(resolve, 40));
  await dom.frames();
  assert.deepEqual(runs, ['first', 'third']);
});

test('an open menu named like others stays the one open across a redraw', () => {
  const { host, app } = setup(false);
  // A header draws one menu per address, all named alike; menus nothing names
  // are told apart by their place under a named part.
  const draw = (date: string) =>
    `<p data-role="date">${date}</p>` +
    ['labo@analyses.example', 'cabinet@morvan.example']
      .map(
        (address) =>
          `<details data-role="address-menu" data-address="${address}"><summary>${address}</summary>` +
          '<div role="menu"><button data-action="x">a</button></div></details>',
      )
      .join('') +
    '<section data-role="folds"><details><summary>a</summary></details>' +
    '<details><summary>b</summary></details></section>';
  const open = () => [...app.querySelectorAll('details')].map((d) => d.hasAttribute('open'));
  host.innerHTML = draw('lundi');
  for (const menu of [...app.querySelectorAll('details')].filter((_, i) => i % 2 === 1))
    menu.setAttribute('open', '');
  host.innerHTML = draw('mardi');
  assert.deepEqual(open(), [false, true, false, true]);
});

test('an open menu stays open across a redraw while it is still drawn', () => {
  const { host, app } = setup(false);
  const menu = (label: string) =>
    `<details data-role="sort-menu"><summary>${label}</summary><button data-action="x">a</button></details>` +
    '<details data-role="other"><summary>b</summary></details>';
  host.innerHTML = menu('Trier : Date');
  app.querySelector('[data-role="sort-menu"]')!.setAttribute('open', '');
  host.innerHTML = menu('Trier : Objet');
  assert.equal(app.querySelector('[data-role="sort-menu"]')!.hasAttribute('open'), true);
  assert.equal(app.querySelector('[data-role="other"]')!.hasAttribute('open'), false);
  host.innerHTML = '<p>vide</p>';
  host.innerHTML = menu('Trier : Date');
  assert.equal(app.querySelector('[data-role="sort-menu"]')!.hasAttribute('open'), false);
});
