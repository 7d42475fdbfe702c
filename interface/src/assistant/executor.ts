// Runs a confirmed plan, one action after another. "preparer" actions are
// never run: the executor opens the matching settings section when there is
// one and stops with the "prepare" reason. Actions that remove or rename
// what the user keeps go through the same confirmation the on-screen
// control shows, naming what goes; a refusal stops the plan.

import { parseUiCommand } from '../commands/catalogue.ts';
import { actionNature, needsConfirmation, type Plan, type PlanAction } from './plan.ts';

/** The reason key of a failed action ("help.copilot.failed…"). */
export class ActionFailure extends Error {
  override name = 'ActionFailure';
  readonly reason: string;
  constructor(reason: string) {
    super(reason);
    this.reason = reason;
  }
}

export interface ExecutorServices {
  /** The shown mailbox's folders. */
  folders(): readonly { path: string; name: string; specialUse: string | null }[];
  accountId(): string | null;
  /** The name the folder pane shows (special folders in the user's language). */
  folderLabel?(folder: { path: string; name: string; specialUse: string | null }): string;
  createFolder?(name: string): Promise<void>;
  renameFolder?(path: string, name: string): Promise<void>;
  /** Opens the folder's delete confirmation; true once the folder is deleted, false when refused. */
  confirmDeleteFolder?(path: string): Promise<boolean>;
  /** Asks the user to confirm, naming what the action touches; true to go on. */
  confirm(text: string): Promise<boolean>;
  /** Runs a command of the catalogue; true when it ran. */
  runCommand(id: string): boolean;
  /** Clicks the on-screen control of a "ui:" command; true when there was one. */
  clickUi(action: string, data: Record<string, string>): boolean;
  openSettings(section: string): void;
  applySetting(patch: Record<string, unknown>, section: string): Promise<boolean>;
  setShortcut?(command: string, shortcut: string): Promise<string>;
  untrustRemoteSender?(address: string): Promise<boolean>;
  /** Opens the editor with the draft; false when an editor is already open. */
  composeDraft?(draft: { to: string[]; subject: string; body: string; from?: string }): boolean;
  newTask?(values: { title: string; dueDay?: string }): void;
  newEvent?(values: {
    title: string;
    attendees: string[];
    startDay?: string;
    startTime?: string;
  }): void;
  /** Runs an add-on's tool; its text. */
  runTool?(tool: string, input: Record<string, string>): Promise<string>;
  /** Moves a sender's messages (at most 5,000, sent and drafts skipped) to a folder path. */
  moveSenderMessages?(sender: string, folderPath: string): Promise<void>;
  createSenderRule?(sender: string, folderPath: string): Promise<void>;
  createSortingRule?(category: string, folderPath: string): Promise<void>;
  createCalendar?(name: string): Promise<void>;
  /** The mailboxes a plan may name (by address, local part or display name). */
  mailboxes?(): readonly { id: string; email: string; displayName: string }[];
  // The answers below are "done" (or "saved") or the reason's last word.
  createTag?(name: string, color: string): Promise<string>;
  /** Whether a tag of that name exists (asked before the confirmation). */
  hasTag?(name: string): boolean;
  deleteTag?(name: string): Promise<string>;
  setSenderVip?(sender: string, vip: boolean): Promise<boolean>;
  setFolderFavorite?(folderPath: string, favorite: boolean): Promise<string>;
  createSignature?(accountIds: string[], name: string, text: string): Promise<string>;
  hasSignature?(name: string): boolean | Promise<boolean>;
  deleteSignature?(name: string): Promise<string>;
  setAccountIdentity?(
    accountId: string,
    change: { fromName?: string; replyTo?: string | null },
  ): Promise<string>;
  saveSearch?(name: string, criteria: Record<string, string>, pinned: boolean): Promise<string>;
  hasSearch?(name: string): boolean;
  deleteSearch?(name: string): Promise<string>;
  createQuickStep?(step: {
    name: string;
    accountId: string | null;
    steps: { kind: string; folder?: string }[];
  }): Promise<string>;
  hasQuickStep?(name: string): boolean;
  deleteQuickStep?(name: string): Promise<string>;
}

const DONE = new Set(['done', 'saved']);

