// The editor as the page draws it: the compose bar (new message, the undo
// banner, notices, drafts and scheduled sends) and the editor's form, with
// its toolbar, keys, attachments picked or dropped, and images scaled down.

import { escapeHtml } from '@voldrane/ui-socle/keys';
import { formFieldValue } from '../host/render-host.ts';
import { sanitizeEditableHtml } from '../mail/editable-html.ts';
import type { ComposeWarning, MailTipNotice } from './checks.ts';
import type { ComposeController, ComposeModel, ScreenModel } from './controller.ts';
import { htmlToComposeText } from './format.ts';
import { scaleImage } from './images.ts';
import {
  BLOCKS,
  cellOf,
  countWords,
  EMOJI_ROWS,
  findMatches,
  FONT_FAMILIES,
  FONT_SIZES,
  replaceAll,
  replaceNext,
  runTableTool,
  SYMBOL_ROWS,
  TABLE_TOOLS,
  tableHtml,
  tableSide,
  type TableTool,
} from './rich-text.ts';

type T = (key: string, params?: Record<string, string | number>) => string;
/** A text chosen by the plural category of a count (the catalogue's ".one", ".other" keys). */
type Plural = (key: string, count: number) => string;

const attr = escapeHtml;

function formatSize(bytes: number, lang: string, t: T): string {
  if (bytes < 1024) return t('compose.unit.bytes', { size: bytes });
  const kb = bytes / 1024;
  const number = (n: number, digits: number) =>
    new Intl.NumberFormat(lang, { maximumFractionDigits: digits }).format(n);
  if (kb < 1024) return t('compose.unit.kb', { size: number(kb, 0) });
  return t('compose.unit.mb', { size: number(kb / 1024, 1) });
}

function formatDate(iso: string, lang: string): string {
  const d = new Date(iso);
  if (Number.isNaN(d.getTime())) return iso;
  return new Intl.DateTimeFormat(lang, { dateStyle: 'medium', timeStyle: 'short' }).format(d);
}

/** The toolbar's editing commands (HTML mode), with their keys. */
export const EDITOR_COMMANDS = [
  'bold',
  'italic',
  'underline',
  'strikeThrough',
  'superscript',
  'subscript',
  'insertUnorderedList',
  'insertOrderedList',
  'blockquote',
  'justifyLeft',
  'justifyCenter',
  'justifyRight',
  'outdent',
  'indent',
  'removeFormat',
] as const;
// Bold, italic and underline show the first letter of their name in the language.
const GLYPHS: Record<string, string> = {
  strikeThrough: 'ab',
  superscript: 'x²',
  subscript: 'x₂',
  insertUnorderedList: '•',
  insertOrderedList: '1.',
  blockquote: '❝',
  justifyLeft: '⇤',
  justifyCenter: '↔',
  justifyRight: '⇥',
  outdent: '⇠',
  indent: '⇢',
  removeFormat: '⌫',
};

/**
 * The command a key gives in HTML mode ("mod" is Command on macOS, Control
 * elsewhere, the other one and Alt not held), or null.
 */
export function editorKeyCommand(
  event: {
    key: string;
    code: string;
    ctrlKey: boolean;
    metaKey: boolean;
    altKey: boolean;
    shiftKey: boolean;
  },
  mac: boolean,
): string | null {
  const mod = mac ? event.metaKey && !event.ctrlKey : event.ctrlKey && !event.metaKey;
  if (!mod || event.altKey) return null;
  const key = event.key.toLowerCase();
  if (event.shiftKey) {
    const byCode: Record<string, string> = {
      Digit7: 'insertOrderedList',
      Digit8: 'insertUnorderedList',
      Digit9: 'blockquote',
    };
    if (byCode[event.code]) return byCode[event.code]!;
    return (
      (
        { l: 'justifyLeft', e: 'justifyCenter', r: 'justifyRight', v: 'pastePlain' } as Record<
          string,
          string
        >
      )[key] ?? null
    );
  }
  const plain: Record<string, string> = {
    b: 'bold',
    i: 'italic',
    u: 'underline',
    k: 'link',
    '.': 'superscript',
    ',': 'subscript',
  };
  if (plain[key]) return plain[key]!;
  const byCode: Record<string, string> = {
    Backslash: 'removeFormat',
    BracketRight: 'indent',
    BracketLeft: 'outdent',
  };
  return byCode[event.code] ?? null;
}

