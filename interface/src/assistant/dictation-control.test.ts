import assert from 'node:assert/strict';
import { test } from 'node:test';
import { escapeHtml } from '@voldrane/ui-socle/keys';
import { en } from '../i18n/en/index.ts';
import { fr } from '../i18n/fr/index.ts';
import type { Dictation, DictationLine } from '../host/dictation.ts';
import { createDictationControl, renderDictation } from './dictation-control.ts';

const translator =
  (catalogue: Readonly<Record<string, string>>) =>
  (key: string, params: Record<string, string | number> = {}): string =>
    (catalogue[key] ?? `!${key}`).replace(/\{(\w+)\}/g, (_, name: string) => String(params[name]));

/** A dictation program played by the test: its lines, its models, its failures. */
function program(
  options: {
    available?: boolean;
    missing?: number;
    start?: string;
    install?: string;
  } = {},
) {
  let emit: ((line: DictationLine) => void) | null = null;
  const calls: string[] = [];
  const dictation: Dictation = {
    available: async () => options.available ?? true,
    modelsMissing: async () => options.missing ?? 0,
    async start(language, onLine) {
      calls.push(`start ${language}`);
      if (options.start) throw options.start;
      emit = onLine;
    },
    async stop() {
      calls.push('stop');
    },
    async installModels(onProgress) {
      onProgress(0, 4_000_000);
      onProgress(1_000_000, 4_000_000);
      if (options.install) throw new Error(options.install);
      onProgress(4_000_000, 4_000_000);
      options.missing = 0;
    },
  };
  return { dictation, calls, say: (line: DictationLine) => emit?.(line) };
}

function control(p: ReturnType<typeof program>, field = 'Crée une tâche') {
  const box = { field };
  const c = createDictationControl({
    dictation: p.dictation,
    language: () => 'fr-FR',
    read: () => box.field,
    write: (text) => void (box.field = text),
  });
  return { c, box };
}

test('dictated text is appended to what the field held, partials replaced by the final text', async () => {
  const p = program();
  const { c, box } = control(p);
  await c.probe();
  assert.equal(c.getState().offered, true);
  await c.toggle();
  assert.deepEqual(p.calls, ['start fr-FR']);
  assert.equal(c.getState().status, 'starting');
  p.say({ kind: 'listening' });
  assert.equal(c.getState().status, 'recording');
  p.say({ kind: 'text', text: 'rappeler', final: false });
  assert.equal(box.field, 'Crée une tâche rappeler');
  p.say({ kind: 'text', text: 'rappeler le labo demain', final: true });
  assert.equal(box.field, 'Crée une tâche rappeler le labo demain');
  await c.toggle();
  assert.deepEqual(p.calls, ['start fr-FR', 'stop']);
  assert.equal(c.getState().status, 'idle');
  // Lines of a stopped dictation change nothing.
  p.say({ kind: 'text', text: 'plus tard', final: true });
  assert.equal(box.field, 'Crée une tâche rappeler le labo demain');
});

test('missing models are offered with their size, then fetched with a percentage', async () => {
  const p = program({ available: false, missing: 42_300_000 });
  const { c } = control(p);
  await c.probe();
  assert.equal(c.getState().offered, true);
  await c.toggle();
  assert.deepEqual(c.getState(), { offered: true, status: 'missing', megabytes: 43 });
  assert.deepEqual(p.calls, []);
  const seen: (number | undefined)[] = [];
  c.subscribe((s) => seen.push(s.percent));
  await c.install();
  assert.deepEqual(seen.slice(0, 3), [0, 0, 25]);
  assert.equal(c.getState().status, 'installed');
  await c.toggle();
  assert.deepEqual(p.calls, ['start fr-FR']);
});

test('failures end in their own state and words, French and English', async () => {
  const cases: [
    ReturnType<typeof program>,
    (c: ReturnType<typeof control>['c']) => Promise<void>,
    string,
    RegExp,
    RegExp,
  ][] = [
    [
      program({ start: 'indisponible' }),
      (c) => c.toggle(),
      'error',
      /pas disponible sur ce poste/,
      /not available on this computer/,
    ],
    [program({ start: 'langue' }), (c) => c.toggle(), 'error', /cette langue/, /this language/],
    [
      program({ missing: 5, install: 'empreinte' }),
      (c) => c.install(),
      'rejected',
      /empreinte d’un modèle/,
      /fingerprint/,
    ],
    [
      program({ missing: 5, install: 'reseau' }),
      (c) => c.install(),
      'installFailed',
      /a échoué \(reseau\)/,
      /failed \(reseau\)/,
    ],
  ];
  for (const [p, act, status, french, english] of cases) {
    const { c } = control(p);
    await c.probe();
    await act(c);
    assert.equal(c.getState().status, status);
    assert.match(renderDictation(c.getState(), translator(fr), escapeHtml), french);
    assert.match(renderDictation(c.getState(), translator(en), escapeHtml), english);
  }
  // A refused microphone, told by the program.
  const p = program();
  const { c } = control(p);
  await c.probe();
  await c.toggle();
  p.say({ kind: 'error', error: 'denied' });
  assert.match(renderDictation(c.getState(), translator(fr), escapeHtml), /Accès au micro refusé/);
});

test('nothing is offered where the program does not answer and no model can be fetched', async () => {
  const { c } = control(program({ available: false, missing: 0 }));
  await c.probe();
  assert.equal(renderDictation(c.getState(), translator(fr), escapeHtml), '');
});
