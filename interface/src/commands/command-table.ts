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
  /** The command focuses its control (a field) instead of clicking it. */
  focus?: true;
  inPalette?: false;
  /** The command whose shortcut this one shares. */
  shortcutOf?: string;
}

export const CATEGORIES: readonly CommandCategory[] = ['navigation', 'message', 'compose', 'view'];

const SELECTED_ROW = 'li[data-component="message-row"][aria-selected="true"]';
const PANE = '[data-component="reading-pane"]';
const COMPOSER = 'form[data-component="composer"]';
const folderOf = (use: string) => `[data-action="select-folder"][data-special-use="${use}"]`;
const panel = (id: string) => `[data-action="app.panel"][data-panel="${id}"]`;
const filter = (id: string) => `[data-action="messageList.filter"][data-filter="${id}"]`;
const sort = (field: string) => `[data-action="messageList.sort"][data-field="${field}"]`;
/** A control of the reading pane. */
const pane = (action: string) => `${PANE} [data-action="${action}"]`;
/** A control of the open composer. */
const composer = (action: string) => `${COMPOSER} [data-action="${action}"]`;
/** A folder tool of the folder pane. */
const folderTool = (action: string) => `[data-role="folder-manage"] [data-action="${action}"]`;
/**
 * The control a screen draws for a command it brings: a button whose
 * data-action is the command's id. Until the screen draws it, the command is
 * not offered.
 */
const own = (id: string) => `[data-action="${id}"]`;

type Extra = { inPalette?: false; shortcutOf?: string; focus?: true };
type Row = [
  id: string,
  category: CommandCategory,
  shortcut: string | null,
  selector: string | null,
  extra?: Extra,
];

const FILTERS = [
  'all',
  'unread',
  'flagged',
  'attachments',
  'important',
  'lowImportance',
  'normalImportance',
  'vip',
  'contacts',
  'toMe',
  'onlyMe',
  'ccMe',
  'fromMe',
  'thisWeek',
  'lastWeek',
  'last7Days',
  'last30Days',
  'thisMonth',
  'lastMonth',
  'thisYear',
  'lastYear',
  'olderThanYear',
  'tagged',
  'unanswered',
  'awaitingReply',
  'forwarded',
  'large',
  'muted',
  'pinned',
  'junk',
  'focused',
  'flagComplete',
  'flagOverdue',
  'flagDueToday',
  'flagDueThisWeek',
  'flagStarted',
  'other',
  'yesterday',
  'today',
  'screener',
] as const;

const SORTS = [
  'Date',
  'Sender',
  'Recipient',
  'Subject',
  'Size',
  'Priority',
  'Flagged',
  'Attachments',
  'Unread',
  'Tags',
  'Account',
  'Junk',
  'Status',
  'FlagDue',
] as const;

/** The keywords of the first five tags, which the digit keys toggle. */
export const TAG_KEYWORDS = ['$label1', '$label2', '$label3', '$label4', '$label5'] as const;

