// The open message's attachments: download (one, or all in a zip), preview,
// an attached message, vCards into the address book, clinical documents, and
// removal of attachments from the stored message (a new copy replaces it).

import { bytesToBase64 } from '@voldrane/contract/base64';
import { agentErrorText } from '../host/agent-caller.ts';
import { attachmentDanger, safeFileName } from '../mail/attachment-safety.ts';
import { isMessageAttachment, readEmlFile, removeAttachments } from '../mail/message-files.ts';
import { zipAttachments } from '../mail/zip.ts';
import {
  checkPreviewSize,
  imageType,
  previewKind,
  previewText,
  SHEET_STYLE,
  sheetsHtml,
} from './attachment-preview.ts';
import type { MessagePlace } from './hooks.ts';
import { readMessage, type ReadingAttachment, type ReadingMessage } from './reading-message.ts';
import { buildReadingModel, documentSrcdoc } from './reading-model.ts';
import { type PaneContext, type PaneActions } from './pane-context.ts';
import {
  VCARD_MAX_BYTES,
  VCARD_MAX_CARDS,
  isVcard,
  type Preview,
  type ReadingState,
  type ActionElement,
} from './pane-state.ts';

/** Looking for the copy an attachment removal deposited: tries, and the wait between them. */
const COPY_LOOKUPS = 5;
const COPY_LOOKUP_MS = 1000;

