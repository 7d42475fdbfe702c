import { test } from 'node:test';
import assert from 'node:assert/strict';
import { responseMessages } from '../mail/ews/ews-soap.ts';
import { descendants, parseXml, readMultistatus, textOf } from './xml.ts';

test('an answer nested 20,000 levels deep reads without overflowing the stack', () => {
  const depth = 20_000;
  const answer =
    '<d:multistatus xmlns:d="DAV:"><d:response><d:href>/cal/</d:href>' +
    '<m:GetItemResponseMessage ResponseClass="Success">' +
    '<x>'.repeat(depth) +
    'fond' +
    '</x>'.repeat(depth) +
    '</m:GetItemResponseMessage></d:response></d:multistatus>';
  const root = parseXml(answer);
  assert.equal(descendants(root, 'x').length, depth);
  assert.equal(textOf(root), '/cal/fond');
  assert.equal(readMultistatus(answer)[0]!.href, '/cal/');
  assert.equal(responseMessages(root)[0]!.responseClass, 'Success');
});
