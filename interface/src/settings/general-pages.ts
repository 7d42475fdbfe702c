// The general settings pages: appearance, language, keyboard, notifications,
// read receipts, archive, storage and backup, updates, and the AI assistant.
// Each form keeps only valid values: what is left out keeps its stored value.

import { aiAssistantPage } from './assistant-page.ts';
import { appearancePage, languagePage } from './display-pages.ts';
import type { GeneralServices } from './general-services.ts';
import { keyboardPage } from './keyboard-page.ts';
import { notificationsPage, readReceiptsPage } from './notification-pages.ts';
import type { SettingsPage } from './settings-page.ts';
import { archivePage, storagePage } from './storage-pages.ts';
import { updatesPage } from './updates-page.ts';

/** The general pages, in no particular order: the screen places them by section. */
export const GENERAL_PAGES: readonly SettingsPage<GeneralServices>[] = [
  appearancePage,
  languagePage,
  keyboardPage,
  notificationsPage,
  readReceiptsPage,
  archivePage,
  storagePage,
  updatesPage,
  aiAssistantPage,
];