/** The mailbox a plan names: its address, the address's local part or its display name. */
function mailboxId(services: ExecutorServices, name: string): string | null {
  const wanted = name.trim().toLocaleLowerCase();
  const found = (services.mailboxes?.() ?? []).filter(
    (m) =>
      m.email.toLowerCase() === wanted ||
      m.email.toLowerCase().split('@')[0] === wanted ||
      m.displayName.toLocaleLowerCase() === wanted,
  );
  return found.length === 1 ? found[0]!.id : null;
}

/** Which settings section a "preparer" action opens. */
function preparedSection(action: PlanAction): string | null {
  if (action.kind === 'setSetting') return String(action.setting).split('.')[0] ?? null;
  if (action.kind === 'setRemoteContentSender') return 'security';
  const command = String(action.command ?? '');
  if (command.startsWith('settings.addon.enable:')) return 'addons';
  if (command === 'settings.updates.install') return 'updates';
  return null;
}

const SPECIAL_WORDS: Record<string, string> = { junk: 'junk', trash: 'trash', archive: 'archive' };

function folderPath(services: ExecutorServices, name: string): string | null {
  const folders = services.folders();
  const special = SPECIAL_WORDS[name.toLowerCase()];
  if (special) return folders.find((f) => f.specialUse === special)?.path ?? null;
  const wanted = name.toLocaleLowerCase();
  return (
    folders.find((f) => f.name.toLocaleLowerCase() === wanted || f.path === name)?.path ??
    folders.find((f) => services.folderLabel?.(f).toLocaleLowerCase() === wanted)?.path ??
    null
  );
}

