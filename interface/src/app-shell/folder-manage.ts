// Folder management of the mail screen: which tools the selected folder
// offers, the name check, the parents a folder may go under, the editor's
// state and view, and the runs of create, rename or move, and delete through
// the agent. The agent checks again; these checks only spare a round trip
// and give the user a precise message.

import { escapeHtml } from '@voldrane/ui-socle/keys';
import { agentErrorText } from '../host/agent-caller.ts';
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
  namespace?: 'personal' | 'archive' | 'otherUsers' | 'shared';
  /** False when an archive folder refuses moves across its boundary. */
  bankTransfer?: false;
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
  /** A move across the archive boundary copies messages: its progress as the agent reports it. */
  transfer?: TransferProgress;
  /** The stop of that transfer was asked. */
  stopping?: boolean;
}

export interface TransferProgress {
  done: number;
  total: number;
  bytesDone?: number;
  bytesTotal?: number;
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

/** The archive's root path: the parent of its top folders (not itself a listed folder). */
export function archiveRoot(folders: readonly ManagedFolder[]): string | null {
  for (const f of folders) {
    if (f.namespace !== 'archive') continue;
    const parent = f.parentPath ?? null;
    if (parent !== null && !folders.some((x) => x.path === parent)) return parent;
  }
  return null;
}

/** True when the path is the archive root or lies in the archive. */
export function inArchive(folders: readonly ManagedFolder[], path: string | null): boolean {
  if (path === null || path === '') return false;
  if (path === archiveRoot(folders)) return true;
  return folders.find((f) => f.path === path)?.namespace === 'archive';
}

/** A move between the mailbox and its archive: the agent copies the messages over. */
export function isTransfer(
  folders: readonly ManagedFolder[],
  path: string,
  parent: string | null,
): boolean {
  return inArchive(folders, path) !== inArchive(folders, parent);
}

/**
 * Where a folder may be created or moved: the account root and its folders,
 * then the archive's root and folders. When the archive refuses moves across
 * its boundary, a moved folder is offered its own side only.
 */
export function parentChoices(
  folders: readonly ManagedFolder[],
  moving: string | null,
  label: (folder: ManagedFolder) => string,
  rootLabel: string,
  archiveLabel = rootLabel,
): ParentChoice[] {
  const root = archiveRoot(folders);
  const closed = folders.some((f) => f.namespace === 'archive' && f.bankTransfer === false);
  const side = moving !== null && closed ? inArchive(folders, moving) : null;
  const usable = (f: ManagedFolder) =>
    f.specialUse !== 'all' &&
    f.specialUse !== 'flagged' &&
    !(moving !== null && isWithin(folders, f.path, moving));
  const entry = (f: ManagedFolder, base: number): ParentChoice => ({
    path: f.path,
    label: label(f),
    depth: depthOf(folders, f) + base,
  });
  const choices: ParentChoice[] = [];
  if (side !== true) {
    choices.push({ path: '', label: rootLabel, depth: 0 });
    for (const f of folders) if (f.namespace !== 'archive' && usable(f)) choices.push(entry(f, 1));
  }
  if (root !== null && side !== false) {
    choices.push({ path: root, label: archiveLabel, depth: 0 });
    // The archive's top folders sit one level under its root.
    for (const f of folders) if (f.namespace === 'archive' && usable(f)) choices.push(entry(f, 0));
  }
  return choices;
}

const CONTROL = /[\u0000-\u001f\u007f]/;

/**
 * The name check: null when the name can be used, else the message key. The
 * duplicate check is left to the agent for a move across the archive boundary.
 */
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
  if (renaming !== null && isTransfer(folders, renaming, parent)) return null;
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
  /** The catalogue, for a failure's detail; absent, a text shows as its key. */
  t?: (key: string) => string;
}

