// Steps the window tests share: the window's size, the interface's language,
// and a screenshot kept to be looked at.

import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { agentCall, APP_ORIGIN, SHOTS_DIR, waitFor, type BrowserSession } from '@voldrane/testkit';

/** The window's size, once the page has it. */
export async function resize(
  session: BrowserSession,
  width: number,
  height: number,
): Promise<void> {
  await session.run(`return window.__VOLDRANE__.window.getCurrent().setSize(args[0]);`, {
    width,
    height,
  });
  await waitFor(session, `innerWidth === ${width} && innerHeight === ${height}`, 30_000);
}

/** The interface's language, chosen in the settings, with the page loaded again until `ready` holds. */
export async function speak(session: BrowserSession, locale: string, ready: string): Promise<void> {
  const settings = await agentCall<Record<string, Record<string, unknown>>>(session, 'getSettings');
  await agentCall(session, 'saveSettings', {
    settings: { ...settings, language: { ...settings.language, locale } },
  });
  await session.navigate(`${APP_ORIGIN}/`);
  await waitFor(session, `document.documentElement.lang === ${JSON.stringify(locale)}`, 60_000);
  await waitFor(session, ready, 60_000);
}

export async function shoot(session: BrowserSession, name: string): Promise<void> {
  mkdirSync(SHOTS_DIR, { recursive: true });
  writeFileSync(join(SHOTS_DIR, name), await session.screenshot());
}