/** One action; its text for an add-on tool. */
export async function executeAction(
  action: PlanAction,
  services: ExecutorServices,
  texts: { confirmText(action: PlanAction): string },
): Promise<string | void> {
  if (actionNature(action) === 'preparer') {
    const section = preparedSection(action);
    if (section) services.openSettings(section);
    throw new ActionFailure('help.copilot.failed.prepare');
  }
  // Asked once what the action touches is known to exist.
  const confirmed = async (): Promise<void> => {
    if (needsConfirmation(action) && !(await services.confirm(texts.confirmText(action))))
      throw new ActionFailure('help.copilot.failed.refused');
  };
  const need = <T>(service: T | undefined): T => {
    if (!service) throw new ActionFailure('help.copilot.failed.command');
    return service;
  };
  switch (action.kind) {
    case 'createFolder':
      if (!services.accountId()) throw new ActionFailure('help.copilot.failed.account');
      return need(services.createFolder)(String(action.name));
    case 'renameFolder': {
      const path = folderPath(services, String(action.from));
      if (!path) throw new ActionFailure('help.copilot.failed.folder');
      const folder = services.folders().find((f) => f.path === path);
      if (folder?.specialUse || path.toUpperCase() === 'INBOX')
        throw new ActionFailure('help.copilot.failed.special');
      const rename = need(services.renameFolder);
      await confirmed();
      return rename(path, String(action.to));
    }
    case 'deleteFolder': {
      const path = folderPath(services, String(action.name));
      if (!path) throw new ActionFailure('help.copilot.failed.folder');
      const folder = services.folders().find((f) => f.path === path);
      if (folder?.specialUse || path.toUpperCase() === 'INBOX')
        throw new ActionFailure('help.copilot.failed.special');
      if (!(await need(services.confirmDeleteFolder)(path)))
        throw new ActionFailure('help.copilot.failed.refused');
      return;
    }
    case 'runCommand': {
      const command = String(action.command);
      if (command.startsWith('ui:')) {
        const ui = parseUiCommand(command);
        if (!ui || !services.clickUi(ui.action, ui.data))
          throw new ActionFailure('help.copilot.failed.command');
        return;
      }
      if (!services.runCommand(command)) throw new ActionFailure('help.copilot.failed.command');
      return;
    }
    case 'openSettings':
      services.openSettings(String(action.section));
      return;
    case 'setSetting': {
      const [section, key] = String(action.setting).split('.') as [string, string];
      const raw = String(action.value);
      const value: unknown =
        raw === 'true' ? true : raw === 'false' ? false : /^\d+$/.test(raw) ? Number(raw) : raw;
      if (!(await services.applySetting({ [section]: { [key]: value } }, section)))
        throw new ActionFailure('help.copilot.failed');
      return;
    }
    case 'setShortcut': {
      const answer = await need(services.setShortcut)(
        String(action.command),
        action.shortcut === null ? '' : String(action.shortcut),
      );
      if (answer !== 'done' && answer !== 'saved')
        throw new ActionFailure(`help.copilot.failed.shortcut.${answer}`);
      return;
    }
    case 'setRemoteContentSender':
      if (!(await need(services.untrustRemoteSender)(String(action.sender))))
        throw new ActionFailure('help.copilot.failed.remote.missing');
      return;
    case 'composeDraft': {
      const draft = {
        to: action.to as string[],
        subject: String(action.subject ?? ''),
        body: String(action.body ?? ''),
        ...(typeof action.from === 'string' ? { from: action.from } : {}),
      };
      if (!need(services.composeDraft)(draft)) throw new ActionFailure('help.copilot.failed.busy');
      return;
    }
    case 'createTask':
      need(services.newTask)({
        title: String(action.title),
        ...(typeof action.dueDay === 'string' ? { dueDay: action.dueDay } : {}),
      });
      return;
    case 'createEvent':
      need(services.newEvent)({
        title: String(action.title),
        attendees: Array.isArray(action.attendees) ? action.attendees.map(String) : [],
        ...(typeof action.startDay === 'string' ? { startDay: action.startDay } : {}),
        ...(typeof action.startTime === 'string' ? { startTime: action.startTime } : {}),
      });
      return;
    case 'moveSenderMessages': {
      const path = folderPath(services, String(action.folder));
      if (!path) throw new ActionFailure('help.copilot.failed.folder');
      const move = need(services.moveSenderMessages);
      await confirmed();
      return move(String(action.sender), path);
    }
    case 'createSenderRule': {
      const path = folderPath(services, String(action.folder));
      if (!path) throw new ActionFailure('help.copilot.failed.folder');
      return need(services.createSenderRule)(String(action.sender), path);
    }
    case 'createSortingRule': {
      const path = folderPath(services, String(action.folder));
      if (!path) throw new ActionFailure('help.copilot.failed.folder');
      return need(services.createSortingRule)(String(action.category), path);
    }
    case 'createCalendar':
      return need(services.createCalendar)(String(action.name));
    case 'createTag': {
      const answer = await need(services.createTag)(
        String(action.name),
        String(action.color ?? 'blue'),
      );
      if (!DONE.has(answer)) throw new ActionFailure(`help.copilot.failed.tag.${answer}`);
      return;
    }
    case 'deleteTag': {
      const remove = need(services.deleteTag);
      if (services.hasTag && !services.hasTag(String(action.name)))
        throw new ActionFailure('help.copilot.failed.tag.missing');
      await confirmed();
      const answer = await remove(String(action.name));
      if (!DONE.has(answer)) throw new ActionFailure(`help.copilot.failed.tag.${answer}`);
      return;
    }
    case 'setSenderVip':
      if (!(await need(services.setSenderVip)(String(action.sender), action.vip === true)))
        throw new ActionFailure('help.copilot.failed');
      return;
    case 'setFolderFavorite': {
      const path = folderPath(services, String(action.name));
      if (!path) throw new ActionFailure('help.copilot.failed.folder');
      const answer = await need(services.setFolderFavorite)(path, action.favorite === true);
      if (answer === 'full') throw new ActionFailure('help.copilot.failed.favorite.full');
      if (!DONE.has(answer)) throw new ActionFailure('help.copilot.failed');
      return;
    }
    case 'createSignature': {
      const create = need(services.createSignature);
      const named = Array.isArray(action.accounts) ? action.accounts.map(String) : [];
      // No mailbox named means every mailbox.
      const ids = named.length
        ? named.map((name) => mailboxId(services, name))
        : (services.mailboxes?.() ?? []).map((m) => m.id);
      if (!ids.length || ids.some((id) => id === null))
        throw new ActionFailure('help.copilot.failed.account');
      const name = typeof action.name === 'string' ? action.name : '';
      const answer = await create(ids as string[], name, String(action.text));
      if (answer === 'missing-account') throw new ActionFailure('help.copilot.failed.account');
      if (!DONE.has(answer)) throw new ActionFailure('help.copilot.failed');
      return;
    }
    case 'deleteSignature': {
      const remove = need(services.deleteSignature);
      if (services.hasSignature && !(await services.hasSignature(String(action.name))))
        throw new ActionFailure('help.copilot.failed.signature.missing');
      await confirmed();
      const answer = await remove(String(action.name));
      if (answer === 'missing') throw new ActionFailure('help.copilot.failed.signature.missing');
      if (!DONE.has(answer)) throw new ActionFailure('help.copilot.failed');
      return;
    }
    case 'setAccountIdentity': {
      const change = need(services.setAccountIdentity);
      const id = mailboxId(services, String(action.account));
      if (!id) throw new ActionFailure('help.copilot.failed.account');
      const answer = await change(id, {
        ...(typeof action.fromName === 'string' ? { fromName: action.fromName } : {}),
        ...(action.replyTo === null || typeof action.replyTo === 'string'
          ? { replyTo: action.replyTo }
          : {}),
      });
      if (answer === 'missing-account') throw new ActionFailure('help.copilot.failed.account');
      if (!DONE.has(answer)) throw new ActionFailure('help.copilot.failed');
      return;
    }
    case 'saveSearch': {
      const answer = await need(services.saveSearch)(
        String(action.name),
        action.criteria as Record<string, string>,
        action.pinned === true,
      );
      if (!DONE.has(answer)) throw new ActionFailure('help.copilot.failed.search.refused');
      return;
    }
    case 'deleteSearch': {
      const remove = need(services.deleteSearch);
      if (services.hasSearch && !services.hasSearch(String(action.name)))
        throw new ActionFailure('help.copilot.failed.search.refused');
      await confirmed();
      if (!DONE.has(await remove(String(action.name))))
        throw new ActionFailure('help.copilot.failed.search.refused');
      return;
    }
    case 'createQuickStep': {
      const create = need(services.createQuickStep);
      let accountId: string | null = null;
      if (typeof action.account === 'string') {
        accountId = mailboxId(services, action.account);
        if (!accountId) throw new ActionFailure('help.copilot.failed.account');
      }
      const steps = (action.steps as { kind: string; folder?: string }[]).map((step) => {
        if (step.kind !== 'move') return { kind: step.kind };
        const path = folderPath(services, String(step.folder));
        if (!path) throw new ActionFailure('help.copilot.failed.folder');
        return { kind: 'move', folder: path };
      });
      const answer = await create({ name: String(action.name), accountId, steps });
      if (!DONE.has(answer)) throw new ActionFailure('help.copilot.failed.quickStep.refused');
      return;
    }
    case 'deleteQuickStep': {
      const remove = need(services.deleteQuickStep);
      if (services.hasQuickStep && !services.hasQuickStep(String(action.name)))
        throw new ActionFailure('help.copilot.failed.quickStep.refused');
      await confirmed();
      if (!DONE.has(await remove(String(action.name))))
        throw new ActionFailure('help.copilot.failed.quickStep.refused');
      return;
    }
    case 'addonTool': {
      if (!services.runTool) throw new ActionFailure('help.copilot.failed.tool');
      return services.runTool(String(action.tool), action.input as Record<string, string>);
    }
    default:
      throw new ActionFailure('help.copilot.failed.command');
  }
}

