// The built installer run as a user runs it, in a home of its own: a silent
// install holding exactly the payload's files, the installed copy's own
// programs at work (the agent starting PRAVELON, whose page answers, PRAVELON's
// `--segur-demo` sandbox, an embedding model folder loaded by the carried
// runtime), the installed workstation started, an upgrade while it runs (the
// update path's switches), a reinstall while a message is being written, a
// failed update that keeps the workstation, and the uninstall, after which
// only the user's own data remains.
import assert from 'node:assert/strict';
import { execFile, spawn, spawnSync } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import {
  existsSync,
  mkdirSync,
  readFileSync,
  readdirSync,
  rmSync,
  readlinkSync,
  statSync,
  writeFileSync,
} from 'node:fs';
import { join, relative } from 'node:path';
import { promisify } from 'node:util';
import { after, before, describe, test } from 'node:test';
import { writeTinyModel } from '../../agent/src/search/tiny-model.ts';
import { resumeDraft, typeNewMessage } from '../../interface/e2e/composer-steps.ts';
import { fr } from '../../interface/src/i18n/fr/index.ts';
import {
  agentLog,
  builtProgram,
  freePort,
  holdFixedPort,
  missingProgram,
  saveImapAccount,
  shellHomeEnv,
  skipUnlessPresent,
  startShellWindow,
  startTestMailServers,
  startXvfb,
  tempDir,
  waitFor,
  type VirtualDisplay,
  startAgent,
  startNotificationServer,
  startSessionBus,
  type AgentProcess,
  type NotificationServer,
  type ShellWindow,
} from '@voldrane/testkit';

const run = promisify(execFile);
const installer = builtProgram('installer/voldrane-installeur');
const payloadDir = builtProgram('installer/payload');
const skip = skipUnlessPresent([missingProgram(installer)]);

/** Every file under the folder, as paths relative to it. */
function filesUnder(folder: string): string[] {
  const out: string[] = [];
  const walk = (at: string) => {
    for (const entry of readdirSync(at, { withFileTypes: true })) {
      const path = join(at, entry.name);
      if (entry.isDirectory()) walk(path);
      else out.push(relative(folder, path));
    }
  };
  walk(folder);
  return out.sort();
}

/** Processes of ours whose program lies under the folder. */
function runningFrom(folder: string): number[] {
  const pids: number[] = [];
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      if (readlinkSync(`/proc/${name}/exe`).startsWith(folder + '/')) pids.push(Number(name));
    } catch {
      // gone, or not ours
    }
  }
  return pids;
}

