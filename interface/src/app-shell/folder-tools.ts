// The folder tools beyond the editor (export, import, compaction, rules,
// subscriptions, favourites): each runs for the shown account, reports its
// progress in the folder pane, and keeps its result there until dismissed.

import type { AgentClient } from '../host/agent-client.ts';
import type { MessageListController } from '../message-list/controller.ts';
import {
  exportFolder,
  importFiles,
  importLocalFolders,
  toggleFavorite,
  type FavoriteFolder,
  type FolderResult,
} from './folder-operations.ts';
import { agentErrorText } from '../host/agent-caller.ts';
import { type AppShellModel, type AppShellOptions } from './shell-model.ts';

/** What the tools read and change of the shell. */
export interface FolderToolsHost {
  readonly agent: AgentClient;
  readonly options: AppShellOptions;
  /** The catalogue's text of a key, for a failure's detail. */
  t(key: string): string;
  model(): AppShellModel;
  update(patch: Partial<AppShellModel>): void;
  /** Counts the mailboxes chosen: a result for an earlier one is dropped. */
  generation(): number;
  list(): MessageListController | null;
  /** The account the tools act on: the shown one, none in the unified view. */
  shownAccount(): string | null;
  countsSoon(): void;
  reloadFolders(select: string): Promise<void>;
  saveFavorites(favorites: FavoriteFolder[]): Promise<void>;
}

