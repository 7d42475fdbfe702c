// Folder management of the mail screen: which tools the selected folder
// offers, the name check, the parents a folder may go under, the editor's
// state and view, and the runs of create, rename or move, and delete through
// the agent. The agent checks again; these checks only spare a round trip
// and give the user a precise message.

import { escapeHtml } from '@voldrane/ui-socle/keys';
import type { AgentClient } from '../host/agent-client.ts';

export const FOLDER_NAME_MAX = 128;

/** A folder as the management tools need it (a subset of the agent's record). */
export interface ManagedFolder {
  path: string;
  name: string;
  specialUse: string | null;
  delimiter?: string | null;
  parentPath?: string | null;
  /** False when the server's rights refuse deleting the mailbox. */
  canDelete?: boolean;
}

export type FolderEditorMode = 'create' | 'rename' | 'delete';

export interface FolderEditor {
  mode: FolderEditorMode;
  /** The folder renamed or deleted (null when creating). */
  path: string | null;
  /** What the user typed, kept when the run fails. */
  name: string;
  /** The chosen parent path, "" for the account root. */
  parent: string;
  pending: boolean;
  /** The key of the message shown, and the agent's own text when it refused. */
  error: string | null;
  detail: string | null;
}

export type T = (key: string, params?: Record<string, string | number>) => string;

const parentOf = (f: ManagedFolder): string | null => f.parentPath ?? null;

/** True when `path` is `ancestor` or lies under it (by the parent links). */
export function isWithin(
  folders: readonly ManagedFolder[],
  path: string,
  ancestor: string,
): boolean {
  const byPath = new Map(folders.map((f) => [f.path, f]));
  const seen = new Set<string>();
  let at: string | null = path;
  while (at !== null && !seen.has(at)) {
    if (at === ancestor) return true;
    seen.add(at);
    at = byPath.get(at)?.parentPath ?? null;
  }
  return false;
}

/**
 * Rename, move and delete are for ordinary folders: no special use, rights
 * that allow deleting, and no folder chosen as a special one in the account
 * settings inside it.
 */
export function canRenameOrDelete(
  folders: readonly ManagedFolder[],
  path: string,
  chosenSpecial: readonly string[] = [],
): boolean {
  const folder = folders.find((f) => f.path === path);
  if (!folder || folder.specialUse || folder.canDelete === false) return false;
  return !folders.some(
    (f) => (f.specialUse || chosenSpecial.includes(f.path)) && isWithin(folders, f.path, path),
  );
}

function depthOf(folders: readonly ManagedFolder[], folder: ManagedFolder): number {
  let depth = 0;
  let at = parentOf(folder);
  const byPath = new Map(folders.map((f) => [f.path, f]));
  while (at !== null && depth < 64) {
    depth += 1;
    at = byPath.get(at)?.parentPath ?? null;
  }
  return depth;
}

export interface ParentChoice {
  /** "" for the account root. */
  path: string;
  label: string;
  depth: number;
}

/** Where a folder may be created or moved: the root, then every folder that can hold it. */
export function parentChoices(
  folders: readonly ManagedFolder[],
  moving: string | null,
  label: (folder: ManagedFolder) => string,
  rootLabel: string,
): ParentChoice[] {
  const choices: ParentChoice[] = [{ path: '', label: rootLabel, depth: 0 }];
  for (const f of folders) {
    if (f.specialUse === 'all' || f.specialUse === 'flagged') continue;
    if (moving !== null && isWithin(folders, f.path, moving)) continue;
    choices.push({ path: f.path, label: label(f), depth: depthOf(folders, f) + 1 });
  }
  return choices;
}

const CONTROL = /[\u0000-\u001f\u007f]/;

/** The name check: null when the name can be used, else the message key. */
export function checkFolderName(
  name: string,
  parent: string | null,
  folders: readonly ManagedFolder[],
  renaming: string | null = null,
): string | null {
  const delimiters = new Set(folders.map((f) => f.delimiter ?? '').filter((d) => d !== ''));
  if (
    name.trim() === '' ||
    name.length > FOLDER_NAME_MAX ||
    /[%*/]/.test(name) ||
    CONTROL.test(name) ||
    [...delimiters].some((d) => name.includes(d))
  )
    return 'folders.manage.error.invalid';
  const lower = name.toLocaleLowerCase();
  const taken = folders.some(
    (f) => f.path !== renaming && parentOf(f) === parent && f.name.toLocaleLowerCase() === lower,
  );
  return taken ? 'folders.manage.error.duplicate' : null;
}

