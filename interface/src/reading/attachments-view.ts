// The attachments of the open message: the list with its actions, the
// preview, an attached message, and the clinical documents and laboratory
// reports read from them.

import { escapeHtml } from '@voldrane/ui-socle/keys';
import { attachmentDanger, visibleName } from '../mail/attachment-safety.ts';
import { isMessageAttachment } from '../mail/message-files.ts';
import { formatSize } from '../mail/sizes.ts';
import { previewKind } from './attachment-preview.ts';
import { isVcard, type ReadingState } from './pane-state.ts';
import { attr, button, errorLine, type ReadingViewContext, formatDate } from './view-parts.ts';

export function attachmentsPanel(s: ReadingState, c: ReadingViewContext): string {
  const { t, hooks } = c;
  const id = s.rowId;
  const inline = new Set(s.inlineImages.map((i) => i.attachmentId));
  const here = s.folders.find((f) => f.path === s.message.folder);
  const canRemove =
    s.folders.some((f) => f.specialUse === 'trash') &&
    here?.specialUse !== 'all' &&
    here?.specialUse !== 'flagged';
  const items = s.message.attachments.map((a) => {
    const danger = attachmentDanger(a.filename);
    const kind = previewKind(a.mimeType, a.filename);
    const documentKind = kind === 'pdf' || kind === 'docx' || kind === 'xlsx';
    const previewable = kind && !inline.has(a.id) && (!documentKind || hooks.attachmentViewer);
    const data = { 'data-attachment-id': a.id };
    return (
      `<li data-role="attachment"${attr('data-attachment-id', a.id)}${danger ? attr('data-danger', danger) : ''}>` +
      `<span data-role="attachment-name">${escapeHtml(visibleName(a.filename) || t('readingPane.attachments.unnamed'))}</span>` +
      `<span class="app-muted" data-role="attachment-size">${escapeHtml(formatSize(a.size, c.locale, t))}</span>` +
      (danger
        ? `<span data-role="attachment-danger" role="note">${escapeHtml(t(`readingPane.attachments.danger.${danger}`))}</span>`
        : '') +
      (isMessageAttachment(a.mimeType, a.filename)
        ? button(
            id,
            'attachment.openMessage',
            t('readingPane.attachments.openMessage'),
            data,
            s,
            'preview',
          )
        : previewable
          ? button(
              id,
              'attachment.preview',
              t('readingPane.attachments.preview'),
              data,
              s,
              'preview',
            )
          : '') +
      (hooks.importCards && isVcard(a)
        ? button(
            id,
            'attachment.importContacts',
            t('readingPane.attachments.importContacts'),
            data,
            s,
            `attachment:${a.id}`,
          )
        : '') +
      (s.cards?.attachmentId === a.id
        ? `<span role="${s.cards.outcome === 'error' ? 'alert' : 'status'}" data-role="cards-outcome">${escapeHtml(c.plural(`readingPane.attachments.cards.${s.cards.outcome}`, s.cards.count))}</span>`
        : '') +
      (hooks.saveAttachment
        ? button(
            id,
            'attachment.download',
            t('readingPane.attachments.download'),
            data,
            s,
            `attachment:${a.id}`,
          )
        : '') +
      (canRemove
        ? button(
            id,
            'message.removeAttachments',
            t('readingPane.attachments.remove.one'),
            data,
            s,
            'removal',
          )
        : '') +
      errorLine(s, `attachment:${a.id}`) +
      '</li>'
    );
  });
  const all =
    hooks.saveAttachment && s.message.attachments.length > 1
      ? button(
          id,
          'attachment.downloadAll',
          t('readingPane.attachments.downloadAll'),
          {},
          s,
          'attachments',
        )
      : '';
  const confirm = s.confirmDownload
    ? `<div data-role="download-confirm" role="alertdialog"><p>${escapeHtml(t('readingPane.attachments.confirmRisky'))}</p>` +
      button(id, 'attachment.confirmDownload', t('readingPane.attachments.confirm')) +
      button(id, 'attachment.cancelDownload', t('readingPane.cancel')) +
      '</div>'
    : '';
  const removal = s.removal
    ? s.removal.asking
      ? `<div data-role="remove-confirm" role="alertdialog"><p>${escapeHtml(t(s.removal.asking === 'all' ? 'readingPane.attachments.remove.askAll' : 'readingPane.attachments.remove.askOne'))}</p>` +
        button(
          id,
          'message.confirmRemoveAttachments',
          t('readingPane.attachments.remove.confirm'),
          {},
          s,
          'removal',
        ) +
        button(id, 'message.cancelRemoveAttachments', t('readingPane.cancel')) +
        errorLine(s, 'removal') +
        '</div>'
      : s.removal.outcome
        ? `<p role="status" data-role="remove-outcome">${escapeHtml(t(`readingPane.attachments.remove.${s.removal.outcome}`))}</p>`
        : ''
    : '';
  const removeAll =
    canRemove && s.message.attachments.length > 1
      ? button(
          id,
          'message.removeAttachments',
          t('readingPane.attachments.remove.all'),
          {},
          s,
          'removal',
        )
      : '';
  const pictures = s.inlineImages.length
    ? `<div data-role="inline-images">${s.inlineImages.map((i) => `<img${attr('src', i.src)} alt="" data-attachment-id="${escapeHtml(i.attachmentId)}">`).join('')}</div>`
    : '';
  const notRead = s.message.partsNotRead
    ? `<p role="note" data-role="parts-not-read">${escapeHtml(t('readingPane.attachments.partsNotRead', { count: s.message.partsNotRead.toLocaleString(c.locale) }))}</p>`
    : '';
  return (
    `<ul data-role="attachment-list">${items.join('')}</ul>` +
    notRead +
    all +
    removeAll +
    removal +
    errorLine(s, 'attachments') +
    confirm +
    (s.errors.preview
      ? `<p role="alert" data-role="action-error" data-error-of="preview">${escapeHtml(t('readingPane.attachments.error'))}</p>`
      : '') +
    previewFigure(s, c) +
    attachedMessage(s, c) +
    pictures
  );
}

