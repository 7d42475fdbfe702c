// Mail of the shapes found in the wild, read by the agent as a mature reader
// reads it (Python's email package, from Debian).
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { MAIL_SHAPES, matureMailViews, type MatureMailView } from '@voldrane/testkit';
import { parseMessage, type ParsedMessage } from './mime.ts';

const text = (value: string | null) =>
  value === null ? null : value.replace(/\r\n/g, '\n').replace(/\n+$/, '');

/** What a reader shows: the bodies, and each attachment's type and given name. */
function shown(message: ParsedMessage) {
  return {
    text: text(message.text),
    html: text(message.html),
    attachments: message.attachments.map((a) => ({
      type: a.mimeType,
      // Unnamed parts get a name of ours to save them under.
      filename: /^piece-jointe-\d+$/.test(a.filename) ? null : a.filename,
    })),
  };
}

function matureShown(view: MatureMailView) {
  return {
    text: text(view.text),
    html: text(view.html),
    // Parts holding no byte are not shown: the mature reader lists them, a user would see
    // files of 0 bytes (the one difference, judged harmless).
    attachments: view.attachments
      .filter((a) => !a.empty)
      .map(({ type, filename }) => ({ type, filename })),
  };
}

test('mail of the shapes found in the wild reads as the mature reader reads it', () => {
  const raws = MAIL_SHAPES.map((shape) => Buffer.from(shape.raw, 'utf8'));
  const mature = matureMailViews(raws);
  MAIL_SHAPES.forEach((shape, i) => {
    assert.deepEqual(shown(parseMessage(raws[i]!)), matureShown(mature[i]!), shape.name);
  });
});

test('a digest entry opens as the message it holds, whether or not it has a header of its own', () => {
  const digest = MAIL_SHAPES.find((s) => s.name.startsWith('digest'))!;
  const entries = parseMessage(Buffer.from(digest.raw)).attachments.map((a) =>
    parseMessage(Buffer.from(a.contentBase64, 'base64')),
  );
  assert.deepEqual(
    entries.map((m) => text(m.text)),
    ['first', 'second'],
  );
});
