// The list drawing only the lines near view, in headless Chromium over the
// list page (?virtual=1): a long list keeps a screenful of rows and a margin
// in the page, its end draws its last rows in their places, a Shift range
// reaches rows that were never drawn, and no frame of a scroll shows a gap.

import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import type { Browser, Page } from 'playwright-core';
import { launchChromium, type StaticServer } from '@voldrane/testkit';
import { serveListPage } from '../../e2e/list-page-server.ts';

const ROW = 'li[data-component="message-row"]';
const LIST = '[data-role="messages-pane-scroll"]';

let browser: Browser;
let server: StaticServer;

before(async () => {
  server = await serveListPage();
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

type Controller = {
  whenIdle(): Promise<void>;
  getModel(): {
    messageList: {
      items: { id: string }[];
      options: { selection: { checkedIds: string[] } };
    };
  };
};

/** The rows drawn now: count, first and last place, and the places in order. */
const drawn = (page: Page) =>
  page.evaluate((row) => {
    const rows = [...document.querySelectorAll(row)];
    const places = rows.map((r) => Number(r.getAttribute('aria-posinset')));
    return {
      count: rows.length,
      first: places[0] ?? 0,
      last: places.at(-1) ?? 0,
      inOrder: places.every((p, i) => i === 0 || p === places[i - 1]! + 1),
      setSize: rows[0]?.getAttribute('aria-setsize') ?? null,
    };
  }, ROW);

const modelIds = (page: Page) =>
  page.evaluate(() =>
    (globalThis as unknown as { listController: Controller }).listController
      .getModel()
      .messageList.items.map((r) => r.id),
  );

test('at 10,000 rows a screenful and a margin are drawn; End and Home draw the last and first rows', async () => {
  const page = await browser.newPage({ viewport: { width: 900, height: 700 } });
  const errors: string[] = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(`${server.url}/?count=10000&virtual=1`);
  await page.waitForSelector(ROW);
  // Once the whole folder is read, "show more" until every row is in the list.
  await page.evaluate(() =>
    (globalThis as unknown as { listController: Controller }).listController.whenIdle(),
  );
  while ((await page.locator('[data-action="messageList.showMore"]').count()) > 0)
    await page.click('[data-action="messageList.showMore"]');
  await page.waitForFunction(
    () =>
      (globalThis as unknown as { listController: Controller }).listController.getModel()
        .messageList.items.length === 10_000,
  );
  const top = await drawn(page);
  // 700 pixels show about 14 rows; the window adds at most 24 lines each side.
  assert.ok(top.count >= 10 && top.count <= 70, `rows drawn at the top: ${top.count}`);
  assert.deepEqual([top.first, top.inOrder, top.setSize], [1, true, '10000']);

  // The end of the list: the last rows, at the bottom of the box.
  await page.focus(LIST);
  await page.keyboard.press('End');
  await page.waitForFunction(
    (row) =>
      document.querySelector(`${row}:last-of-type`)?.getAttribute('aria-posinset') === '10000',
    ROW,
  );
  const end = await drawn(page);
  assert.ok(end.count <= 70, `rows drawn at the end: ${end.count}`);
  assert.equal(end.inOrder, true);
  const ids = await modelIds(page);
  const shown = await page.evaluate(
    ({ row, list }) => {
      const rows = [...document.querySelectorAll(row)];
      const last = rows.at(-1)!;
      const box = document.querySelector(list)!.getBoundingClientRect();
      const place = last.getBoundingClientRect();
      const hit = document.elementFromPoint(
        place.left + place.width / 2,
        place.top + place.height / 2,
      );
      return {
        id: last.getAttribute('data-message-id'),
        gap: Math.round(box.bottom - place.bottom),
        hit: hit?.closest(row) === last,
      };
    },
    { row: ROW, list: LIST },
  );
  assert.equal(shown.id, ids[9_999]);
  assert.ok(Math.abs(shown.gap) <= 2, `the last row ends ${shown.gap}px above the box's bottom`);
  assert.equal(shown.hit, true);

  await page.keyboard.press('Home');
  await page.waitForFunction(
    (row) => document.querySelector(row)?.getAttribute('aria-posinset') === '1',
    ROW,
  );
  assert.equal(
    await page.evaluate((row) => document.querySelector(row)?.getAttribute('data-message-id'), ROW),
    ids[0],
  );
  assert.deepEqual(errors, []);
  await page.close();
});

test('a Shift click checks the range from the open row across rows that were never drawn', async () => {
  const page = await browser.newPage({ viewport: { width: 900, height: 700 } });
  await page.goto(`${server.url}/?count=300&virtual=1`);
  await page.waitForSelector(`${ROW}[aria-posinset="2"]`);
  await page.click(`${ROW}[aria-posinset="2"] [data-role="subject"]`);
  await page.waitForSelector(`${ROW}[aria-posinset="2"][aria-selected="true"]`);
  // Down to the 150th row: the rows between were never all in the page.
  await page.evaluate((list) => {
    const box = document.querySelector(list)!;
    box.scrollTop = box.scrollHeight * (150 / 200) - box.clientHeight / 2;
  }, LIST);
  await page.waitForSelector(`${ROW}[aria-posinset="150"]`);
  assert.equal(await page.locator(`${ROW}[aria-posinset="2"]`).count(), 0);
  await page.click(`${ROW}[aria-posinset="150"] [data-role="subject"]`, { modifiers: ['Shift'] });
  await page.waitForFunction(
    () =>
      (globalThis as unknown as { listController: Controller }).listController.getModel()
        .messageList.options.selection.checkedIds.length === 149,
  );
  const ids = await modelIds(page);
  const checked = await page.evaluate(
    () =>
      (globalThis as unknown as { listController: Controller }).listController.getModel()
        .messageList.options.selection.checkedIds,
  );
  assert.deepEqual(checked, ids.slice(1, 150));
  // The rows drawn show it.
  await page.waitForFunction(
    (row) =>
      [...document.querySelectorAll(row)].every(
        (r) =>
          (r.getAttribute('data-checked') === 'true') ===
          Number(r.getAttribute('aria-posinset')) <= 150,
      ),
    ROW,
  );
  await page.close();
});

test('every frame of a scroll, a step at a time or a jump past the drawn rows, shows rows from the top of the view to its bottom', async () => {
  const page = await browser.newPage({ viewport: { width: 900, height: 700 } });
  await page.goto(`${server.url}/?count=300&virtual=1`);
  await page.waitForSelector(`${ROW}[aria-posinset="2"]`);
  const gaps = await page.evaluate(
    async ({ list, row }) => {
      const box = document.querySelector<HTMLElement>(list)!;
      const frame = () => new Promise<void>((resolve) => requestAnimationFrame(() => resolve()));
      // What the view shows at its top and bottom once the scroll's frame comes.
      const gapsNow = (): string[] => {
        const r = box.getBoundingClientRect();
        const x = r.left + r.width / 2;
        return [r.top + 2, r.bottom - 2]
          .filter(
            (y) =>
              !document.elementFromPoint(x, y)?.closest(`${row}, li[data-role="list-heading"]`),
          )
          .map((y) => `${Math.round(box.scrollTop)}@${Math.round(y - r.top)}`);
      };
      const gaps: string[] = [];
      // Each scroll from a task of its own, as a wheel or the scroll bar gives
      // it: its scroll event comes with the frame that shows it.
      const scrollAndLook = async (to: number) => {
        await new Promise((resolve) => setTimeout(resolve, 0));
        box.scrollTop = to;
        await frame();
        gaps.push(...gapsNow());
      };
      for (let i = 0; i < 60; i += 1) await scrollAndLook(box.scrollTop + 60);
      for (const at of [0.8, 0.2, 0.5])
        await scrollAndLook((box.scrollHeight - box.clientHeight) * at);
      return gaps;
    },
    { list: LIST, row: ROW },
  );
  assert.deepEqual(gaps, []);
  await page.close();
});
