// Dragging in the mail view: a message onto a folder or a favourite moves it,
// a folder onto another nests it (onto the pane: to the root), a favourite
// onto another takes its place. The data kinds are the page's own, so a drop
// from outside the window is never taken for one.

import type { RenderHost } from '../host/render-host.ts';
import { parseUnifiedId } from '../message-list/summary.ts';
import type { AppShellController } from './app-shell.ts';
import { isWithin } from './folder-manage.ts';
import { UNIFIED_ID } from './mailbox-choice.ts';

const MESSAGE_TYPE = 'application/x-voldrane-message';
const FOLDER_TYPE = 'application/x-voldrane-folder';
const FAVORITE_TYPE = 'application/x-voldrane-favorite';

/** The account of a message id of the unified list ("" when unreadable). */
function unifiedAccountOf(id: string): string {
  try {
    return parseUnifiedId(id).accountId;
  } catch {
    return '';
  }
}

export function installMailDragDrop(inboxHost: RenderHost, controller: AppShellController): void {
  // A row dragged onto a folder of the shown account moves there (the list's drop).
  const dropFolder = (
    target: { closest(s: string): { getAttribute(n: string): string | null } | null } | null,
  ) => {
    const button = target?.closest('[data-action="select-folder"]') ?? null;
    const model = controller.getModel();
    const path = button?.getAttribute('data-folder');
    const folder = model.folders.find((f) => f.path === path);
    if (!button || !folder || !model.account || model.account.id === UNIFIED_ID) return null;
    if (folder.specialUse === 'all' || folder.specialUse === 'flagged') return null;
    return { button, path: folder.path, accountId: model.account.id };
  };
  // A folder row dragged onto another row moves under it; onto the pane, to the root.
  let draggedFolder: string | null = null;
  const folderDropTarget = (
    target: { closest(s: string): { getAttribute(n: string): string | null } | null } | null,
  ): { parent: string } | null => {
    const model = controller.getModel();
    if (draggedFolder === null || !model.account || model.account.id === UNIFIED_ID) return null;
    const button = target?.closest('[data-action="select-folder"]') ?? null;
    if (!button) return target?.closest('[data-component="folder-pane"]') ? { parent: '' } : null;
    const path = button.getAttribute('data-folder') ?? '';
    const folder = model.folders.find((f) => f.path === path);
    // The dragged folder and its subtree are no targets, nor the all and flagged views.
    if (!folder || folder.specialUse === 'all' || folder.specialUse === 'flagged') return null;
    if (isWithin(model.folders, path, draggedFolder)) return null;
    return { parent: path };
  };
  // A favourite dragged onto another takes its place; a message dropped on a
  // favourite moves there when the favourite is of the message's account.
  let draggedFavorite: string | null = null;
  const favoriteAt = (
    target: { closest(s: string): { getAttribute(n: string): string | null } | null } | null,
  ) => target?.closest('[data-role="favorite-folder"]') ?? null;
  inboxHost.addDragEventListener('dragstart', (event) => {
    const favorite = favoriteAt(event.target);
    const index = favorite?.getAttribute('data-favorite-index');
    if (favorite && index != null && event.dataTransfer) {
      draggedFavorite = index;
      event.dataTransfer.setData(FAVORITE_TYPE, index);
      event.dataTransfer.effectAllowed = 'move';
    }
  });
  inboxHost.addDragEventListener('dragover', (event) => {
    const favorite = favoriteAt(event.target);
    const types = event.dataTransfer?.types ?? [];
    if (!favorite || !event.dataTransfer) return;
    if (types.includes(FAVORITE_TYPE) || types.includes(MESSAGE_TYPE)) {
      event.preventDefault();
      event.dataTransfer.dropEffect = 'move';
      event.target
        ?.closest('[data-role="favorite-folder"]')
        ?.toggleAttribute('data-drop-target', true);
    }
  });
  inboxHost.addDragEventListener('dragleave', (event) => {
    event.target
      ?.closest('[data-role="favorite-folder"]')
      ?.toggleAttribute('data-drop-target', false);
  });
  inboxHost.addDragEventListener('drop', (event) => {
    const favorite = favoriteAt(event.target);
    if (!favorite || !event.dataTransfer) return;
    event.target
      ?.closest('[data-role="favorite-folder"]')
      ?.toggleAttribute('data-drop-target', false);
    const to = favorite.getAttribute('data-favorite-index') ?? '';
    if (event.dataTransfer.types.includes(FAVORITE_TYPE) && draggedFavorite !== null) {
      event.preventDefault();
      const values: Record<string, string> = { 'data-from': draggedFavorite, 'data-to': to };
      draggedFavorite = null;
      controller.handleAction('folder.favorites.move', (name) => values[name] ?? null);
      return;
    }
    const id = event.dataTransfer.getData(MESSAGE_TYPE);
    const model = controller.getModel();
    if (!id || !model.account) return;
    event.preventDefault();
    const favoriteAccount = favorite.getAttribute('data-account-id') ?? '';
    const messageAccount =
      model.account.id === UNIFIED_ID ? unifiedAccountOf(id) : model.account.id;
    if (favoriteAccount !== messageAccount) {
      controller.handleAction('folder.favorites.crossAccount', () => null);
      return;
    }
    const values: Record<string, string> = {
      'data-folder': favorite.getAttribute('data-folder') ?? '',
      'data-account-id': favoriteAccount,
      'data-message-id': id,
    };
    controller.runListAction('message.drop', { getAttribute: (name) => values[name] ?? null });
  });
  inboxHost.addDragEventListener('dragstart', (event) => {
    if (draggedFavorite !== null && favoriteAt(event.target)) return;
    const folderRow = event.target?.closest('[data-action="select-folder"]') ?? null;
    const path = folderRow?.getAttribute('data-folder');
    if (folderRow && path && event.dataTransfer) {
      draggedFolder = path;
      event.dataTransfer.setData(FOLDER_TYPE, path);
      event.dataTransfer.effectAllowed = 'move';
      return;
    }
    const id = event.target
      ?.closest('li[data-component="message-row"]')
      ?.getAttribute('data-message-id');
    if (!id || !event.dataTransfer) return;
    event.dataTransfer.setData(MESSAGE_TYPE, id);
    event.dataTransfer.effectAllowed = 'move';
  });
  inboxHost.addDragEventListener('dragend', () => {
    draggedFolder = null;
    draggedFavorite = null;
  });
  inboxHost.addDragEventListener('dragover', (event) => {
    if (event.dataTransfer?.types.includes(FOLDER_TYPE)) {
      if (!folderDropTarget(event.target)) return;
      event.preventDefault();
      event.dataTransfer.dropEffect = 'move';
      event.target
        ?.closest('[data-action="select-folder"]')
        ?.toggleAttribute('data-drop-target', true);
      return;
    }
    if (!event.dataTransfer?.types.includes(MESSAGE_TYPE) || !dropFolder(event.target)) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = 'move';
    event.target
      ?.closest('[data-action="select-folder"]')
      ?.toggleAttribute('data-drop-target', true);
  });
  inboxHost.addDragEventListener('dragleave', (event) => {
    event.target
      ?.closest('[data-action="select-folder"]')
      ?.toggleAttribute('data-drop-target', false);
  });
  inboxHost.addDragEventListener('drop', (event) => {
    const folderTarget = event.dataTransfer?.types.includes(FOLDER_TYPE)
      ? folderDropTarget(event.target)
      : null;
    if (folderTarget && draggedFolder !== null) {
      event.preventDefault();
      event.target
        ?.closest('[data-action="select-folder"]')
        ?.toggleAttribute('data-drop-target', false);
      const values: Record<string, string> = {
        'data-folder': draggedFolder,
        'data-parent': folderTarget.parent,
      };
      draggedFolder = null;
      controller.handleAction('folder.drop', (name) => values[name] ?? null);
      return;
    }
    const target = dropFolder(event.target);
    const id = event.dataTransfer?.getData(MESSAGE_TYPE);
    if (!target || !id) return;
    event.preventDefault();
    event.target
      ?.closest('[data-action="select-folder"]')
      ?.toggleAttribute('data-drop-target', false);
    const values: Record<string, string> = {
      'data-folder': target.path,
      'data-account-id': target.accountId,
      'data-message-id': id,
    };
    controller.runListAction('message.drop', { getAttribute: (name) => values[name] ?? null });
  });
}
