// Lays out the program folder the installer delivers, from the built
// programs and our sources, under the paths the shell looks for:
//   voldrane-desktop, desinstaller, resources/icon.png,
//   resources/agent/node/bin/node, resources/agent/voldrane-agent.mjs, the
//   agent's native modules and the sentence-embedding runtime (Linux x64)
//   beside it, and the PRAVELON program folder built by
//   `pravelon-agent/app/build.ts --out` (its agent, web interface and the
//   `--segur-demo` sample file).
// Sources, tests and placeholder files are never delivered.
//   node installer/payload/layout.ts --out <folder> --shell <program> --node <program>
//     --uninstaller <program> --pravelon <folder>

import { chmod, copyFile, cp, mkdir, readdir, rm, stat, writeFile } from 'node:fs/promises';
import { dirname, join, relative } from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import { build } from 'esbuild';
import { iconPng } from './icon.ts';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const modules = join(root, 'node_modules');

/** Native packages the agent bundle leaves outside: which of their files ship. */
const NATIVE_PACKAGES: readonly { name: string; files: readonly string[] }[] = [
  {
    name: 'better-sqlite3-multiple-ciphers',
    files: ['package.json', 'LICENSE', 'lib', 'prebuilds/linux-x64.node'],
  },
];

/**
 * The sentence-embedding runtime, loaded by the agent only when a model folder
 * is in place: the inference package over the native ONNX runtime, with what
 * they load, for Linux x64 only. A package listed without files ships whole
 * (less what NOT_DELIVERED names).
 */
export const EMBEDDING_RUNTIME: readonly { name: string; files?: readonly string[] }[] = [
  {
    name: '@huggingface/transformers',
    files: ['package.json', 'LICENSE', 'dist/transformers.node.mjs'],
  },
  { name: 'onnxruntime-node', files: ['package.json', 'dist', 'bin/napi-v6/linux/x64'] },
  { name: 'onnxruntime-common', files: ['package.json', 'dist'] },
  // The inference package loads its image library at start, whether or not images are read.
  { name: 'sharp', files: ['package.json', 'LICENSE', 'dist'] },
  { name: '@img/sharp-linux-x64' },
  { name: '@img/sharp-libvips-linux-x64' },
  { name: '@img/colour' },
  { name: 'detect-libc' },
  { name: 'semver' },
];

/**
 * The WebAssembly runtime the agent tries when the native one cannot load:
 * not carried (its 140 MB serve no machine the native runtime serves).
 */
const NOT_DELIVERED_RUNTIMES = ['onnxruntime-web'];

const NOT_DELIVERED =
  /(\.test\.ts|\.ts|\.d\.mts|\.d\.cts|\.map|seed\.mjs|\.banc|BANC-VIDE\.txt|placeholder\.txt|\/README\.md|\/tsconfig\.json)$/;

/** What the PRAVELON program folder holds, each delivered at the same place. */
const PRAVELON_TREES = [
  'resources/pravelon-agent',
  'resources/web',
  'resources/samples/insi-bac-a-sable.example.json',
];

async function exists(path: string): Promise<boolean> {
  return stat(path).then(
    () => true,
    () => false,
  );
}

async function copyExecutable(from: string, to: string): Promise<void> {
  await mkdir(dirname(to), { recursive: true });
  await copyFile(from, to);
  await chmod(to, 0o755);
}

/** Copies the named files (or the whole folder) of a package under `node_modules`. */
async function copyPackage(
  name: string,
  files: readonly string[] | undefined,
  to: string,
): Promise<void> {
  const from = join(modules, name);
  if (!(await exists(from))) throw new Error(`paquet absent de node_modules : ${name}`);
  for (const file of files ?? ['.']) {
    await mkdir(dirname(join(to, name, file)), { recursive: true });
    await cp(join(from, file), join(to, name, file), {
      recursive: true,
      dereference: true,
      filter: (source) => !NOT_DELIVERED.test(source),
    });
  }
}

