// Writes tokens.css, the design tokens as a plain style sheet for pages that
// load no script of the library (run after changing tokens.ts).
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import * as prettier from 'prettier';
import { DESIGN_TOKENS_CSS } from './tokens.ts';

/** tokens.css as it is delivered: the token sheet in the repository's CSS format. */
export async function tokensCss(): Promise<string> {
  const options = (await prettier.resolveConfig(join(import.meta.dirname, 'tokens.css'))) ?? {};
  return prettier.format(DESIGN_TOKENS_CSS, { ...options, parser: 'css' });
}

if (import.meta.main) {
  writeFileSync(join(import.meta.dirname, 'tokens.css'), await tokensCss());
}