async function until(check: () => boolean, what: string, ms = 120_000): Promise<void> {
  const deadline = Date.now() + ms;
  while (!check()) {
    if (Date.now() > deadline) throw new Error(`waited in vain for ${what}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

/** The environment as started where no desktop is detected (tools fall back to their own ways). */
function withoutDesktop(env: NodeJS.ProcessEnv): NodeJS.ProcessEnv {
  const out = { ...env };
  for (const name of [
    'XDG_CURRENT_DESKTOP',
    'XDG_SESSION_DESKTOP',
    'DESKTOP_SESSION',
    'KDE_FULL_SESSION',
    'KDE_SESSION_VERSION',
    'GNOME_DESKTOP_SESSION_ID',
    'MATE_DESKTOP_SESSION_ID',
    'BROWSER',
  ])
    delete out[name];
  return out;
}

/**
 * The program each tool names for mailto: links (`xdg-mime` by its own rules where no desktop is
 * detected, GIO as desktops ask it), with the system's data folders after `system`.
 */
function defaultMailPrograms(env: NodeJS.ProcessEnv, system: string): Record<string, string> {
  const asked = {
    ...withoutDesktop(env),
    XDG_DATA_DIRS: `${system}:${env.XDG_DATA_DIRS ?? '/usr/local/share:/usr/share'}`,
  };
  const ask = (program: string, args: string[]) =>
    spawnSync(program, args, { env: asked, encoding: 'utf8' }).stdout;
  return {
    xdgMime: ask('xdg-mime', ['query', 'default', 'x-scheme-handler/mailto']).trim(),
    gio:
      /^Default application for .*: (.+)$/m.exec(
        ask('gio', ['mime', 'x-scheme-handler/mailto']),
      )?.[1] ?? '',
  };
}

/** The programs GIO (which desktops ask) registers for mailto: links, as `defaultMailPrograms` asks. */
function registeredMailPrograms(env: NodeJS.ProcessEnv, system: string): string[] {
  const said = spawnSync('gio', ['mime', 'x-scheme-handler/mailto'], {
    env: {
      ...withoutDesktop(env),
      XDG_DATA_DIRS: `${system}:${env.XDG_DATA_DIRS ?? '/usr/local/share:/usr/share'}`,
    },
    encoding: 'utf8',
  }).stdout;
  const listed = /^Registered applications:\n((?:\t.+\n)*)/m.exec(said)?.[1] ?? '';
  return listed
    .split('\n')
    .map((line) => line.trim())
    .filter(Boolean)
    .sort();
}

describe('the installer on a user account', { skip }, () => {
  const home = tempDir('voldrane-installer-e2e-');
  let display: VirtualDisplay | undefined;
  let env: NodeJS.ProcessEnv;
  let before_: string[];
  const target = join(home.path, 'data', 'VOLDRANE');
  const system = join(home.path, 'system');

  // The installed agent starts its PRAVELON on the frame's fixed port, which other tests
  // listen on too: wait for them, and keep it until every installed process has ended.
  let releasePort: (() => void) | undefined;
  before(
    async () => {
      releasePort = await holdFixedPort(7845);
    },
    { timeout: 900_000 },
  );

  before(async () => {
    display = await startXvfb();
    env = {
      ...process.env,
      ...shellHomeEnv(home.path, display),
      XDG_STATE_HOME: join(home.path, 'state'),
      VOLDRANE_LANGUE: 'fr',
    };
    delete env.VOLDRANE_NODE_BIN;
    delete env.VOLDRANE_AGENT_ENTRY;
    // What the user had before: a desktop folder and a file of their own.
    mkdirSync(join(home.path, 'Bureau'), { recursive: true });
    mkdirSync(join(home.path, 'config'), { recursive: true });
    writeFileSync(join(home.path, 'config', 'user-dirs.dirs'), 'XDG_DESKTOP_DIR="$HOME/Bureau"\n');
    writeFileSync(join(home.path, 'Bureau', 'notes.txt'), 'à garder\n');
    // Another mail program, as the system's package registers it (no choice made by the user);
    // the session hands the system's data folders to every program it starts, the installer too.
    env.XDG_DATA_DIRS = `${system}:${process.env.XDG_DATA_DIRS ?? '/usr/local/share:/usr/share'}`;
    mkdirSync(join(system, 'applications'), { recursive: true });
    writeFileSync(
      join(system, 'applications', 'autre-messagerie.desktop'),
      '[Desktop Entry]\nType=Application\nName=Autre\nExec=true %u\nMimeType=x-scheme-handler/mailto;\n',
    );
    writeFileSync(
      join(system, 'applications', 'mimeinfo.cache'),
      '[MIME Cache]\nx-scheme-handler/mailto=autre-messagerie.desktop;\n',
    );
    before_ = filesUnder(home.path);
  });

  after(async () => {
    for (const pid of runningFrom(target)) process.kill(pid, 'SIGKILL');
    try {
      await until(() => runningFrom(target).length === 0, 'every installed process to end');
    } finally {
      releasePort?.();
    }
    await display?.stop();
    home.remove();
  });

  test('a silent install reports its steps and puts the program, entries and record in place', async () => {
    const defaultBefore = defaultMailPrograms(env, system);
    assert.deepEqual(defaultBefore, {
      xdgMime: 'autre-messagerie.desktop',
      gio: 'autre-messagerie.desktop',
    });
    assert.deepEqual(registeredMailPrograms(env, system), ['autre-messagerie.desktop']);
    const { stdout } = await run(installer, ['/S'], { env });
    assert.equal(
      stdout,
      [
        '  5 % Vérification du dossier…',
        ' 30 % Copie des fichiers…',
        ' 55 % Arrêt de la version en place…',
        ' 70 % Raccourcis…',
        ' 90 % Enregistrement auprès du bureau…',
        '100 % VOLDRANE est installé.',
        '',
      ].join('\n'),
    );
    for (const path of [
      'voldrane-desktop',
      'desinstaller',
      'resources/icon.png',
      'resources/agent/node/bin/node',
      'resources/agent/voldrane-agent.mjs',
      // PRAVELON: its agent, its web interface and the sandbox's sample file.
      'resources/pravelon-agent/dist/main.js',
      'resources/web/index.html',
      'resources/web/vendor/ui-socle/error-page.js',
      'resources/samples/insi-bac-a-sable.example.json',
      // The sentence-embedding runtime, for Linux x64.
      'resources/agent/node_modules/@huggingface/transformers/dist/transformers.node.mjs',
      'resources/agent/node_modules/onnxruntime-node/bin/napi-v6/linux/x64/onnxruntime_binding.node',
      'resources/agent/node_modules/@img/sharp-linux-x64/package.json',
    ]) {
      assert.ok(existsSync(join(target, path)), path);
    }
    // The installed folder holds exactly the manifest's files, at their sizes.
    const manifest = JSON.parse(readFileSync(join(payloadDir, 'manifest.json'), 'utf8')) as Record<
      string,
      number
    >;
    assert.deepEqual(
      Object.fromEntries(
        filesUnder(target).map((path) => [path, statSync(join(target, path)).size]),
      ),
      Object.fromEntries(Object.entries(manifest).sort(([a], [b]) => (a < b ? -1 : 1))),
    );
    // What is never delivered.
    assert.deepEqual(
      filesUnder(target).filter((path) =>
        /\.test\.ts$|\.ts$|seed\.mjs$|placeholder\.txt$/.test(path),
      ),
      [],
    );
    const entries = [
      join(home.path, 'data', 'applications', 'voldrane.desktop'),
      join(home.path, 'data', 'applications', 'voldrane-desinstaller.desktop'),
      join(home.path, 'Bureau', 'voldrane.desktop'),
    ];
    for (const entry of entries) {
      const check = spawnSync('desktop-file-validate', [entry], { encoding: 'utf8' });
      assert.equal(check.status, 0, `${entry}: ${check.stdout}${check.stderr}`);
    }
    // The entry says it opens mailto: links, and the install leaves the default mail program as
    // it was: the user's choice, or the one the system names.
    assert.match(
      readFileSync(join(home.path, 'data', 'applications', 'voldrane.desktop'), 'utf8'),
      /^MimeType=x-scheme-handler\/mailto;$/m,
    );
    // No entry starts a program in its own folder, which the uninstall removes with all it holds.
    for (const entry of entries) assert.doesNotMatch(readFileSync(entry, 'utf8'), /^Path=/m, entry);
    assert.deepEqual(defaultMailPrograms(env, system), defaultBefore);
    // Desktops list it among the programs that open mailto: links.
    assert.deepEqual(registeredMailPrograms(env, system), [
      'autre-messagerie.desktop',
      'voldrane.desktop',
    ]);
    // Menus in English and in French, and the icon at the sizes menus and panels ask for.
    assert.match(
      readFileSync(
        join(home.path, 'data', 'applications', 'voldrane-desinstaller.desktop'),
        'utf8',
      ),
      /^Name=Uninstall VOLDRANE\nName\[fr\]=Désinstaller VOLDRANE$/m,
    );
    for (const size of [16, 24, 32, 48, 64, 128, 256]) {
      const icon = join(home.path, 'data', 'icons', 'hicolor', `${size}x${size}`, 'apps');
      const png = readFileSync(join(icon, 'voldrane.png'));
      // The PNG header's width and height.
      assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [size, size], icon);
    }
    const record = JSON.parse(
      readFileSync(join(home.path, 'data', 'VOLDRANE-install.json'), 'utf8'),
    );
    assert.equal(record.InstallLocation, target);
    assert.equal(record.DisplayVersion, '0.1.205');
    assert.ok(record.EstimatedSize > 1000);
  });

  test('a mailto: link opens the installed workstation where no desktop is detected, once the user chose it', async () => {
    const desktopless = withoutDesktop(env);
    const choice = spawnSync(
      'xdg-mime',
      ['default', 'voldrane.desktop', 'x-scheme-handler/mailto'],
      {
        env: desktopless,
        encoding: 'utf8',
      },
    );
    assert.equal(choice.status, 0, choice.stderr);
    const link = 'mailto:roux@example.test?subject=Compte%20rendu';
    const opener = spawn('xdg-open', [link], {
      env: desktopless,
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    let said = '';
    opener.stdout.on('data', (chunk: Buffer) => (said += chunk.toString()));
    opener.stderr.on('data', (chunk: Buffer) => (said += chunk.toString()));
    let code: number | null | undefined;
    opener.on('exit', (exitCode) => (code = exitCode));
    const startedWithLink = () =>
      runningFrom(target).some((pid) => {
        try {
          return readFileSync(`/proc/${pid}/cmdline`, 'utf8').split('\0').includes(link);
        } catch {
          return false;
        }
      });
    try {
      await until(
        () => startedWithLink() || code !== undefined,
        'the workstation or the opener to end',
      );
      assert.ok(startedWithLink(), `xdg-open ended (${code}) without starting it: ${said}`);
    } finally {
      for (const pid of runningFrom(target)) process.kill(pid, 'SIGTERM');
      await until(() => runningFrom(target).length === 0, 'the workstation to end');
      await until(() => code !== undefined, 'the opener to end');
      rmSync(join(home.path, 'config', 'mimeapps.list'), { force: true });
    }
  });

  test("the installed workstation's updates page says that no key verifies updates, and offers no automatic install", async () => {
    const window = await startShellWindow({
      binary: join(target, 'voldrane-desktop'),
      env: { ...shellHomeEnv(home.path), XDG_STATE_HOME: join(home.path, 'state') },
      open: 'voldrane-app://localhost/',
    });
    const updates = 'section[data-section="updates"]';
    try {
      await waitFor(
        window.session,
        `document.querySelector('[data-action="app.panel"][data-panel="settings"]') !== null`,
      );
      await window.session.run(
        `document.querySelector('[data-action="app.panel"][data-panel="settings"]').click();`,
      );
      await waitFor(
        window.session,
        `document.querySelector('${updates} [data-role="update-status-text"]')?.textContent === ${JSON.stringify(fr['settings.updates.unconfigured.key'])}`,
      );
      assert.deepEqual(
        await window.session.run(
          `const page = document.querySelector('${updates}');
           return [!!page.querySelector('[name="autoInstall"]'), !!page.querySelector('[data-action="settings.updates.check"]')];`,
        ),
        [false, false],
        'neither the automatic install nor a check is offered',
      );
      // The start logged its lines, none of them about another system's engine.
      assert.notEqual(agentLog(home.path), '');
      assert.doesNotMatch(agentLog(home.path), /macOS/);
    } finally {
      await window.stop().catch(() => {});
    }
    for (const pid of runningFrom(target)) process.kill(pid, 'SIGTERM');
    await until(() => runningFrom(target).length === 0, 'the workstation to end');
  });

  test("the installed workstation's notices reach a server that renders markup as text", async () => {
    const bus = await startSessionBus({ secretService: false });
    let server: NotificationServer | undefined;
    let window: ShellWindow | undefined;
    try {
      server = await startNotificationServer(bus.env, undefined, { bodyMarkup: true });
      window = await startShellWindow({
        binary: join(target, 'voldrane-desktop'),
        env: {
          ...shellHomeEnv(home.path),
          XDG_STATE_HOME: join(home.path, 'state'),
          DBUS_SESSION_BUS_ADDRESS: bus.env.DBUS_SESSION_BUS_ADDRESS,
        },
        open: 'voldrane-app://localhost/',
      });
      // A sender's display name, as whoever wrote the message chose it.
      const sender = 'Dr <b>Lemoine</b> <a href="https://piege.example">ici</a> <img src="x">';
      await waitFor(window.session, "document.getElementById('app') !== null");
      await window.session.run(
        `new Notification('Compte rendu', { body: ${JSON.stringify(sender)} }); return true;`,
      );
      assert.equal(
        (await server.notice('Compte rendu')).body,
        'Dr &lt;b&gt;Lemoine&lt;/b&gt; &lt;a href=&quot;https://piege.example&quot;&gt;ici&lt;/a&gt; &lt;img src=&quot;x&quot;&gt;',
      );
    } finally {
      await window?.stop().catch(() => {});
      await server?.stop();
      await bus.stop();
    }
    for (const pid of runningFrom(target)) process.kill(pid, 'SIGTERM');
    await until(() => runningFrom(target).length === 0, 'the workstation to end');
  });

  test('a mailto: link given before any mailbox exists says to add one first', async () => {
    const window = await startShellWindow({
      binary: join(target, 'voldrane-desktop'),
      env: { ...shellHomeEnv(home.path), XDG_STATE_HOME: join(home.path, 'state') },
      args: ['mailto:roux@example.test?subject=Compte%20rendu'],
    });
    try {
      await waitFor(
        window.session,
        `(() => { const line = document.querySelector('[data-role="mailto-waiting"]'); return !!line && !line.hidden && line.getClientRects().length > 0 && line.textContent === ${JSON.stringify(fr['accounts.mailto.noMailbox'])}; })()`,
      );
    } finally {
      await window.stop().catch(() => {});
    }
    for (const pid of runningFrom(target)) process.kill(pid, 'SIGTERM');
    await until(() => runningFrom(target).length === 0, 'the workstation to end');
  });

  test('the payload archive has "./" names, Unix modes, and exactly the manifest\'s files', () => {
    const zip = join(payloadDir, 'payload.zip');
    const manifest = JSON.parse(readFileSync(join(payloadDir, 'manifest.json'), 'utf8')) as Record<
      string,
      number
    >;
    const listed = spawnSync('bsdtar', ['-tvf', zip], { encoding: 'utf8', maxBuffer: 1 << 26 });
    assert.equal(listed.status, 0, listed.stderr);
    const files = new Map<string, number>();
    for (const line of listed.stdout.split('\n')) {
      const match = /^(-)\S+\s+\S+\s+\S+\s+\S+\s+(\d+)\s+\S+\s+\S+\s+\S+\s+\.\/(.+)$/.exec(line);
      if (match) files.set(match[3]!, Number(match[2]));
    }
    assert.deepEqual(
      Object.fromEntries([...files].sort()),
      Object.fromEntries(Object.entries(manifest).sort()),
    );
    // Python's reader: modes in the external attributes, made on Unix, "./" first.
    const script = `
import sys, zipfile, stat
z = zipfile.ZipFile(sys.argv[1])
infos = z.infolist()
assert infos[0].filename == './', infos[0].filename
for i in infos:
    mode = i.external_attr >> 16
    assert i.create_system == 3, i.filename
    assert i.filename.startswith('./'), i.filename
    if i.filename.endswith('/'):
        assert stat.S_IMODE(mode) == 0o777, (i.filename, oct(mode))
    elif i.filename in ('./voldrane-desktop', './desinstaller', './resources/agent/node/bin/node'):
        assert stat.S_IMODE(mode) == 0o777, (i.filename, oct(mode))
        assert i.compress_type == zipfile.ZIP_DEFLATED
    else:
        assert stat.S_IMODE(mode) == 0o666, (i.filename, oct(mode))
print(len(infos))
`;
    const python = spawnSync('python3', ['-c', script, zip], { encoding: 'utf8' });
    assert.equal(python.status, 0, python.stderr);
    const info = spawnSync('zipinfo', ['-1', zip], { encoding: 'utf8', maxBuffer: 1 << 26 });
    assert.equal(info.status, 0, info.stderr);
    assert.equal(info.stdout.split('\n')[0], './');
  });

  test('the installed programs and the carried runtime carry no debug information; it stays beside the build', () => {
    const sections = (program: string) => {
      const listed = spawnSync('readelf', ['-S', '-W', program], { encoding: 'utf8' });
      assert.equal(listed.status, 0, listed.stderr);
      return [...listed.stdout.matchAll(/\]\s+(\.\S+)/g)].map((m) => m[1]!);
    };
    for (const program of ['voldrane-desktop', 'desinstaller']) {
      const installed = sections(join(target, program));
      assert.ok(installed.includes('.text'), `${program} is a program`);
      assert.deepEqual(
        installed.filter((name) => name.startsWith('.debug_')),
        [],
        program,
      );
      assert.ok(installed.includes('.gnu_debuglink'), `${program} names its debug file`);
    }
    const kept = builtProgram('installer/debug/voldrane-desktop.debug');
    assert.ok(sections(kept).includes('.debug_info'), 'the debug information is kept');
    // The carried runtime too, its symbol table kept beside the build with its debug information;
    // the stripped copy runs (the tests below start the agent and PRAVELON on it).
    const runtime = sections(join(target, 'resources', 'agent', 'node', 'bin', 'node'));
    assert.deepEqual(
      runtime.filter((name) => name.startsWith('.debug_') || name === '.symtab'),
      [],
    );
    assert.ok(runtime.includes('.dynsym'), 'native modules still find its symbols');
    assert.ok(runtime.includes('.gnu_debuglink'), 'the runtime names its debug file');
    const runtimeKept = sections(builtProgram('installer/debug/node.debug'));
    assert.ok(runtimeKept.includes('.debug_info') && runtimeKept.includes('.symtab'));
    const ran = spawnSync(
      join(target, 'resources', 'agent', 'node', 'bin', 'node'),
      ['-e', 'process.stdout.write(String(6 * 7))'],
      { encoding: 'utf8' },
    );
    assert.equal(ran.stdout, '42', ran.stderr);
  });

  test('the installed agent loads a model folder placed as the README says, and starts PRAVELON, whose page answers', async () => {
    const models = join(target, 'resources', 'agent', 'models');
    writeTinyModel(models);
    // A home apart: what the agent writes is not the user's, which the uninstall test counts.
    const alone = tempDir('voldrane-installed-agent-');
    const data = join(alone.path, 'data');
    const key = randomBytes(32).toString('hex');
    const installed = {
      program: join(target, 'resources', 'agent', 'node', 'bin', 'node'),
      script: join(target, 'resources', 'agent', 'voldrane-agent.mjs'),
    };
    // The session's keyring, which PRAVELON keeps its store key in, as under the shell.
    const agentEnv = {
      VOLDRANE_AGENT_DATA_DIR: data,
      VOLDRANE_AGENT_KEY_STDIN: '1',
      HOME: alone.path,
    };
    let agent: AgentProcess | undefined;
    const start = () => {
      agent = startAgent(agentEnv, installed);
      agent.write(`${key}\n`);
      return agent;
    };
    let id = 0;
    const call = async (method: string, params: Record<string, unknown> = {}): Promise<any> => {
      const n = ++id;
      agent!.request(n, method, params);
      const reply = await agent!.reply(n);
      if (reply.error) throw new Error(JSON.stringify(reply.error));
      return reply.result;
    };
    try {
      // Semantic search switched on in the settings, whatever this machine's memory.
      start();
      const settings = await call('getSettings');
      await call('saveSettings', {
        settings: { ...settings, search: { ...settings.search, semantic: true } },
      });
      agent!.endInput();
      await agent!.exited();

      start();
      await agent!.logLine(/^\[recherche\] par le sens : active \(mémoire du poste \d+ Go\)$/);
      // The carried runtime loads the model in its own thread (after ten seconds, unasked).
      await agent!.logLine(/modèle de la recherche par le sens prêt dans son propre fil$/, 300_000);
      assert.doesNotMatch(agent!.stderr(), /embedder neuronal indisponible/);
      // The agent starts its PRAVELON from the installed folder; the page answers on its port.
      let page: { status: number; text: string } | null = null;
      const deadline = Date.now() + 300_000;
      while (!page || page.status !== 200) {
        if (Date.now() > deadline)
          assert.fail(
            `PRAVELON's page did not answer: ${JSON.stringify(page)}\n${agent!.stderr()}`,
          );
        page = await fetch('http://127.0.0.1:7845/').then(
          async (res) => ({ status: res.status, text: await res.text() }),
          () => null,
        );
        if (!page || page.status !== 200) await new Promise((r) => setTimeout(r, 250));
      }
      assert.match(page.text, /<title>PRAVELON<\/title>/);
      assert.ok(
        runningFrom(target).length >= 2,
        'the agent and its PRAVELON both run from the installed folder',
      );
    } finally {
      agent?.endInput();
      await agent?.exited();
    }
    await until(() => runningFrom(target).length === 0, 'the agent and PRAVELON to end', 30_000);
    assert.equal((await fetch('http://127.0.0.1:7845/').catch(() => null))?.status, undefined);
    // Without a model the search by meaning says it is off.
    rmSync(models, { recursive: true, force: true });
    start();
    try {
      await agent!.logLine(
        /^\[recherche\] par le sens : coupée, aucun modèle en place \(mémoire du poste \d+ Go\)$/,
      );
    } finally {
      agent!.endInput();
      await agent!.exited();
    }
    await until(() => runningFrom(target).length === 0, 'the agent to end', 30_000);
    alone.remove();
  });

  test('the installed PRAVELON runs its --segur-demo sandbox from the installed sample file', async () => {
    const port = await freePort();
    const sandbox = tempDir('voldrane-installed-segur-');
    const data = sandbox.path;
    const child = spawn(
      join(target, 'resources', 'agent', 'node', 'bin', 'node'),
      [
        join(target, 'resources', 'pravelon-agent', 'dist', 'main.js'),
        '--segur-demo',
        '--sans-chiffrement',
        '--base',
        join(data, 'pravelon.db'),
        '--port',
        String(port),
      ],
      {
        cwd: data,
        env: { PATH: process.env.PATH ?? '', HOME: data },
        stdio: ['ignore', 'pipe', 'pipe'],
      },
    );
    let out = '';
    child.stdout.on('data', (chunk: Buffer) => (out += chunk.toString()));
    child.stderr.on('data', (chunk: Buffer) => (out += chunk.toString()));
    try {
      await until(
        () => out.includes('bac à sable INSi') || child.exitCode !== null,
        "the sandbox's start lines",
        120_000,
      ).catch((error: Error) => assert.fail(`${error.message}: ${out}`));
      assert.equal(child.exitCode, null, out);
      const res = await fetch(`http://127.0.0.1:${port}/`);
      assert.equal(res.status, 200);
      assert.match(await res.text(), /<title>PRAVELON<\/title>/);
    } finally {
      if (child.exitCode === null) {
        child.kill('SIGTERM');
        await new Promise((resolve) => child.once('exit', resolve));
      }
      sandbox.remove();
    }
  });

  test('the installed workstation starts, and an update through its switches replaces it while it runs', async () => {
    const window = await startShellWindow({
      binary: join(target, 'voldrane-desktop'),
      env: { ...shellHomeEnv(home.path), XDG_STATE_HOME: join(home.path, 'state') },
      open: 'voldrane-app://localhost/',
    });
    try {
      await waitFor(window.session, "document.getElementById('app') !== null");
      // The shell and its agent, both run from the program folder.
      await until(() => runningFrom(target).length >= 2, 'the shell and its agent');
      const running = runningFrom(target);
      const { stdout } = await run(installer, ['/P', '/R', '/UPDATE'], { env });
      assert.match(stdout, /100 % VOLDRANE est installé\./);
      // The stop step ended every process of the old version...
      for (const pid of running)
        assert.ok(
          !existsSync(`/proc/${pid}/exe`) || !readlinkSync(`/proc/${pid}/exe`).startsWith(target),
          `${pid} still runs`,
        );
      // ...and "/R" started the new one, in the user's home rather than the program's folder.
      await until(() => runningFrom(target).some((pid) => !running.includes(pid)), 'the new shell');
      for (const pid of runningFrom(target).filter((pid) => !running.includes(pid)))
        assert.equal(readlinkSync(`/proc/${pid}/cwd`), home.path);
    } finally {
      await window.stop().catch(() => {});
    }
    for (const pid of runningFrom(target)) process.kill(pid, 'SIGTERM');
    await until(() => runningFrom(target).length === 0, 'the shell to end on SIGTERM');
  });

  test('a reinstall while a message is being written keeps it among the drafts', async () => {
    const user = { user: 'lemaire', password: 'secret-lemaire' };
    const servers = await startTestMailServers({
      users: [user],
      prefix: 'voldrane-installer-mail-',
    });
    const windowEnv = {
      ...shellHomeEnv(home.path),
      XDG_STATE_HOME: join(home.path, 'state'),
      NODE_EXTRA_CA_CERTS: servers.ca.certFile,
    };
    const message = {
      subject: 'Compte rendu de consultation',
      body: 'Tension normale, bilan à refaire dans trois mois.',
    };
    try {
      const writing = await startShellWindow({
        binary: join(target, 'voldrane-desktop'),
        env: windowEnv,
      });
      try {
        await waitFor(writing.session, "document.getElementById('app') !== null");
        await saveImapAccount(writing.session, servers, {
          id: 'account_lemaire',
          user,
          displayName: 'Cabinet Lemaire',
          email: 'cabinet@lemaire.example',
        });
        await writing.session.navigate('voldrane-app://localhost/');
        await typeNewMessage(writing.session, message);
        // At once, before the automatic save: the install stops the running copy to replace it.
        const { stdout } = await run(installer, ['/S'], { env });
        assert.match(stdout, /100 % VOLDRANE est installé\./);
        assert.deepEqual(runningFrom(target), []);
      } finally {
        await writing.stop().catch(() => {});
      }
      const next = await startShellWindow({
        binary: join(target, 'voldrane-desktop'),
        env: windowEnv,
      });
      try {
        assert.deepEqual(await resumeDraft(next.session, message.subject), message);
      } finally {
        await next.stop().catch(() => {});
      }
    } finally {
      for (const pid of runningFrom(target)) process.kill(pid, 'SIGTERM');
      await until(() => runningFrom(target).length === 0, 'the workstation to end');
      await servers.stop();
    }
  });

  test('a failed update says so, exits non-zero, and starts the workstation still in place', async () => {
    // The uninstaller's build carries nothing and so can never install.
    const failed = await run(join(target, 'desinstaller'), ['/P', '/R', '/UPDATE'], { env }).then(
      () => assert.fail('the failed install exited 0'),
      (error: { code: number; stderr: string }) => error,
    );
    assert.equal(failed.code, 1);
    assert.equal(
      failed.stderr,
      'échec : Copie incomplète (0 fichiers) : la version en place est gardée.\n',
    );
    assert.match(
      readFileSync(join(home.path, 'state', 'voldrane-installeur.log'), 'utf8'),
      /échec : Copie incomplète/,
    );
    assert.ok(existsSync(join(target, 'voldrane-desktop')));
    await until(() => runningFrom(target).length > 0, 'the workstation kept in place');
    for (const pid of runningFrom(target)) process.kill(pid, 'SIGTERM');
    await until(() => runningFrom(target).length === 0, 'the shell to end');
  });

  test('the uninstall leaves only what the user had and their data', async () => {
    await run(join(target, 'desinstaller'), ['--desinstaller', '/S'], { env });
    assert.ok(!existsSync(target));
    // The shell's own data, settings and cache, the graphics driver's cache, the installer's log.
    const kept =
      /^(data|config|cache)\/eu\.voldrane\.desktop\/|^cache\/mesa_shader_cache\/|^state\/voldrane-installeur\.log$/;
    assert.deepEqual(
      filesUnder(home.path).filter((path) => !kept.test(path)),
      before_,
    );
    assert.equal(readFileSync(join(home.path, 'Bureau', 'notes.txt'), 'utf8'), 'à garder\n');
    // The default mail program as it was, and only the system's listed.
    assert.deepEqual(defaultMailPrograms(env, system), {
      xdgMime: 'autre-messagerie.desktop',
      gio: 'autre-messagerie.desktop',
    });
    assert.deepEqual(registeredMailPrograms(env, system), ['autre-messagerie.desktop']);
  });
});
