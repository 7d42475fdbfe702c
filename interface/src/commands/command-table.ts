// The mail workstation's commands: one row each, with the control on screen
// that performs it. A command is offered exactly while its control is there,
// so a row is added here when its screen brings the control.

export type CommandCategory = 'navigation' | 'message' | 'compose' | 'view';

export interface CommandDefinition {
  id: string;
  titleKey: string;
  category: CommandCategory;
  shortcut?: string;
  /** The control the command clicks or focuses. */
  selector?: string;
  inPalette?: false;
  /** The command whose shortcut this one shares. */
  shortcutOf?: string;
}

export const CATEGORIES: readonly CommandCategory[] = ['navigation', 'message', 'compose', 'view'];

const SELECTED_ROW = 'li[data-component="message-row"][aria-selected="true"]';
const folderOf = (use: string) => `[data-action="select-folder"][data-special-use="${use}"]`;
const panel = (id: string) => `[data-action="app.panel"][data-panel="${id}"]`;
const filter = (id: string) => `[data-action="messageList.filter"][data-filter="${id}"]`;
const sort = (field: string) => `[data-action="messageList.sort"][data-field="${field}"]`;

type Row = [
  id: string,
  category: CommandCategory,
  shortcut: string | null,
  selector: string | null,
  extra?: { inPalette?: false; shortcutOf?: string },
];

const ROWS: Row[] = [
  ['message.next', 'navigation', 'arrowdown', null],
  ['message.previous', 'navigation', 'arrowup', null],
  ['message.pageDown', 'navigation', 'pagedown', null],
  ['message.pageUp', 'navigation', 'pageup', null],
  ['message.extendNext', 'navigation', 'shift+arrowdown', null],
  ['message.extendPrevious', 'navigation', 'shift+arrowup', null],
  ['message.extendPageDown', 'navigation', 'shift+pagedown', null],
  ['message.extendPageUp', 'navigation', 'shift+pageup', null],
  ['message.extendNextMod', 'navigation', 'mod+arrowdown', null, { inPalette: false }],
  ['message.extendPreviousMod', 'navigation', 'mod+arrowup', null, { inPalette: false }],
  ['message.nextUnread', 'navigation', 'n', null],
  ['message.previousUnread', 'navigation', 'p', null],
  ['search.focus', 'navigation', '/', 'form[data-role="list-search"] input[name="query"]'],
  ['folder.inbox', 'navigation', 'g i', folderOf('inbox')],
  ['folder.sent', 'navigation', 'g t', folderOf('sent')],
  ['folder.drafts', 'navigation', 'g d', folderOf('drafts')],
  ['folder.archive', 'navigation', 'g a', folderOf('archive')],
  ['folder.junk', 'navigation', 'g !', folderOf('junk')],
  ['folder.trash', 'navigation', 'g #', folderOf('trash')],
  ['folder.goTo', 'navigation', 'g l', null],
  ['folder.new', 'navigation', null, '[data-action="folder.new"]'],
  ['folder.renameOrMove', 'navigation', null, '[data-action="folder.rename"]'],
  ['app.mail', 'navigation', 'mod+1', panel('mail')],
  ['app.contacts', 'navigation', 'g c', panel('contacts')],
  ['app.agenda', 'navigation', 'mod+2', panel('agenda')],
  ['app.tasks', 'navigation', 'g k', panel('tasks')],
  ['app.feeds', 'navigation', null, panel('feeds')],
  ['app.addons', 'navigation', null, panel('addons')],
  ['app.settings', 'navigation', 'mod+,', panel('settings')],
  ['view.nextPane', 'navigation', 'f6', null],
  ['view.previousPane', 'navigation', 'shift+f6', null],
  ['help.shortcuts', 'navigation', '?', null],

  ['message.archive', 'message', 'e', `${SELECTED_ROW} [data-action="message.archive"]`],
  ['message.junk', 'message', '!', '[data-action="messageList.bulk"][data-operation="junk"]'],
  ['message.delete', 'message', 'delete', null],
  ['message.undo', 'message', 'z', '[data-action="messageList.undo"]'],
  [
    'message.flag',
    'message',
    's',
    `${SELECTED_ROW} [data-action="message.toggleFlag"][aria-pressed="false"]`,
  ],
  [
    'message.unflag',
    'message',
    null,
    `${SELECTED_ROW} [data-action="message.toggleFlag"][aria-pressed="true"]`,
    { shortcutOf: 'message.flag' },
  ],
  [
    'message.markRead',
    'message',
    'shift+i',
    `${SELECTED_ROW}[data-unread="true"] [data-action="message.toggleRead"]`,
  ],
  [
    'message.markUnread',
    'message',
    'shift+u',
    `${SELECTED_ROW}[data-unread="false"] [data-action="message.toggleRead"]`,
  ],
  ['folder.checkMail', 'message', 'f5', '[data-action="messageList.checkMail"]'],
  [
    'message.selectAll',
    'message',
    'mod+a',
    '[data-action="messageList.toggleCheckAll"]:not(:checked)',
  ],
  [
    'message.toggleCheck',
    'message',
    'x',
    `${SELECTED_ROW} [data-action="messageList.toggleChecked"]`,
  ],
  ['message.selectUnread', 'message', '* u', null],
  ['message.selectRead', 'message', '* r', null],
  ['message.selectFlagged', 'message', '* s', null],
  ['message.selectUnflagged', 'message', '* t', null],
  ['message.selectNone', 'message', '* n', '[data-action="messageList.clearChecked"]'],
  ['folder.markAllRead', 'message', 'shift+c', '[data-action="messageList.markAllRead"]'],

  ['compose.new', 'compose', 'c', '[data-action="compose.new"]'],

  ['view.threads', 'view', null, '[data-action="messageList.toggleThreads"]'],
  ['view.dateGroups', 'view', null, '[data-action="messageList.toggleDateGroups"]'],
  ['view.filter.all', 'view', null, filter('all')],
  ['view.filter.unread', 'view', null, filter('unread')],
  ['view.filter.flagged', 'view', 'g s', filter('flagged')],
  ['view.filter.attachments', 'view', null, filter('attachments')],
  ['view.sortDate', 'view', null, sort('date')],
  ['view.sortSender', 'view', null, sort('sender')],
  ['view.sortRecipient', 'view', null, sort('recipient')],
  ['view.sortSubject', 'view', null, sort('subject')],
  ['view.sortSize', 'view', null, sort('size')],
  ['view.sortPriority', 'view', null, sort('priority')],
  ['view.sortFlagged', 'view', null, sort('flagged')],
  ['view.sortAttachments', 'view', null, sort('attachments')],
  ['view.sortUnread', 'view', null, sort('unread')],
  ['view.sortTags', 'view', null, sort('tags')],
  ['view.sortAccount', 'view', null, sort('account')],
  ['view.sortJunk', 'view', null, sort('junk')],
  ['view.sortStatus', 'view', null, sort('status')],
  ['view.sortFlagDue', 'view', null, sort('flagDue')],
  ['view.reverseSort', 'view', null, '[data-action="messageList.toggleDirection"]'],
];

export const COMMAND_TABLE: readonly CommandDefinition[] = ROWS.map(
  ([id, category, shortcut, selector, extra]) => ({
    id,
    titleKey: `mailShell.command.${id}`,
    category,
    ...(shortcut ? { shortcut } : {}),
    ...(selector ? { selector } : {}),
    ...extra,
  }),
);
