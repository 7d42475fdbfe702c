import assert from 'node:assert/strict';
import { test } from 'node:test';
import { makeDom } from '@voldrane/ui-socle/test-dom';
import { identityConfiguration, probeInstallationIssuer, startWhenReady } from './boot.ts';
import { chooseVoice, menuAccelerator, overlayBadge, saveFile, watchComposing } from './desktop.ts';
import { createInterfaceJournal } from './journal.ts';
import { bodyZoom } from './message-frames.ts';
import type { ShellBridge } from './shell-bridge.ts';

test('the issuer probe: an answer in time, a late one, a failure', async () => {
  const answer = {
    etat: 'fichier',
    emetteur: 'https://id.hopital.example',
    motif: '',
    fichier: 'x',
  };
  assert.deepEqual(await probeInstallationIssuer(async () => answer, 50), answer);
  const late = () => new Promise((resolve) => setTimeout(() => resolve(answer), 100));
  assert.equal(await probeInstallationIssuer(late, 20), null);
  assert.equal(await probeInstallationIssuer(async () => Promise.reject(new Error('x')), 50), null);
  assert.equal(await probeInstallationIssuer(null), null);
});

test('the identity configuration follows the issuer answer', () => {
  assert.equal(identityConfiguration({ etat: 'refuse', motif: 'signature' }), null);
  assert.equal(
    identityConfiguration({ etat: 'fichier', emetteur: 'https://id.example' })?.issuerUrl,
    'https://id.example',
  );
  const builtIn = identityConfiguration(null);
  assert.deepEqual(builtIn && { ...builtIn, issuerUrl: 'x' }, {
    issuerUrl: 'x',
    clientId: 'voldrane-desktop',
    redirectUri: 'http://127.0.0.1:7846/auth/callback',
    postLogoutRedirectUri: 'http://127.0.0.1:7846/',
    scopes: ['openid', 'email', 'profile', 'offline_access'],
  });
});

test('the boot starts at once on a loaded document and waits for a loading one', async () => {
  const dom = makeDom();
  let runs = 0;
  startWhenReady(dom.document, () => (runs += 1));
  assert.equal(runs, 1);
  const loading = {
    readyState: 'loading',
    listeners: [] as (() => void)[],
    addEventListener(_: string, fn: () => void) {
      this.listeners.push(fn);
    },
  };
  startWhenReady(loading as unknown as Document, () => (runs += 1));
  assert.equal(runs, 1);
  loading.listeners[0]!();
  assert.equal(runs, 2);
  await dom.close();
});

test('the journal records slow and failed calls, repeated clicks and frozen frames', async () => {
  let now = Date.parse('2026-12-14T08:00:00Z');
  const journal = createInterfaceJournal({
    now: () => now,
    visible: () => true,
    focused: () => false,
  });
  const call = journal.wrapCaller(async (method) => {
    now += method === 'slow' ? 1200 : 40;
    if (method === 'boom')
      throw Object.assign(new Error('x'), { name: 'AgentCallError', code: 'AgentTimeout' });
    if (method === 'odd') throw Object.assign(new Error('x'), { code: 'not a code!' });
    return 1;
  });
  await call('slow', {});
  await call('fast', {});
  await assert.rejects(call('boom', {}));
  await assert.rejects(call('odd', {}));
  for (let i = 0; i < 3; i += 1) {
    journal.noteClick('message.archive');
    now += 500;
  }
  journal.noteHeartbeat(2600);
  journal.noteHeartbeat(2400);
  journal.record('contact dr.x@hopital.example');
  const texts = journal.lines().map((line) => line.replace(/^\S+ \[interface\] /, ''));
  assert.deepEqual(texts, [
    'slow attendu 1200 ms (fenêtre sans le focus)',
    'boom ÉCHEC après 40 ms (AgentCallError: AgentTimeout)',
    'odd ÉCHEC après 40 ms (Error)',
    'clics répétés sur message.archive (le bouton ne semble pas répondre)',
    'fenêtre figée 1600 ms (fenêtre sans le focus, dernier geste message.archive il y a 500 ms)',
    'contact dr.x@hopital.example',
  ]);
  assert.match(journal.text(), /contact <adresse>$/);
  for (let i = 0; i < 400; i += 1) journal.record(`ligne ${i}`);
  assert.equal(journal.lines().length, 300);
  assert.match(journal.lines()[0]!, /ligne 100$/);
});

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

test('a message body is zoomed to fit, never below 0.6', () => {
  const cases: [number, number, number][] = [
    [500, 500, 1],
    [500, 501, 1],
    [500, 600, 500 / 600],
    [500, 2000, 0.6],
    [0, 800, 1],
  ];
  for (const [visible, content, zoom] of cases)
    assert.equal(bodyZoom(visible, content), zoom, `${visible}/${content}`);
});