export function warningText(w: ComposeWarning, t: T): string {
  switch (w.token) {
    case 'without-subject':
      return t('compose.subject.reminder');
    case 'sensitive-data':
      return t('compose.sensitiveData.reminder', {
        kinds: w.kinds.map((k) => t(`compose.sensitiveData.${k}`)).join(', '),
      });
    case 'external-recipients':
      return t('compose.externalRecipients.reminder', { addresses: w.addresses.join(', ') });
    case 'visible-recipients':
      return t('compose.visibleRecipients.reminder', { count: w.count });
    case 'without-attachment':
      return t('compose.attachment.reminder');
    case 'mail-tips':
      return t('compose.mailTips.reminder');
  }
}

function mailTipText(n: MailTipNotice, t: T, lang: string): string {
  switch (n.kind) {
    case 'automaticReply':
      return t('compose.mailTips.automaticReply', { address: n.address, reply: n.reply });
    case 'maxMessageSize':
      return t('compose.mailTips.maxMessageSize', {
        address: n.address,
        limit: formatSize(n.limit, lang, t),
      });
    default:
      return t(`compose.mailTips.${n.kind}`, { address: n.address });
  }
}

/** The server's tips as a list (shown above the recipients, and in the warnings). */
export function renderMailTips(notices: readonly MailTipNotice[], t: T, lang: string): string {
  if (notices.length === 0) return '';
  return (
    '<ul>' +
    notices
      .map((n) => `<li data-mail-tip="${n.kind}">${escapeHtml(mailTipText(n, t, lang))}</li>`)
      .join('') +
    '</ul>'
  );
}

/** The bar above the mail view: new message, the undo banner, notices, drafts and scheduled sends. */
export function renderComposeBar(
  model: ScreenModel,
  t: T,
  lang: string,
  canCompose: boolean,
): string {
  const parts: string[] = [];
  parts.push(
    `<button type="button" class="vd-primary" data-action="compose.new"${canCompose && !model.compose ? '' : ' disabled'}>${escapeHtml(t('compose.new'))}</button>`,
  );
  if (model.undo)
    parts.push(
      `<p role="status" data-role="undo-send">${escapeHtml(t('productivity.send.undoBanner'))} ` +
        `<button type="button" data-action="undo-send" data-task-id="${attr(model.undo.taskId)}">${escapeHtml(t('productivity.send.undo'))}</button></p>`,
    );
  else if (model.sendNotice)
    parts.push(
      `<p role="status" data-role="send-notice">${escapeHtml(t(`productivity.send.${model.sendNotice}`))} ` +
        `<button type="button" data-action="notice.dismiss" aria-label="${attr(t('productivity.dismissNotice'))}">×</button></p>`,
    );
  if (model.drafts.error)
    parts.push(`<p role="alert" data-role="drafts-error">${escapeHtml(model.drafts.error)}</p>`);
  const lists: string[] = [];
  if (model.drafts.items.length)
    lists.push(
      `<details data-role="drafts"><summary>${escapeHtml(t('compose.drafts'))} (${model.drafts.items.length})</summary><ul>` +
        model.drafts.items
          .map((d) => {
            const subject = String(d.fields.subject ?? '') || t('compose.drafts.noSubject');
            return (
              `<li><span>${escapeHtml(subject)}</span> <small>${escapeHtml(formatDate(d.updatedAt, lang))}</small>` +
              `<button type="button" data-action="draft.resume" data-draft-id="${attr(d.id)}"${model.compose ? ' disabled' : ''}>${escapeHtml(t('compose.drafts.resume'))}</button>` +
              `<button type="button" data-action="draft.delete" data-draft-id="${attr(d.id)}">${escapeHtml(t('compose.drafts.delete'))}</button></li>`
            );
          })
          .join('') +
        '</ul></details>',
    );
  if (model.scheduledSends.length)
    lists.push(
      `<details data-role="scheduled-sends"><summary>${escapeHtml(t('productivity.scheduled.title'))} (${model.scheduledSends.length})</summary><ul>` +
        model.scheduledSends
          .map(
            (s) =>
              `<li data-task-id="${attr(s.id)}"><span>${escapeHtml(s.subject || t('compose.drafts.noSubject'))}</span> ` +
              `<small>${escapeHtml(t('productivity.scheduled.due', { date: formatDate(s.dueAt, lang) }))}</small>` +
              (s.error ? ` <span role="alert">${escapeHtml(s.error)}</span>` : '') +
              `<button type="button" data-action="scheduled.cancel" data-task-id="${attr(s.id)}">${escapeHtml(t('productivity.scheduled.cancel'))}</button>` +
              (s.error
                ? `<button type="button" data-action="scheduled.retry" data-task-id="${attr(s.id)}">${escapeHtml(t('productivity.scheduled.retry'))}</button>`
                : '') +
              '</li>',
          )
          .join('') +
        '</ul></details>',
    );
  return parts.join('') + lists.join('');
}

