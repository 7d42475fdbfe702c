// Notifications from the page reach the desktop's notification service on
// the session bus, both through the bridge and through the web's own API;
// a click on one there is the page's click on its notification.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { test } from 'node:test';
import {
  builtProgram,
  missingProgram,
  missingSessionBus,
  NOTIFICATION_SERVER,
  skipUnlessPresent,
  startNotificationServer,
  startSessionBus,
  startShellWindow,
  waitFor,
  type NotificationServer,
  type SessionBus,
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
    // Both carry a default action (the click), the program's icon and its desktop entry,
    // which the desktop groups them under.
    const hooks =
      /\s+array \[\s+string "default"\s+string "Ouvrir"\s+\]\s+array \[\s+dict entry\(\s+string "desktop-entry"\s+variant\s+string "voldrane-bridge-check"\s+\)\s+\]/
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

test(
  'a click on the desktop notice runs the page notification click',
  {
    skip: skipUnlessPresent([
      missingProgram(binary),
      missingProgram(NOTIFICATION_SERVER),
      missingSessionBus(),
    ]),
  },
  async () => {
    let bus: SessionBus | undefined;
    let server: NotificationServer | undefined;
    let shell: ShellWindow | undefined;
    try {
      // A bus of its own: the desktop's notification service is one per bus.
      bus = await startSessionBus({ secretService: false });
      server = await startNotificationServer(bus.env);
      shell = await startShellWindow({
        binary,
        homePrefix: 'voldrane-notify-click-',
        env: { DBUS_SESSION_BUS_ADDRESS: bus.env.DBUS_SESSION_BUS_ADDRESS },
      });
      const { session } = shell;
      await session.run(`
      window.__clicks = [];
      for (const title of ['Bilan sanguin', 'Courrier du Dr Lemoine']) {
        const shown = new Notification(title, { body: 'De Ana' });
        shown.onclick = () => window.__clicks.push(title);
      }
      return true;`);
      const first = await server.notice('Bilan sanguin');
      const second = await server.notice('Courrier du Dr Lemoine');
      assert.deepEqual(first.actions, ['default', 'Ouvrir']);
      assert.equal(first.desktopEntry, 'voldrane-bridge-check');
      server.click(second.id);
      await waitFor(session, 'window.__clicks.length === 1');
      assert.deepEqual(await session.run('return window.__clicks;'), ['Courrier du Dr Lemoine']);
      // A notice clicked twice (the server's second signal) opens nothing more.
      server.click(second.id);
      server.click(first.id);
      await waitFor(session, 'window.__clicks.length === 2');
      assert.deepEqual(await session.run('return window.__clicks;'), [
        'Courrier du Dr Lemoine',
        'Bilan sanguin',
      ]);
    } finally {
      await shell?.stop();
      await server?.stop();
      await bus?.stop();
    }
  },
);

test(
  'a body reaches the notification server as text: escaped where the server renders markup',
  {
    skip: skipUnlessPresent([
      missingProgram(binary),
      missingProgram(NOTIFICATION_SERVER),
      missingSessionBus(),
    ]),
  },
  async () => {
    // A sender's display name chosen by whoever sent the message.
    const sender = 'Dr <b>Lemoine</b> <a href="https://piege.example">ici</a> <img src="x"> & fils';
    const cases: [boolean, string][] = [
      [
        true,
        'Dr &lt;b&gt;Lemoine&lt;/b&gt; &lt;a href=&quot;https://piege.example&quot;&gt;ici&lt;/a&gt; &lt;img src=&quot;x&quot;&gt; &amp; fils',
      ],
      [false, sender],
    ];
    for (const [bodyMarkup, received] of cases) {
      let bus: SessionBus | undefined;
      let server: NotificationServer | undefined;
      let shell: ShellWindow | undefined;
      try {
        bus = await startSessionBus({ secretService: false });
        server = await startNotificationServer(bus.env, undefined, { bodyMarkup });
        shell = await startShellWindow({
          binary,
          homePrefix: 'voldrane-notify-markup-',
          env: { DBUS_SESSION_BUS_ADDRESS: bus.env.DBUS_SESSION_BUS_ADDRESS },
        });
        await shell.session.run(
          `new Notification('Par la page', { body: ${JSON.stringify(sender)} });
           return window.__VOLDRANE__.notification.show({ title: 'Par le pont', body: ${JSON.stringify(sender)} });`,
        );
        for (const title of ['Par la page', 'Par le pont'])
          assert.equal((await server.notice(title)).body, received, `${title}, ${bodyMarkup}`);
      } finally {
        await shell?.stop();
        await server?.stop();
        await bus?.stop();
      }
    }
  },
);
