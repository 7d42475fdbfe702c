// The Danish catalogue: the same pieces and keys as the French one.

import { accountForm } from './account-form.ts';
import { addons } from './addons.ts';
import { agenda } from './agenda.ts';
import { accounts, pending } from './accounts.ts';
import { app, firstSync } from './app.ts';
import { calwend } from './calwend.ts';
import { clinical } from './clinical.ts';
import { commands } from './commands.ts';
import { commandTitles } from './command-titles.ts';
import { compose, cryptoRead, productivity } from './compose.ts';
import { contacts } from './contacts.ts';
import { devicePairing } from './device-pairing.ts';
import { diagnostics } from './diagnostics.ts';
import { feeds } from './feeds.ts';
import { folders } from './folders.ts';
import { inbox } from './inbox.ts';
import { mailShell } from './mail-shell.ts';
import { lomerand } from './lomerand.ts';
import { messageList } from './message-list.ts';
import { readingPane } from './reading-pane.ts';
import { readingOrganise } from './reading-organise.ts';
import { settings } from './settings.ts';
import { settingsScreen } from './settings-screen.ts';
import { settingsPages } from './settings-pages.ts';
import { update } from './update.ts';
import { localTranslation } from './translation.ts';
import { assistant } from './assistant.ts';
import { help } from './help.ts';
import { auth } from './auth.ts';

export const da: Readonly<Record<string, string>> = {
  ...app,
  ...firstSync,
  ...accounts,
  ...accountForm,
  ...pending,
  ...inbox,
  ...folders,
  ...mailShell,
  ...commands,
  ...clinical,
  ...commandTitles,
  ...compose,
  ...productivity,
  ...cryptoRead,
  ...messageList,
  ...readingPane,
  ...readingOrganise,
  ...settings,
  ...settingsScreen,
  ...settingsPages,
  ...update,
  ...calwend,
  ...diagnostics,
  ...devicePairing,
  ...addons,
  ...contacts,
  ...feeds,
  ...agenda,
  ...lomerand,
  ...localTranslation,
  ...assistant,
  ...help,
  ...auth,
};
