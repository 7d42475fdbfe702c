// Changes to the message being written that the editor makes for the
// user: the sender's automatic copies, the signature swapped in place, the
// format switched between HTML and plain text, a template put on top.

import { sanitizeEditableHtml } from '../mail/editable-html.ts';
import type { MessageTemplate } from '../mail/templates.ts';
import type { ComposeAccount } from './accounts.ts';
import type { Session } from './compose-model.ts';
import { addToField, fieldAddresses, removeFromField, type ComposeDraft } from './draft.ts';
import { htmlToComposeText, textToComposeHtml } from './format.ts';
import { NO_SIGNATURE, signatureBlock, signatureChoices, swapSignature } from './signature.ts';

/** The account's automatic Cc and Bcc added (those of the previous sender taken out). */
export function applyAutoCopies(
  draft: ComposeDraft,
  account: ComposeAccount,
  previous: ComposeAccount | null,
): void {
  if (previous) {
    draft.cc = removeFromField(draft.cc, previous.identity.autoCc ?? []);
    draft.bcc = removeFromField(draft.bcc, previous.identity.autoBcc ?? []);
  }
  const present = () => [
    ...fieldAddresses(draft.to),
    ...fieldAddresses(draft.cc),
    ...fieldAddresses(draft.bcc),
  ];
  draft.cc = addToField(draft.cc, account.identity.autoCc ?? [], present());
  draft.bcc = addToField(draft.bcc, account.identity.autoBcc ?? [], present());
}

/** The chosen signature in place of the one the body carries. */
export function setSignature(s: Session, account: ComposeAccount, id: string): void {
  const d = s.draft;
  const chosen = signatureChoices(account.identity).find((x) => x.id === id);
  const b = id === NO_SIGNATURE ? null : signatureBlock(chosen);
  const next = b ? (d.isHtml ? b.html : b.text) : null;
  if (d.isHtml) d.bodyHtml = swapSignature(d.bodyHtml, d.mode, s.signatureBlock, next, s.quote);
  else d.bodyText = swapSignature(d.bodyText, d.mode, s.signatureBlock, next, s.quote);
  s.signatureBlock = next;
  d.signature = id;
  s.revision++;
}

export function toggleFormat(s: Session): void {
  const d = s.draft;
  if (d.isHtml) {
    d.bodyText = htmlToComposeText(d.bodyHtml);
    if (s.signatureBlock) s.signatureBlock = htmlToComposeText(s.signatureBlock);
    s.quote = '';
  } else {
    d.bodyHtml = textToComposeHtml(d.bodyText);
    s.signatureBlock = null;
    s.quote = '';
  }
  d.isHtml = !d.isHtml;
  s.revision++;
}

/** The template's body above what is written; its subject when there is none. */
export function insertTemplate(s: Session, template: MessageTemplate): void {
  const d = s.draft;
  if (d.isHtml) {
    const html = sanitizeEditableHtml(template.bodyHtml);
    d.bodyHtml = html + (/^\s/.test(d.bodyHtml) || d.bodyHtml === '' ? '' : '<br>') + d.bodyHtml;
  } else {
    d.bodyText =
      template.bodyText + (/^\s/.test(d.bodyText) || d.bodyText === '' ? '' : '\n') + d.bodyText;
  }
  if (!d.subject.trim()) d.subject = template.subject;
  s.revision++;
}
