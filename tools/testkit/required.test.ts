import { test } from 'node:test';
import assert from 'node:assert/strict';
import { missingProgram, missingSessionBus, skipUnlessPresent } from './required.ts';

test('a missing program or bus skips the test, except under CI where it fails', () => {
  const gone = missingProgram('/nonexistent/voldrane-desktop');
  const noBus = missingSessionBus({});
  assert.equal(gone, 'no /nonexistent/voldrane-desktop: build the C++ programs first');
  assert.equal(missingProgram(process.execPath), false);
  assert.equal(missingSessionBus({ DBUS_SESSION_BUS_ADDRESS: 'unix:path=/x' }), false);

  const cases: [(string | false)[], Record<string, string>, string | false | RegExp][] = [
    [[false, false], {}, false],
    [[false, false], { CI: 'true' }, false],
    [[gone, noBus], {}, gone],
    [[false, noBus], { CI: 'false' }, noBus],
    [
      [gone, noBus],
      { CI: 'true' },
      /^no \/nonexistent\/voldrane-desktop: .* \(required under CI\)$/,
    ],
  ];
  for (const [reasons, env, expected] of cases) {
    if (expected instanceof RegExp)
      assert.throws(() => skipUnlessPresent(reasons, env), {
        name: 'MissingUnderCiError',
        message: expected,
      });
    else assert.equal(skipUnlessPresent(reasons, env), expected, JSON.stringify([reasons, env]));
  }
});
