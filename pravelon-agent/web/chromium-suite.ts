// What PRAVELON's page tests in Chromium share: headless Chromium for a file's
// tests, the page's own calls to the process, a mailbox added as the page adds
// it, and the accessibility check. Each test file keeps its mailbox, its
// process's options and its steps.

import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { after, before } from 'node:test';
import type { Browser, Page } from 'playwright-core';
import { launchChromium } from '@voldrane/testkit';
import type { TestMailbox } from '@voldrane/pravelon-ingestion/test-mailbox';
import type { PravelonRun } from '@pravelon/app-agent/test-process';

/** Where screenshots go when asked for (look at them after a change of the page). */
export const SHOTS = process.env['PRAVELON_SHOTS'];

/**
 * Headless Chromium for the tests of the file it is called in: launched in a
 * `before` hook, closed in an `after` one, both registered where it is called.
 */
export function chromiumForSuite(): { readonly browser: Browser } {
  let browser: Browser | undefined;
  before(async () => {
    browser = await launchChromium();
  });
  after(async () => {
    await browser?.close();
  });
  return {
    get browser() {
      if (!browser) throw new Error('Chromium is not launched yet: use it from the hooks or tests');
      return browser;
    },
  };
}

/** A call of the workstation's own page: the front adds the administration token. */
export async function callPage(
  run: PravelonRun,
  path: string,
  body?: Record<string, unknown>,
): Promise<{ status: number; json: Record<string, any> }> {
  const res = await fetch(`${run.origin}${path}`, {
    method: body ? 'POST' : 'GET',
    headers: {
      ...(await run.pageHeaders()),
      ...(body ? { origin: run.origin, 'content-type': 'application/json' } : {}),
    },
    ...(body ? { body: JSON.stringify(body) } : {}),
  });
  return { status: res.status, json: (await res.json()) as Record<string, any> };
}

/**
 * Adds the test mailbox under this address as the page does, and waits for its
 * first fetch; the account's id.
 */
export async function addMailbox(
  run: PravelonRun,
  address: string,
  mailbox: TestMailbox,
): Promise<string> {
  const added = await callPage(run, '/api/account/add', {
    address,
    pass: mailbox.password,
    host: '127.0.0.1',
    port: mailbox.dovecot.imapsPort,
    secure: true,
  });
  assert.equal(added.status, 200, JSON.stringify(added.json));
  const account = added.json['accountId'] as string;
  const health = `/api/health?account=${encodeURIComponent(account)}`;
  // A first fetch over IMAP on a loaded machine: wide, only a failing test reaches it.
  const deadline = Date.now() + 180_000;
  while ((await callPage(run, health)).json['releve'].lastAt === null) {
    assert.ok(Date.now() < deadline, 'première relève trop longue');
    await new Promise((r) => setTimeout(r, 100));
  }
  return account;
}

const AXE = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

/** The accessibility violations axe-core finds on the page as shown. */
export async function axeViolations(page: Page): Promise<string[]> {
  await page.addScriptTag({ content: AXE });
  return page.evaluate(async () => {
    const axe = (
      window as unknown as {
        axe: { run(): Promise<{ violations: { id: string; nodes: { target: unknown }[] }[] }> };
      }
    ).axe;
    const result = await axe.run();
    return result.violations.map((v) => `${v.id} ${JSON.stringify(v.nodes.map((n) => n.target))}`);
  });
}