export interface FolderManagerDeps {
  agent: AgentClient;
  /** The shown account, or null (no mailbox, or the unified view). */
  accountId(): string | null;
  folders(): readonly ManagedFolder[];
  selected(): string;
  editor(): FolderEditor | null;
  setEditor(editor: FolderEditor | null): void;
  /** Reads the folder list again and shows `select` (kept on a failed read). */
  reload(select: string): Promise<void>;
}

export interface FolderManager {
  open(mode: FolderEditorMode, path?: string | null): void;
  dismiss(): void;
  /** Runs the create or rename editor with the typed fields. */
  submit(fields: { name: string; parent: string }): Promise<void>;
  confirmDelete(): Promise<void>;
  /** Moves a folder under another (null: the account root), as a drop does. */
  move(path: string, parent: string | null): Promise<void>;
}

const failure = (error: unknown): string =>
  error instanceof Error ? error.message : String(error);

export function createFolderManager(deps: FolderManagerDeps): FolderManager {
  const settle = (patch: Partial<FolderEditor>): void => {
    const editor = deps.editor();
    if (editor) deps.setEditor({ ...editor, ...patch });
  };
  const manager: FolderManager = {
    async move(path, parent) {
      if (deps.editor()?.pending || !deps.accountId()) return;
      const folder = deps.folders().find((f) => f.path === path);
      if (!folder || !canRenameOrDelete(deps.folders(), path)) return;
      if ((folder.parentPath ?? null) === parent) return;
      // The move runs through the rename editor, which shows its progress and any refusal.
      manager.open('rename', path);
      await manager.submit({ name: folder.name, parent: parent ?? '' });
    },
    open(mode, path = null) {
      if (deps.editor()?.pending || !deps.accountId()) return;
      const folders = deps.folders();
      const target = mode === 'create' ? null : (path ?? deps.selected());
      if (target !== null && !canRenameOrDelete(folders, target)) return;
      const folder = folders.find((f) => f.path === target);
      deps.setEditor({
        mode,
        path: target,
        name: mode === 'rename' ? (folder?.name ?? '') : '',
        parent: mode === 'rename' ? (folder?.parentPath ?? '') : '',
        pending: false,
        error: null,
        detail: null,
      });
    },
    dismiss() {
      if (!deps.editor()?.pending) deps.setEditor(null);
    },
    async submit(fields) {
      const editor = deps.editor();
      const accountId = deps.accountId();
      if (!editor || editor.pending || editor.mode === 'delete' || !accountId) return;
      const name = fields.name;
      const parentPath = fields.parent === '' ? null : fields.parent;
      const folders = deps.folders();
      const wrong =
        editor.mode === 'rename' && editor.path !== null && parentPath !== null
          ? isWithin(folders, parentPath, editor.path)
          : false;
      const error = wrong
        ? 'folders.manage.error.invalid'
        : checkFolderName(name, parentPath, folders, editor.path);
      if (error) {
        deps.setEditor({ ...editor, name, parent: fields.parent, error, detail: null });
        return;
      }
      deps.setEditor({ ...editor, name, parent: fields.parent, pending: true, error: null });
      try {
        const answer =
          editor.mode === 'create'
            ? await deps.agent.createFolder({ accountId, name, parentPath })
            : await deps.agent.renameFolder({
                accountId,
                path: editor.path ?? '',
                name,
                parentPath,
              });
        if (deps.accountId() !== accountId) return;
        deps.setEditor(null);
        const renamedShown = editor.mode === 'rename' && editor.path === deps.selected();
        await deps.reload(
          editor.mode === 'create' || renamedShown
            ? (answer?.path ?? deps.selected())
            : deps.selected(),
        );
      } catch (err) {
        if (deps.accountId() === accountId)
          settle({ pending: false, error: 'folders.manage.error.failed', detail: failure(err) });
      }
    },
    async confirmDelete() {
      const editor = deps.editor();
      const accountId = deps.accountId();
      if (!editor || editor.pending || editor.mode !== 'delete' || !editor.path || !accountId)
        return;
      const path = editor.path;
      const folder = deps.folders().find((f) => f.path === path);
      deps.setEditor({ ...editor, pending: true, error: null });
      try {
        await deps.agent.deleteFolder({ accountId, path });
        if (deps.accountId() !== accountId) return;
        deps.setEditor(null);
        const inbox = deps.folders().find((f) => f.specialUse === 'inbox')?.path ?? 'INBOX';
        const shown = deps.selected();
        const keep = isWithin(deps.folders(), shown, path) ? null : shown;
        await deps.reload(keep ?? folder?.parentPath ?? inbox);
      } catch (err) {
        if (deps.accountId() === accountId)
          settle({ pending: false, error: 'folders.manage.error.failed', detail: failure(err) });
      }
    },
  };
  return manager;
}

