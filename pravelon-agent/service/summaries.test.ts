import assert from 'node:assert/strict';
import { test } from 'node:test';
import { HestramoCallError } from '@voldrane/pravelon-connectors';
import { summaryFailureCause } from './summaries.ts';

test("the engine's failure in one word, from its stage and status", () => {
  const failed = (fields: ConstructorParameters<typeof HestramoCallError>[1]) =>
    new HestramoCallError('Hestramo (local) : échec', fields);
  const cases: [string, unknown, string][] = [
    ['an answer of 503', failed({ stage: 'hub', ms: 5, status: 503 }), 'HTTP 503'],
    ['our timer fired', failed({ stage: 'client', ms: 180_000 }), 'délai'],
    ['no connection', failed({ stage: 'reseau', ms: 3 }), 'réseau'],
    ['a body cut short', failed({ stage: 'lecture', ms: 40 }), 'autre'],
    ['an abort', new DOMException('This operation was aborted', 'AbortError'), 'délai'],
    // A sentence that reads like a failure of the engine is not taken for one.
    ['a bare sentence', new Error('Hestramo (local) a répondu 503'), 'autre'],
    ['nothing', undefined, 'autre'],
  ];
  for (const [name, error, cause] of cases) assert.equal(summaryFailureCause(error), cause, name);
});
