// Builds the installer page: one HTML text with its style sheet and three
// inline scripts (the error reporter, the interface library, the page), and
// beside it the indented translation table the program reads.
//   node installer/page/build.ts <out folder> <version>

import { copyFile, mkdir, writeFile } from 'node:fs/promises';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'esbuild';
import { socleStyleSheet } from '../../ui-socle/styles.ts';

const here = dirname(fileURLToPath(import.meta.url));

const ERROR_REPORTER = `window.addEventListener('error', function (e) { try { window.ipc.postMessage(JSON.stringify({ c: 'erreur', m: e.message + ' @' + e.lineno + ':' + e.colno })); } catch (x) {} });`;

// A rounded square with a dark-blue gradient, a gold shield and a light envelope.
const MARK = `<svg width="36" height="36" viewBox="0 0 36 36" aria-hidden="true"><defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#2a3f66"/><stop offset="1" stop-color="#111b2e"/></linearGradient></defs><rect width="36" height="36" rx="8" fill="url(#g)"/><path d="M18 5l10 4v7c0 7-4.5 12-10 15-5.5-3-10-8-10-15V9z" fill="none" stroke="#c9a45a" stroke-width="1.6"/><rect x="11.5" y="13" width="13" height="9" rx="1.2" fill="#f4f2ee"/><path d="M11.8 13.6l6.2 4.6 6.2-4.6" fill="none" stroke="#2a3f66" stroke-width="1.2"/></svg>`;

const PAGE_CSS = `
html, body { margin: 0; height: 100%; overflow: hidden; background: var(--vd-bg); }
#app { display: flex; flex-direction: column; height: 100%; color: var(--vd-text); }
#barre { background: var(--vd-bg); padding-inline-end: 0; }
#barre [data-vd-window-control="maximize"] { display: none !important; }
main { flex: 1; display: grid; grid-template-columns: 1fr; align-content: start; gap: 12px; padding: 18px 32px 20px; }
.marque { display: grid; grid-template-columns: 36px 1fr; column-gap: 12px; align-items: center; }
.marque h1 { margin: 0; font-size: 1.3rem; letter-spacing: 0.06em; }
.marque p { margin: 0; grid-column: 2; color: var(--vd-text-muted, inherit); font-size: 0.9rem; }
.marque svg { grid-row: span 2; }
.aide { margin: 0; color: var(--vd-text-muted, inherit); }
label { font-weight: 600; margin-block-start: 6px; }
.dossier { display: flex; gap: 8px; align-items: stretch; }
#chemin { flex: 1; font-family: ui-monospace, monospace; font-size: 0.85rem; overflow-wrap: anywhere; word-break: break-all; padding: 6px 8px; border: 1px solid var(--vd-surface-border); border-radius: 6px; background: var(--vd-bg-elevated); }
#msg { min-height: 3.2em; margin: 0; white-space: pre-line; }
#msg[data-vd-form-error] { color: var(--vd-danger, #b3261e); }
progress { width: 100%; height: 6px; appearance: none; border: 0; border-radius: 3px; background: var(--vd-surface-border); }
progress::-webkit-progress-bar { background: var(--vd-surface-border); border-radius: 3px; }
progress::-webkit-progress-value { background: var(--vd-action); border-radius: 3px; }
footer { display: flex; justify-content: flex-end; gap: 8px; padding: 0 32px 22px; }
`;

export async function buildPage(outDir: string, version: string): Promise<void> {
  const common = {
    bundle: true,
    minify: true,
    write: false,
    legalComments: 'none' as const,
    target: ['es2022'],
    logLevel: 'warning' as const,
    format: 'iife' as const,
    platform: 'browser' as const,
  };
  const [library, page] = await Promise.all([
    build({
      ...common,
      entryPoints: [join(here, '..', '..', 'ui-socle', 'socle.ts')],
      globalName: 'socle',
    }),
    build({
      ...common,
      entryPoints: [join(here, 'page.ts')],
      define: { VERSION: JSON.stringify(version) },
    }),
  ]);
  const script = (text: string) => `<script>${text.replace(/<\/script/gi, '<\\/script')}</script>`;
  const html = `<!doctype html>
<html lang="fr" data-text-zoom="110">
<head>
<meta charset="utf-8">
<meta name="color-scheme" content="light dark">
<title>VOLDRANE</title>
<style>${socleStyleSheet()}\n${PAGE_CSS}</style>
</head>
<body>
<div id="app" data-vd-controls>
<header id="barre"></header>
<main>
<div class="marque">${MARK}<h1>VOLDRANE</h1><p data-t="Messagerie · version {0}"></p></div>
<p class="aide" data-t="Pour votre compte, sans droits d'administrateur."></p>
<label for="modifier" data-t="Dossier d'installation"></label>
<div class="dossier"><code id="chemin"></code><button id="modifier" type="button" data-t="Modifier…"></button></div>
<p id="msg" role="status"></p>
<progress id="avancement" max="100" value="0"></progress>
</main>
<footer><button id="annuler" type="button" data-t="Annuler"></button><button id="action" type="button" data-variant="primary" data-t="Installer"></button></footer>
</div>
${script(ERROR_REPORTER)}
${script(library.outputFiles![0]!.text)}
${script(page.outputFiles![0]!.text)}
</body>
</html>
`;
  await mkdir(outDir, { recursive: true });
  await writeFile(join(outDir, 'index.html'), html);
  await copyFile(join(here, '..', 'textes.json'), join(outDir, 'textes.json'));
}

if (process.argv[1] && fileURLToPath(import.meta.url) === process.argv[1]) {
  const [outDir, version] = process.argv.slice(2);
  if (!outDir || !version) {
    console.error('usage : build.ts <dossier> <version>');
    process.exit(2);
  }
  await buildPage(outDir, version);
}