export interface FolderManager {
  open(mode: FolderEditorMode, path?: string | null): void;
  dismiss(): void;
  /** Runs the create or rename editor with the typed fields. */
  submit(fields: { name: string; parent: string }): Promise<void>;
  confirmDelete(): Promise<void>;
  /** Moves a folder under another (null: the account root), as a drop does. */
  move(path: string, parent: string | null): Promise<void>;
  /** A transfer's progress, reported by the agent for the folder being moved. */
  transferProgress(accountId: string, fromPath: string, progress: TransferProgress): void;
  /** Asks the agent to stop the running transfer (what was copied stays copied). */
  stopTransfer(): Promise<void>;
}

export function createFolderManager(deps: FolderManagerDeps): FolderManager {
  const failure = (error: unknown): string => agentErrorText(error, deps.t);
  const settle = (patch: Partial<FolderEditor>): void => {
    const editor = deps.editor();
    if (editor) deps.setEditor({ ...editor, ...patch });
  };
  const manager: FolderManager = {
    transferProgress(accountId, fromPath, progress) {
      const editor = deps.editor();
      if (!editor?.pending || editor.mode !== 'rename' || editor.path !== fromPath) return;
      if (deps.accountId() !== accountId) return;
      deps.setEditor({ ...editor, transfer: progress });
    },
    async stopTransfer() {
      const editor = deps.editor();
      const accountId = deps.accountId();
      if (!editor?.pending || !editor.transfer || editor.stopping || !editor.path || !accountId)
        return;
      deps.setEditor({ ...editor, stopping: true });
      try {
        await deps.agent.cancelFolderTransfer({ accountId, path: editor.path });
      } catch {
        // The transfer goes on; its end or refusal settles the editor.
        const now = deps.editor();
        if (now?.pending) deps.setEditor({ ...now, stopping: false });
      }
    },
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
      deps.setEditor({
        ...editor,
        name,
        parent: fields.parent,
        pending: true,
        error: null,
        ...(editor.mode === 'rename' &&
        editor.path !== null &&
        isTransfer(folders, editor.path, parentPath)
          ? { transfer: { done: 0, total: 0 } }
          : {}),
      });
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
          settle({
            pending: false,
            stopping: false,
            error: 'folders.manage.error.failed',
            detail: failure(err),
          });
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
  /** Sizes of a transfer in the language's units. */
  formatBytes?(bytes: number): string;
  locale?: string;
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
    t('folders.namespace.archive'),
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
    (editor.pending && editor.transfer
      ? renderTransfer(view, editor.transfer, editor.stopping === true, t)
      : editor.pending
        ? `<p role="status" data-role="folder-editor-pending">${escapeHtml(t('folders.manage.pending'))}</p>`
        : '') +
    `<div class="app-folder-editor-actions">${dismiss}` +
    `<button type="submit" class="vd-primary"${busy}>${escapeHtml(t(editor.mode === 'create' ? 'folders.manage.create' : 'folders.manage.save'))}</button></div>` +
    '</form>'
  );
}

/** A transfer's progress line, its bar and its stop button (usable while the transfer runs). */
function renderTransfer(
  view: FolderToolsView,
  progress: TransferProgress,
  stopping: boolean,
  t: T,
): string {
  const number = new Intl.NumberFormat(view.locale ?? 'fr');
  const params = { done: number.format(progress.done), total: number.format(progress.total) };
  const bytes =
    progress.bytesTotal !== undefined && view.formatBytes
      ? `${view.formatBytes(progress.bytesDone ?? 0)} / ${view.formatBytes(progress.bytesTotal)}`
      : null;
  const text = bytes
    ? t('folders.manage.transferProgressBytes', { ...params, bytes })
    : t('folders.manage.transferProgress', params);
  return (
    `<div role="status" data-role="folder-transfer">` +
    `<p>${escapeHtml(text)}</p>` +
    `<progress max="${Math.max(progress.total, 1)}" value="${Math.min(progress.done, progress.total)}"></progress>` +
    button(
      'folder.transfer.stop',
      t('folders.manage.transferStop'),
      stopping ? ' disabled aria-busy="true"' : '',
    ) +
    '</div>'
  );
}
