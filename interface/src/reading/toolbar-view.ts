// The reading pane's toolbar: answers, moves, flags and the menus, each drawn
// only when what it needs exists (a hook, a folder, a header). Every control is
// an icon with its label; when the pane runs short of room the labels give way
// (see pane-fit.ts). What the menus and the move form offer opens under the
// toolbar, over the body, never pushing the message down.

import { escapeHtml } from '@voldrane/ui-socle/keys';
import {
  COMPOSE_NEW_ICON,
  MESSAGE_LIST_ICONS as ICON,
  MORE_ACTIONS_ICON,
  MOVE_TO_FOLDER_ICON,
  SHAPE_ICONS,
  SNOOZE_ICON,
} from '@voldrane/ui-socle/icons';
import { splitSender } from '../message-list/avatar.ts';
import type { ReadingState } from './pane-state.ts';
import type { ReadingModel } from './reading-model.ts';
import {
  attr,
  button,
  errorLine,
  menuSummary,
  toolButton,
  type T,
  type ReadingViewContext,
} from './view-parts.ts';
import { flagDueForm, organiseMenuItems, organiseMenus, organiseNotes } from './organise-view.ts';

const SPECIAL = ['inbox', 'drafts', 'sent', 'archive', 'junk', 'trash'];

const folderName = (f: { path: string; specialUse: string | null }, t: T): string =>
  f.specialUse && SPECIAL.includes(f.specialUse) ? t(`inbox.folder.${f.specialUse}`) : f.path;

