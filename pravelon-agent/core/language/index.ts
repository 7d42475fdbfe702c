/** Registers the bundled packs and exposes the language API. */

import { registerLanguage } from './pack.ts';
import { fr } from './fr.ts';
import { en } from './en.ts';

registerLanguage(fr);
registerLanguage(en);

export * from './pack.ts';
export { deaccent } from './deaccent.ts';
export { fr, en };
