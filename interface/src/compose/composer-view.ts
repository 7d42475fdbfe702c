// The editor mounted in the page: draws the compose bar and the form
// (composer-render.ts) and wires them: toolbar, keys, attachments picked or
// dropped, and images scaled down.

import { formFieldValue } from '../host/render-host.ts';
import type { ComposeController } from './controller.ts';
import { filesOfDrop, listedFiles, mayBringFiles } from './desktop-drop.ts';
import { scaleImage } from './images.ts';
import { fitComposeRows } from './row-fit.ts';
import {
  cellOf,
  findMatches,
  replaceAll,
  replaceNext,
  runTableTool,
  tableHtml,
  tableSide,
  type TableTool,
} from './rich-text.ts';

import {
  type Plural,
  type T,
  editorKeyCommand,
  renderComposeBar,
  renderComposeForm,
  renderComposeStatus,
  renderMailTips,
} from './composer-render.ts';

export {
  EDITOR_COMMANDS,
  editorKeyCommand,
  renderComposeBar,
  renderComposeForm,
  renderComposeStatus,
  renderMailTips,
  warningText,
} from './composer-render.ts';

export interface ComposerMount {
  /** Draws again after a change of language. */
  refresh(): void;
  dispose(): void;
}

/** Draws the controller's model in `bar` and `editor`, and hands the user's actions to it. */
export function mountComposer(
  bar: HTMLElement,
  editor: HTMLElement,
  controller: ComposeController,
  options: {
    t: T;
    lang: () => string;
    canCompose: () => boolean;
    mac: boolean;
    plural?: Plural;
    onEditorShown?(shown: boolean): void;
    /** The files of the desktop drop the user just made, from the shell (none outside the window). */
    takeDroppedFiles?: () => Promise<unknown>;
  },
): ComposerMount {
  const { t } = options;
  const plural: Plural = options.plural ?? ((key, count) => t(key, { count }));
  const doc = editor.ownerDocument;
  let drawn: number | null = null;
  let plainPaste = false;

  const form = (): HTMLFormElement | null => editor.querySelector('form[data-form="compose"]');
  const reader = (el: Element) => (name: string) => formFieldValue(el, name);

  // In a narrow editor the tools and the actions keep to one row each, measured again as its width changes.
  const fitTools = (): void => fitComposeRows(editor, editor.hasAttribute('data-narrow'));
  const Observer = doc.defaultView?.ResizeObserver;
  const sizes = Observer ? new Observer(fitTools) : null;
  sizes?.observe(editor);

  const render = (): void => {
    const model = controller.getModel();
    bar.innerHTML = renderComposeBar(model, t, options.lang(), options.canCompose());
    const c = model.compose;
    if (!c) {
      if (drawn !== null) {
        editor.innerHTML = '';
        editor.hidden = true;
        drawn = null;
        options.onEditorShown?.(false);
      }
      return;
    }
    if (drawn !== c.revision) {
      editor.innerHTML = renderComposeForm(c, t);
      editor.hidden = false;
      if (drawn === null) {
        options.onEditorShown?.(true);
        // Shown again, the editor gets back the scroll it had when hidden (the last
        // message's end): a new message starts at its head (From, To, Subject).
        editor.scrollTop = 0;
        editor
          .querySelector<HTMLElement>(
            c.fields.to ? '[data-name="bodyHtml"], [name="bodyText"]' : '[name="to"]',
          )
          ?.focus();
      }
      drawn = c.revision;
      fitTools();
    }
    const status = renderComposeStatus(c, t, options.lang(), plural);
    const attachments = editor.querySelector('[data-role="compose-attachments"]');
    if (attachments && attachments.innerHTML !== status.attachments)
      attachments.innerHTML = status.attachments;
    const line = editor.querySelector('[data-role="compose-status"]');
    if (line) line.innerHTML = status.status;
    const tips = editor.querySelector<HTMLElement>('[data-role="mail-tips"]');
    if (tips) {
      const html = renderMailTips(c.mailTips, t, options.lang());
      if (tips.innerHTML !== html) tips.innerHTML = html;
      tips.hidden = html === '';
    }
    for (const b of editor.querySelectorAll<HTMLButtonElement>('[data-action^="send"]'))
      b.disabled = c.sending;
  };

  const act = (action: string, source: Element, value?: string): void => {
    const data = (name: string): string | null =>
      name === 'value' ? (value ?? null) : source.getAttribute(name);
    const f = form();
    void controller.handleAction(action, data, f ? reader(f) : null);
  };

  // The body's last selection: choosing in a list, a colour or a panel moves the focus away.
  let saved: Range | null = null;
  const bodyEl = (): HTMLElement | null =>
    editor.querySelector<HTMLElement>('[data-name="bodyHtml"]');
  const onSelection = (): void => {
    const body = bodyEl();
    const selection = doc.getSelection();
    if (!body || !selection || selection.rangeCount === 0) return;
    const range = selection.getRangeAt(0);
    if (!body.contains(range.commonAncestorContainer)) return;
    saved = range.cloneRange();
    const tools = editor.querySelector<HTMLElement>('[data-role="table-tools"]');
    if (tools) tools.hidden = cellOf(range.startContainer, body) === null;
  };
  /**
   * Puts the focus back in the body with the selection to act on: the one the
   * body holds now (a key pressed while typing), else its last one (a list, a
   * colour or a panel took the focus); null without a formatted body. The
   * selection's change events come after the keys on a busy page, so the last
   * one heard may lag behind the caret: it never overrides a live selection.
   */
  const restore = (): HTMLElement | null => {
    const body = bodyEl();
    if (!body) return null;
    const selection = doc.getSelection();
    const live = selection && selection.rangeCount > 0 ? selection.getRangeAt(0) : null;
    if (live && body.contains(live.commonAncestorContainer)) saved = live.cloneRange();
    body.focus();
    if (saved && body.contains(saved.commonAncestorContainer) && selection) {
      selection.removeAllRanges();
      selection.addRange(saved);
    }
    return body;
  };
  const caretIn = (node: Node, offset: number): void => {
    const selection = doc.getSelection();
    if (!selection) return;
    selection.collapse(node, offset);
    saved = selection.getRangeAt(0).cloneRange();
  };
  const styled = (command: string, value: string): void => {
    if (!restore()) return;
    // Styles rather than <font>, which the message's cleaning does not keep.
    doc.execCommand('styleWithCSS', false, 'true');
    doc.execCommand(command, false, value);
    doc.execCommand('styleWithCSS', false, 'false');
    changed();
  };
  const findOptions = () => {
    const box = (name: string) =>
      editor.querySelector<HTMLInputElement>(`[data-find="${name}"]`)?.checked === true;
    return { matchCase: box('matchCase'), wholeWord: box('wholeWord') };
  };
  const findText = (name: string) =>
    editor.querySelector<HTMLInputElement>(`[data-find="${name}"]`)?.value ?? '';
  const showCount = (text: string): void => {
    const out = editor.querySelector('[data-role="find-count"]');
    if (out) out.textContent = text;
  };
  const countFound = (): void => {
    const body = bodyEl();
    const query = findText('query');
    if (!body || !query) return showCount('');
    showCount(plural('compose.find.count', findMatches(body, query, findOptions()).length));
  };
  const togglePanel = (name: string): void => {
    for (const panel of editor.querySelectorAll<HTMLElement>('[data-role="compose-panel"]')) {
      const open = panel.getAttribute('data-panel-name') === name && panel.hidden;
      panel.hidden = !open;
      editor
        .querySelector(`[data-panel="${panel.getAttribute('data-panel-name')}"]`)
        ?.setAttribute('aria-expanded', String(open));
      if (open) panel.querySelector<HTMLElement>('input, button')?.focus();
    }
  };

  const richClick = (target: Element): boolean => {
    const panel = target.closest('[data-panel]');
    if (panel) {
      togglePanel(panel.getAttribute('data-panel')!);
      return true;
    }
    const insert = target.closest('[data-insert]');
    if (insert) {
      if (!restore()) return true;
      doc.execCommand('insertText', false, insert.getAttribute('data-insert')!);
      changed();
      return true;
    }
    if (target.closest('[data-table-insert]')) {
      const side = (name: string) =>
        tableSide(editor.querySelector<HTMLInputElement>(`[data-table="${name}"]`)?.value);
      if (!restore()) return true;
      doc.execCommand('insertHTML', false, tableHtml(side('rows'), side('columns')));
      togglePanel('');
      changed();
      return true;
    }
    const tool = target.closest('[data-table-tool]');
    if (tool) {
      const body = restore();
      const cell = body && saved ? cellOf(saved.startContainer, body) : null;
      if (!cell) return true;
      const next = runTableTool(cell, tool.getAttribute('data-table-tool') as TableTool);
      if (next) caretIn(next, 0);
      else saved = null;
      onSelection();
      changed();
      return true;
    }
    const find = target.closest('[data-find-action]');
    if (find) {
      const body = bodyEl();
      const query = findText('query');
      if (!body || !query) return true;
      const replacement = findText('replacement');
      if (find.getAttribute('data-find-action') === 'replaceAll') {
        const count = replaceAll(body, query, replacement, findOptions());
        showCount(plural('compose.find.replaced', count));
      } else {
        const from = saved ? { node: saved.endContainer, offset: saved.endOffset } : null;
        const at = replaceNext(body, query, replacement, findOptions(), from);
        if (at) {
          const selection = doc.getSelection();
          selection?.collapse(at.node, at.offset);
          saved = selection && selection.rangeCount ? selection.getRangeAt(0).cloneRange() : null;
        }
        countFound();
      }
      changed();
      return true;
    }
    return false;
  };

  const onClick = (event: MouseEvent): void => {
    const target = event.target as Element | null;
    if (target?.closest && editor.contains(target) && richClick(target)) {
      event.preventDefault();
      return;
    }
    const button = target?.closest?.('[data-action], [data-command]');
    if (!button || button.hasAttribute('disabled')) return;
    const command = button.getAttribute('data-command');
    if (command) {
      event.preventDefault();
      runCommand(command);
      return;
    }
    const action = button.getAttribute('data-action')!;
    // The assistant's own command, heard by the page's command handler.
    if (action === 'assistant.ask') return;
    if (action === 'compose.new') {
      controller.newMessage();
      return;
    }
    if (action === 'attach-file') {
      editor.querySelector<HTMLInputElement>('[data-role="compose-file"]')?.click();
      return;
    }
    if (action === 'compose.template.insert') {
      const f = form();
      act(action, button, f ? String(formFieldValue(f, 'template') ?? '') : '');
      return;
    }
    act(action, button);
  };

  const runCommand = (command: string): void => {
    const body = restore();
    if (!body) return;
    if (command === 'image') {
      editor.querySelector<HTMLInputElement>('[data-role="compose-image"]')?.click();
      return;
    }
    if (command === 'link') {
      const url = doc.defaultView?.prompt(t('compose.cmd.link.prompt'), 'https://');
      if (url && /^(https?:|mailto:)/i.test(url.trim()))
        doc.execCommand('createLink', false, url.trim());
    } else if (command === 'blockquote') doc.execCommand('formatBlock', false, 'blockquote');
    else if (command === 'pastePlain') plainPaste = true;
    else doc.execCommand(command, false);
    changed();
  };

  const changed = (): void => {
    const f = form();
    if (f) void controller.handleAction('compose.input', () => null, reader(f));
  };

  const onInput = (event: Event): void => {
    const target = event.target as HTMLElement;
    if (
      target.getAttribute?.('data-role') === 'compose-file' ||
      target.getAttribute?.('data-role') === 'compose-image'
    )
      return;
    if (['templateName', 'template', 'sendLaterAt'].includes(target.getAttribute?.('name') ?? ''))
      return;
    // The tools' own fields are no part of the message.
    if (target.closest?.('[data-role="compose-panel"], [data-editor]')) {
      if (target.getAttribute('data-find') !== null) countFound();
      return;
    }
    changed();
  };

  const onChange = (event: Event): void => {
    const target = event.target as HTMLInputElement;
    const role = target.getAttribute('data-role');
    if (role === 'compose-file' && target.files) {
      void controller.addFiles(listedFiles(target.files));
      target.value = '';
      return;
    }
    if (role === 'compose-image' && target.files?.[0]) {
      const file = target.files[0];
      target.value = '';
      void scaleImage(file).then((url) => {
        const body = editor.querySelector<HTMLElement>('[data-name="bodyHtml"]');
        if (!body || !url) return;
        body.focus();
        doc.execCommand('insertImage', false, url);
        changed();
      });
      return;
    }
    const command = target.getAttribute('data-editor');
    if (command) {
      const value = target.value;
      if (target.tagName === 'SELECT') target.value = '';
      if (value) styled(command, value);
      return;
    }
    if (target.getAttribute('data-find') !== null) {
      countFound();
      return;
    }
    const name = target.getAttribute('name');
    if (name === 'signature' || name === 'fromAccount') act(name, target, target.value);
  };

  const onKey = (event: KeyboardEvent): void => {
    const body = (event.target as Element | null)?.closest?.('[data-name="bodyHtml"]');
    if (!body) return;
    const command = editorKeyCommand(event, options.mac);
    if (!command) return;
    // A key acts only when its toolbar button is there.
    const present =
      command === 'pastePlain' || editor.querySelector(`[data-command="${command}"]`) !== null;
    if (!present) return;
    event.preventDefault();
    event.stopPropagation();
    runCommand(command);
  };

  const onPaste = (event: ClipboardEvent): void => {
    if (!plainPaste) return;
    plainPaste = false;
    const text = event.clipboardData?.getData('text/plain');
    if (text === undefined) return;
    event.preventDefault();
    doc.execCommand('insertText', false, text);
  };

  const onDragOver = (event: DragEvent): void => {
    if (event.dataTransfer && mayBringFiles([...event.dataTransfer.types])) event.preventDefault();
  };
  const onDrop = (event: DragEvent): void => {
    if (!event.dataTransfer) return;
    const dropped = filesOfDrop(event.dataTransfer, options.takeDroppedFiles ?? null);
    if (!dropped) return;
    // Attached, never written into the body as an address.
    event.preventDefault();
    void dropped.then(async ({ files, refused }) => {
      if (files.length) await controller.addFiles(files);
      const said = refused.map(({ name, why }) =>
        t('compose.drop.refused', { name, reason: t(`compose.drop.reason.${why}`) }),
      );
      if (!files.length && !refused.length) said.push(t('compose.drop.none'));
      if (said.length) controller.showAttachError(said.join(' '));
    });
  };

  const onHidden = (): void => {
    if (doc.visibilityState === 'hidden') void controller.flushDraft();
  };
  const onPageHide = (): void => void controller.flushDraft();

  bar.addEventListener('click', onClick);
  editor.addEventListener('click', onClick);
  editor.addEventListener('input', onInput);
  editor.addEventListener('change', onChange);
  editor.addEventListener('keydown', onKey);
  editor.addEventListener('paste', onPaste);
  editor.addEventListener('dragover', onDragOver);
  editor.addEventListener('drop', onDrop);
  doc.addEventListener('visibilitychange', onHidden);
  doc.addEventListener('selectionchange', onSelection);
  doc.defaultView?.addEventListener('pagehide', onPageHide);
  const stop = controller.subscribe(render);
  editor.hidden = true;
  render();
  return {
    refresh() {
      drawn = drawn === null ? null : -1;
      render();
    },
    dispose() {
      stop();
      sizes?.disconnect();
      bar.removeEventListener('click', onClick);
      editor.removeEventListener('click', onClick);
      editor.removeEventListener('input', onInput);
      editor.removeEventListener('change', onChange);
      editor.removeEventListener('keydown', onKey);
      editor.removeEventListener('paste', onPaste);
      editor.removeEventListener('dragover', onDragOver);
      editor.removeEventListener('drop', onDrop);
      doc.removeEventListener('visibilitychange', onHidden);
      doc.removeEventListener('selectionchange', onSelection);
      doc.defaultView?.removeEventListener('pagehide', onPageHide);
    },
  };
}