/** The programs the folder carries: the shell, the runtime the agent runs on, the uninstaller. */
export interface LaidOutPrograms {
  shell: string;
  node: string;
  uninstaller: string;
}

export async function layOut(
  out: string,
  programs: LaidOutPrograms,
  pravelon: string,
): Promise<void> {
  const { shell, node, uninstaller } = programs;
  await rm(out, { recursive: true, force: true });
  await mkdir(out, { recursive: true });
  await copyExecutable(shell, join(out, 'voldrane-desktop'));
  await copyExecutable(uninstaller, join(out, 'desinstaller'));
  await mkdir(join(out, 'resources'), { recursive: true });
  await writeFile(join(out, 'resources', 'icon.png'), iconPng());

  const agent = join(out, 'resources', 'agent');
  await copyExecutable(node, join(agent, 'node', 'bin', 'node'));
  await build({
    entryPoints: [join(root, 'agent', 'src', 'main.ts')],
    outfile: join(agent, 'voldrane-agent.mjs'),
    bundle: true,
    platform: 'node',
    format: 'esm',
    target: ['node24'],
    minify: false,
    legalComments: 'none',
    logLevel: 'warning',
    // Native modules and the embedding runtime load from node_modules beside the bundle.
    external: [
      ...NATIVE_PACKAGES.map((entry) => entry.name),
      ...EMBEDDING_RUNTIME.map((entry) => entry.name),
      ...NOT_DELIVERED_RUNTIMES,
    ],
    // The bundled CommonJS modules require Node's own modules.
    banner: {
      js: "import { createRequire as __voldraneRequire } from 'node:module'; const require = __voldraneRequire(import.meta.url);",
    },
  });
  for (const native of NATIVE_PACKAGES) {
    for (const file of native.files) {
      const from = join(modules, native.name, file);
      const to = join(agent, 'node_modules', native.name, file);
      await mkdir(dirname(to), { recursive: true });
      await cp(from, to, { recursive: true, dereference: true });
    }
  }

  for (const runtime of EMBEDDING_RUNTIME)
    await copyPackage(runtime.name, runtime.files, join(agent, 'node_modules'));

  // PRAVELON's program folder: its agent, its web interface, its sample file.
  for (const tree of PRAVELON_TREES) {
    const from = join(pravelon, tree);
    if (!(await exists(from)))
      throw new Error(
        `${from} absent : construire PRAVELON avec pravelon-agent/app/build.ts --out`,
      );
    await cp(from, join(out, tree), {
      recursive: true,
      dereference: true,
      filter: (source) => !NOT_DELIVERED.test(source),
    });
  }
  await onlyProgramsExecutable(out, [
    'voldrane-desktop',
    'desinstaller',
    join('resources', 'agent', 'node', 'bin', 'node'),
  ]);
}

/**
 * Packages keep the modes their authors gave (scripts, WebAssembly marked
 * executable): only the three programs are delivered executable.
 */
async function onlyProgramsExecutable(out: string, programs: readonly string[]): Promise<void> {
  for (const entry of await readdir(out, { recursive: true, withFileTypes: true })) {
    if (!entry.isFile()) continue;
    const path = join(entry.parentPath, entry.name);
    await chmod(path, programs.includes(relative(out, path)) ? 0o755 : 0o644);
  }
}

if (process.argv[1] && fileURLToPath(import.meta.url) === process.argv[1]) {
  const { values } = parseArgs({
    options: {
      out: { type: 'string' },
      shell: { type: 'string' },
      node: { type: 'string' },
      uninstaller: { type: 'string' },
      pravelon: { type: 'string' },
    },
  });
  const { out, shell, node, uninstaller, pravelon } = values;
  if (!out || !shell || !node || !uninstaller || !pravelon) {
    console.error(
      'usage : layout.ts --out <dossier> --shell <programme> --node <programme> --uninstaller <programme> --pravelon <dossier>',
    );
    process.exit(2);
  }
  await layOut(out, { shell, node, uninstaller }, pravelon);
}
