// Background index work steps aside while a word search runs: both share
// the agent's one thread, and the search is what someone is waiting for.

import { yieldToLoop } from '../stores/database.ts';

let running = 0;
const RECHECK_MS = 2;

/** Runs work that background index work must not slow down. */
export async function inForeground<T>(work: () => Promise<T>): Promise<T> {
  running++;
  try {
    return await work();
  } finally {
    running--;
  }
}

/** Lets other work run, and waits while any foreground work is under way. */
export async function backgroundPause(): Promise<void> {
  await yieldToLoop();
  while (running > 0) await new Promise((resolve) => setTimeout(resolve, RECHECK_MS));
}
