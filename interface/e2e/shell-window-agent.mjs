// A stand-in for the local agent in the real window's test of the mail
// shell: one mailbox with a few folders and messages, answered in the
// agent's line protocol.
import { answerAgentLines } from '../../tools/testkit/agent-answers.mjs';
import { accountRecord, refusedIssuer, scriptedAccount } from './scripted-mailbox.ts';

const account = scriptedAccount();
const folder = (path, specialUse = null) => ({
  id: `account_1:${path}`,
  accountId: 'account_1',
  path,
  name: path,
  delimiter: '/',
  parentPath: null,
  specialUse,
  subscribed: true,
  rights: { canInsert: true, canDeleteMailbox: true },
});
const now = new Date().toISOString();
const message = (id, folderPath, subject) => ({
  id,
  folder: folderPath,
  from: 'Dr Anne Vidal',
  subject,
  date: now,
  seen: false,
  snippet: subject,
  hasAttachments: false,
});
// The inbox's unread count; a test of the rail's badge asks for its own.
const inboxUnread = Number(process.env.VOLDRANE_TEST_INBOX_UNREAD ?? 1);
let settings = { language: { locale: 'fr' } };
const answers = {
  zortakInstallationIssuer: () => refusedIssuer('essai'),
  listAccountRecords: () => [accountRecord(account)],
  // Connected before any screen listened for its account-status event.
  accountStatuses: () => ({ account_1: { online: true } }),
  // The beta programme's last upload found no signed-in user.
  betaDiagnosticsStatus: () => 'not-signed-in',
  getSettings: () => settings,
  saveSettings: (params) => {
    settings = params.settings ?? settings;
    return null;
  },
  listFolders: () => [folder('INBOX', 'inbox'), folder('Cardiologie'), folder('Radiologie')],
  folderUnreadCounts: () => ({ INBOX: inboxUnread, Cardiologie: 1 }),
  subscribe: () => ({ subscriptionId: 'sub-1' }),
  listMessages: (params) =>
    params.folder === 'Cardiologie'
      ? [message('c1', 'Cardiologie', 'Échographie de contrôle')]
      : params.folder === 'INBOX'
        ? [message('m1', 'INBOX', 'Résultats de biologie')]
        : [],
};

answerAgentLines(answers);
