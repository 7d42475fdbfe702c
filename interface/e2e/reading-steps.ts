// Steps in the reading pane that the page tests over a real mailbox share.

import assert from 'node:assert/strict';
import type { Locator, Page } from 'playwright-core';

/** Clicks the first row showing `subject`; the reading pane once it shows that message. */
export async function openMessage(page: Page, subject: string): Promise<Locator> {
  await page.locator('[data-component="message-row"]', { hasText: subject }).first().click();
  const pane = page.locator('[data-component="reading-pane"]');
  await pane.locator('[data-role="message-subject"]', { hasText: subject }).waitFor();
  return pane;
}

/**
 * Asks `check` every 200 ms until it holds, `tries` times at the most;
 * else fails, naming `what` it waited for.
 */
export async function waitUntil(
  check: () => boolean | Promise<boolean>,
  what: string,
  tries = 100,
): Promise<void> {
  for (let i = 0; i < tries; i += 1) {
    if (await check()) return;
    await new Promise((r) => setTimeout(r, 200));
  }
  assert.fail(`still waiting: ${what}`);
}

/**
 * Opens the dock on one of its tabs as a person does: the tab itself when the
 * dock's head shows it, else its entry in the menu the head's overflow goes to.
 */
export async function openDockTab(pane: Locator, tab: string): Promise<void> {
  const shown = pane.locator(`[data-dock-tab="${tab}"][role="tab"]:not([data-dock-overflowed])`);
  const more = pane.locator('[data-role="dock-overflow"]:not([hidden]) > summary');
  await shown.or(more).first().click();
  if ((await pane.locator('[data-role="dock-overflow"][open]').count()) > 0)
    await pane.locator(`[data-dock-pick="${tab}"]`).click();
}
