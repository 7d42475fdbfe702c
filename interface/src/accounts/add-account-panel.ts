// The ordinary add form in the settings panel: made when it is shown (only
// with the agent, which tests and stores the account), emptied when hidden,
// and filled with what the settings screen's dialog already knows.

import type { AgentClient } from '../host/agent-client.ts';
import { createRenderHost } from '../host/render-host.ts';
import { mountAddAccountScreen } from './add-account-screen.ts';
import { accountAgent, type AccountFormValues } from './add-flows.ts';
import { createAddImapFormController } from './add-imap-form.ts';
import { discoverMailSettings, fromAgentDiscovery } from './discovery.ts';
import {
  createAccountRegistry,
  restoreRegistry,
  type AccountRegistry,
  type StoredAccountRecord,
} from './registry.ts';

export interface AddAccountPanel {
  /** Shows the form (made at its first showing) or hides and empties it. */
  show(show: boolean): void;
  /** Fills the form with what is known (at once, or once it is made); discovery may follow. */
  prefill(values: Partial<AccountFormValues> | null, discover: boolean): void;
}

export function createAddAccountPanel(deps: {
  view: HTMLElement;
  agent: AgentClient | null;
  t: (key: string, params?: Record<string, string | number>) => string;
  /** The account records the agent keeps, so the form refuses an address already added. */
  records(): unknown;
  onAdded(accountId: string): void;
  onCancel(): void;
}): AddAccountPanel {
  const { view, agent, t } = deps;
  let unmountAddForm: (() => void) | null = null;
  let addForm: ReturnType<typeof createAddImapFormController> | null = null;
  // What the settings screen's dialog knows: filled in once the form exists.
  let prefill: { values: Partial<AccountFormValues>; discover: boolean } | null = null;
  const applyPrefill = (): void => {
    if (!addForm || !prefill) return;
    const { values, discover } = prefill;
    prefill = null;
    addForm.edit(values);
    if (discover) void addForm.discover();
  };
  const formHost = createRenderHost(view);
  const show = (show: boolean): void => {
    view.hidden = !show;
    if (!show || !agent) {
      if (unmountAddForm) {
        unmountAddForm();
        unmountAddForm = null;
        addForm = null;
        // Replaces any redraw still pending, so the closed form stays empty.
        formHost.scheduleRender(() => (formHost.innerHTML = ''));
      }
      return;
    }
    if (unmountAddForm) return;
    const storedRecords = deps.records();
    let registry: AccountRegistry;
    try {
      registry = restoreRegistry(
        Array.isArray(storedRecords) ? (storedRecords as StoredAccountRecord[]) : [],
      );
    } catch {
      registry = createAccountRegistry();
    }
    const form = createAddImapFormController({
      agent: accountAgent(agent),
      registry,
      testConnection: (params) => agent.testConnection(params),
      // The agent looks further (autoconfig, SRV, MX); the built-in providers answer without it.
      discover: (email) =>
        agent
          .discoverMailSettings({ email })
          .then(fromAgentDiscovery, () => null)
          .then((found) => found ?? discoverMailSettings(email)),
    });
    addForm = form;
    unmountAddForm = mountAddAccountScreen(
      formHost,
      form,
      t,
      { onAdded: (accountId) => deps.onAdded(accountId), onCancel: () => deps.onCancel() },
      // The agent relays POP3 mailboxes into a local mailbox.
      { pop3: true },
    );
    applyPrefill();
  };
  return {
    show,
    prefill(values, discover) {
      prefill = values ? { values, discover } : null;
      applyPrefill();
    },
  };
}