export function toolbar(model: ReadingModel, s: ReadingState, c: ReadingViewContext): string {
  const { t, hooks } = c;
  const id = s.rowId;
  const compose = hooks.compose ?? {};
  const folder = (use: string) => s.folders.find((f) => f.specialUse === use)?.path ?? null;
  const inJunk = folder('junk') !== null && s.message.folder === folder('junk');
  const main: string[] = [];
  const tool = (action: string, key: string, icon: string | undefined, pending = '') =>
    toolButton(id, action, t(key), icon, {}, s, pending);
  main.push(tool('message.backToList', 'readingPane.action.backToList', SHAPE_ICONS.chevronLeft));
  if (compose.editDraft && folder('drafts') === s.message.folder)
    main.push(tool('message.editDraft', 'readingPane.action.editDraft', COMPOSE_NEW_ICON));
  if (compose.reply) main.push(tool('message.reply', 'readingPane.action.reply', ICON.reply));
  if (compose.replyAll)
    main.push(tool('message.replyAll', 'readingPane.action.replyAll', ICON.replyAll));
  if (compose.forward)
    main.push(tool('message.forward', 'readingPane.action.forward', ICON.forward));
  if (folder('archive') && s.message.folder !== folder('archive'))
    main.push(tool('message.archive', 'readingPane.action.archive', ICON.archive, 'archive'));
  main.push(tool('message.delete', 'readingPane.action.delete', ICON.delete, 'delete'));
  if (folder('junk'))
    main.push(
      inJunk
        ? tool('message.notJunk', 'readingPane.action.notJunk', ICON.notJunk, 'junk')
        : tool('message.junk', 'readingPane.action.junk', ICON.junk, 'junk'),
    );
  main.push(
    toolButton(
      id,
      'message.toggleFlag',
      t(s.message.flagged ? 'readingPane.action.unflag' : 'readingPane.action.flag'),
      ICON.flag,
      { 'aria-pressed': String(s.message.flagged) },
      s,
      'flag',
    ),
  );
  const targets = s.folders.filter((f) => f.path !== s.message.folder);
  // The menu starts on no folder (or the last one moved to): the buttons wait for a choice.
  const chosen = targets.some((f) => f.path === s.moveTarget) ? s.moveTarget : '';
  const unchosen: Record<string, string> = chosen ? {} : { disabled: '' };
  const move = targets.length
    ? `<details data-role="move-menu">${menuSummary(t('readingPane.move.open'), MOVE_TO_FOLDER_ICON)}` +
      `<div role="dialog"${attr('aria-label', t('readingPane.move.open'))}>` +
      `<form data-role="move-form" data-form="message.move"${attr('data-message-id', id)}>` +
      `<select name="destFolder"${attr('aria-label', t('readingPane.move.label'))}>` +
      `<option value=""${chosen ? '' : ' selected'}>${escapeHtml(t('readingPane.move.choose'))}</option>` +
      targets
        .map(
          (f) =>
            `<option${attr('value', f.path)}${f.path === chosen ? ' selected' : ''}>${escapeHtml(folderName(f, t))}</option>`,
        )
        .join('') +
      '</select>' +
      button(id, 'message.moveTo', t('readingPane.action.moveTo'), unchosen, s, 'move') +
      button(id, 'message.copyTo', t('readingPane.action.copyTo'), unchosen, s, 'move') +
      '</form></div></details>'
    : '';
  const presets = (
    kind: 'snooze' | 'followUp',
    action: string,
    values: readonly string[],
    icon: string | undefined,
  ) =>
    `<details data-role="${kind}-menu">${menuSummary(t(`readingPane.${kind}.label`), icon)}<div role="menu">` +
    values
      .map((p) =>
        button(
          id,
          action,
          t(`readingPane.${kind}.${p}`),
          { 'data-preset': p, role: 'menuitem' },
          s,
          kind,
        ),
      )
      .join('') +
    '</div></details>';
  const organise =
    (compose.snooze
      ? presets('snooze', 'snooze.set', ['laterToday', 'tomorrow', 'nextWeek'], SNOOZE_ICON)
      : '') +
    (compose.followUp
      ? presets(
          'followUp',
          'followUp.set',
          ['laterToday', 'tomorrow', 'twoDays', 'oneWeek'],
          ICON.awaitingReply,
        )
      : '');
  const more: string[] = [];
  if (model.hasHtml)
    more.push(
      button(id, 'message.viewMode', t('readingPane.view.html'), {
        'data-mode': 'html',
        role: 'menuitemradio',
        'aria-checked': String(s.viewMode === 'html'),
      }),
      button(id, 'message.viewMode', t('readingPane.view.text'), {
        'data-mode': 'text',
        role: 'menuitemradio',
        'aria-checked': String(s.viewMode === 'text'),
      }),
    );
  if (model.hasHtml && s.viewMode === 'html' && s.darkBodies)
    more.push(
      button(id, 'message.lightBackground', t('readingPane.action.lightBackground'), {
        role: 'menuitemcheckbox',
        'aria-checked': String(s.lightBackground),
      }),
    );
  if (compose.replyList && s.message.listPost)
    more.push(button(id, 'message.replyList', t('readingPane.action.replyList')));
  more.push(button(id, 'message.redirect', t('readingPane.action.redirect')));
  if (compose.forwardAsAttachment)
    more.push(
      button(id, 'message.forwardAsAttachment', t('readingPane.action.forwardAsAttachment')),
    );
  if (compose.editAsNew)
    more.push(button(id, 'message.editAsNew', t('readingPane.action.editAsNew')));
  more.push(
    button(
      id,
      'message.toggleRead',
      t(s.message.seen ? 'readingPane.action.markUnread' : 'readingPane.action.markRead'),
      {},
      s,
      'read',
    ),
  );
  const fromAddress = splitSender(s.message.from).address;
  if (hooks.addSenderToContacts && fromAddress)
    more.push(
      button(
        id,
        'message.addSenderToContacts',
        t('readingPane.action.addSenderToContacts'),
        {},
        s,
        'senderContact',
      ),
    );
  if (c.canSearch && fromAddress)
    more.push(button(id, 'message.searchSender', t('readingPane.action.searchSender')));
  if (hooks.senderDigest?.available() && fromAddress)
    more.push(button(id, 'message.senderDigest', t('readingPane.action.senderDigest')));
  if (hooks.createTaskFromMessage)
    more.push(button(id, 'message.createTask', t('readingPane.action.createTask')));
  if (hooks.createEventFromMessage)
    more.push(button(id, 'message.createEvent', t('readingPane.action.createEvent')));
  more.push(...organiseMenuItems(s, c));
  more.push(button(id, 'message.find', t('readingPane.action.find')));
  if (hooks.printDocument) more.push(button(id, 'message.print', t('readingPane.action.print')));
  more.push(button(id, 'message.viewSource', t('readingPane.action.viewSource'), {}, s, 'source'));
  if (hooks.saveAttachment)
    more.push(
      button(id, 'message.saveSource', t('readingPane.action.saveSource'), {}, s, 'source'),
    );
  if (hooks.speech?.available)
    more.push(
      button(
        id,
        'message.readAloud',
        t(s.speaking ? 'readingPane.action.stopReading' : 'readingPane.action.readAloud'),
        {
          'aria-pressed': String(s.speaking),
        },
      ),
    );
  const sender = splitSender(s.message.from).address.toLowerCase();
  if (folder('junk') && sender && sender !== s.accountAddress.toLowerCase())
    more.push(
      button(id, 'message.blockSender', t('readingPane.action.blockSender'), {}, s, 'blockSender'),
    );
  return (
    `<div data-role="reading-toolbar" role="toolbar"${attr('aria-label', t('readingPane.toolbar'))}>` +
    `<span data-role="reading-actions">${main.join('')}</span>` +
    '<span data-role="reading-menus">' +
    move +
    organise +
    organiseMenus(s, c) +
    `<details data-role="reading-more">${menuSummary(t('readingPane.more'), MORE_ACTIONS_ICON)}` +
    `<div role="menu">${more.join('')}</div></details>` +
    '</span></div>' +
    (s.scheduled
      ? `<p role="status" data-role="scheduled">${escapeHtml(t(`readingPane.scheduled.${s.scheduled}`))}</p>`
      : '') +
    (s.senderContact
      ? `<p role="status" data-role="sender-contact">${escapeHtml(t(`readingPane.senderContact.${s.senderContact}`, { address: fromAddress }))}</p>`
      : '') +
    [
      'archive',
      'delete',
      'junk',
      'flag',
      'move',
      'read',
      'source',
      'blockSender',
      'senderContact',
      'snooze',
      'followUp',
    ]
      .map((k) => errorLine(s, k))
      .join('') +
    organiseNotes(s, c) +
    flagDueForm(s, c)
  );
}
