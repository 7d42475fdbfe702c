import assert from 'node:assert/strict';
import { test } from 'node:test';
import { makeDom } from '@voldrane/ui-socle/test-dom';
import {
  chooseVoice,
  FileReadError,
  menuAccelerator,
  overlayBadge,
  pickFiles,
  printHtml,
  saveFile,
  watchComposing,
} from './desktop.ts';
import type { ShellBridge } from './shell-bridge.ts';

test('overlay badge text and size', () => {
  const cases: [number, ReturnType<typeof overlayBadge>][] = [
    [0, null],
    [7, { text: '7', fontSize: 22 }],
    [42, { text: '42', fontSize: 18 }],
    [100, { text: '99+', fontSize: 13 }],
  ];
  for (const [count, expected] of cases) assert.deepEqual(overlayBadge(count), expected);
});

function recordingBridge(fail: string[] = []) {
  const sent: { command: string; args: unknown; options: unknown }[] = [];
  const bridge: ShellBridge = {
    invoke: async (command, args, options) => {
      sent.push({ command, args, options });
      if (fail.includes(command)) throw 'disque';
      return null;
    },
    listen: async () => () => undefined,
    currentWindow: () => null,
    currentWebview: () => null,
  };
  return { bridge, sent };
}

test('the composing flag is sent at mount and then only when it changes', async () => {
  const dom = makeDom();
  const { bridge, sent } = recordingBridge();
  const stop = watchComposing(dom.document, bridge);
  dom.app.innerHTML = '<p>a</p>';
  await dom.frames();
  dom.app.innerHTML = '<form data-form="compose"></form>';
  await dom.frames();
  dom.app.insertAdjacentHTML('beforeend', '<p>b</p><p>c</p>');
  await dom.frames();
  dom.app.innerHTML = '';
  await dom.frames();
  assert.deepEqual(
    sent.map((s) => s.args),
    [{ composing: false }, { composing: true }, { composing: false }],
  );
  stop();
  await dom.close();
});

test('saving goes to the shell with the name URI-encoded, else to a browser download', async () => {
  const dom = makeDom();
  const { bridge, sent } = recordingBridge();
  const bytes = new Uint8Array([1, 2, 3]);
  await saveFile(bridge, dom.document, bytes, 'compte rendu é.pdf');
  assert.deepEqual(sent[0]?.options, { headers: { 'x-filename': 'compte%20rendu%20%C3%A9.pdf' } });
  assert.equal(sent[0]?.args, bytes);
  const clicked: string[] = [];
  dom.document.addEventListener(
    'click',
    (event) => clicked.push((event.target as HTMLAnchorElement).download),
    true,
  );
  await saveFile(recordingBridge(['save_file_as']).bridge, dom.document, bytes, 'a.txt');
  await saveFile(null, dom.document, bytes, 'b.txt');
  assert.deepEqual(clicked, ['a.txt', 'b.txt']);
  assert.equal(dom.document.querySelectorAll('a').length, 0);
  await dom.close();
});

test('menu accelerators from shortcuts', () => {
  const cases: [string | null, string | null][] = [
    ['mod+n', 'CmdOrCtrl+N'],
    ['mod+shift+k', 'CmdOrCtrl+Shift+K'],
    ['mod+,', 'CmdOrCtrl+Comma'],
    ['mod+-', 'CmdOrCtrl+Minus'],
    ['mod+alt+enter', 'CmdOrCtrl+Alt+Enter'],
    ['shift+k', null],
    ['g i', null],
    ['mod+ k', null],
    [null, null],
  ];
  for (const [shortcut, expected] of cases)
    assert.equal(menuAccelerator(shortcut), expected, String(shortcut));
});

test('a device voice in the interface language, its default first', () => {
  const v = (lang: string, localService: boolean, isDefault = false) => ({
    lang,
    localService,
    default: isDefault,
  });
  const voices = [
    v('en-GB', true, true),
    v('fr-FR', false, true),
    v('fr-CA', true),
    v('fr-FR', true),
  ];
  assert.equal(chooseVoice(voices, 'fr'), voices[2]);
  assert.equal(chooseVoice([...voices, v('fr_BE', true, true)], 'fr')?.lang, 'fr_BE');
  assert.equal(chooseVoice(voices, 'de'), voices[0], 'any device voice, default first');
  assert.equal(chooseVoice([v('fr-FR', false)], 'fr'), null);
});

test('printing goes through one hidden frame that may never run scripts', async () => {
  const dom = makeDom('<div id="app"></div>');
  try {
    printHtml(dom.document, '<p>Premier</p>');
    printHtml(dom.document, '<p>Second</p>');
    const frames = [...dom.document.querySelectorAll('iframe')];
    assert.equal(frames.length, 1, 'a new print replaces the last frame');
    const frame = frames[0]!;
    assert.equal(frame.getAttribute('sandbox'), 'allow-same-origin allow-modals');
    assert.doesNotMatch(frame.getAttribute('sandbox') ?? '', /allow-scripts/);
    assert.equal(frame.hidden, true);
    assert.equal(frame.getAttribute('srcdoc'), '<p>Second</p>');
  } finally {
    await dom.close();
  }
});

test('a chosen file that cannot be read rejects the pick, and the next pick works', async () => {
  const dom = makeDom();
  const win = dom.window as unknown as Window & typeof globalThis;
  // The system's file chooser answers with the files given here.
  let chosen: File[] = [];
  win.HTMLInputElement.prototype.click = function (this: HTMLInputElement) {
    Object.defineProperty(this, 'files', { value: chosen, configurable: true });
    this.dispatchEvent(new win.Event('change'));
  };
  const gone = new win.File(['BEGIN:VCALENDAR'], 'agenda.ics', { type: 'text/calendar' });
  Object.defineProperty(gone, 'arrayBuffer', {
    value: () => Promise.reject(new win.DOMException('lecture refusée', 'NotReadableError')),
  });
  chosen = [gone];
  const failed = await pickFiles(dom.document, '.ics').then(
    () => null,
    (error: unknown) => error,
  );
  assert.ok(failed instanceof FileReadError, String(failed));
  assert.equal(failed.message, 'Lecture du fichier « agenda.ics » impossible.');
  assert.equal(dom.document.querySelector('input[type="file"]'), null);

  chosen = [new win.File(['BEGIN:VCARD'], 'fiche.vcf', { type: 'text/vcard' })];
  const [file] = await pickFiles(dom.document, '.vcf');
  assert.equal(file?.filename, 'fiche.vcf');
  assert.equal(new TextDecoder().decode(file?.data), 'BEGIN:VCARD');
  await dom.close();
});
