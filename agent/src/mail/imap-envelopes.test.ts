import { test } from 'node:test';
import assert from 'node:assert/strict';
import type { FetchMessageObject, MessageStructureObject } from 'imapflow';
import { envelopesFrom } from './imap-envelopes.ts';

const text = (part: string, type = 'text/plain'): MessageStructureObject =>
  ({
    part,
    type,
    size: 40,
    encoding: '7bit',
    parameters: { charset: 'utf-8' },
  }) as MessageStructureObject;

/** A message fetched without its first bytes, whose preview lies in the part its structure names. */
function fetched(uid: number, bodyStructure: MessageStructureObject): FetchMessageObject {
  return {
    seq: uid,
    uid,
    envelope: { date: new Date('2026-03-01T10:00:00Z'), subject: `Message ${uid}` },
    bodyStructure,
  } as FetchMessageObject;
}

test('the preview parts of a batch are asked for together, and each message gets its own', async () => {
  const messages = [
    fetched(1, text('1')),
    fetched(2, {
      type: 'multipart/mixed',
      childNodes: [
        { type: 'multipart/alternative', childNodes: [text('1.1'), text('1.2', 'text/html')] },
        { part: '2', type: 'application/pdf', disposition: 'attachment' },
      ],
    } as MessageStructureObject),
    fetched(3, {
      type: 'multipart/alternative',
      childNodes: [text('1'), text('2', 'text/html')],
    } as MessageStructureObject),
    fetched(4, {
      type: 'multipart/mixed',
      childNodes: [{ part: '1', type: 'image/png', size: 9 }, text('2', 'text/html')],
    } as MessageStructureObject),
  ];
  const asked: string[] = [];
  let answer!: () => void;
  const allAsked = new Promise<void>((resolve) => (answer = resolve));
  const readParts = async (uids: number[], part: string): Promise<FetchMessageObject[]> => {
    asked.push(`${part}:${uids.join(',')}`);
    if (asked.length === 3) answer();
    // No part is answered before every part has been asked for.
    await Promise.race([
      allAsked,
      new Promise((_, reject) =>
        setTimeout(
          () => reject(new Error(`asked one after the other: ${asked.join(' ')}`)),
          5_000,
        ).unref(),
      ),
    ]);
    return uids.map(
      (uid) =>
        ({
          seq: uid,
          uid,
          bodyParts: new Map([
            [part, Buffer.from(part.startsWith('2') ? `<p>Texte ${uid}</p>` : `Texte ${uid}`)],
          ]),
        }) as FetchMessageObject,
    );
  };
  const envelopes = await envelopesFrom(messages, readParts);
  assert.deepEqual(asked.sort(), ['1.1:2', '1:1,3', '2:4']);
  assert.deepEqual(
    envelopes.map((e) => [e.uid, e.preview]),
    [
      [1, 'Texte 1'],
      [2, 'Texte 2'],
      [3, 'Texte 3'],
      [4, 'Texte 4'],
    ],
  );
});
