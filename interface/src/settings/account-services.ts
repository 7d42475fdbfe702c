// What the accounts and signatures pages use: the agent's account registry and
// secrets, the account states heard from the agent, the vacation replies, the
// add-mailbox flows, and the one way an account change is saved and told.

import type { AccountRefusal } from '@voldrane/contract/account-status';
import type { UnlockPorts } from './awaiting-credentials.ts';
import type { VacationResponder } from '@voldrane/contract/mail-rules';
import type { AccountFormValues } from '../accounts/add-flows.ts';
import type { Identity, RegistryEntry } from '../accounts/registry.ts';
import type { WizardServices } from './account-wizard.ts';
import type { MeetingResponsePorts } from './meeting-response.ts';
import type { PageOps, PageView } from './settings-page.ts';

export const DEFAULT_ACCOUNT_COLOUR = '#2563eb';

/** The account operations of the settings service (the registry kept in the agent). */
export interface AccountsPort {
  listAccounts(): RegistryEntry[];
  loadAccounts(): Promise<unknown>;
  reorderAccounts(ids: readonly string[]): Promise<void>;
  removeAccount(id: string): Promise<void>;
  updateAccountIdentity(id: string, identity: Partial<Identity>): Promise<void>;
  setIncludedInUnifiedInbox(id: string, flag: boolean): Promise<void>;
  setSpecialFolderOverride(id: string, use: string, path: string): Promise<void>;
  clearSpecialFolderOverride(id: string, use: string): Promise<void>;
}

/** What the page knows of an account's life, from the agent's events. */
export interface AccountState {
  online?: boolean;
  /** The server refused the account: see `AccountStatus.refused`. */
  refused?: AccountRefusal | undefined;
  firstSync?: { state: string; foldersDone: number; foldersTotal: number } | null;
  pendingActions?: number;
}

export interface Pop3RelayState {
  lastSuccess?: string | null;
  failure?: string | null;
}

export interface AccountServices {
  accounts?: AccountsPort | null;
  /** Storing, testing and keeping a password typed for an account. */
  unlock?: UnlockPorts;
  secrets?: {
    setSecret(value: string): Promise<string>;
    deleteSecret(ref: string): Promise<unknown>;
  };
  accountStates?(): Readonly<Record<string, AccountState>>;
  pop3Relay?(): Promise<Readonly<Record<string, Pop3RelayState>>>;
  vacation?: {
    get(
      accountId: string,
    ): Promise<
      | { ok: true; responder: VacationResponder; unsupported?: string[] }
      | { ok: false; reason: string }
    >;
    set(
      accountId: string,
      responder: VacationResponder,
    ): Promise<{ ok: true } | { ok: false; reason: string }>;
  };
  /** Opens the add-mailbox form, filled with what is known; `discover` looks the servers up. */
  openAddMailbox?(values?: Partial<AccountFormValues>, discover?: boolean): void;
  /** One picked file (the other program's preferences), or null when cancelled. */
  pickFile?(accept: string): Promise<{ name: string; data: Uint8Array } | null>;
  /** The rest of the interface hears that the accounts changed. */
  accountsChanged?(): void;
  /** The EWS, OAuth and health-mailbox wizard; absent without the agent. */
  wizard?: WizardServices;
  /** The maker account's dashboard address while signed in (it offers hosted mailboxes). */
  makerDashboard?(): string | null;
  /** Exchange meeting responses: a Microsoft sign-in with the grant, or a token without it. */
  meetingResponse?: MeetingResponsePorts;
}

export const isColour = (value: unknown): value is string =>
  typeof value === 'string' && /^#[0-9a-fA-F]{6}$/.test(value);

/** The accounts in the registry, in their order. */
export const accountEntries = (v: PageView<AccountServices>): RegistryEntry[] =>
  v.services.accounts?.listAccounts() ?? [];

/** One account change: saved and "saved" shown, or the failure shown for the section. */
export async function accountChange(
  page: PageOps<AccountServices>,
  work: () => Promise<unknown>,
): Promise<boolean> {
  try {
    await work();
  } catch {
    page.markFailed('accounts');
    return false;
  }
  page.markSaved('accounts');
  page.services.accountsChanged?.();
  page.setState('accounts', {});
  return true;
}
