// Notifications from the page reach the desktop's notification service on
// the session bus, both through the bridge and through the web's own API.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { test } from 'node:test';
import { startWebKitSession, startXvfb, tempDir, type VirtualDisplay } from '@voldrane/testkit';

const buildDir = resolve(
  process.env.VOLDRANE_BUILD_DIR ?? join(import.meta.dirname, '..', '..', 'build'),
);
const binary = join(buildDir, 'platform', 'voldrane-bridge-check');
const skip =
  (!existsSync(binary) && `no ${binary}: build the C++ programs first`) ||
  (!process.env.DBUS_SESSION_BUS_ADDRESS && 'no session bus: run under tools/testkit/session-run');

test('page notifications become freedesktop Notify calls', { skip }, async () => {
  let display: VirtualDisplay | undefined;
  if (!process.env.DISPLAY) display = await startXvfb();
  const home = tempDir('voldrane-notify-');
  // Watches the calls on the bus; no notification daemon is needed for that.
  const monitor = spawn(
    'dbus-monitor',
    ['--session', "interface='org.freedesktop.Notifications',member='Notify'"],
    { stdio: ['ignore', 'pipe', 'ignore'] },
  );
  let seen = '';
  monitor.stdout.on('data', (d: Buffer) => (seen += d.toString()));
  let session: Awaited<ReturnType<typeof startWebKitSession>> | undefined;
  try {
    // Inside the try: a session that fails to start must still end the monitor.
    session = await startWebKitSession({
      binary,
      args: ['--automation'],
      env: {
        ...(display ? { DISPLAY: display.display } : {}),
        HOME: home.path,
        XDG_DATA_HOME: join(home.path, 'data'),
      },
    });
    await session.navigate('voldrane-app://localhost/');
    await session.run(
      `return window.__VOLDRANE__.notification.show({ title: 'Nouveau message', body: 'De Ana' });`,
    );
    const permission = await session.run(
      `new Notification('Rappel', { body: 'Réunion à 14 h' }); return Notification.permission;`,
    );
    assert.equal(permission, 'granted');
    const deadline = Date.now() + 10_000;
    while (!seen.includes('Réunion à 14 h') && Date.now() < deadline) {
      await new Promise((r) => setTimeout(r, 50));
    }
    assert.match(
      seen,
      /string "bridge-check"\s+uint32 0\s+string ""\s+string "Nouveau message"\s+string "De Ana"/,
    );
    assert.match(seen, /string "Rappel"\s+string "Réunion à 14 h"/);
  } finally {
    await session?.stop();
    monitor.kill();
    await display?.stop();
    home.remove();
  }
});