function previewFigure(s: ReadingState, c: ReadingViewContext): string {
  const p = s.preview;
  if (!p) return '';
  const { t } = c;
  const a = s.message.attachments.find((x) => x.id === p.attachmentId);
  let content: string;
  let truncated = false;
  if (p.kind === 'image') content = `<img data-role="preview-image"${attr('src', p.src)} alt="">`;
  else if (p.kind === 'pdf') {
    truncated = p.truncated;
    content = pdfPages(p, c);
  } else if (p.kind === 'document') {
    truncated = p.truncated;
    content = `<iframe data-role="preview-document" sandbox="" referrerpolicy="no-referrer"${attr('title', visibleName(a?.filename ?? ''))}${attr('srcdoc', p.srcdoc)}></iframe>`;
  } else {
    truncated = p.truncated;
    content = `<pre data-role="preview-text">${escapeHtml(p.text)}</pre>`;
  }
  return (
    `<figure data-role="attachment-preview" data-kind="${p.kind}">` +
    `<figcaption><span>${escapeHtml(visibleName(a?.filename ?? ''))}</span>` +
    button(s.rowId, 'attachment.closePreview', t('readingPane.close')) +
    '</figcaption>' +
    content +
    (truncated
      ? `<p role="note" data-role="preview-truncated">${escapeHtml(t('readingPane.attachments.previewTruncated'))}</p>`
      : '') +
    '</figure>'
  );
}

/** A PDF's pages as a scrolling column of pictures, each named by its number. */
function pdfPages(
  p: { pages: readonly string[]; truncated: boolean },
  c: ReadingViewContext,
): string {
  return (
    '<div data-role="preview-pages">' +
    p.pages
      .map(
        (src, i) =>
          `<img${attr('src', src)}${attr('alt', c.t('readingPane.attachments.page', { number: i + 1 }))}>`,
      )
      .join('') +
    '</div>'
  );
}

function attachedMessage(s: ReadingState, c: ReadingViewContext): string {
  const m = s.attachedMessage;
  if (!m) return '';
  const { t } = c;
  return (
    '<figure data-role="attached-message">' +
    `<figcaption><strong>${escapeHtml(m.view.subject || t('inbox.noSubject'))}</strong> · ${escapeHtml(m.view.from)}` +
    button(s.rowId, 'attachment.closeMessage', t('readingPane.close')) +
    '</figcaption>' +
    `<p role="note">${escapeHtml(t('readingPane.attachedMessage.unverified'))}</p>` +
    `<iframe data-role="attached-message-body" sandbox="" referrerpolicy="no-referrer"${attr('title', m.view.subject)}${attr('srcdoc', m.srcdoc)}></iframe>` +
    '</figure>'
  );
}

