// Mail of the shapes found in the wild, and real messages written by other
// projects, opened by the page's message-file reader as a mature reader reads
// them (Python's email package, from Debian).
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  comparableText,
  expectedAuthors,
  MAIL_SHAPES,
  mailCorpus,
  matureMailViews,
  matureShown,
  shownAttachment,
  type ShownMail,
} from '@voldrane/testkit';
import { readMailboxes } from '@voldrane/contract/address-list';
import { readEmlFile, type AttachedMessageView } from './message-files.ts';

function shown(view: AttachedMessageView): ShownMail {
  return {
    text: comparableText(view.text),
    html: comparableText(view.html),
    attachments: view.attachments.map((a) => shownAttachment(a.mimeType, a.filename, a.size)),
  };
}

test('message files of the shapes found in the wild open as the mature reader reads them', () => {
  const mature = matureMailViews(MAIL_SHAPES.map((shape) => shape.raw));
  MAIL_SHAPES.forEach((shape, i) => {
    const view = readEmlFile(shape.raw);
    const theirs = mature[i]!;
    assert.ok(view, `${shape.name}: opens`);
    assert.deepEqual(shown(view), matureShown(theirs), shape.name);
    // Every occurrence of an address field counts.
    assert.deepEqual(view.to, theirs.to.join(', ').split(', ').filter(Boolean), shape.name);
    assert.deepEqual(view.cc, theirs.cc.join(', ').split(', ').filter(Boolean), shape.name);
    assert.deepEqual(readMailboxes(view.from), expectedAuthors(shape, theirs), shape.name);
    assert.equal(view.subject, theirs.subject ?? '', shape.name);
    assert.equal(view.date, theirs.date, shape.name);
  });
});

// Differences judged harmless, by message: what differs and why a user sees nothing of it.
const HARMLESS: Record<string, string> = {
  'msg_15.txt':
    'an alternative part reusing its parent boundary holds nothing: the mature reader lists it as an attachment, we do not',
  'msg_24.txt': 'a multipart whose only part is blank: an empty body there, no body here',
};

/** A file's lines ended by CRLF, as mail travels and as the file reader hands a message on. */
function withCrlf(raw: Uint8Array): Uint8Array {
  const out: number[] = [];
  raw.forEach((b, i) => {
    if (b === 0x0a && raw[i - 1] !== 0x0d) out.push(0x0d);
    out.push(b);
  });
  return Uint8Array.from(out);
}

test('real message files written by other projects open as the mature reader reads them', () => {
  // The files end their lines with LF alone: both readers read them as mail has them, so that sizes compare.
  const corpus = mailCorpus().map(({ name, raw }) => ({ name, raw: withCrlf(raw) }));
  assert.ok(corpus.length >= 40, 'the corpus is installed');
  const mature = matureMailViews(corpus.map((c) => c.raw));
  const differing = corpus.flatMap(({ name, raw }, i) => {
    const view = readEmlFile(raw);
    if (!view) return [`${name} (not opened)`];
    return JSON.stringify(shown(view)) === JSON.stringify(matureShown(mature[i]!)) ? [] : [name];
  });
  assert.deepEqual(differing, Object.keys(HARMLESS).sort());
});
