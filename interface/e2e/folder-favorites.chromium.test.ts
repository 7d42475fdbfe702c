// The favourites section, the search folders and the hidden unsubscribed
// folders of the built interface, in headless Chromium behind a shell bridge
// with two accounts (so the unified view is offered): unified roles and a
// smart favourite ticked in the favourites menu and written to the settings,
// favourite folders reordered by dragging one onto another, a message dropped
// on a favourite of its account, a pinned saved search listed above the tree
// and opened, and the tree without its unsubscribed folder. French and English
// screenshots are kept.

import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';
import type { Page } from 'playwright-core';
import { createDemoAgent } from '../src/app-shell/demo.ts';
import { chromiumForSuite, openScriptedPage, SHOTS } from './built-page.ts';
import { waitUntil } from './reading-steps.ts';
import {
  accountRecord,
  scriptedAccount,
  scriptedFolder,
  scriptedStart,
} from './scripted-mailbox.ts';

const chromium = chromiumForSuite();

function scripted(locale: 'fr' | 'en') {
  const demo = createDemoAgent();
  const calls: { method: string; params: any }[] = [];
  const account = (i: number) =>
    scriptedAccount({
      id: `account_${i}`,
      displayName: i === 1 ? 'Cabinet Morvan' : 'Clinique du Parc',
      email: `boite${i}@morvan.example`,
      auth: { kind: 'password', passwordSecretRef: `secret-${i}` },
    });
  const start = scriptedStart({
    language: { locale },
    folders: {
      favorites: [
        { accountId: 'account_1', path: 'INBOX.Cardiologie' },
        { accountId: 'account_1', path: 'INBOX.Laboratoire' },
        { accountId: 'account_1', path: 'INBOX.Radiologie' },
      ],
    },
    search: {
      saved: [
        {
          id: 'search_labo',
          name: 'Résultats du labo',
          criteria: { from: 'labo@example.org' },
          createdAt: '2026-06-01T09:00:00Z',
          pinned: true,
        },
        {
          id: 'search_other',
          name: 'Non épinglée',
          criteria: { subject: 'x' },
          createdAt: '2026-06-01T09:00:00Z',
        },
      ],
    },
  });
  const folders = [
    scriptedFolder('INBOX', { specialUse: 'inbox' }),
    scriptedFolder('INBOX.Sent', { specialUse: 'sent' }),
    scriptedFolder('INBOX.Trash', { specialUse: 'trash' }),
    scriptedFolder('INBOX.Cardiologie'),
    scriptedFolder('INBOX.Laboratoire'),
    scriptedFolder('INBOX.Radiologie'),
    scriptedFolder('INBOX.Ancien', { subscribed: false }),
  ];
  const agent = async (method: string, params: any): Promise<unknown> => {
    calls.push({ method, params });
    const started = start.answer(method, params);
    if (started !== undefined) return started;
    switch (method) {
      case 'listAccountRecords':
        return [1, 2].map((i) => accountRecord(account(i), i));
      case 'listFolders':
        return folders.map((f) => ({ ...f, accountId: params.accountId }));
      case 'folderUnreadCounts':
        return { INBOX: 2, 'INBOX.Laboratoire': 5 };
      case 'searchFolderUnreadCounts':
        return Object.fromEntries(
          params.searches.map((s: { id: string }) => [s.id, s.id === 'search_labo' ? 3 : 0]),
        );
      case 'mailboxQuota':
        return null;
      case 'searchMessages':
        return [
          {
            id: 'lab1',
            folder: 'INBOX',
            subject: 'Bilan sanguin',
            date: '2026-06-02T09:00:00Z',
            seen: false,
            from: 'Laboratoire <labo@example.org>',
          },
        ];
      case 'listMessages':
        if (params.folder !== 'INBOX') return [];
        return demo(method, { ...params, accountId: 'demo' });
      default:
        return demo(method, { ...params, ...(params?.accountId ? { accountId: 'demo' } : {}) });
    }
  };
  return { agent, calls, settings: start.settings };
}

/**
 * Clicks the first account's heading once the pinned searches are listed: they come
 * in above the accounts and move them down, so a click aimed before would land on them.
 */
async function openFirstAccount(page: Page): Promise<void> {
  await page.waitForSelector('[data-role="search-folders"] [data-search-id="search_labo"]');
  await page.click(
    '[data-role="mailbox-section"][data-account-id="account_1"] [data-action="select-account"]',
  );
}

const favorites = (page: Page) =>
  page.$$eval('[data-role="favorites-bar"] button', (all) =>
    all.map((b) => b.querySelector('[data-role="folder-name"]')?.textContent ?? ''),
  );