/** Clinical documents read from the message's archives, above its body. */
export function clinicalDocuments(s: ReadingState, c: ReadingViewContext): string {
  if (!s.clinicalDocuments.length) return '';
  const { t } = c;
  return (
    `<section data-role="clinical-documents"${attr('aria-label', t('readingPane.clinical.title'))}>` +
    s.clinicalDocuments
      .map(
        (d, index) =>
          '<article data-role="clinical-document">' +
          `<h2>${escapeHtml(d.title)}</h2>` +
          `<p class="app-muted">${escapeHtml(
            [
              d.typeLabel,
              d.patient ? t('readingPane.clinical.patient', { patient: d.patient }) : null,
              d.author ? t('readingPane.clinical.author', { author: d.author }) : null,
              d.createdAt ? formatDate(d.createdAt, c.locale) : null,
            ]
              .filter(Boolean)
              .join(' · '),
          )}</p>` +
          (d.text ? `<pre data-role="clinical-text">${escapeHtml(d.text)}</pre>` : '') +
          (d.file && c.hooks.attachmentViewer && previewKind(d.file.mediaType, '') === 'pdf'
            ? s.clinicalPreview?.index === index
              ? button(
                  s.rowId,
                  'message.clinicalDocument.closePreview',
                  t('readingPane.clinical.closePreview'),
                  { 'data-document-index': String(index) },
                )
              : button(
                  s.rowId,
                  'message.clinicalDocument.preview',
                  t('readingPane.clinical.preview'),
                  { 'data-document-index': String(index) },
                  s,
                  'clinicalDocument',
                )
            : '') +
          (d.file && c.hooks.saveAttachment
            ? button(
                s.rowId,
                'message.clinicalDocument.save',
                t('readingPane.clinical.save', { type: d.file.mediaType }),
                { 'data-document-index': String(index) },
                s,
                'clinicalDocument',
              )
            : '') +
          (s.clinicalPreview?.index === index
            ? pdfPages(s.clinicalPreview, c) +
              (s.clinicalPreview.truncated
                ? `<p role="note" data-role="preview-truncated">${escapeHtml(t('readingPane.attachments.previewTruncated'))}</p>`
                : '')
            : '') +
          '</article>',
      )
      .join('') +
    errorLine(s, 'clinicalDocument') +
    '</section>'
  );
}

/** Laboratory reports read from the message's HPRIM attachments, above its body. */
export function labReports(s: ReadingState, c: ReadingViewContext): string {
  if (!s.labReports.length) return '';
  const { t } = c;
  const cell = (v: string | null) => `<td>${escapeHtml(v ?? '')}</td>`;
  return s.labReports
    .map(
      (r) =>
        `<section data-role="lab-report"${attr('data-attachment-id', r.attachmentId)}>` +
        `<h2>${escapeHtml(t('readingPane.lab.title', { file: r.filename }))}</h2>` +
        `<p class="app-muted">${escapeHtml(
          [
            r.patient ? t('readingPane.clinical.patient', { patient: r.patient }) : null,
            r.birthDate ? t('readingPane.lab.born', { date: r.birthDate }) : null,
            r.sender ? t('readingPane.lab.sender', { sender: r.sender }) : null,
          ]
            .filter(Boolean)
            .join(' · '),
        )}</p>` +
        `<table><thead><tr><th>${escapeHtml(t('readingPane.lab.test'))}</th><th>${escapeHtml(t('readingPane.lab.value'))}</th><th>${escapeHtml(t('readingPane.lab.unit'))}</th><th>${escapeHtml(t('readingPane.lab.range'))}</th></tr></thead><tbody>` +
        r.results
          .map(
            (o) =>
              `<tr${o.abnormal && o.abnormal !== 'N' ? ` data-abnormal="${escapeHtml(o.abnormal)}"` : ''}>` +
              cell(o.label) +
              cell(o.value) +
              cell(o.unit) +
              cell(o.range) +
              '</tr>',
          )
          .join('') +
        '</tbody></table>' +
        r.comments.map((text) => `<p>${escapeHtml(text)}</p>`).join('') +
        '</section>',
    )
    .join('');
}
