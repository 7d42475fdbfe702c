// What a drop on the editor attaches: the engine's files as they are, a
// desktop drop's files from the shell, each refusal by name; a web link or
// text is left to the editor.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import { filesOfDrop, mayBringFiles } from './desktop-drop.ts';

/** A drop as the engine hands it: its files, and the data of each type it carries. */
const drop = (data: Record<string, string>, files: File[] = []) => ({
  files: Object.assign([...files], { item: (i: number) => files[i] ?? null }) as never,
  types: [...(files.length ? ['Files'] : []), ...Object.keys(data)],
  getData: (type: string) => data[type] ?? '',
});

test('a drop of files is taken from the shell only when the engine hides them; a link is no file', async () => {
  const asked: string[] = [];
  const take = async () => {
    asked.push('take');
    return [{ name: 'ordonnance.pdf', type: 'application/pdf', dataBase64: 'JVBERg==' }];
  };
  const cases: [string, ReturnType<typeof drop>, string[] | null][] = [
    // The engine reads an address list of local files as empty to the page.
    ['a desktop drop', drop({ 'text/uri-list': '' }), ['ordonnance.pdf']],
    [
      'file addresses shown',
      drop({ 'text/uri-list': 'file:///tmp/a.pdf\r\n' }),
      ['ordonnance.pdf'],
    ],
    ['a web link', drop({ 'text/uri-list': '# lien\r\nhttps://hopital.example/cr' }), null],
    ['text', drop({ 'text/plain': 'Bonjour' }), null],
    [
      'files the engine gives',
      drop({}, [new File(['x'], 'photo.png', { type: 'image/png' })]),
      ['photo.png'],
    ],
  ];
  for (const [name, data, attached] of cases) {
    asked.length = 0;
    const outcome = filesOfDrop(data, take);
    if (attached === null) {
      assert.equal(outcome, null, name);
      assert.deepEqual(asked, [], `${name}: the shell is not asked`);
      continue;
    }
    const { files, refused } = await outcome!;
    assert.deepEqual(
      files.map((f) => f.name),
      attached,
      name,
    );
    assert.deepEqual(refused, [], name);
  }
  assert.equal(mayBringFiles(['text/uri-list']), true);
  assert.equal(mayBringFiles(['text/plain']), false);
});

test('the shell’s answer: bytes for each file taken, a reason by name for each refused', async () => {
  const { files, refused } = await filesOfDrop(drop({ 'text/uri-list': '' }), async () => [
    { name: 'ordonnance.pdf', type: 'application/pdf', dataBase64: 'JVBERi0xLjQK' },
    { name: 'imagerie.dcm', refused: 'too-large' },
    { name: 'scanner.pdf', refused: 'too-much' },
    { name: 'Dossier patient', refused: 'not-a-file' },
    { name: 'verrouillé.txt', refused: 'unreadable' },
    { name: 'cinquante-et-un.txt', refused: 'too-many' },
    { name: 'inconnu.txt', refused: 'toString' },
    { name: 42 },
    null,
  ])!;
  assert.deepEqual(
    await Promise.all(files.map(async (f) => [f.name, f.type, [...(await f.bytes())]])),
    [['ordonnance.pdf', 'application/pdf', [...Buffer.from('%PDF-1.4\n')]]],
  );
  assert.deepEqual(refused, [
    { name: 'imagerie.dcm', why: 'tooLarge' },
    { name: 'scanner.pdf', why: 'tooMuch' },
    { name: 'Dossier patient', why: 'notAFile' },
    { name: 'verrouillé.txt', why: 'unreadable' },
    { name: 'cinquante-et-un.txt', why: 'tooMany' },
    { name: 'inconnu.txt', why: 'unreadable' },
  ]);
  // A shell that fails, or a page outside the window, attaches nothing and writes nothing.
  assert.deepEqual(
    await filesOfDrop(drop({ 'text/uri-list': '' }), () => Promise.reject(new Error('gone'))),
    { files: [], refused: [] },
  );
  assert.deepEqual(await filesOfDrop(drop({ 'text/uri-list': '' }), null), {
    files: [],
    refused: [],
  });
});
