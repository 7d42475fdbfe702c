// The assistant's work on the shown mailbox: its folders (made, renamed and
// deleted through the folder pane's own editor, so the user sees the same
// confirmation), a sender's messages moved, and sorting rules saved.

import type { MailRule } from '@voldrane/contract/mail-rules';
import { folderLabel, type AppShellController } from '../app-shell/app-shell.ts';
import type { AgentClient } from '../host/agent-client.ts';
import type { ExecutorServices } from './executor.ts';

export interface MailServiceDeps {
  controller: AppShellController;
  agent: AgentClient | null;
  /** Shows the mail panel, where the folder editor opens. */
  showMail(): void;
  t(key: string, values?: Record<string, string | number>): string;
}

export function mailServices(
  deps: MailServiceDeps,
): Pick<
  ExecutorServices,
  | 'folders'
  | 'folderLabel'
  | 'accountId'
  | 'createFolder'
  | 'renameFolder'
  | 'confirmDeleteFolder'
  | 'moveSenderMessages'
  | 'createSenderRule'
  | 'createSortingRule'
> {
  const { controller, agent, t } = deps;
  const accountId = (): string | null => controller.getModel().account?.id ?? null;
  const folderEditorOutcome = async (): Promise<void> => {
    const editor = controller.getModel().folderEditor;
    if (!editor) return;
    const detail = editor.detail ?? (editor.error ? t(editor.error) : '');
    controller.handleAction('folder.editor.dismiss', () => null);
    throw new Error(detail || t('help.copilot.failed'));
  };
  const saveRule = async (sender: string | null, category: string | null, folderPath: string) => {
    const id = accountId();
    if (!agent || !id) throw new Error(t('help.copilot.failed.account'));
    const existing = ((await agent.listRules({ accountId: id })) ?? []) as unknown[];
    const folder = controller.getModel().folders.find((f) => f.path === folderPath);
    const rule: MailRule = {
      id: `assistant-${crypto.randomUUID()}`,
      name: sender ?? category ?? folderPath,
      enabled: true,
      order: existing.length,
      match: 'all',
      conditions: sender
        ? [
            {
              field: 'from',
              operator: sender.startsWith('@') ? 'endsWith' : 'contains',
              value: sender,
            },
          ]
        : [{ field: 'smart', operator: 'equals', value: category as 'invoice' }],
      // The agent names a folder by its id, the account and path joined.
      actions: [{ kind: 'move', destFolderId: folder?.id ?? `${id}:${folderPath}` }],
      stopProcessing: true,
    };
    await agent.saveRule({ accountId: id, rule });
  };

  return {
    folders: () => controller.getModel().folders,
    folderLabel: (folder) => folderLabel(folder, t),
    accountId,
    async createFolder(name) {
      deps.showMail();
      controller.handleAction('folder.new', () => null);
      await controller.submitFolderEditor({ name, parent: '' });
      await folderEditorOutcome();
    },
    async renameFolder(path, name) {
      deps.showMail();
      const folder = controller.getModel().folders.find((f) => f.path === path);
      controller.handleAction('folder.rename', (n) => (n === 'data-folder' ? path : null));
      await controller.submitFolderEditor({ name, parent: folder?.parentPath ?? '' });
      await folderEditorOutcome();
    },
    confirmDeleteFolder(path) {
      // The folder pane's own confirmation, naming the folder: the plan waits for the user's answer.
      deps.showMail();
      controller.handleAction('folder.delete', (n) => (n === 'data-folder' ? path : null));
      const editor = controller.getModel().folderEditor;
      if (editor?.mode !== 'delete' || editor.path !== path) return Promise.resolve(false);
      return new Promise((resolve) => {
        let confirmed = false;
        const stop = controller.subscribe((model) => {
          const now = model.folderEditor;
          if (now?.mode === 'delete' && now.path === path) {
            if (now.pending) confirmed = true;
            else if (now.error) confirmed = false;
            return;
          }
          stop();
          resolve(confirmed);
        });
      });
    },
    ...(agent
      ? {
          async moveSenderMessages(sender: string, folderPath: string) {
            const id = accountId();
            if (!id) throw new Error(t('help.copilot.failed.account'));
            const found = await agent.searchMessages({
              accountId: id,
              criteria: { from: sender },
              limit: 5000,
            });
            const skipped = new Set(
              controller
                .getModel()
                .folders.filter((f) => f.specialUse === 'sent' || f.specialUse === 'drafts')
                .map((f) => f.path),
            );
            skipped.add(folderPath);
            const ids = found
              .filter((m) => !skipped.has(String(m.folder ?? m.folderPath ?? '')))
              .map((m) => m.id);
            if (ids.length)
              await agent.moveMessages({ accountId: id, messageIds: ids, destFolder: folderPath });
          },
          createSenderRule: (sender: string, folderPath: string) =>
            saveRule(sender, null, folderPath),
          createSortingRule: (category: string, folderPath: string) =>
            saveRule(null, category, folderPath),
        }
      : {}),
  };
}