test('favourites, search folders and unsubscribed folders in French', async () => {
  const { agent, calls, settings } = scripted('fr');
  const { page, problems } = await openScriptedPage(chromium, agent, {
    viewport: { width: 1280, height: 860 },
  });
  // The last listed account opens; go to the first one.
  await openFirstAccount(page);
  await page.waitForSelector('[data-role="favorite-folder"][data-folder="INBOX.Radiologie"]');

  // Absent settings show the unified inbox first, then the account's favourites.
  assert.deepEqual(await favorites(page), [
    'Boîte de réception unifiée',
    'Cardiologie',
    'Laboratoire',
    'Radiologie',
  ]);

  // The menu ticks the unified sent folders and the flagged smart favourite.
  await page.click('[data-role="favorites-manage"] > summary');
  await page.click('[data-action="folder.favorites.role"][data-unified-role="sent"]');
  await page.waitForSelector('[data-role="favorite-role"][data-unified-role="sent"]');
  await page.click('[data-role="favorites-manage"] > summary');
  await page.click('[data-action="folder.favorites.smart"][data-smart="flagged"]');
  await page.waitForSelector('[data-role="favorite-smart"][data-unified-role="flagged"]');
  await page.click('[data-role="favorites-manage"] > summary');
  await page.screenshot({ path: join(SHOTS, 'folder-favorites-menu-fr.png') });
  await page.click('[data-role="favorites-manage"] > summary');
  assert.deepEqual(settings().folders.unifiedFavorites, ['inbox', 'sent']);
  assert.deepEqual(settings().folders.smartFavorites, ['flagged']);

  // Radiologie dragged onto Cardiologie takes its place.
  await page.dragAndDrop(
    '[data-role="favorite-folder"][data-folder="INBOX.Radiologie"]',
    '[data-role="favorite-folder"][data-folder="INBOX.Cardiologie"]',
  );
  await page.waitForFunction(
    () =>
      document.querySelector('[data-role="favorite-folder"]')?.getAttribute('data-folder') ===
      'INBOX.Radiologie',
  );
  assert.deepEqual(
    settings().folders.favorites.map((f: { path: string }) => f.path),
    ['INBOX.Radiologie', 'INBOX.Cardiologie', 'INBOX.Laboratoire'],
  );

  // A message dropped on a favourite of its account moves there.
  const message = page.locator('li[data-component="message-row"]').first();
  await message.waitFor();
  await message.dragTo(
    page.locator('[data-role="favorite-folder"][data-folder="INBOX.Laboratoire"]'),
  );
  await waitUntil(
    () =>
      calls.some(
        (c) =>
          (c.method === 'moveMessage' || c.method === 'moveMessages') &&
          JSON.stringify(c.params).includes('INBOX.Laboratoire'),
      ),
    'the message moved to the favourite',
  );

  // The pinned saved search is a search folder; opening it shows its search.
  // It shows its unread messages, counted by the agent over the pinned searches only.
  await page.waitForSelector('[data-role="search-folder"] [data-role="folder-unread"]');
  const searchFolders = await page.$$eval('[data-role="search-folder"]', (all) =>
    all.map((b) => [
      b.querySelector('[data-role="folder-name"]')?.textContent,
      b.querySelector('[data-role="folder-unread"]')?.textContent,
    ]),
  );
  assert.deepEqual(searchFolders, [['Résultats du labo', '3']]);
  assert.deepEqual(calls.find((c) => c.method === 'searchFolderUnreadCounts')?.params.searches, [
    { id: 'search_labo', criteria: { from: 'labo@example.org' } },
  ]);
  await page.click('[data-role="search-folder"]');
  await page.waitForSelector('[data-role="search-folder"][aria-current="true"]');
  await page.waitForSelector('li[data-component="message-row"]');
  assert.ok(
    calls.some(
      (c) => c.method === 'searchMessages' && c.params.criteria?.from === 'labo@example.org',
    ),
  );
  await page.waitForFunction(() =>
    /Bilan sanguin/.test(
      document.querySelector('[data-list-pane] li[data-component="message-row"]')?.textContent ??
        '',
    ),
  );

  // The unsubscribed folder leaves the tree and comes back.
  assert.equal(
    await page.locator('[data-action="select-folder"][data-folder="INBOX.Ancien"]').count(),
    1,
  );
  await page.click('[data-role="folder-more"] > summary');
  await page.click('[data-action="folder.hideUnsubscribed"]');
  await page.waitForSelector('[data-action="folder.hideUnsubscribed"][aria-checked="true"]', {
    state: 'attached',
  });
  assert.equal(
    await page
      .locator('[data-component="folder-pane"] ul[data-namespace] [data-folder="INBOX.Ancien"]')
      .count(),
    0,
  );
  await page.click('[data-role="folder-more"] > summary');
  await page.screenshot({ path: join(SHOTS, 'folder-favorites-fr.png') });

  // The flagged smart favourite is a search for flagged messages over the unified accounts.
  await page.click('[data-role="folder-more"] > summary');
  await page.click('[data-role="favorite-smart"][data-unified-role="flagged"]');
  await page.waitForSelector(
    '[data-role="favorite-smart"][data-unified-role="flagged"][aria-current="true"]',
  );
  await page.waitForFunction(() => document.querySelector('li[data-component="message-row"]'));
  assert.ok(
    calls.some((c) => c.method === 'searchMessages' && c.params.criteria?.flagged === true),
  );
  assert.deepEqual(problems, []);
  await page.close();
});

test('the favourites menu and search folders in English', async () => {
  const { agent } = scripted('en');
  const { page, problems } = await openScriptedPage(chromium, agent, {
    viewport: { width: 1280, height: 860 },
  });
  await openFirstAccount(page);
  await page.waitForSelector('[data-role="favorite-folder"][data-folder="INBOX.Radiologie"]');
  assert.equal(await page.textContent('[data-role="search-folders"] h2'), 'Search folders');
  await page.click('[data-role="favorites-manage"] > summary');
  const items = await page.$$eval('[data-role="favorites-manage"] [role^="menuitem"]', (all) =>
    all.map((b) => b.textContent),
  );
  assert.deepEqual(items.slice(0, 4), [
    'Add to favourites',
    'Unified inbox',
    'All sent',
    'All drafts',
  ]);
  await page.screenshot({ path: join(SHOTS, 'folder-favorites-en.png') });
  assert.deepEqual(problems, []);
  await page.close();
});
