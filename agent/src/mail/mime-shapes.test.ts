// Mail of the shapes found in the wild, and real messages written by other
// projects, read by the agent as a mature reader reads them (Python's email
// package, from Debian).
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  comparableText,
  MAIL_SHAPES,
  mailCorpus,
  matureMailViews,
  matureShown,
  shownAttachment,
  type ShownMail,
} from '@voldrane/testkit';
import { parseMessage, type ParsedMessage } from './mime.ts';

/** What a reader shows: the bodies, and each attachment's type and given name. */
function shown(message: ParsedMessage): ShownMail {
  return {
    text: comparableText(message.text),
    html: comparableText(message.html),
    attachments: message.attachments.map((a) =>
      // Unnamed parts get a name of ours to save them under.
      shownAttachment(
        a.mimeType,
        /^piece-jointe-\d+$/.test(a.filename) ? null : a.filename,
        a.size,
      ),
    ),
  };
}

test('mail of the shapes found in the wild reads as the mature reader reads it', () => {
  const raws = MAIL_SHAPES.map((shape) => Buffer.from(shape.raw));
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
    entries.map((m) => comparableText(m.text)),
    ['first', 'second'],
  );
});

// Differences judged harmless, by message: what differs and why a user sees nothing of it.
const HARMLESS_MAIL_DIFFERENCES: Record<string, string> = {
  'msg_15.txt':
    'an alternative part reusing its parent boundary holds nothing: the mature reader lists it as an attachment, we do not',
  'msg_24.txt': 'a multipart whose only part is blank: an empty body there, no body here',
};

test('real messages written by other projects read as the mature reader reads them', () => {
  const corpus = mailCorpus();
  assert.ok(corpus.length >= 40, 'the corpus is installed');
  const mature = matureMailViews(corpus.map((c) => c.raw));
  const differing = corpus.flatMap(({ name, raw }, i) => {
    // The files are mbox entries: their first line is the separator, which no server sends.
    const bytes = Buffer.from(raw);
    const from = bytes.subarray(0, 5).toString('latin1') === 'From ' ? bytes.indexOf(10) + 1 : 0;
    const ours = shown(parseMessage(bytes.subarray(from)));
    return JSON.stringify(ours) === JSON.stringify(matureShown(mature[i]!)) ? [] : [name];
  });
  assert.deepEqual(differing, Object.keys(HARMLESS_MAIL_DIFFERENCES).sort());
});
