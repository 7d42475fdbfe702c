// The real window, local origin and command bridge, driven through WebDriver:
// the check program shows its test page from its embedded table.
import assert from 'node:assert/strict';
import { accessSync, constants, existsSync, readdirSync, readFileSync } from 'node:fs';
import { createServer, type Server } from 'node:http';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  builtProgram,
  missingProgram,
  skipUnlessPresent,
  startShellWindow,
  type BrowserSession,
  type ShellWindow,
} from '@voldrane/testkit';

const binary = builtProgram('platform/voldrane-bridge-check');
const origin = 'voldrane-app://localhost';

// A page of another origin, framed by the test page: the bridge must be out
// of its reach, and an outside script is counted if it is ever fetched.
function startOutsideSite(): Promise<{ server: Server; port: number; hits: string[] }> {
  const hits: string[] = [];
  const frame = `<!doctype html><script>
(async () => {
  const report = { kind: 'frame-report', bridge: typeof window.__VOLDRANE__ };
  try {
    const response = await fetch('${origin}/__bridge__/from_frame', {
      method: 'POST',
      headers: { 'content-type': 'text/plain', 'x-voldrane-bridge': 'guess' },
      body: '{}',
    });
    report.status = response.status;
  } catch {
    report.status = 'network-error';
  }
  try {
    await fetch('${origin}/__bridge__/from_frame', { method: 'POST', mode: 'no-cors', body: '{}' });
  } catch {}
  parent.postMessage(report, '*');
})();
</script>`;
  const server = createServer((request, response) => {
    hits.push(request.url ?? '');
    if (request.url === '/frame.html') {
      response.writeHead(200, { 'content-type': 'text/html' }).end(frame);
    } else if (request.url === '/top.html') {
      response.writeHead(200, { 'content-type': 'text/html' }).end('<title>Ailleurs</title>');
    } else {
      response.writeHead(200, { 'content-type': 'text/javascript' }).end('window.outside = 1;');
    }
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      const address = server.address();
      resolve({ server, port: typeof address === 'object' && address ? address.port : 0, hits });
    });
  });
}

