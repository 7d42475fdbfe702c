// Builds the interface into ui-servi/ at the repository root: the start page,
// the classic main.js, the module bundle with its on-demand chunks (language
// bundles among them), the add-on worker and the style sheet. The shell embeds that folder.

import { copyFile, mkdir, rm, writeFile } from 'node:fs/promises';
import { dirname, join } from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';
import { build } from 'esbuild';
import { BUILT_IN_MANIFESTS } from './src/addons/builtin/index.ts';
import { signBuiltIns } from './src/addons/builtin/sign-builtins.ts';
import { hostStyleSheet } from './src/theme/host-styles.ts';

const here = dirname(fileURLToPath(import.meta.url));
const require = createRequire(import.meta.url);

export async function buildInterface(outDir = join(here, '..', 'ui-servi')): Promise<void> {
  const started = performance.now();
  await rm(outDir, { recursive: true, force: true });
  await mkdir(join(outDir, 'dist'), { recursive: true });
  const common = {
    bundle: true,
    minify: true,
    legalComments: 'none' as const,
    target: ['es2022'],
    logLevel: 'warning' as const,
    absWorkingDir: here,
  };
  await Promise.all([
    build({
      ...common,
      entryPoints: { host: join(here, 'src/main.ts') },
      outdir: join(outDir, 'dist'),
      format: 'esm',
      splitting: true,
      chunkNames: '[name]-[hash]',
      platform: 'browser',
      define: {
        // The built-in add-ons' manifests, signed for this build.
        __VOLDRANE_BUILTIN_SIGNING__: JSON.stringify(signBuiltIns(BUILT_IN_MANIFESTS)),
        // The identity service of a deployment that has one; none by default.
        __VOLDRANE_IDENTITY_ISSUER__: JSON.stringify(process.env.VOLDRANE_IDENTITY_ISSUER ?? ''),
      },
    }),
    build({
      ...common,
      entryPoints: [join(here, 'src/classic/main.ts')],
      outfile: join(outDir, 'main.js'),
      format: 'iife',
      platform: 'browser',
    }),
    // One add-on's sandbox: a classic worker script beside the module bundle.
    build({
      ...common,
      entryPoints: [join(here, 'src/addons/addon-worker-main.ts')],
      outfile: join(outDir, 'dist', 'addon-worker.js'),
      format: 'iife',
      platform: 'browser',
    }),
    writeFile(join(outDir, 'dist', 'host.css'), hostStyleSheet()),
    copyFile(join(here, 'index.html'), join(outDir, 'index.html')),
    // The PDF preview's worker, loaded beside the chunk that starts it.
    copyFile(
      join(dirname(require.resolve('pdfjs-dist/package.json')), 'build', 'pdf.worker.min.mjs'),
      join(outDir, 'dist', 'pdf.worker.mjs'),
    ),
    copyTranslationEngine(join(outDir, 'vendor', 'bergamot')),
  ]);
  console.log(`[interface] ui-servi built in ${Math.round(performance.now() - started)} ms`);
}

/** The on-device translator as its package ships it: the module, its worker, the WebAssembly. */
async function copyTranslationEngine(to: string): Promise<void> {
  const from = dirname(require.resolve('@browsermt/bergamot-translator/package.json'));
  await mkdir(join(to, 'worker'), { recursive: true });
  await Promise.all([
    ...[
      'translator.js',
      'worker/translator-worker.js',
      'worker/bergamot-translator-worker.js',
      'worker/bergamot-translator-worker.wasm',
    ].map((name) => copyFile(join(from, name), join(to, name))),
    writeFile(
      join(to, 'LISEZMOI.md'),
      `Traducteur sur le poste, version ${require('@browsermt/bergamot-translator/package.json').version} (WebAssembly).\n` +
        'Ses modèles se téléchargent à la première traduction depuis le serveur de mises à jour,\n' +
        'vérifiés (taille et SHA-256) avant usage et gardés dans le cache de la page.\n',
    ),
  ]);
}

if (process.argv[1] && fileURLToPath(import.meta.url) === process.argv[1]) {
  await buildInterface(process.argv[2]);
}
