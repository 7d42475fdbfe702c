// Dictation through the real window: a stub dictation program installed under
// the program folder of a copy of the shell; the page starts, hears and stops
// it through the bridge.
import assert from 'node:assert/strict';
import { chmodSync, copyFileSync, mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  builtProgram,
  missingProgram,
  skipUnlessPresent,
  startShellWindow,
  tempDir,
  type BrowserSession,
  type ShellWindow,
} from '@voldrane/testkit';

const root = join(import.meta.dirname, '..', '..');
const binary = builtProgram('shell/voldrane-desktop');
const scriptedAgent = join(root, 'shell', 'testdata', 'scripted-agent.mjs');

// Follows the contract: ready on "--verifier"; otherwise one line with CR LF,
// one with LF, then the line it reads (the shell's "stop") before it ends.
const stub = `#!/bin/sh
if [ "$1" = "--verifier" ]; then printf '{"etat":"pret"}\\n'; exit 0; fi
printf '{"etat":"ecoute","langue":"%s"}\\r\\n{"texte":"bonjour","final":true}\\n' "$1"
read line
printf '{"lu":"%s"}\\n' "$line"
`;

describe('dictation in the window', { skip: skipUnlessPresent([missingProgram(binary)]) }, () => {
  const program = tempDir('voldrane-dictation-program-');
  let shell: ShellWindow | undefined;
  let session: BrowserSession;

  before(async () => {
    const copy = join(program.path, 'voldrane-desktop');
    copyFileSync(binary, copy);
    chmodSync(copy, 0o755);
    const bin = join(program.path, 'resources', 'agent', 'bin');
    mkdirSync(bin, { recursive: true });
    writeFileSync(join(bin, 'voldrane-dictee'), stub, { mode: 0o755 });
    shell = await startShellWindow({
      binary: copy,
      homePrefix: 'voldrane-dictation-',
      agent: scriptedAgent,
    });
    session = shell.session;
  });

  after(async () => {
    await shell?.stop();
    program.remove();
  });

  test('the page starts the program, hears each line, stops it and hears the end', async () => {
    const outcome = await session.run(`
        const bridge = window.__VOLDRANE__;
        const heard = [];
        let ended;
        const end = new Promise((resolve) => (ended = resolve));
        await bridge.event.listen('voldrane://dictation', (e) => {
          heard.push(e.payload);
          if (e.payload === '{"etat":"fin"}') ended();
        });
        const available = await bridge.invoke('dictation_available');
        const language = await bridge.invoke('dictation_start', { language: 'fé' }).catch((e) => e);
        const started = await bridge.invoke('dictation_start', { language: 'fr-FR' });
        // The program says its two lines, then waits for the stop.
        while (heard.length < 2) await new Promise((r) => setTimeout(r, 20));
        await bridge.invoke('dictation_stop');
        // The end comes once the program has ended and all it said was heard:
        // a line after it would be missing here.
        await end;
        return { available, language, started, heard };`);
    assert.deepEqual(outcome, {
      available: true,
      language: 'langue',
      started: null,
      heard: [
        '{"etat":"ecoute","langue":"fr-FR"}',
        '{"texte":"bonjour","final":true}',
        '{"lu":"stop"}',
        '{"etat":"fin"}',
      ],
    });
  });

  test('this build downloads no models', async () => {
    const outcome = await session.run(`
        const invoke = window.__VOLDRANE__.invoke;
        return {
          missing: await invoke('dictation_models_missing'),
          install: await invoke('dictation_install_models').catch((e) => e),
        };`);
    assert.deepEqual(outcome, { missing: null, install: 'indisponible' });
  });
});