function option(value: string, label: string, selected: boolean): string {
  return `<option value="${attr(value)}"${selected ? ' selected' : ''}>${escapeHtml(label)}</option>`;
}

function recipientField(name: 'to' | 'cc' | 'bcc', value: string, t: T): string {
  const count = value.split(/[,;]/).filter((x) => x.includes('@')).length;
  return (
    `<label class="vd-compose-field"><span>${escapeHtml(t(`compose.${name}`))}</span>` +
    `<input type="text" name="${name}" value="${attr(value)}" autocomplete="off" role="combobox" aria-expanded="false" aria-autocomplete="list" aria-controls="vd-recipient-suggestions"${name === 'to' ? ' data-autofocus' : ''}>` +
    (count >= 2
      ? `<small data-role="recipient-count">${escapeHtml(t('compose.recipients.count', { count }))}</small>`
      : '') +
    '</label>'
  );
}

/** A toolbar button opening one of the panels under the toolbar. */
function panelButton(panel: string, glyph: string, label: string): string {
  return `<button type="button" data-panel="${panel}" aria-expanded="false" aria-controls="vd-compose-panel-${panel}" title="${attr(label)}" aria-label="${attr(label)}">${escapeHtml(glyph)}</button>`;
}

/** Blocks, fonts, sizes, colour, and the buttons of the table, palettes and find panels. */
function richTools(t: T): string {
  const select = (command: string, label: string, options: string): string =>
    `<select data-editor="${command}" aria-label="${attr(label)}" title="${attr(label)}">${option('', label, true)}${options}</select>`;
  return (
    select(
      'formatBlock',
      t('compose.cmd.formatBlock'),
      BLOCKS.map((b) => option(b, t(`compose.block.${b}`), false)).join(''),
    ) +
    select(
      'fontName',
      t('compose.cmd.fontName'),
      FONT_FAMILIES.map((f) =>
        option(f.value, f.value.includes(',') ? f.label : t(`compose.font.${f.value}`), false),
      ).join(''),
    ) +
    select(
      'fontSize',
      t('compose.cmd.fontSize'),
      FONT_SIZES.map((f) => option(f.value, t(`compose.fontSize.${f.key}`), false)).join(''),
    ) +
    `<label class="vd-compose-colour" title="${attr(t('compose.cmd.foreColor'))}"><span aria-hidden="true">A</span>` +
    `<input type="color" data-editor="foreColor" value="#c0392b" aria-label="${attr(t('compose.cmd.foreColor'))}"></label>` +
    panelButton('table', '▦', t('compose.cmd.table')) +
    panelButton('symbols', 'Ω', t('compose.cmd.symbols')) +
    panelButton('emojis', '☺', t('compose.cmd.emojis')) +
    panelButton('find', '⌕', t('compose.cmd.find'))
  );
}

