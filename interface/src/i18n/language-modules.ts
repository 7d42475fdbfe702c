// The languages other than French and English are separate bundles, fetched
// the first time they are chosen. Each later catalogue adds its line here:
//   de: () => import('./de/index.ts'),
// The build turns each into its own content-hashed chunk.

import type { LanguageImporter } from './catalogues.ts';

export const LANGUAGE_MODULES: Readonly<Record<string, LanguageImporter>> = {};
