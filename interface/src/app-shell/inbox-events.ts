// The mail view's own events: clicks go to the reading pane's actions or the
// list's, a right click on a row opens its menu, and what is typed in the
// folder editor, the quick reply and the find bar outlives the redraws.

import { cssEscape } from '../host/css-escape.ts';
import { type RenderHost, type SimpleEvent } from '../host/render-host.ts';
import type { AppShellController } from './app-shell.ts';

export function installInboxEvents(inboxHost: RenderHost, controller: AppShellController): void {
  // The list's own actions go to its controller. A click belongs to the reading pane when
  // it began there: the pane may be drawn anew before this handler runs.
  inboxHost.addEventListener('click', (event) => {
    const target = event.target?.closest('[data-action]') ?? null;
    const readingAction = target?.getAttribute('data-action') ?? '';
    if (
      target &&
      controller.reading.has(readingAction) &&
      event.within('[data-component="reading-pane"]')
    ) {
      target.closest('details[open]')?.toggleAttribute('open', false);
      event.preventDefault();
      const back = readingAction === 'message.backToList';
      const rowId = target.getAttribute('data-message-id') ?? '';
      void controller.reading.runAction(readingAction, target).then(() => {
        // Back in the list, the keyboard goes on from the row that was read.
        if (back)
          inboxHost.focusField(
            `[data-component="message-row"][data-message-id="${cssEscape(rowId)}"]`,
          );
      });
      return;
    }
    const action = target?.getAttribute('data-action');
    if (!target || !action) {
      if (controller.getList()?.getModel().contextMenu)
        controller.runListAction('messageList.closeContextMenu', { getAttribute: () => null });
      return;
    }
    // A checkbox keeps its own tick; the redraw then agrees with it.
    const box = action === 'messageList.toggleChecked' || action === 'messageList.toggleCheckAll';
    // A choice made in a menu closes it (redraws keep open menus open).
    target.closest('details[open]')?.toggleAttribute('open', false);
    if (controller.runListAction(action, target, event) && !box) event.preventDefault();
  });
  // What is typed in the folder editor outlives the redraws of the list loading meanwhile.
  const keepEditorFields = (event: SimpleEvent): void => {
    const form = event.target?.closest('form[data-role="folder-editor"]') ?? null;
    if (!form) return;
    const field = (name: string) => {
      const value = form.getFormFieldValue(name);
      return typeof value === 'string' ? value : '';
    };
    controller.keepFolderEditorFields({ name: field('name'), parent: field('parent') });
  };
  inboxHost.addEventListener('input', keepEditorFields);
  // The quick reply keeps what is typed while the pane redraws.
  inboxHost.addEventListener('input', (event) => {
    const field = event.target?.closest('[data-role="quick-reply"]') ?? null;
    if (field) void controller.reading.runAction('message.quickReply.input', field);
  });
  // What is typed in the find bar searches the open message at once.
  inboxHost.addEventListener('input', (event) => {
    const field = event.target?.closest('[data-action="message.find.input"]') ?? null;
    if (field) void controller.reading.runAction('message.find.input', field);
  });
  inboxHost.addEventListener('change', keepEditorFields);
  // The folder chosen in the reading pane's move menu: the move acts on that choice alone.
  inboxHost.addEventListener('change', (event) => {
    const form = event.target?.closest('form[data-role="move-form"]') ?? null;
    if (form) void controller.reading.runAction('message.move.choose', form);
  });
  // Enter in the search field searches; the page itself is never submitted.
  inboxHost.addEventListener('submit', (event) => {
    event.preventDefault();
    const form = event.target;
    if (form?.getAttribute('data-form') === 'message.find')
      void controller.reading.runAction('message.find.next', form);
    if (form?.getAttribute('data-form') === 'message.redirect')
      void controller.reading.runAction('message.redirect.send', form);
    if (form?.getAttribute('data-form') === 'message.sendToCrIntake')
      void controller.reading.runAction('message.sendToCrIntake', form);
    if (form?.getAttribute('data-role') === 'list-search')
      controller.runListAction('mail.search', form);
    if (form?.getAttribute('data-role') === 'folder-editor') {
      const field = (name: string) => {
        const value = form.getFormFieldValue(name);
        return typeof value === 'string' ? value : '';
      };
      void controller.submitFolderEditor({ name: field('name'), parent: field('parent') });
    }
  });
  // A right click on a row opens its menu.
  inboxHost.addEventListener('contextmenu', (event) => {
    const row = event.target?.closest('li[data-component="message-row"]') ?? null;
    if (!row) return;
    event.preventDefault();
    controller.runListAction('messageList.contextMenu', row, event);
  });
}