const ROWS: Row[] = [
  // navigation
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
  ['message.nextInConversation', 'navigation', null, pane('message.nextInConversation')],
  ['message.previousInConversation', 'navigation', null, pane('message.previousInConversation')],
  ['search.focus', 'navigation', '/', 'form[data-role="list-search"] input[name="query"]'],
  ['folder.inbox', 'navigation', 'g i', folderOf('inbox')],
  ['folder.sent', 'navigation', 'g t', folderOf('sent')],
  ['folder.drafts', 'navigation', 'g d', folderOf('drafts')],
  ['folder.archive', 'navigation', 'g a', folderOf('archive')],
  ['folder.junk', 'navigation', 'g !', folderOf('junk')],
  ['folder.trash', 'navigation', 'g #', folderOf('trash')],
  ['folder.goTo', 'navigation', 'g l', null],
  ['folder.new', 'navigation', null, folderTool('folder.new')],
  ['folder.import', 'navigation', null, folderTool('folder.import')],
  ['folder.export', 'navigation', null, folderTool('folder.export')],
  ['folder.runRules', 'navigation', null, folderTool('folder.runRules')],
  ['folder.compact', 'navigation', null, folderTool('folder.compact')],
  ['folder.renameOrMove', 'navigation', null, folderTool('folder.rename')],
  ['app.mail', 'navigation', 'mod+1', panel('mail')],
  ['app.contacts', 'navigation', 'g c', panel('contacts')],
  ['app.agenda', 'navigation', 'mod+2', panel('agenda')],
  ['app.tasks', 'navigation', 'g k', panel('tasks')],
  ['app.feeds', 'navigation', null, panel('feeds')],
  ['app.addons', 'navigation', null, panel('addons')],
  ['app.validation', 'navigation', null, panel('validation')],
  ['app.settings', 'navigation', 'mod+,', panel('settings')],
  ['app.lock', 'navigation', null, null],
  ['agenda.today', 'navigation', null, own('agenda.today')],
  ['agenda.previous', 'navigation', null, own('agenda.previous')],
  ['agenda.next', 'navigation', null, own('agenda.next')],
  ['agenda.goToDate', 'navigation', null, '[data-role="agenda-date-field"]', { focus: true }],
  ['feeds.refreshAll', 'navigation', null, own('feeds.refreshAll')],
  ['feeds.refresh', 'navigation', null, own('feeds.refresh')],
  ['feeds.import', 'navigation', null, own('feeds.import')],
  ['feeds.export', 'navigation', null, own('feeds.export')],
  ['view.nextPane', 'navigation', 'f6', null],
  ['view.previousPane', 'navigation', 'shift+f6', null],
  ['help.shortcuts', 'navigation', '?', null],
  ['app.assistant.toggle', 'navigation', null, own('app.assistant.toggle')],
  ['app.help.toggle', 'navigation', null, own('app.help.toggle')],

  // message
  ['message.reply', 'message', 'r', pane('message.reply')],
  ['message.replyAll', 'message', 'a', pane('message.replyAll')],
  ['message.replyList', 'message', 'mod+shift+l', pane('message.replyList')],
  [
    'message.quickReply',
    'message',
    null,
    `${PANE} textarea[name="quickReplyBody"]`,
    { focus: true },
  ],
  ['message.forward', 'message', 'f', pane('message.forward')],
  ['message.forwardAsAttachment', 'message', null, pane('message.forwardAsAttachment')],
  ['message.redirect', 'message', null, pane('message.redirect')],
  ['message.editAsNew', 'message', 'mod+e', pane('message.editAsNew')],
  [
    'message.archive',
    'message',
    'e',
    `${SELECTED_ROW} [data-action="message.archive"], ${pane('message.archive')}`,
  ],
  ['message.archiveNext', 'message', ']', pane('message.archive')],
  ['message.archivePrevious', 'message', '[', pane('message.archive')],
  [
    'message.junk',
    'message',
    '!',
    `[data-action="messageList.bulk"][data-operation="junk"], ${pane('message.junk')}`,
  ],
  ['message.notJunk', 'message', null, pane('message.notJunk'), { shortcutOf: 'message.junk' }],
  ['message.unsubscribe', 'message', null, pane('message.unsubscribe')],
  ['message.blockSender', 'message', null, pane('message.blockSender')],
  ['message.sweep', 'message', null, pane('message.sweep')],
  ['message.showRemoteContent', 'message', null, pane('message.showRemoteContent')],
  ...TAG_KEYWORDS.map((keyword, i): Row => [
    `message.tag.${i + 1}`,
    'message',
    String(i + 1),
    `${PANE} [data-action="message.toggleTag"][data-tag="${keyword}"]`,
  ]),
  ['message.tags', 'message', 'l', `${PANE} [data-role="tags-menu"] > summary`, { focus: true }],
  ['message.clearTags', 'message', '0', pane('message.clearTags')],
  [
    'message.moveTo',
    'message',
    'v',
    `${PANE} form[data-role="move-form"] select[name="destFolder"]`,
    { focus: true },
  ],
  [
    'message.snooze',
    'message',
    'b',
    `${PANE} [data-role="snooze-menu"] > summary`,
    { focus: true },
  ],
  ['message.createTask', 'message', 'shift+t', pane('message.createTask')],
  ['message.createEvent', 'message', null, pane('message.createEvent')],
  ['message.senderDigest', 'message', null, pane('message.senderDigest')],
  [
    'message.copyTo',
    'message',
    null,
    `${PANE} form[data-role="move-form"] select[name="destFolder"]`,
    { focus: true },
  ],
  ['message.delete', 'message', 'delete', null],
  ['message.undo', 'message', 'z', '[data-action="messageList.undo"]'],
  [
    'message.flag',
    'message',
    's',
    `${SELECTED_ROW} [data-action="message.toggleFlag"][aria-pressed="false"], ${PANE} [data-action="message.toggleFlag"][aria-pressed="false"]`,
  ],
  [
    'message.unflag',
    'message',
    null,
    `${SELECTED_ROW} [data-action="message.toggleFlag"][aria-pressed="true"], ${PANE} [data-action="message.toggleFlag"][aria-pressed="true"]`,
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
  [
    'message.mute',
    'message',
    'm',
    `${PANE} [data-action="message.toggleMute"][aria-pressed="false"]`,
  ],
  [
    'message.unmute',
    'message',
    null,
    `${PANE} [data-action="message.toggleMute"][aria-pressed="true"]`,
    { shortcutOf: 'message.mute' },
  ],
  ['message.searchSender', 'message', null, pane('message.searchSender')],
  ['message.addSenderToContacts', 'message', 'mod+shift+y', pane('message.addSenderToContacts')],
  [
    'message.addVip',
    'message',
    null,
    `${PANE} [data-action="message.toggleVip"][aria-pressed="false"]`,
  ],
  [
    'message.pin',
    'message',
    null,
    `${PANE} [data-action="message.togglePin"][aria-pressed="false"]`,
  ],
  [
    'message.unpin',
    'message',
    null,
    `${PANE} [data-action="message.togglePin"][aria-pressed="true"]`,
  ],
  [
    'message.markFlagComplete',
    'message',
    null,
    `${PANE} [data-action="message.toggleFlagComplete"][aria-pressed="false"]`,
  ],
  ['message.clearFlag', 'message', null, pane('message.clearFlag')],
  ...(['today', 'tomorrow', 'thisWeek', 'nextWeek'] as const).map((preset): Row => [
    `message.flagDue${preset[0]!.toUpperCase()}${preset.slice(1)}`,
    'message',
    null,
    `${PANE} [data-action="message.setFlagDue"][data-preset="${preset}"]`,
  ]),
  ['message.flagDueCustom', 'message', null, pane('message.flagDueForm')],
  [
    'message.moveToOther',
    'message',
    null,
    `${PANE} [data-action="message.toggleInboxFocus"][data-focus-to="other"]`,
  ],
  [
    'message.moveToFocused',
    'message',
    null,
    `${PANE} [data-action="message.toggleInboxFocus"][data-focus-to="focused"]`,
  ],
  [
    'message.removeVip',
    'message',
    null,
    `${PANE} [data-action="message.toggleVip"][aria-pressed="true"]`,
  ],
  ['folder.checkMail', 'message', 'f5', '[data-action="messageList.checkMail"]'],
  ['folder.workOffline', 'message', null, own('folder.workOffline')],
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
  ['folder.cleanUp', 'message', null, own('folder.cleanUp')],
  ['message.find', 'message', 'mod+f', pane('message.find')],
  ['message.readAloud', 'message', null, pane('message.readAloud')],
  ['message.print', 'message', 'mod+p', pane('message.print')],
  ['message.printConversation', 'message', null, pane('message.printConversation')],
  ['message.cleanUpConversation', 'message', null, pane('message.cleanUpConversation')],
  ['message.viewSource', 'message', 'mod+u', pane('message.viewSource')],
  ['message.downloadAllAttachments', 'message', null, pane('message.downloadAllAttachments')],
  ['message.saveSource', 'message', null, pane('message.saveSource')],
  ['message.summarize', 'message', null, pane('message.summarize')],
  ['message.findSimilar', 'message', null, pane('message.findSimilar')],
  ['message.translate', 'message', null, pane('message.translate')],
  ['message.showOriginal', 'message', null, pane('message.showOriginal')],
  ['message.askAi', 'message', null, `${PANE} [data-role="ask-ai-field"]`, { focus: true }],
  [
    'message.quickReply.send',
    'message',
    null,
    pane('message.quickReply.send'),
    { shortcutOf: 'compose.send' },
  ],
  ['folder.emptyTrash', 'message', null, own('folder.emptyTrash')],
  ['folder.emptyJunk', 'message', null, own('folder.emptyJunk')],
  ['feeds.markRead', 'message', null, own('feeds.markRead')],
  ['feeds.markUnread', 'message', null, own('feeds.markUnread')],
  ['feeds.flag', 'message', null, own('feeds.flag')],
  ['feeds.unflag', 'message', null, own('feeds.unflag')],
  ['feeds.openOriginal', 'message', null, own('feeds.openOriginal')],
  ['feeds.showRemote', 'message', null, own('feeds.showRemote')],

  // compose
  ['compose.new', 'compose', 'c', '[data-action="compose.new"]'],
  ['compose.send', 'compose', 'mod+enter', composer('send')],
  ['compose.sendAndArchive', 'compose', 'mod+shift+enter', composer('send-and-archive')],
  ['compose.saveDraft', 'compose', 'mod+s', composer('save-draft')],
  ['compose.attach', 'compose', 'mod+shift+a', composer('attach-file')],
  ['compose.discard', 'compose', 'mod+shift+d', composer('compose.discard')],
  ['compose.focusCc', 'compose', 'mod+shift+c', null],
  ['compose.focusBcc', 'compose', 'mod+shift+b', null],
  [
    'compose.focusFrom',
    'compose',
    'mod+shift+f',
    `${COMPOSER} select[name="fromAccount"]`,
    { focus: true },
  ],
  ['compose.close', 'compose', null, composer('compose.close')],
  ['agenda.newEvent', 'compose', null, own('agenda.newEvent')],
  ['tasks.new', 'compose', null, own('tasks.new')],
  ['contacts.new', 'compose', null, own('contacts.new')],
  ['feeds.subscribe', 'compose', null, '[data-role="feeds-subscribe-field"]', { focus: true }],

  // view
  [
    'message.viewAsHtml',
    'view',
    null,
    `${PANE} [data-action="message.viewMode"][data-mode="html"]`,
  ],
  [
    'message.viewAsText',
    'view',
    null,
    `${PANE} [data-action="message.viewMode"][data-mode="text"]`,
  ],
  ['message.lightBackground', 'view', null, pane('message.lightBackground')],
  ['notifications.pauseOneHour', 'view', null, null],
  ['notifications.pauseTwoHours', 'view', null, null],
  ['notifications.pauseTomorrow', 'view', null, null],
  ['notifications.resume', 'view', null, null],
  ['agenda.viewDay', 'view', null, own('agenda.viewDay')],
  ['agenda.viewWorkWeek', 'view', null, own('agenda.viewWorkWeek')],
  ['agenda.viewWeek', 'view', null, own('agenda.viewWeek')],
  ['agenda.viewMonth', 'view', null, own('agenda.viewMonth')],
  ['agenda.viewYear', 'view', null, own('agenda.viewYear')],
  ['agenda.viewList', 'view', null, own('agenda.viewList')],
  ['agenda.print', 'view', null, own('agenda.print')],
  ['view.togglePanel', 'view', 'mod+j', own('view.togglePanel')],
  ['view.threads', 'view', null, '[data-action="messageList.toggleThreads"]'],
  ['view.dateGroups', 'view', null, '[data-action="messageList.toggleDateGroups"]'],
  ['view.categories', 'view', null, '[data-action="messageList.toggleCategories"]'],
  ...FILTERS.map((f): Row => [
    `view.filter.${f}`,
    'view',
    f === 'flagged' ? 'g s' : null,
    filter(f),
  ]),
  ...SORTS.map((field): Row => [
    `view.sort${field}`,
    'view',
    null,
    sort(field.charAt(0).toLowerCase() + field.slice(1)),
  ]),
  ['view.reverseSort', 'view', null, '[data-action="messageList.toggleDirection"]'],
  ['view.tasklet', 'view', null, own('view.tasklet')],
  ['view.zoomIn', 'view', 'mod+=', null],
  ['view.zoomOut', 'view', 'mod+-', null],
  ['view.zoomReset', 'view', 'mod+0', null],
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
