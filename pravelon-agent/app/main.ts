/**
 * The PRAVELON process: starts, then serves until it is killed. A failed
 * start prints "Agent : <message>" and exits with status 1.
 */

import { startAgent } from './start.ts';

// Its store, key and records are the user's alone (0600 files, 0700 folders), whatever the umask.
process.umask(0o077);

// Once started the process never ends by itself: a promise some background
// work forgot to await is journalled by its kind, never its content.
process.on('unhandledRejection', (error) => {
  const name =
    error instanceof Error && /^[A-Za-z]{1,40}$/.test(error.name) ? error.name : 'erreur';
  process.stderr.write(`[pravelon] rejet non traité : ${name}\n`);
});

try {
  await startAgent({ args: process.argv.slice(2) });
} catch (error) {
  process.stdout.write(`Agent : ${error instanceof Error ? error.message : String(error)}\n`);
  process.exit(1);
}
