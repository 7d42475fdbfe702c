// A stand-in for the local agent whose stores stay shut for want of the
// keyring's key: every draft saved is refused with the kind the agent gives
// it, until the window's new try of the keyring opens the stores; then the
// drafts are kept. One mailbox, so that the editor opens; the interface
// speaks the language VOLDRANE_TEST_LOCALE names.
import { answerAgentLines } from '../../tools/testkit/agent-answers.mjs';
import { accountRecord, refusedIssuer, scriptedAccount } from './scripted-mailbox.ts';

const account = scriptedAccount();
const locked = { kind: 'memoire', keyring: 'verrouille' };
let open = false;
const drafts = new Map();
const answers = {
  zortakInstallationIssuer: () => refusedIssuer('essai'),
  listAccountRecords: () => [accountRecord(account)],
  accountStatuses: () => ({ account_1: { online: true } }),
  addAccount: () => ({ online: true }),
  getSettings: () => ({ language: { locale: process.env.VOLDRANE_TEST_LOCALE ?? 'fr' } }),
  listFolders: () => [
    { id: 'account_1:INBOX', path: 'INBOX', name: 'INBOX', specialUse: 'inbox' },
    { id: 'account_1:Drafts', path: 'Drafts', name: 'Drafts', specialUse: 'drafts' },
  ],
  listMessages: () => [],
  storesSetAside: () => [],
  keyStoreStatus: () => (open ? null : locked),
  keyStoreRetry: () => {
    const reopened = !open;
    open = true;
    return { notice: null, reopened };
  },
  draftSave: (params) => {
    if (!open)
      throw {
        kind: 'keyring-locked',
        message: 'non gardé : trousseau verrouillé, les magasins chiffrés restent fermés',
      };
    drafts.set(params.draft.id, params.draft);
    return null;
  },
  draftList: () => [...drafts.values()],
};

answerAgentLines(answers);
