/**
 * The PRAVELON process: starts, then serves until it is killed. A failed
 * start prints "Agent : <message>" and exits with status 1.
 */

import { startAgent } from './start.ts';

try {
  await startAgent({ args: process.argv.slice(2) });
} catch (error) {
  process.stdout.write(`Agent : ${error instanceof Error ? error.message : String(error)}\n`);
  process.exit(1);
}
