// Mail of the shapes found in the wild, read by the page's message-file reader
// as a mature reader reads it (Python's email package, from Debian).
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { MAIL_SHAPES, matureMailViews, type MatureMailView } from '@voldrane/testkit';
import { utf8Bytes } from './bytes.ts';
import { readEmlFile, type AttachedMessageView } from './message-files.ts';

const text = (value: string | null) =>
  value === null ? null : value.replace(/\r\n/g, '\n').replace(/\n+$/, '');

function shown(view: AttachedMessageView) {
  return {
    text: text(view.text),
    html: text(view.html),
    attachments: view.attachments.map((a) => ({ type: a.mimeType, filename: a.filename })),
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