/** The panels under the toolbar (one shown at a time) and the table tools. */
function richPanels(t: T): string {
  const palette = (name: string, rows: readonly (readonly string[])[]): string =>
    `<div id="vd-compose-panel-${name}" data-role="compose-panel" data-panel-name="${name}" role="group" aria-label="${attr(t(`compose.cmd.${name}`))}" hidden>` +
    rows
      .map(
        (row) =>
          '<div class="vd-palette-row">' +
          row
            .map(
              (ch) =>
                `<button type="button" data-insert="${attr(ch)}" aria-label="${attr(ch === '\u00a0' ? t('compose.symbol.nbsp') : ch)}">${ch === '\u00a0' ? '⍽' : escapeHtml(ch)}</button>`,
            )
            .join('') +
          '</div>',
      )
      .join('') +
    '</div>';
  const number = (name: string, label: string) =>
    `<label>${escapeHtml(label)} <input type="number" data-table="${name}" min="1" max="20" step="1" value="2"></label>`;
  return (
    `<div id="vd-compose-panel-table" data-role="compose-panel" data-panel-name="table" role="group" aria-label="${attr(t('compose.cmd.table'))}" hidden>` +
    number('rows', t('compose.table.rows')) +
    number('columns', t('compose.table.columns')) +
    `<button type="button" data-table-insert>${escapeHtml(t('compose.table.insert'))}</button></div>` +
    palette('symbols', SYMBOL_ROWS) +
    palette('emojis', EMOJI_ROWS) +
    `<div id="vd-compose-panel-find" data-role="compose-panel" data-panel-name="find" role="search" aria-label="${attr(t('compose.cmd.find'))}" hidden>` +
    `<input type="search" data-find="query" placeholder="${attr(t('compose.find.query'))}" aria-label="${attr(t('compose.find.query'))}">` +
    `<input type="text" data-find="replacement" placeholder="${attr(t('compose.find.replacement'))}" aria-label="${attr(t('compose.find.replacement'))}">` +
    `<label><input type="checkbox" data-find="matchCase"> ${escapeHtml(t('compose.find.matchCase'))}</label>` +
    `<label><input type="checkbox" data-find="wholeWord"> ${escapeHtml(t('compose.find.wholeWord'))}</label>` +
    `<button type="button" data-find-action="replace">${escapeHtml(t('compose.find.replace'))}</button>` +
    `<button type="button" data-find-action="replaceAll">${escapeHtml(t('compose.find.replaceAll'))}</button>` +
    '<output data-role="find-count" aria-live="polite"></output></div>' +
    `<div data-role="table-tools" role="toolbar" aria-label="${attr(t('compose.table.tools'))}" hidden>` +
    TABLE_TOOLS.map(
      (tool) =>
        `<button type="button" data-table-tool="${tool}">${escapeHtml(t(`compose.table.${tool}`))}</button>`,
    ).join('') +
    '</div>'
  );
}

