// The editor's answers to the page's clicks and inputs, by their
// data-action name: typing, closing, discarding, saving, the format,
// signature, sender and templates, the drafts list, sending and the undo of
// a send. Each goes through the editor's own steps it is given.

import { agentErrorText } from '../host/agent-caller.ts';
import type { templatesService } from '../mail/templates.ts';
import type {
  ComposeOpening,
  DataReader,
  FormReader,
  ScreenModel,
  Session,
} from './compose-model.ts';
import { draftKey } from './compose-model.ts';
import type { ComposeDraft } from './draft.ts';
import type { ScheduledSendRunner } from './scheduled-send.ts';
import { draftFromStored, type DraftsService } from './tasks.ts';

/** The editor's state and steps its actions use. */
export interface EditorSteps {
  session(): Session | null;
  readonly screen: Omit<ScreenModel, 'compose'>;
  readonly drafts: DraftsService;
  readonly runner: ScheduledSendRunner | null;
  readonly templateStore: Pick<ReturnType<typeof templatesService>, 'remove'>;
  now(): number;
  t(key: string, params?: Record<string, string>): string;
  notify(): void;
  readForm(form: FormReader): void;
  scheduleAutosave(): void;
  cancelAutosave(): void;
  watchMailTips(): void;
  open(draft: ComposeDraft, extra?: ComposeOpening): boolean;
  close(): void;
  fail(message: string): void;
  saveNow(): Promise<void>;
  removeStored(s: Session): Promise<void>;
  refreshLists(): Promise<void>;
  toggleFormat(): void;
  setSignature(id: string): void;
  setFromAccount(value: string): void;
  insertTemplate(id: string): void;
  saveTemplate(name: string): Promise<void>;
  loadTemplates(): Promise<void>;
  send(
    data: DataReader,
    form: FormReader | null,
    andArchive: boolean,
    laterAt: Date | null,
  ): Promise<void>;
  takeBack(taskId: string): Promise<void>;
  dismissRefusal(taskId: string): void;
}

export function composeActions(editor: EditorSteps) {
  return async (action: string, data: DataReader, form: FormReader | null): Promise<void> => {
    const s = editor.session();
    switch (action) {
      case 'compose.input':
        if (!s || s.done) return;
        if (form) editor.readForm(form);
        s.status = '';
        editor.scheduleAutosave();
        editor.watchMailTips();
        editor.notify();
        return;
      case 'compose.close':
        if (!s) return;
        if (!s.edited && !s.stored) {
          // Opened and closed without a change: nothing to keep.
          editor.cancelAutosave();
          editor.close();
          return;
        }
        if (form) editor.readForm(form);
        if (draftKey(s.draft) === s.savedKey) {
          // Unchanged since the last save (automatic or not): nothing more to store.
          editor.close();
          if (s.stored) await editor.refreshLists();
          return;
        }
        try {
          await editor.saveNow();
          editor.close();
          await editor.refreshLists();
        } catch (error) {
          editor.fail(agentErrorText(error, editor.t));
        }
        return;
      case 'compose.discard':
        if (!s) return;
        editor.cancelAutosave();
        s.done = true;
        await editor.removeStored(s).catch(() => undefined);
        editor.close();
        await editor.refreshLists();
        return;
      case 'compose.toggleList':
        if (!s) return;
        s.listShown = !s.listShown;
        s.revision++;
        editor.notify();
        return;
      case 'save-draft':
        if (!s) return;
        if (form) editor.readForm(form);
        try {
          await editor.saveNow();
          s.status = 'draft-saved';
          editor.notify();
          await editor.refreshLists();
        } catch {
          // The refusal shows beside the draft: saveNow put it there.
        }
        return;
      case 'toggle-format':
        if (form) editor.readForm(form);
        editor.toggleFormat();
        editor.scheduleAutosave();
        editor.notify();
        return;
      case 'remove-attachment': {
        if (!s) return;
        const index = Number(data('data-attachment-index'));
        if (Number.isInteger(index)) s.draft.attachments.splice(index, 1);
        s.errorMessage = '';
        editor.scheduleAutosave();
        editor.notify();
        return;
      }
      case 'signature':
        if (form) editor.readForm(form);
        editor.setSignature(data('value') ?? '');
        editor.scheduleAutosave();
        editor.notify();
        return;
      case 'fromAccount':
        if (form) editor.readForm(form);
        editor.setFromAccount(data('value') ?? '');
        editor.scheduleAutosave();
        editor.watchMailTips();
        editor.notify();
        return;
      case 'compose.template.insert':
        if (form) editor.readForm(form);
        editor.insertTemplate(data('value') ?? (form ? String(form('template') ?? '') : ''));
        editor.scheduleAutosave();
        editor.notify();
        return;
      case 'compose.template.save':
        if (form) editor.readForm(form);
        await editor
          .saveTemplate(form ? String(form('templateName') ?? '') : '')
          .catch((e: Error) => editor.fail(e.message));
        editor.notify();
        return;
      case 'compose.template.delete': {
        const id = form ? String(form('template') ?? '') : '';
        if (id) await editor.templateStore.remove(id).catch((e: Error) => editor.fail(e.message));
        await editor.loadTemplates();
        return;
      }
      case 'draft.resume': {
        const id = data('data-draft-id');
        const stored = editor.screen.drafts.items.find((d) => d.id === id);
        if (!stored || s) return;
        editor.open(draftFromStored(stored.fields), {
          applyIdentity: false,
          stored: { id: stored.id },
        });
        return;
      }
      case 'draft.delete': {
        const id = data('data-draft-id');
        if (!id) return;
        await editor.drafts.remove(id).catch(() => undefined);
        await editor.refreshLists();
        return;
      }
      case 'send':
      case 'send-and-archive':
        await editor.send(data, form, action === 'send-and-archive', null);
        await editor.refreshLists();
        return;
      case 'send-later': {
        const at = form ? String(form('sendLaterAt') ?? '') : '';
        const date = at ? new Date(at) : null;
        if (!date || Number.isNaN(date.getTime()) || date.getTime() <= editor.now())
          return editor.fail(editor.t('compose.sendLater.invalid'));
        await editor.send(data, form, false, date);
        return;
      }
      case 'undo-send':
        if (editor.screen.undo) await editor.takeBack(editor.screen.undo.taskId);
        return;
      case 'scheduled.cancel': {
        const id = data('data-task-id');
        if (id) await editor.takeBack(id);
        return;
      }
      case 'scheduled.retry': {
        const id = data('data-task-id');
        if (id && editor.runner) await editor.runner.retry(id);
        await editor.refreshLists();
        return;
      }
      case 'notice.dismiss':
        editor.screen.sendNotice = '';
        editor.notify();
        return;
      case 'refusal.dismiss': {
        const id = data('data-task-id');
        if (id) editor.dismissRefusal(id);
        return;
      }
    }
  };
}