export function attachmentActions(ctx: PaneContext) {
  const {
    agent,
    hooks,
    options,
    now,
    open,
    patch,
    run,
    forThis,
    folderOf,
    attachmentBytes,
    rawBytes,
    saveBytes,
  } = ctx;
  const paneErrors = ctx.texts.errors;
  const removalTexts = ctx.texts.removal;

  const downloadOne = (attachment: ReadingAttachment): Promise<void> =>
    run(`attachment:${attachment.id}`, async () => {
      const place = open()!.options.place;
      const bytes = await attachmentBytes(place, attachment.id);
      await saveBytes(
        safeFileName(attachment.filename) || 'piece-jointe',
        attachment.mimeType,
        bytes,
      );
    });

  const downloadAll = (): Promise<void> =>
    run('attachments', async () => {
      const current = open()!;
      const files: { filename: string; data: Uint8Array }[] = [];
      for (const a of current.options.message.attachments)
        files.push({
          filename: a.filename,
          data: await attachmentBytes(current.options.place, a.id),
        });
      const name = safeFileName(`${current.options.message.subject || 'message'} attachments.zip`);
      await saveBytes(name, 'application/zip', zipAttachments(files));
    });

  const preview = (attachment: ReadingAttachment): Promise<void> =>
    run('preview', async (mine) => {
      const current = open()!;
      const kind = previewKind(attachment.mimeType, attachment.filename);
      if (!kind) throw new Error('preview');
      const bytes = await attachmentBytes(current.options.place, attachment.id);
      checkPreviewSize(kind, bytes);
      const viewer = hooks.attachmentViewer;
      let shown: Preview;
      if (kind === 'pdf' && viewer) {
        const { pages, truncated } = await viewer.pdfPages(bytes);
        shown = { attachmentId: attachment.id, kind: 'pdf', pages, truncated };
      } else if (kind === 'docx' && viewer) {
        shown = {
          attachmentId: attachment.id,
          kind: 'document',
          srcdoc: documentSrcdoc(await viewer.docxHtml(bytes)),
          truncated: false,
        };
      } else if (kind === 'xlsx' && viewer) {
        const { html, truncated } = sheetsHtml(await viewer.xlsxSheets(bytes));
        shown = {
          attachmentId: attachment.id,
          kind: 'document',
          srcdoc: documentSrcdoc(html, SHEET_STYLE),
          truncated,
        };
      } else if (kind === 'image') {
        const type = imageType(attachment.mimeType, attachment.filename)!;
        shown = {
          attachmentId: attachment.id,
          kind: 'image',
          src: `data:${type};base64,${bytesToBase64(bytes)}`,
        };
      } else if (kind === 'text') {
        shown = { attachmentId: attachment.id, kind: 'text', ...previewText(bytes) };
      } else throw new Error('preview');
      const still = open();
      if (!forThis(mine) || !still?.options.message.attachments.some((a) => a.id === attachment.id))
        return;
      patch({ preview: shown, attachedMessage: null });
    });

  const openAttached = (attachment: ReadingAttachment): Promise<void> =>
    run('preview', async (mine) => {
      const bytes = await attachmentBytes(open()!.options.place, attachment.id);
      const view = readEmlFile(bytes);
      if (!view) throw new Error('message');
      if (!forThis(mine)) return;
      const body = buildReadingModel(readMessage({ ...view, from: view.from, attachments: [] }), {
        remoteContentAllowed: false,
        offerReadReceipt: false,
        clickableLinks: false,
      });
      const srcdoc = documentSrcdoc(
        body.hasHtml ? body.safeHtml : `<pre>${escapeText(body.text)}</pre>`,
      );
      patch({ attachedMessage: { attachmentId: attachment.id, view, srcdoc }, preview: null });
    });

  /** A vCard attachment (at most 5 MiB, 5,000 cards) goes into the address book. */
  const importCards = (attachment: ReadingAttachment): Promise<void> =>
    run(`attachment:${attachment.id}`, async (mine) => {
      const importer = hooks.importCards;
      if (!importer) return;
      const bytes = await attachmentBytes(open()!.options.place, attachment.id);
      let outcome: NonNullable<ReadingState['cards']>;
      if (bytes.length > VCARD_MAX_BYTES)
        outcome = { attachmentId: attachment.id, outcome: 'error', count: 0 };
      else
        try {
          const { imported } = await importer(new TextDecoder().decode(bytes), VCARD_MAX_CARDS);
          outcome = {
            attachmentId: attachment.id,
            outcome: imported > 0 ? 'imported' : 'none',
            count: imported,
          };
        } catch (error) {
          options.journal?.(
            `cartes de visite non importées (${agentErrorText(error, ctx.print().t)})`,
          );
          outcome = { attachmentId: attachment.id, outcome: 'error', count: 0 };
        }
      if (forThis(mine)) patch({ cards: outcome });
    });

  /**
   * The copy a removal deposited, found by Message-ID beside the old one, is
   * opened unless the user opened another message meanwhile (the list may
   * have emptied the pane when the old copy left it). The agent lists
   * it once its cache has caught up with the server: a few tries, a second apart.
   */
  const openNewCopy = async (place: MessagePlace, message: ReadingMessage): Promise<void> => {
    if (!message.messageId || !options.openCopy) return;
    const elsewhere = (): boolean => {
      const shown = ctx.pane();
      return (
        shown !== null &&
        !(
          'model' in shown &&
          shown.options.place.accountId === place.accountId &&
          shown.options.place.messageId === place.messageId
        )
      );
    };
    for (let attempt = 1; attempt <= COPY_LOOKUPS; attempt += 1) {
      if (elsewhere()) return;
      try {
        const found = await agent.listMessages({
          accountId: place.accountId,
          folder: message.folder,
          options: { messageId: message.messageId, limit: 10 },
        });
        const copy = (found ?? []).find((m) => m.id !== place.messageId);
        if (copy) {
          if (!elsewhere()) options.openCopy({ accountId: place.accountId, messageId: copy.id });
          return;
        }
      } catch (error) {
        options.journal?.(
          `lecture : nouvelle copie non listée (${agentErrorText(error, ctx.print().t)})`,
        );
      }
      if (attempt < COPY_LOOKUPS) await new Promise((r) => setTimeout(r, COPY_LOOKUP_MS));
    }
    options.journal?.('lecture : nouvelle copie introuvable après le retrait des pièces jointes');
  };

  const removeParts = (): Promise<void> =>
    run('removal', async (mine) => {
      const current = open()!;
      const asking = current.options.removal?.asking ?? 'all';
      const trash = folderOf('trash');
      const here = current.options.folders.find((f) => f.path === current.options.message.folder);
      if (!trash || here?.specialUse === 'all' || here?.specialUse === 'flagged')
        throw new Error(paneErrors.removalImpossible);
      const m = current.options.message;
      const result = removeAttachments(await rawBytes(current.options.place), {
        notice: removalTexts.notice,
        date: now(),
        ...(asking === 'all' ? {} : { only: Number(asking) }),
      });
      const outcome = (value: NonNullable<ReadingState['removal']>['outcome']) => {
        if (forThis(mine)) patch({ removal: { asking: null, outcome: value } });
      };
      if (result === 'protected') return outcome('protected');
      if (result.removed === 0) return outcome('nothing');
      const deposit = await agent.depositMessages({
        accountId: current.options.place.accountId,
        folder: m.folder,
        messages: [
          { dataBase64: bytesToBase64(result.raw), seen: m.seen, flagged: m.flagged, tags: m.tags },
        ],
      });
      if (!deposit || deposit.deposited < 1) return outcome('error');
      try {
        await agent.moveMessage({ ...current.options.place, destFolder: trash });
      } catch (error) {
        options.journal?.(
          `pièces jointes retirées, ancienne copie restée (${agentErrorText(error, ctx.print().t)})`,
        );
        options.onRemoved?.(current.options.place);
        outcome('partial');
        await openNewCopy(current.options.place, m);
        return;
      }
      outcome('done');
      options.onRemoved?.(current.options.place);
      await openNewCopy(current.options.place, m);
    });

  function attachmentOf(e: ActionElement): ReadingAttachment | undefined {
    const id = e.getAttribute('data-attachment-id');
    return open()?.options.message.attachments.find((a) => a.id === id);
  }

  const actions: PaneActions = {
    'message.removeAttachments': (e) =>
      patch({ removal: { asking: e.getAttribute('data-attachment-id') ?? 'all', outcome: null } }),
    'message.cancelRemoveAttachments': () => patch({ removal: null }),
    'message.confirmRemoveAttachments': () => removeParts(),
    'message.clinicalDocument.save': (e) =>
      run('clinicalDocument', async () => {
        const doc =
          open()!.options.clinicalDocuments[Number(e.getAttribute('data-document-index'))];
        if (!doc?.file) return;
        const extension = doc.file.mediaType === 'application/pdf' ? '.pdf' : '';
        await saveBytes(
          safeFileName(`${doc.title}${extension}`),
          doc.file.mediaType,
          doc.file.bytes,
        );
      }),
    'message.clinicalDocument.preview': (e) =>
      run('clinicalDocument', async (mine) => {
        const index = Number(e.getAttribute('data-document-index'));
        const doc = open()!.options.clinicalDocuments[index];
        const viewer = hooks.attachmentViewer;
        if (!doc?.file || !viewer || previewKind(doc.file.mediaType, '') !== 'pdf') return;
        checkPreviewSize('pdf', doc.file.bytes);
        // The viewer gets a copy: the document's bytes stay whole for saving.
        const { pages, truncated } = await viewer.pdfPages(doc.file.bytes.slice());
        if (forThis(mine) && open()!.options.clinicalDocuments[index] === doc)
          patch({ clinicalPreview: { index, pages, truncated } });
      }),
    'message.clinicalDocument.closePreview': () => patch({ clinicalPreview: null }),
    'attachment.importContacts': (e) => {
      const a = attachmentOf(e);
      if (a && isVcard(a)) return importCards(a);
    },
    'attachment.download': (e) => {
      const a = attachmentOf(e);
      if (!a) return;
      if (attachmentDanger(a.filename) !== null) patch({ confirmDownload: a.id });
      else return downloadOne(a);
    },
    'attachment.downloadAll': () => {
      const risky = open()!.options.message.attachments.some((a) => attachmentDanger(a.filename));
      if (risky) patch({ confirmDownload: 'all' });
      else return downloadAll();
    },
    'attachment.confirmDownload': () => {
      const which = open()!.options.confirmDownload;
      patch({ confirmDownload: null });
      if (which === 'all') return downloadAll();
      const a = open()!.options.message.attachments.find((x) => x.id === which);
      if (a) return downloadOne(a);
    },
    'attachment.cancelDownload': () => patch({ confirmDownload: null }),
    'attachment.preview': (e) => {
      const a = attachmentOf(e);
      if (a) return preview(a);
    },
    'attachment.closePreview': () => patch({ preview: null }),
    'attachment.openMessage': (e) => {
      const a = attachmentOf(e);
      if (a && isMessageAttachment(a.mimeType, a.filename)) return openAttached(a);
    },
    'attachment.closeMessage': () => patch({ attachedMessage: null }),
  };
  return actions;
}

function escapeText(text: string): string {
  return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
}