/** The editor's form (drawn again only when the controller rewrote its fields). */
export function renderComposeForm(c: ComposeModel, t: T): string {
  const f = c.fields;
  const fromValue = `${f.accountId}|${f.fromAddress}`;
  const from = c.fromAccounts
    .map((a) => {
      const value = `${a.accountId}|${a.address === c.fromAccounts.find((x) => x.accountId === a.accountId)?.address ? '' : a.address}`;
      return option(value, a.label, value === fromValue);
    })
    .join('');
  const signatures =
    option('none', t('compose.signature.none'), f.signature === 'none') +
    c.signatures
      .map((s) =>
        option(s.id, s.id === 'main' ? t('compose.signature.main') : s.name, f.signature === s.id),
      )
      .join('');
  const toolbar = f.isHtml
    ? `<div role="toolbar" data-role="compose-toolbar" aria-label="${attr(t('compose.toolbar'))}">` +
      EDITOR_COMMANDS.map(
        (cmd) =>
          `<button type="button" data-command="${cmd}" title="${attr(t(`compose.cmd.${cmd}`))}" aria-label="${attr(t(`compose.cmd.${cmd}`))}">${escapeHtml(GLYPHS[cmd] ?? t(`compose.cmd.${cmd}`).charAt(0).toUpperCase())}</button>`,
      ).join('') +
      `<button type="button" data-command="link" title="${attr(t('compose.cmd.link'))}" aria-label="${attr(t('compose.cmd.link'))}">↗</button>` +
      `<button type="button" data-command="image" title="${attr(t('compose.cmd.image'))}" aria-label="${attr(t('compose.cmd.image'))}">▣</button>` +
      richTools(t) +
      '</div>' +
      richPanels(t)
    : '';
  const body = f.isHtml
    ? `<div class="vd-compose-body" contenteditable="true" data-name="bodyHtml" role="textbox" aria-multiline="true" aria-label="${attr(t('compose.body'))}" spellcheck="true">${sanitizeEditableHtml(f.bodyHtml)}</div>`
    : `<textarea class="vd-compose-body" name="bodyText" aria-label="${attr(t('compose.body'))}" spellcheck="true">${escapeHtml(f.bodyText)}</textarea>`;
  const templates = c.templates.items.length
    ? `<select name="template" aria-label="${attr(t('compose.template'))}">${option('', t('compose.template.choose'), true)}${c.templates.items.map((x) => option(x.id, x.name, false)).join('')}</select>` +
      `<button type="button" data-action="compose.template.insert">${escapeHtml(t('compose.template.insert'))}</button>` +
      `<button type="button" data-action="compose.template.delete">${escapeHtml(t('compose.template.delete'))}</button>`
    : '';
  const saveTemplate = c.templates.canSave
    ? `<input type="text" name="templateName" placeholder="${attr(t('compose.template.name'))}" aria-label="${attr(t('compose.template.name'))}">` +
      `<button type="button" data-action="compose.template.save">${escapeHtml(t('compose.template.save'))}</button>`
    : '';
  const exchange = c.canRequestVotes
    ? `<label>${escapeHtml(t('compose.votingOptions'))}<input type="text" name="votingOptions" value="${attr(f.votingOptions.join('; '))}"></label>`
    : '';
  return (
    `<form data-form="compose" data-component="composer" aria-label="${attr(t('compose.label'))}" data-mention-label="${attr(t('compose.mentions.suggestions'))}" novalidate>` +
    `<header class="vd-compose-head"><h2>${escapeHtml(t(`compose.title.${f.mode}`))}</h2>` +
    `<button type="button" data-action="compose.close">${escapeHtml(t('compose.close'))}</button></header>` +
    `<label class="vd-compose-field"><span>${escapeHtml(t('compose.from'))}</span><select name="fromAccount">${from}</select></label>` +
    `<div data-role="mail-tips" role="status" aria-label="${attr(t('compose.mailTips.title'))}" hidden></div>` +
    recipientField('to', f.to, t) +
    `<button type="button" class="vd-compose-link" data-action="compose.toggleList" aria-expanded="${c.listShown}">${escapeHtml(t('compose.toggleList'))}</button>` +
    (c.listShown ? recipientField('cc', f.cc, t) + recipientField('bcc', f.bcc, t) : '') +
    '<ul id="vd-recipient-suggestions" role="listbox" hidden aria-label="' +
    attr(t('compose.recipients.suggestions')) +
    '"></ul>' +
    `<label class="vd-compose-field"><span>${escapeHtml(t('compose.subject'))}</span><input type="text" name="subject" value="${attr(f.subject)}"></label>` +
    toolbar +
    body +
    '<div data-role="compose-attachments"></div>' +
    '<div data-role="compose-status"></div>' +
    '<footer class="vd-compose-actions">' +
    `<button type="button" class="vd-primary" data-action="send">${escapeHtml(t('compose.send'))}</button>` +
    (c.canSendAndArchive
      ? `<button type="button" data-action="send-and-archive">${escapeHtml(t('compose.sendAndArchive'))}</button>`
      : '') +
    `<button type="button" data-action="attach-file">${escapeHtml(t('compose.attach'))}</button>` +
    `<input type="file" multiple hidden data-role="compose-file">` +
    `<input type="file" accept="image/png,image/jpeg,image/gif,image/webp" hidden data-role="compose-image">` +
    (c.aiEnabled && f.isHtml
      ? `<button type="button" data-action="assistant.ask" data-prompt="${attr(t('compose.ai.improvePrompt'))}">${escapeHtml(t('compose.ai.improve'))}</button>`
      : '') +
    `<button type="button" data-action="toggle-format">${escapeHtml(t(f.isHtml ? 'compose.format.toText' : 'compose.format.toHtml'))}</button>` +
    `<button type="button" data-action="save-draft">${escapeHtml(t('compose.saveDraft'))}</button>` +
    `<button type="button" class="vd-danger" data-action="compose.discard">${escapeHtml(t('compose.discard'))}</button>` +
    '</footer>' +
    `<details class="vd-compose-more"><summary>${escapeHtml(t('compose.options'))}</summary>` +
    `<label>${escapeHtml(t('compose.signature'))}<select name="signature">${signatures}</select></label>` +
    `<label>${escapeHtml(t('compose.priority'))}<select name="priority">${option('', t('compose.priority.normal'), f.priority === '')}${option('high', t('compose.priority.high'), f.priority === 'high')}${option('low', t('compose.priority.low'), f.priority === 'low')}</select></label>` +
    `<label>${escapeHtml(t('compose.sensitivity'))}<select name="sensitivity">${option('', t('compose.sensitivity.normal'), f.sensitivity === '')}${(['personal', 'private', 'confidential'] as const).map((s) => option(s, t(`compose.sensitivity.${s}`), f.sensitivity === s)).join('')}</select></label>` +
    `<label><input type="checkbox" name="requestReadReceipt"${f.requestReadReceipt ? ' checked' : ''}> ${escapeHtml(t('compose.requestReadReceipt'))}</label>` +
    `<label><input type="checkbox" name="requestDeliveryReceipt"${f.requestDeliveryReceipt ? ' checked' : ''}> ${escapeHtml(t('compose.requestDeliveryReceipt'))}</label>` +
    exchange +
    `<div class="vd-compose-row">${templates}${saveTemplate}</div>` +
    `<div class="vd-compose-row"><label>${escapeHtml(t('compose.sendLaterAt'))}<input type="datetime-local" name="sendLaterAt"></label>` +
    `<button type="button" data-action="send-later">${escapeHtml(t('compose.sendLater'))}</button></div>` +
    '</details>' +
    '</form>'
  );
}

