// A stand-in for the local agent in the real window's test: one mailbox with
// two messages, answered in the agent's line protocol.
import { answerAgentLines } from '../../tools/testkit/agent-answers.mjs';
import { accountRecord, refusedIssuer, scriptedAccount } from './scripted-mailbox.ts';

const account = scriptedAccount({
  type: 'mssante',
  tls: {
    mode: 'implicit-tls',
    minVersion: 'TLS1.2',
    rejectUnauthorized: true,
    trustAnchors: 'igc-sante',
  },
});
const now = new Date().toISOString();
const messages = [
  {
    id: 'm1',
    folder: 'INBOX',
    from: 'Dr Anne Vidal',
    subject: 'Résultats de biologie',
    date: now,
    seen: false,
    snippet: 'Résultats en pièce jointe',
    hasAttachments: true,
  },
  {
    id: 'm2',
    folder: 'INBOX',
    from: 'Laboratoire Saint-Roch',
    subject: 'Compte rendu',
    date: now,
    seen: true,
    snippet: 'Compte rendu disponible',
    hasAttachments: false,
  },
];
const answers = {
  zortakInstallationIssuer: () => refusedIssuer('essai'),
  listAccountRecords: () => [accountRecord(account)],
  getSettings: () => ({ language: { locale: 'fr' } }),
  addAccount: () => ({ online: true }),
  listFolders: () => [{ id: 'account_1:INBOX', path: 'INBOX', name: 'INBOX', specialUse: 'inbox' }],
  listMessages: () => messages,
  getMessage: (params) => ({
    ...messages.find((m) => m.id === params.messageId),
    text: 'Les résultats sont normaux.',
  }),
};

answerAgentLines(answers);