/** The tools by their data-action name; each takes the folder it acts on. */
export function folderTools(host: FolderToolsHost): Record<string, (path: string) => void> {
  const busy = (): boolean =>
    host.model().folderEditor?.pending === true || host.model().folderResult?.pending === true;
  type Lines = FolderResult['lines'];
  const runTool = (
    tool: FolderResult['tool'],
    run: (
      accountId: string,
      report: (done: number, total: number) => void,
    ) => Promise<Lines | null>,
  ): void => {
    const accountId = host.shownAccount();
    if (!accountId || busy()) return;
    const mine = host.generation();
    host.update({
      folderResult: { tool, pending: true, lines: [{ key: 'folders.manage.pending' }] },
    });
    const report = (done: number, total: number): void => {
      if (mine === host.generation() && host.model().folderResult?.pending)
        host.update({ folderResult: { ...host.model().folderResult!, progress: { done, total } } });
    };
    void run(accountId, report).then(
      (lines) => {
        if (mine === host.generation())
          host.update({ folderResult: lines ? { tool, pending: false, lines } : null });
      },
      (error: unknown) => {
        if (mine !== host.generation()) return;
        const key = `folders.${tool === 'runRules' ? 'rules' : tool}.failed`;
        host.update({
          folderResult: {
            tool,
            pending: false,
            lines: [
              { key, alert: true },
              { key: 'folders.detail', params: { detail: agentErrorText(error, host.t) } },
            ],
          },
        });
      },
    );
  };
  /** The list and the unread counts after a tool changed messages. */
  const refreshAfterTool = (): void => {
    const mine = host.generation();
    void host
      .list()
      ?.refreshMessages()
      .then(() => {
        if (mine === host.generation()) host.countsSoon();
      });
  };
  const folderName = (path: string): string =>
    host.model().folders.find((f) => f.path === path)?.name ?? path;
  return {
    'folder.export': (path) =>
      runTool('export', async (accountId, report) => {
        const save = host.options.saveFile;
        if (!save) return null;
        const outcome = await exportFolder({
          agent: host.agent,
          accountId,
          folder: path,
          folderName: folderName(path),
          save,
          onProgress: report,
          t: host.t,
        });
        if (outcome.kind === 'tooLarge')
          return [{ key: 'folders.export.error.tooLarge', alert: true }];
        if (outcome.kind === 'failed')
          return [
            { key: 'folders.export.error.failed', alert: true },
            { key: 'folders.detail', params: { detail: outcome.detail } },
          ];
        return [
          {
            key: 'folders.export.done',
            params: { count: outcome.exported, failed: outcome.failed, file: outcome.filename },
          },
        ];
      }),
    'folder.import': (path) => {
      const pick = host.options.pickImportFiles;
      if (!pick || !host.shownAccount() || busy()) return;
      void pick().then((files) => {
        if (files.length === 0) return;
        runTool('import', async (accountId, report) => {
          const outcome = await importFiles(files, {
            agent: host.agent,
            accountId,
            folder: path,
            onProgress: report,
          });
          refreshAfterTool();
          const lines: Lines = [
            {
              key: 'folders.import.result',
              params: {
                deposited: outcome.deposited,
                failed: outcome.failed,
                skipped: outcome.skipped,
              },
            },
          ];
          if (outcome.tooLarge.length)
            lines.push({
              key: 'folders.import.tooLarge',
              params: { files: outcome.tooLarge.join(', ') },
              alert: true,
            });
          return lines;
        });
      });
    },
    'folder.importLocal': () => {
      const pick = host.options.pickImportFiles;
      if (!pick || !host.shownAccount() || busy()) return;
      void pick({ directory: true }).then((files) => {
        if (files.length === 0) return;
        runTool('import', async (accountId, report) => {
          const outcome = await importLocalFolders(files, {
            agent: host.agent,
            accountId,
            folders: host.model().folders,
            onProgress: report,
          });
          await host.reloadFolders(host.model().folder);
          refreshAfterTool();
          const lines: Lines = [
            {
              key: 'folders.import.result',
              params: {
                deposited: outcome.deposited,
                failed: outcome.failed,
                skipped: outcome.skipped,
              },
            },
          ];
          if (outcome.notCreated.length)
            lines.push({
              key: 'folders.import.notCreated',
              params: { folders: outcome.notCreated.join(', ') },
              alert: true,
            });
          if (outcome.tooLarge.length)
            lines.push({
              key: 'folders.import.tooLarge',
              params: { files: outcome.tooLarge.join(', ') },
              alert: true,
            });
          return lines;
        });
      });
    },
    'folder.compact': () =>
      runTool('compact', async (accountId) => {
        const answer = await host.agent.compactFolders({ accountId });
        const purged = Number(answer?.purged) || 0;
        const failed = Number(answer?.failed) || 0;
        const lines: Lines =
          purged === 0 && failed === 0
            ? [{ key: 'folders.compact.nothing' }]
            : [
                {
                  key: 'folders.compact.done',
                  params: { count: purged, size: Number(answer?.reclaimedBytes) || 0 },
                },
              ];
        if (failed > 0)
          lines.push({ key: 'folders.compact.partial', params: { count: failed }, alert: true });
        refreshAfterTool();
        return lines;
      }),
    'folder.runRules': (path) =>
      runTool('runRules', async (accountId) => {
        const answer = await host.agent.runRulesOnFolder({ accountId, folder: path });
        const rules = Number(answer?.rules) || 0;
        const changed = Number(answer?.changed) || 0;
        if (changed > 0) refreshAfterTool();
        return [
          rules === 0
            ? { key: 'folders.rules.none' }
            : changed === 0
              ? { key: 'folders.rules.noMatch' }
              : { key: 'folders.rules.done', params: { count: changed } },
        ];
      }),
    'folder.subscriptions': () => {
      if (!host.shownAccount() || busy()) return;
      host.update({ folderResult: { tool: 'subscriptions', pending: false, lines: [] } });
    },
    'folder.subscription': (path) => {
      const accountId = host.shownAccount();
      const folder = host.model().folders.find((f) => f.path === path);
      if (!accountId || !folder || busy() || folder.specialUse === 'inbox') return;
      const mine = host.generation();
      host.update({ folderResult: { tool: 'subscriptions', pending: true, lines: [] } });
      void host.agent
        .setFolderSubscription({ accountId, path, subscribed: folder.subscribed === false })
        .then(
          async () => {
            if (mine !== host.generation()) return;
            await host.reloadFolders(host.model().folder);
            if (mine === host.generation())
              host.update({ folderResult: { tool: 'subscriptions', pending: false, lines: [] } });
          },
          () => {
            if (mine === host.generation())
              host.update({
                folderResult: {
                  tool: 'subscriptions',
                  pending: false,
                  lines: [{ key: 'folders.subscriptions.error.failed', alert: true }],
                },
              });
          },
        );
    },
    'folder.toggleFavorite': (path) => {
      const accountId = host.shownAccount();
      if (!accountId) return;
      const next = toggleFavorite(host.model().favorites, { accountId, path });
      if ('error' in next) {
        host.update({
          folderResult: {
            tool: 'favorite',
            pending: false,
            lines: [{ key: next.error, alert: true }],
          },
        });
        return;
      }
      void host.saveFavorites(next.list);
    },
  };
}