/** The parts that change while the user types: attachments, size, errors, warnings. */
export function renderComposeStatus(
  c: ComposeModel,
  t: T,
  lang: string,
  plural: Plural = (key, count) => t(key, { count }),
): { attachments: string; status: string } {
  const f = c.fields;
  const total = f.attachments.reduce((s, a) => s + a.data.length, 0);
  const attachments = f.attachments.length
    ? `<h3>${escapeHtml(t('compose.attachments'))}</h3><ul>` +
      f.attachments
        .map(
          (a, i) =>
            `<li><span>${escapeHtml(a.filename)}</span> <small>${escapeHtml(formatSize(a.data.length, lang, t))}</small>` +
            `<button type="button" data-action="remove-attachment" data-attachment-index="${i}" aria-label="${attr(t('compose.attachments.remove', { name: a.filename }))}">×</button></li>`,
        )
        .join('') +
      `</ul><p><small>${escapeHtml(t('compose.attachments.total', { size: formatSize(total, lang, t) }))}</small></p>`
    : '';
  const parts: string[] = [];
  if (c.errorMessage)
    parts.push(`<p role="alert" data-role="compose-error">${escapeHtml(c.errorMessage)}</p>`);
  if (c.status)
    parts.push(
      `<p role="status" data-role="compose-saved">${escapeHtml(t(`compose.status.${c.status}`))}</p>`,
    );
  if (c.warnings.length) {
    const tokens = c.warnings.map((w) => w.token).join(' ');
    const others = c.warnings.filter((w) => w.token !== 'visible-recipients').map((w) => w.token);
    const visible = c.warnings.some((w) => w.token === 'visible-recipients');
    parts.push(
      `<div role="alert" data-role="compose-warnings"><h3>${escapeHtml(t('compose.warnings.title'))}</h3><ul>` +
        c.warnings
          .map(
            (w) =>
              `<li data-warning="${w.token}">${escapeHtml(warningText(w, t))}` +
              (w.token === 'mail-tips' ? renderMailTips(w.notices, t, lang) : '') +
              '</li>',
          )
          .join('') +
        '</ul>' +
        `<button type="button" class="vd-primary" data-action="send" data-confirm="${attr(tokens)}">${escapeHtml(t('compose.warnings.confirm'))}</button>` +
        (visible
          ? `<button type="button" data-action="send" data-recipients="bcc" data-confirm="${attr([...others, 'visible-recipients'].join(' '))}">${escapeHtml(t('compose.visibleRecipients.asBcc'))}</button>` +
            `<button type="button" data-action="send" data-recipients="individual" data-confirm="${attr([...others, 'visible-recipients'].join(' '))}">${escapeHtml(t('compose.visibleRecipients.individual'))}</button>`
          : '') +
        '</div>',
    );
  }
  parts.push(
    `<p class="vd-compose-size"><small>${escapeHtml(t('compose.size.estimate', { size: formatSize(c.estimate, lang, t) }))}</small>` +
      ' · ' +
      `<small data-role="word-count">${escapeHtml(plural('compose.wordCount', countWords(f.isHtml ? htmlToComposeText(f.bodyHtml) : f.bodyText)))}</small></p>`,
  );
  return { attachments, status: parts.join('') };
}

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
  },
): ComposerMount {
  const { t } = options;
  const plural: Plural = options.plural ?? ((key, count) => t(key, { count }));
  const doc = editor.ownerDocument;
  let drawn: number | null = null;
  let plainPaste = false;

  const form = (): HTMLFormElement | null => editor.querySelector('form[data-form="compose"]');
  const reader = (el: Element) => (name: string) => formFieldValue(el, name);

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
        // A new message starts at its head (To, Subject), wherever the last one was left.
        editor.scrollTop = 0;
        editor
          .querySelector<HTMLElement>(
            c.fields.to ? '[data-name="bodyHtml"], [name="bodyText"]' : '[name="to"]',
          )
          ?.focus();
      }
      drawn = c.revision;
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
  /** Puts the focus and the last selection back in the body; null without a formatted body. */
  const restore = (): HTMLElement | null => {
    const body = bodyEl();
    if (!body) return null;
    body.focus();
    const selection = doc.getSelection();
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
      void controller.addFiles(filesOf(target.files));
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
    if (event.dataTransfer?.types.includes('Files')) event.preventDefault();
  };
  const onDrop = (event: DragEvent): void => {
    const files = event.dataTransfer?.files;
    if (!files || files.length === 0) return;
    event.preventDefault();
    void controller.addFiles(filesOf(files));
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

function filesOf(list: FileList) {
  return [...list].map((file) => ({
    name: file.name,
    type: file.type,
    bytes: async () => new Uint8Array(await file.arrayBuffer()),
  }));
}
