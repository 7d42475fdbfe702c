// The editor's markup, functions of its model: the compose bar (new
// message, the undo banner, notices, drafts and scheduled sends), the form
// with its toolbar and panels, the warnings and mail tips, and the keys the
// editor answers.

import { escapeHtml } from '@voldrane/ui-socle/keys';
import { sanitizeEditableHtml } from '../mail/editable-html.ts';
import type { ComposeWarning, MailTipNotice } from './checks.ts';
import type { ComposeModel, ScreenModel } from './compose-model.ts';
import { htmlToComposeText } from './format.ts';
import {
  BLOCKS,
  countWords,
  EMOJI_ROWS,
  FONT_FAMILIES,
  FONT_SIZES,
  replaceAll,
  SYMBOL_ROWS,
  TABLE_TOOLS,
} from './rich-text.ts';

export type T = (key: string, params?: Record<string, string | number>) => string;
/** A text chosen by the plural category of a count (the catalogue's ".one", ".other" keys). */
export type Plural = (key: string, count: number) => string;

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
  for (const r of model.refused)
    parts.push(
      `<div role="alert" data-role="send-refused" data-task-id="${attr(r.taskId)}">` +
        `<strong>${escapeHtml(t('productivity.send.refused', { subject: r.subject || t('compose.drafts.noSubject') }))}</strong> ` +
        `<span>${escapeHtml(r.text)}</span>` +
        `<span data-role="send-refused-actions"><button type="button" data-action="scheduled.cancel" data-task-id="${attr(r.taskId)}"${model.compose ? ' disabled' : ''}>${escapeHtml(t('productivity.send.refusedEdit'))}</button>` +
        `<button type="button" data-action="refusal.dismiss" data-task-id="${attr(r.taskId)}" aria-label="${attr(t('productivity.dismissNotice'))}">×</button></span></div>`,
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

/** Where a row of a narrow editor puts what it cannot hold (row-fit.ts); hidden until then. */
function moreMenu(role: string, label: string): string {
  return (
    `<details data-role="${role}" hidden><summary aria-label="${attr(label)}" data-tooltip="${attr(label)}">⋯</summary>` +
    `<div data-role="more-list" role="dialog" aria-label="${attr(label)}"></div></details>`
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
      moreMenu('compose-more-tools', t('compose.toolbar.more')) +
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
    moreMenu('compose-more-actions', t('compose.actions.more')) +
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
  if (c.draftRefusal)
    parts.push(
      `<p role="alert" data-role="compose-draft-refusal">${escapeHtml(c.draftRefusal)}</p>`,
    );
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