describe(
  'window, local origin and bridge',
  { skip: skipUnlessPresent([missingProgram(binary)]) },
  () => {
    let shell: ShellWindow | undefined;
    let session: BrowserSession;
    let outside: Awaited<ReturnType<typeof startOutsideSite>>;

    before(async () => {
      outside = await startOutsideSite();
      const policy = [
        "default-src 'self'",
        "script-src 'self' 'wasm-unsafe-eval'",
        "img-src 'self' data: https:",
        "style-src 'self' 'unsafe-inline'",
        "connect-src 'self'",
        `frame-src 'self' http://127.0.0.1:${outside.port}`,
        "object-src 'none'",
        "base-uri 'none'",
      ].join('; ');
      shell = await startShellWindow({
        binary,
        args: ['--policy', policy],
        homePrefix: 'voldrane-bridge-',
      });
      session = shell.session;
    });

    after(async () => {
      await shell?.stop();
      outside?.server.close();
    });

    test('the start page comes from the embedded table', async () => {
      assert.equal(await session.title(), 'Bridge check');
      assert.equal(await session.run('return location.href;'), `${origin}/`);
      assert.equal(await session.run('return window.classicRan;'), true);
    });

    test('a command answers JSON arguments', async () => {
      const answer = await session.run(
        'return window.__VOLDRANE__.invoke("echo", { texte: "été", n: [1, null, true] });',
      );
      assert.deepEqual(answer, { texte: 'été', n: [1, null, true] });
    });

    test('a command takes raw bytes with request headers', async () => {
      const answer = await session.run(`
      const bytes = new Uint8Array(70000).map((_, i) => i % 251);
      return window.__VOLDRANE__.invoke('echo_bytes', bytes, {
        headers: { 'x-filename': encodeURIComponent('compte rendu été.pdf') },
      });`);
      let sum = 0;
      for (let i = 0; i < 70000; i++) sum += i % 251;
      assert.deepEqual(answer, {
        length: 70000,
        sum,
        filename: 'compte%20rendu%20%C3%A9t%C3%A9.pdf',
      });
    });

    test('failures, unknown and unanswered commands reject the call once', async () => {
      const outcome = (name: string) =>
        session.run(
          `return window.__VOLDRANE__.invoke(args[0]).then((v) => ({ v }), (e) => ({ e }));`,
          name,
        );
      assert.deepEqual(await outcome('fail'), { e: 'échec voulu' });
      assert.deepEqual(await outcome('no_such_command'), {
        e: 'Command no_such_command not found',
      });
      assert.deepEqual(await outcome('never'), { e: 'command never gave no answer' });
    });

    test('an event emitted from another thread reaches the listener', async () => {
      const event = await session.run(`
      const bridge = window.__VOLDRANE__;
      return new Promise(async (resolve) => {
        const unlisten = await bridge.event.listen('voldrane://essai', (e) => {
          unlisten();
          resolve(e);
        });
        await bridge.invoke('emit_soon', { event: 'voldrane://essai', payload: { n: 5, t: 'é' } });
      });`);
      assert.deepEqual(event, { event: 'voldrane://essai', id: 1, payload: { n: 5, t: 'é' } });
    });

    test('framework commands pass only with a grant', async () => {
      const outcome = (name: string) =>
        session.run(
          `return window.__VOLDRANE__.invoke(args[0]).then((v) => ({ v }), (e) => ({ e }));`,
          name,
        );
      assert.deepEqual(await outcome('window.scale_factor'), { v: 1 });
      assert.deepEqual(await outcome('window.outer_size'), { v: { width: 900, height: 700 } });
      assert.deepEqual(await outcome('dialog.save'), {
        e: 'dialog.save not allowed on window "main"',
      });
      assert.deepEqual(await outcome('window_state.save'), {
        e: 'window_state.save not allowed on window "main"',
      });
    });

    test('a frame of the local origin has no bridge and its commands are refused', async () => {
      const report = await session.run('return window.checks.frameReport("./sub/frame.html");');
      assert.deepEqual(report, {
        kind: 'frame-report',
        bridge: 'undefined',
        afterAssign: 'undefined',
        status: 403,
      });
    });

    test('a frame of another origin cannot reach a command', async () => {
      const report = (await session.run(
        'return window.checks.frameReport(args[0]);',
        `http://127.0.0.1:${outside.port}/frame.html`,
      )) as { bridge: string };
      assert.equal(report.bridge, 'undefined');
      assert.ok(outside.hits.includes('/frame.html'));
      const seen = (await session.run('return window.__VOLDRANE__.invoke("seen");')) as string[];
      assert.ok(!seen.includes('from_frame'), `refused on the native side, saw ${seen}`);
      assert.ok(seen.includes('echo'));
    });

    test('the policy blocks an outside script and allows the local origin', async () => {
      const outsideScript = await session.run(
        'return window.checks.outsideScript(args[0]);',
        `http://127.0.0.1:${outside.port}/outside.js`,
      );
      assert.equal(outsideScript, 'blocked');
      assert.ok(!outside.hits.includes('/outside.js'));
      assert.equal(await session.run('return window.checks.moduleImport();'), 10);
      assert.equal(await session.run('return window.checks.worker();'), 40);
      assert.deepEqual(await session.run('return window.checks.wasm();'), { sum: 42 });
      assert.equal(await session.run('return window.checks.cache();'), 'gardé');
    });

    test('the top frame stays on the local origin, while frames may show another', async () => {
      await session.run('window.stayed = true;');
      // Each navigation ends with its refusal, by the shell or by the engine
      // before any request: nothing replaces the page after it.
      const REFUSALS = [
        [`http://127.0.0.1:${outside.port}/top.html`, /\[voldrane\] page refusée/g],
        ['file:///etc/hostname', /Not allowed to load local resource: file:\/\/\/etc\/hostname/g],
        ['data:text/html,<title>Ailleurs</title>', /\[voldrane\] page refusée/g],
      ] as const;
      for (const [target, refusal] of REFUSALS) {
        const refusals = () => session.output().match(refusal)?.length ?? 0;
        const before = refusals();
        await session.run('location.href = args[0];', target);
        for (const until = Date.now() + 180_000; refusals() === before;) {
          assert.ok(
            Date.now() < until,
            `no refusal of ${target}:\n${session.output().slice(-2000)}`,
          );
          await new Promise((r) => setTimeout(r, 100));
        }
        assert.equal(await session.title(), 'Bridge check', target);
        assert.equal(await session.run('return window.stayed;'), true, target);
      }
      const report = (await session.run(
        'return window.checks.frameReport(args[0]);',
        `http://127.0.0.1:${outside.port}/frame.html`,
      )) as { kind: string };
      assert.equal(report.kind, 'frame-report');
    });

    test('HTML carries the policy with the script hashes', async () => {
      const policy = (await session.run(
        'return (await fetch("./")).headers.get("content-security-policy");',
      )) as string;
      assert.match(
        policy,
        /^default-src 'self'; script-src 'self' 'wasm-unsafe-eval'( 'sha256-[A-Za-z0-9+/]+=*')+; img-src/,
      );
      const script = (await session.run(
        'return (await fetch("./app.js")).headers.get("content-security-policy");',
      )) as string | null;
      assert.equal(script, null);
    });

    test(
      'without a render node, the page is painted on the CPU',
      { skip: hasRenderNode() && 'this machine has a GPU the kernel drives' },
      async () => {
        // The page's painting threads start with its first drawing.
        const until = Date.now() + 180_000;
        let threads = pageThreads(shell!.home);
        while (!threads.some((t) => t.startsWith('Skia')) && Date.now() < until) {
          await new Promise((r) => setTimeout(r, 200));
          threads = pageThreads(shell!.home);
        }
        assert.ok(threads.includes('SkiaCPUWorker'), threads.join(', '));
        assert.ok(!threads.includes('SkiaGPUWorker'), threads.join(', '));
      },
    );
  },
);

/** Whether /dev/dri holds a render node this user may open, as the window checks. */
function hasRenderNode(): boolean {
  const folder = '/dev/dri';
  if (!existsSync(folder)) return false;
  return readdirSync(folder).some((name) => {
    if (!name.startsWith('renderD')) return false;
    try {
      accessSync(join(folder, name), constants.R_OK | constants.W_OK);
      return true;
    } catch {
      return false;
    }
  });
}

/** The thread names of the page processes of the program living in `home`. */
function pageThreads(home: string): string[] {
  const names: string[] = [];
  for (const pid of readdirSync('/proc').filter((entry) => /^\d+$/.test(entry))) {
    try {
      if (!readFileSync(`/proc/${pid}/comm`, 'utf8').startsWith('WebKitWebProces')) continue;
      if (!readFileSync(`/proc/${pid}/environ`, 'utf8').split('\0').includes(`HOME=${home}`))
        continue;
      for (const task of readdirSync(`/proc/${pid}/task`))
        names.push(readFileSync(`/proc/${pid}/task/${task}/comm`, 'utf8').trim());
    } catch {
      // A process that ended while it was read.
    }
  }
  return names;
}
