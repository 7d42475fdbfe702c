import { test } from 'node:test';
import assert from 'node:assert/strict';
import { PostingLists } from './posting-lists.ts';

const read = (lists: PostingLists, list: number): number[] => {
  const serials: number[] = [];
  lists.forEach(list, (s) => serials.push(s));
  return serials;
};

test('lists pushed in turn give back their serials in order, across blocks and pages', () => {
  const lists = new PostingLists();
  // Lengths around the block sizes and beyond the cap, and lists that fill
  // several pages between them, pushed interleaved as a mailbox's tokens are.
  const lengths = [0, 1, 2, 3, 4, 5, 8, 9, 4_095, 4_096, 4_097, 12_289, 70_000, 150_001];
  const expected = lengths.map(() => [] as number[]);
  const numbers = lengths.map(() => lists.create());
  const longest = Math.max(...lengths);
  for (let serial = 0; serial < longest; serial++)
    lengths.forEach((length, i) => {
      if (serial >= length) return;
      // Serials above 2^31 stay whole.
      const value = serial % 3 === 0 ? 0xfffffffe - serial : serial;
      lists.push(numbers[i]!, value);
      expected[i]!.push(value);
    });
  assert.equal(lists.size, lengths.length);
  lengths.forEach((length, i) => {
    assert.equal(lists.length(numbers[i]!), length);
    assert.equal(lists.last(numbers[i]!), expected[i]!.at(-1));
    assert.deepEqual(read(lists, numbers[i]!), expected[i], `list of ${length}`);
  });
  lists.clear();
  assert.equal(lists.size, 0);
  const again = lists.create();
  assert.equal(lists.last(again), undefined);
  lists.push(again, 7);
  assert.deepEqual(read(lists, again), [7]);
});
