// Mail of the shapes found in the wild, and real messages written by other
// projects, opened by the page's message-file reader as a mature reader reads
// them (Python's email package, from Debian).
import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  comparableText,
  MAIL_SHAPES,
  mailCorpus,
  matureMailViews,
  matureShown,
  type ShownMail,
} from '@voldrane/testkit';
import { utf8Bytes } from '@voldrane/contract/mime/bytes';
import { readEmlFile, type AttachedMessageView } from './message-files.ts';

function shown(view: AttachedMessageView): ShownMail {
  return {
    text: comparableText(view.text),
    html: comparableText(view.html),
    attachments: view.attachments.map((a) => ({ type: a.mimeType, filename: a.filename })),
  };
}

test('message files of the shapes found in the wild open as the mature reader reads them', () => {
  const raws = MAIL_SHAPES.map((shape) => utf8Bytes(shape.raw));
  const mature = matureMailViews(raws);
  MAIL_SHAPES.forEach((shape, i) => {
    const view = readEmlFile(raws[i]!);
    assert.ok(view, `${shape.name}: opens`);
    assert.deepEqual(shown(view), matureShown(mature[i]!), shape.name);
    // Every occurrence of an address field counts.
    assert.deepEqual(view.to, mature[i]!.to.join(', ').split(', ').filter(Boolean), shape.name);
    assert.deepEqual(view.cc, mature[i]!.cc.join(', ').split(', ').filter(Boolean), shape.name);
  });
});

// Differences judged harmless, by message: what differs and why a user sees nothing of it.
const HARMLESS: Record<string, string> = {
  'msg_15.txt':
    'an alternative part reusing its parent boundary holds nothing: the mature reader lists it as an attachment, we do not',
  'msg_24.txt': 'a multipart whose only part is blank: an empty body there, no body here',
};

test('real message files written by other projects open as the mature reader reads them', () => {
  const corpus = mailCorpus();
  assert.ok(corpus.length >= 40, 'the corpus is installed');
  const mature = matureMailViews(corpus.map((c) => c.raw));
  const differing = corpus.flatMap(({ name, raw }, i) => {
    const view = readEmlFile(raw);
    if (!view) return [`${name} (not opened)`];
    return JSON.stringify(shown(view)) === JSON.stringify(matureShown(mature[i]!)) ? [] : [name];
  });
  assert.deepEqual(differing, Object.keys(HARMLESS).sort());
});