export interface PlanOutcome {
  ok: boolean;
  /** The reason key of the first failure. */
  reason?: string;
  /** The detail of an unexpected failure (the service's own text). */
  detail?: string;
  executed: string[];
  toolTexts: string[];
  /** A "preparer" action was refused. */
  refusedPrepare: boolean;
}

/** Runs the actions in order; the first failure stops the plan, earlier ones stay done. */
export async function executePlan(
  plan: Plan,
  services: ExecutorServices,
  texts: { confirmText(action: PlanAction): string },
): Promise<PlanOutcome> {
  const executed: string[] = [];
  const toolTexts: string[] = [];
  for (const action of plan.actions) {
    try {
      const text = await executeAction(action, services, texts);
      executed.push(action.kind);
      if (typeof text === 'string' && action.kind === 'addonTool') toolTexts.push(text);
    } catch (error) {
      const reason = error instanceof ActionFailure ? error.reason : 'help.copilot.failed';
      return {
        ok: false,
        reason,
        ...(error instanceof ActionFailure
          ? {}
          : { detail: String((error as Error)?.message ?? error) }),
        executed,
        toolTexts,
        refusedPrepare: reason === 'help.copilot.failed.prepare',
      };
    }
  }
  return { ok: true, executed, toolTexts, refusedPrepare: false };
}
