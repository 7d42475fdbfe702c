/**
 * Builds the PRAVELON web interface into a `resources/web` tree: the page,
 * its modules, the style sheet (the library's blocks, then our own rules),
 * the library's tokens, the icon and the web-app manifests.
 *   node pravelon-agent/web/build.ts [--out <folder>]
 */

import { copyFile, mkdir, readFile, writeFile } from 'node:fs/promises';
import { dirname, join } from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import { build } from 'esbuild';
import { DESIGN_TOKENS_CSS } from '@voldrane/ui-socle/tokens';
import {
  ASSISTANT_THINKING_CSS,
  NOTICE_BUBBLES_CSS,
  NOTICE_CARD_CSS,
  SPINNER_CSS,
  TOOLTIP_CSS,
  VIEW_LAYOUT_CSS,
  VIEW_TYPE_SCALE_CSS,
} from '@voldrane/ui-socle/styles';
import { LANGUAGE_NAMES } from './src/i18n.ts';

const here = dirname(fileURLToPath(import.meta.url));
export const WEB_OUT = join(here, 'dist');

/** The library's blocks the page carries in its own sheet, identical to the library's. */
export const SOCLE_BLOCKS: readonly string[] = [
  VIEW_TYPE_SCALE_CSS,
  VIEW_LAYOUT_CSS,
  NOTICE_CARD_CSS,
  NOTICE_BUBBLES_CSS,
  ASSISTANT_THINKING_CSS,
  SPINNER_CSS,
  DESIGN_TOKENS_CSS,
  TOOLTIP_CSS,
];

const DESCRIPTIONS: Readonly<Record<string, string>> = {
  fr: 'La revue de vos boîtes mail, condensée sur ce poste.',
  en: 'The review of your mailboxes, condensed on this computer.',
  bg: 'Прегледът на вашите пощенски кутии, обобщен на този компютър.',
  cs: 'Přehled vašich poštovních schránek, shrnutý na tomto počítači.',
  da: 'Gennemgangen af dine postkasser, samlet på denne computer.',
  de: 'Die Durchsicht Ihrer Postfächer, zusammengefasst auf diesem Computer.',
  el: 'Η επισκόπηση των γραμματοκιβωτίων σας, συνοπτικά σε αυτόν τον υπολογιστή.',
  es: 'La revisión de sus buzones de correo, resumida en este equipo.',
  et: 'Teie postkastide ülevaade, kokku võetud selles arvutis.',
  fi: 'Postilaatikoidenne katsaus tiivistettynä tällä tietokoneella.',
  ga: 'Athbhreithniú ar do bhoscaí poist, achoimrithe ar an ríomhaire seo.',
  hr: 'Pregled vaših poštanskih sandučića, sažet na ovom računalu.',
  hu: 'Postafiókjai áttekintése, összefoglalva ezen a számítógépen.',
  it: 'La revisione delle sue caselle di posta, riassunta su questo computer.',
  lt: 'Jūsų pašto dėžučių apžvalga, apibendrinta šiame kompiuteryje.',
  lv: 'Jūsu pastkastīšu pārskats, apkopots šajā datorā.',
  mt: 'Ir-reviżjoni tal-kaxxi tal-posta tiegħek, miġbura fil-qosor fuq dan il-kompjuter.',
  nl: 'Het overzicht van uw mailboxen, samengevat op deze computer.',
  pl: 'Przegląd Państwa skrzynek pocztowych, podsumowany na tym komputerze.',
  pt: 'A revisão das suas caixas de correio, resumida neste computador.',
  ro: 'Revizuirea căsuțelor dumneavoastră de e-mail, rezumată pe acest computer.',
  sk: 'Prehľad vašich poštových schránok, zhrnutý na tomto počítači.',
  sl: 'Pregled vaših poštnih predalov, povzet na tem računalniku.',
  sv: 'Genomgången av dina brevlådor, sammanfattad på den här datorn.',
  uk: 'Огляд ваших поштових скриньок, стисло на цьому комп’ютері.',
};

export function manifest(code: string): string {
  return `${JSON.stringify(
    {
      name: 'PRAVELON',
      short_name: 'PRAVELON',
      description: DESCRIPTIONS[code] ?? DESCRIPTIONS['fr'],
      lang: code,
      start_url: '.',
      display: 'standalone',
      background_color: '#f4f2ee',
      theme_color: '#f4f2ee',
      icons: [
        { src: 'icon-192.png', sizes: '192x192', type: 'image/png' },
        { src: 'icon-512.png', sizes: '512x512', type: 'image/png' },
      ],
    },
    null,
    2,
  )}\n`;
}

const FAVICON = `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 32 32"><rect width="32" height="32" rx="7" fill="#1c2c4a"/><path d="M10 8l9 8-9 8" fill="none" stroke="#e8bd6a" stroke-width="3.2" stroke-linecap="round" stroke-linejoin="round"/></svg>\n`;

export async function buildWeb(out: string = WEB_OUT): Promise<void> {
  await mkdir(join(out, 'vendor', 'ui-socle'), { recursive: true });
  await build({
    entryPoints: ['app', 'update', 'notify', 'i18n', 'digest-view', 'api'].map((name) =>
      join(here, 'src', `${name}.ts`),
    ),
    outdir: out,
    bundle: true,
    splitting: true,
    format: 'esm',
    platform: 'browser',
    target: ['es2022', 'chrome120', 'safari16'],
    chunkNames: 'shared-[hash]',
    legalComments: 'none',
    logLevel: 'warning',
  });
  await copyFile(join(here, 'index.html'), join(out, 'index.html'));
  const own = await readFile(join(here, 'src', 'app.css'), 'utf8');
  await writeFile(join(out, 'app.css'), `${SOCLE_BLOCKS.join('\n')}\n${own}`);
  await copyFile(
    join(here, '..', '..', 'ui-socle', 'tokens.css'),
    join(out, 'vendor', 'ui-socle', 'tokens.css'),
  );
  await writeFile(join(out, 'favicon.svg'), FAVICON);
  await copyTranslationEngine(join(out, 'vendor', 'bergamot'));
  for (const code of Object.keys(LANGUAGE_NAMES))
    await writeFile(
      join(out, code === 'fr' ? 'manifest.json' : `manifest.${code}.json`),
      manifest(code),
    );
}

/** The on-device translator's module, worker and WebAssembly, as its package ships them. */
export const TRANSLATION_ENGINE_FILES = [
  'translator.js',
  'worker/translator-worker.js',
  'worker/bergamot-translator-worker.js',
  'worker/bergamot-translator-worker.wasm',
] as const;

async function copyTranslationEngine(to: string): Promise<void> {
  const from = dirname(
    createRequire(import.meta.url).resolve('@browsermt/bergamot-translator/package.json'),
  );
  await mkdir(join(to, 'worker'), { recursive: true });
  for (const name of TRANSLATION_ENGINE_FILES) await copyFile(join(from, name), join(to, name));
}

if (process.argv[1] && fileURLToPath(import.meta.url) === process.argv[1]) {
  const { values } = parseArgs({ options: { out: { type: 'string' } } });
  await buildWeb(values.out ?? WEB_OUT);
}
