// The link with the desktop hub as this page offers it: the pairing token
// kept in the settings, the commands and on-screen controls it may run, the
// message or mailbox shown as its context, and drafts it prepares opened in
// the editor.

import type { AppShellController } from '../app-shell/app-shell.ts';
import type { commandCatalogue } from '../commands/catalogue.ts';
import type { ComposeController } from '../compose/controller.ts';
import type { AgentClient } from '../host/agent-client.ts';
import {
  createHubController,
  type HubAgent,
  type HubCommand,
  type HubController,
} from './hub-controller.ts';
import { findUi } from './page-services.ts';

export function createPageHub(deps: {
  agent: AgentClient;
  app: HTMLElement;
  controller: AppShellController;
  compose: ComposeController | null;
  commands: { catalogue(): ReturnType<typeof commandCatalogue>; run(id: string): boolean };
  accounts(): readonly { id: string; email: string }[];
  /** The settings record (as the page holds it when it can). */
  record(): Promise<Record<string, unknown>>;
  /** Saves a patch of the settings and adopts the saved record; throws when refused. */
  saveSettings(patch: Record<string, unknown>): Promise<void>;
  confirm(text: string): Promise<boolean>;
  t(key: string, params?: Record<string, string | number>): string;
}): HubController {
  const { t } = deps;
  return createHubController({
    agent: deps.agent as unknown as HubAgent,
    tokenRef: async () => {
      const ai = ((await deps.record()).aiAssistant ?? {}) as Record<string, unknown>;
      return typeof ai.hubTokenSecretRef === 'string' && ai.hubTokenSecretRef
        ? ai.hubTokenSecretRef
        : null;
    },
    setTokenRef: async (ref) => {
      try {
        await deps.saveSettings({ aiAssistant: { hubTokenSecretRef: ref ?? undefined } });
        return true;
      } catch {
        return false;
      }
    },
    catalogue: (): HubCommand[] =>
      deps.commands.catalogue().map((c) => ({ id: c.id, title: c.title, nature: c.nature })),
    composePrepareTitle: () => t('hestramo.hub.composePrepare'),
    context: () => {
      const selected = deps.controller.getModel().selected;
      if (selected)
        return {
          produit: 'voldrane',
          type: 'message',
          id: selected.id,
          libelle: selected.subject.replace(/\s+/g, ' ').trim().slice(0, 200),
        };
      const account = deps.controller.getModel().account;
      const email = deps.accounts().find((a) => a.id === account?.id)?.email;
      return account && email
        ? { produit: 'voldrane', type: 'boite', id: account.id, libelle: email }
        : null;
    },
    composePrepare: (draft) => {
      const compose = deps.compose;
      if (!compose || compose.isComposing()) return false;
      const body = draft.aiGenerated ? `${draft.body}\n\n— ${t('app.ai.mention')}` : draft.body;
      return compose.composeDraft({ to: draft.to.join(', '), subject: draft.subject, body });
    },
    runCommand: async (id) => deps.commands.run(id),
    findUi: (command) => findUi(deps.app, command),
    confirm: (title) => deps.confirm(t('app.assistant.hub.confirm', { command: title })),
  });
}
