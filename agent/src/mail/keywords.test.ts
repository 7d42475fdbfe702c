import assert from 'node:assert/strict';
import { test } from 'node:test';
import { appendFlags, type AppendOptions } from './keywords.ts';

test('an appended message carries its system flags, then each valid tag once', () => {
  const cases: [AppendOptions, string[]][] = [
    [{}, []],
    [{ draft: true, seen: true }, ['\\Seen', '\\Draft']],
    [
      { seen: true, flagged: true, answered: true, forwarded: true },
      ['\\Seen', '\\Flagged', '\\Answered', '$Forwarded'],
    ],
    // Tags that are no keyword are left out; one written twice, or as a flag already there, once.
    [
      { forwarded: true, tags: ['$label1', '$LABEL1', 'deux mots', '$forwarded'] },
      ['$Forwarded', '$label1'],
    ],
  ];
  for (const [options, flags] of cases)
    assert.deepEqual(appendFlags(options), flags, JSON.stringify(options));
});
