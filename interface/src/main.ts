// The interface module: boots the page once the document has loaded.

import { boot, startWhenReady } from './boot/boot.ts';
import { mountSignIn } from './boot/mount-sign-in.ts';

/** The delay before the first background synchronisation. */
export const STARTUP_BACKGROUND_SYNC_DELAY_MS = 20000;

startWhenReady(document, () => boot(document, { signIn: mountSignIn }));
