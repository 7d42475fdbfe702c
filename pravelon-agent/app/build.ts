/**
 * Builds the PRAVELON process into the trees the installer packs:
 *   pravelon-agent/dist/main.js (+ build-info.json, native and on-demand
 *   modules under dist/node_modules), the web interface in pravelon-agent/web/dist
 *   and the interface library's error page and journal under its vendor/ui-socle.
 * With --out <folder>, also lays both out as a program folder
 * (<folder>/resources/pravelon-agent/dist and <folder>/resources/web), the
 * root the local agent starts the process from, with the test identities
 * `--segur-demo` reads (<folder>/resources/samples).
 *   node pravelon-agent/app/build.ts [--out <folder>]
 */

import { execFileSync } from 'node:child_process';
import { cp, mkdir, rm, writeFile } from 'node:fs/promises';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import { build } from 'esbuild';
import { buildWeb } from '@pravelon/web/build';
import { BUILD_INFO_FILE, SANDBOX_FILE } from './build-info.ts';

const app = dirname(fileURLToPath(import.meta.url));
const root = join(app, '..', '..');
const modules = join(root, 'node_modules');
export const DIST = join(root, 'pravelon-agent', 'dist');
export const WEB_DIST = join(root, 'pravelon-agent', 'web', 'dist');
/** The demonstration's test identities, shipped where `--segur-demo` looks for them. */
const SANDBOX_SOURCE = join(app, 'samples', 'insi-bac-a-sable.example.json');

/** Packages left outside the bundle, and which of their files ship beside it. */
const OUTSIDE_PACKAGES: readonly { name: string; files: readonly string[] }[] = [
  {
    name: 'better-sqlite3-multiple-ciphers',
    files: ['package.json', 'LICENSE', 'lib', 'prebuilds/linux-x64.node'],
  },
  // Loaded only when a PDF attachment is read; its fake worker loads files beside it.
  { name: 'pdfjs-dist', files: ['package.json', 'LICENSE', 'legacy/build', 'standard_fonts'] },
  // pdfjs-dist takes its geometry and images from it under Node: without it no PDF is read.
  {
    name: '@napi-rs/canvas',
    files: [
      'package.json',
      'LICENSE',
      'index.js',
      'js-binding.js',
      'geometry.js',
      'load-image.js',
      'node-canvas.js',
    ],
  },
  { name: '@napi-rs/canvas-linux-x64-gnu', files: ['package.json', 'skia.linux-x64-gnu.node'] },
];

function gitStamp(): { commit: string | null; dirty: boolean } {
  try {
    const commit = execFileSync('git', ['rev-parse', '--short', 'HEAD'], { cwd: root })
      .toString()
      .trim();
    const status = execFileSync('git', ['status', '--porcelain'], { cwd: root }).toString();
    return { commit, dirty: status.trim() !== '' };
  } catch {
    return { commit: null, dirty: false };
  }
}

export interface BuildTargets {
  /** Where main.js goes (`resources/pravelon-agent/dist` once laid out). */
  readonly dist: string;
  /** The web folder the vendor files go under (`resources/web` once laid out). */
  readonly web: string;
}

export async function buildPravelon(
  targets: BuildTargets = { dist: DIST, web: WEB_DIST },
): Promise<void> {
  const DIST = targets.dist;
  await rm(DIST, { recursive: true, force: true });
  await build({
    entryPoints: [join(app, 'main.ts')],
    outfile: join(DIST, 'main.js'),
    bundle: true,
    platform: 'node',
    format: 'esm',
    target: ['node24'],
    legalComments: 'none',
    logLevel: 'warning',
    external: OUTSIDE_PACKAGES.map((p) => p.name),
    // The bundled CommonJS modules require Node's own modules.
    banner: {
      js: "import { createRequire as __pravelonRequire } from 'node:module'; const require = __pravelonRequire(import.meta.url);",
    },
  });
  for (const pkg of OUTSIDE_PACKAGES) {
    for (const file of pkg.files) {
      const to = join(DIST, 'node_modules', pkg.name, file);
      await mkdir(dirname(to), { recursive: true });
      await cp(join(modules, pkg.name, file), to, { recursive: true, dereference: true });
    }
  }
  await writeFile(join(DIST, BUILD_INFO_FILE), `${JSON.stringify(gitStamp(), null, 2)}\n`);

  await buildWeb(targets.web);
  const vendor = join(targets.web, 'vendor', 'ui-socle');
  await build({
    entryPoints: ['error-page', 'error-journal'].map((name) =>
      join(root, 'ui-socle', `${name}.ts`),
    ),
    outdir: vendor,
    bundle: true,
    platform: 'neutral',
    format: 'esm',
    target: ['es2022'],
    legalComments: 'none',
    logLevel: 'warning',
  });
}

/** Builds straight into a program folder's layout: `<root>/resources/{pravelon-agent/dist,web}`. */
export async function buildPravelonRoot(root: string): Promise<string> {
  const dist = join(root, 'resources', 'pravelon-agent', 'dist');
  await buildPravelon({ dist, web: join(root, 'resources', 'web') });
  await markModule(join(root, 'resources', 'pravelon-agent'));
  await shipSandbox(join(root, 'resources'));
  return join(dist, 'main.js');
}

/** The program-folder layout of the two trees. */
export async function layOutPravelon(out: string): Promise<void> {
  const resources = join(out, 'resources');
  await rm(join(resources, 'pravelon-agent'), { recursive: true, force: true });
  await rm(join(resources, 'web'), { recursive: true, force: true });
  await cp(DIST, join(resources, 'pravelon-agent', 'dist'), { recursive: true });
  await cp(WEB_DIST, join(resources, 'web'), { recursive: true });
  await markModule(join(resources, 'pravelon-agent'));
  await shipSandbox(resources);
}

/** The sandbox file sits three levels above the entry script: `resources/samples`. */
async function shipSandbox(resources: string): Promise<void> {
  const to = join(resources, SANDBOX_FILE);
  await mkdir(dirname(to), { recursive: true });
  await cp(SANDBOX_SOURCE, to);
}

/**
 * Inside a folder that has a package.json of its own (a build under the
 * repository), the bundle says it is a module; an installed folder has none
 * and needs none. Never in pravelon-agent/dist: that would be a workspace.
 */
async function markModule(folder: string): Promise<void> {
  await writeFile(
    join(folder, 'package.json'),
    `${JSON.stringify({ private: true, type: 'module' }, null, 2)}\n`,
  );
}

if (process.argv[1] && fileURLToPath(import.meta.url) === process.argv[1]) {
  const { values } = parseArgs({ options: { out: { type: 'string' } } });
  await buildPravelon();
  if (values.out) await layOutPravelon(values.out);
}