export interface FolderToolsView {
  folders: readonly ManagedFolder[];
  selected: string;
  editor: FolderEditor | null;
  label(folder: ManagedFolder): string;
  /** More tools drawn at the end of the toolbar. */
  extra?: string;
}

const button = (action: string, text: string, extra = ''): string =>
  `<button type="button" data-action="${action}"${extra}>${escapeHtml(text)}</button>`;

/** The management toolbar under the tree, and the open editor or confirmation. */
export function renderFolderTools(view: FolderToolsView, t: T): string {
  const { folders, selected, editor } = view;
  const ordinary = canRenameOrDelete(folders, selected);
  const busy = editor?.pending ? ' disabled' : '';
  const tool = (action: string, key: string) =>
    button(
      action,
      t(key),
      ` data-folder="${escapeHtml(selected)}" data-tooltip="${escapeHtml(t(key))}"${busy}`,
    );
  const parts = [
    `<div data-role="folder-manage" role="toolbar" aria-label="${escapeHtml(t('folders.manage.toolbar'))}">`,
    tool('folder.new', 'folders.manage.new'),
    ordinary ? tool('folder.rename', 'folders.manage.renameOrMove') : '',
    ordinary ? tool('folder.delete', 'folders.manage.delete') : '',
    view.extra ?? '',
    '</div>',
  ];
  if (editor) parts.push(renderEditor(view, editor, t));
  return parts.join('');
}

function renderEditor(view: FolderToolsView, editor: FolderEditor, t: T): string {
  const busy = editor.pending ? ' disabled' : '';
  const error = editor.error
    ? `<p role="alert" data-role="folder-editor-error">${escapeHtml(t(editor.error))}` +
      (editor.detail ? `<br><span class="app-muted">${escapeHtml(editor.detail)}</span>` : '') +
      '</p>'
    : '';
  const dismiss = button('folder.editor.dismiss', t('folders.manage.cancel'), busy);
  if (editor.mode === 'delete') {
    const folder = view.folders.find((f) => f.path === editor.path);
    const name = folder ? view.label(folder) : (editor.path ?? '');
    return (
      `<div role="alertdialog" data-role="folder-delete-confirm" aria-labelledby="vd-folder-delete-text">` +
      `<p id="vd-folder-delete-text">${escapeHtml(t('folders.manage.confirmDelete', { name }))}</p>` +
      error +
      `<div class="app-folder-editor-actions">${button('folder.editor.dismiss', t('folders.manage.cancel'), ` data-autofocus=""${busy}`)}` +
      `${button('folder.delete.confirm', t('folders.manage.deleteAction'), ` class="vd-danger"${busy}`)}</div></div>`
    );
  }
  const choices = parentChoices(
    view.folders,
    editor.mode === 'rename' ? editor.path : null,
    view.label,
    t('folders.manage.root'),
  )
    .map(
      (c) =>
        `<option value="${escapeHtml(c.path)}"${c.path === editor.parent ? ' selected' : ''}>` +
        `${'\u00a0\u00a0'.repeat(c.depth)}${escapeHtml(c.label)}</option>`,
    )
    .join('');
  const title = editor.mode === 'create' ? 'folders.manage.new' : 'folders.manage.renameOrMove';
  return (
    `<form data-role="folder-editor" data-mode="${editor.mode}" aria-label="${escapeHtml(t(title))}">` +
    `<label>${escapeHtml(t('folders.manage.name'))}` +
    `<input type="text" name="name" maxlength="${FOLDER_NAME_MAX}" required value="${escapeHtml(editor.name)}" data-autofocus=""${busy}></label>` +
    `<label>${escapeHtml(t('folders.manage.parent'))}<select name="parent"${busy}>${choices}</select></label>` +
    error +
    (editor.pending
      ? `<p role="status" data-role="folder-editor-pending">${escapeHtml(t('folders.manage.pending'))}</p>`
      : '') +
    `<div class="app-folder-editor-actions">${dismiss}` +
    `<button type="submit" class="vd-primary"${busy}>${escapeHtml(t(editor.mode === 'create' ? 'folders.manage.create' : 'folders.manage.save'))}</button></div>` +
    '</form>'
  );
}
