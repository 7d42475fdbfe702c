// Notifications from the page reach the desktop's notification service on
// the session bus, both through the bridge and through the web's own API.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { test } from 'node:test';
import {
  builtProgram,
  missingProgram,
  missingSessionBus,
  skipUnlessPresent,
  startShellWindow,
  type ShellWindow,
} from '@voldrane/testkit';

const binary = builtProgram('platform/voldrane-bridge-check');
const skip = skipUnlessPresent([missingProgram(binary), missingSessionBus()]);

test('page notifications become freedesktop Notify calls', { skip }, async () => {
  // Watches the calls on the bus; no notification daemon is needed for that.
  const monitor = spawn(
    'dbus-monitor',
    ['--session', "interface='org.freedesktop.Notifications',member='Notify'"],
    { stdio: ['ignore', 'pipe', 'ignore'] },
  );
  let seen = '';
  monitor.stdout.on('data', (d: Buffer) => (seen += d.toString()));
  let shell: ShellWindow | undefined;
  try {
    // Inside the try: a session that fails to start must still end the monitor.
    shell = await startShellWindow({ binary, homePrefix: 'voldrane-notify-' });
    const { session } = shell;
    await session.run(
      `return window.__VOLDRANE__.notification.show({ title: 'Nouveau message', body: 'De Ana' });`,
    );
    const permission = await session.run(
      `new Notification('Rappel', { body: 'Réunion à 14 h' }); return Notification.permission;`,
    );
    assert.equal(permission, 'granted');
    // Both carry the program's icon and desktop entry, which the desktop groups them under.
    const hooks =
      /\s+array \[\s+\]\s+array \[\s+dict entry\(\s+string "desktop-entry"\s+variant\s+string "voldrane-bridge-check"\s+\)\s+\]/
        .source;
    const calls = [
      new RegExp(
        `string "bridge-check"\\s+uint32 0\\s+string "voldrane-bridge-check"\\s+string "Nouveau message"\\s+string "De Ana"${hooks}`,
      ),
      new RegExp(
        `string "voldrane-bridge-check"\\s+string "Rappel"\\s+string "Réunion à 14 h"${hooks}`,
      ),
    ];
    const deadline = Date.now() + 180_000;
    while (!calls.every((call) => call.test(seen)) && Date.now() < deadline) {
      await new Promise((r) => setTimeout(r, 50));
    }
    for (const call of calls) assert.match(seen, call);
  } finally {
    await shell?.stop();
    monitor.kill();
  }
});
