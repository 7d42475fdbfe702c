// The checks run before a message leaves: each warning has a token the user
// confirms (data-confirm) to send anyway; the size check has no confirmation.

import {
  externalRecipients,
  manyRecipientsCount,
  type IdentityEntry,
  type RecipientTip,
} from '../mail/addresses.ts';
import {
  foldText,
  sensitiveData,
  splitQuoted,
  type SensitiveKind,
} from '../mail/content-checks.ts';
import { htmlToText } from '../mail/text.ts';
import { fieldAddresses, type ComposeDraft } from './draft.ts';

export type WarningToken =
  | 'without-subject'
  | 'sensitive-data'
  | 'external-recipients'
  | 'visible-recipients'
  | 'without-attachment'
  | 'mail-tips';

export type ComposeWarning =
  | { token: 'without-subject' }
  | { token: 'sensitive-data'; kinds: SensitiveKind[] }
  | { token: 'external-recipients'; addresses: string[] }
  | { token: 'visible-recipients'; count: number }
  | { token: 'without-attachment' }
  | { token: 'mail-tips'; notices: MailTipNotice[] };

/** One thing the server said of a recipient that the sender should know. */
export type MailTipNotice =
  | {
      address: string;
      kind: 'invalidRecipient' | 'mailboxFull' | 'deliveryRestricted' | 'moderated';
    }
  | { address: string; kind: 'automaticReply'; reply: string }
  | { address: string; kind: 'maxMessageSize'; limit: number };

/** What the tips report: every flag set, and a size limit below the message's estimate. */
export function mailTipNotices(tips: readonly RecipientTip[], estimate: number): MailTipNotice[] {
  const out: MailTipNotice[] = [];
  for (const tip of tips) {
    const address = tip.address;
    if (tip.invalidRecipient) out.push({ address, kind: 'invalidRecipient' });
    if (tip.mailboxFull) out.push({ address, kind: 'mailboxFull' });
    if (tip.automaticReply)
      out.push({ address, kind: 'automaticReply', reply: tip.automaticReply });
    if (tip.deliveryRestricted) out.push({ address, kind: 'deliveryRestricted' });
    if (tip.moderated) out.push({ address, kind: 'moderated' });
    if (tip.maxMessageSize !== undefined && tip.maxMessageSize < estimate)
      out.push({ address, kind: 'maxMessageSize', limit: tip.maxMessageSize });
  }
  return out;
}

export interface CheckContext {
  identity: IdentityEntry;
  /** MSSanté accounts carry social security numbers by design: not reported there. */
  mssante: boolean;
  warnExternalRecipients: boolean;
  attachmentReminder: boolean;
  /** The user's own words, split at commas and new lines. */
  attachmentKeywords: string;
}

/** Words that announce an attachment, in the interface's languages. */
const ATTACHMENT_WORDS = [
  'piece jointe',
  'pieces jointes',
  'ci-joint',
  'ci-jointe',
  'ci-joints',
  'en pj',
  'joint a ce',
  'attached',
  'attachment',
  'enclosed',
];

/** At most 50 keywords of at most 60 characters. */
export function attachmentKeywords(text: string): string[] {
  return text
    .split(/[,\n]/)
    .map((k) => k.trim())
    .filter((k) => k && k.length <= 60)
    .slice(0, 50);
}

/** The text the user wrote (quotes removed), HTML turned to text. */
export function ownText(draft: ComposeDraft): string {
  const body = draft.isHtml ? htmlToText(draft.bodyHtml) : draft.bodyText;
  const split = draft.isHtml
    ? splitQuoted({ html: stripQuoteBlock(draft.bodyHtml) })
    : splitQuoted({ text: body });
  return draft.isHtml ? htmlToText(split.own) : split.own;
}

/** Our own quotes are blockquotes with an inline style; they start the quoted part. */
function stripQuoteBlock(html: string): string {
  const at = html.search(/<blockquote\b/i);
  return at >= 0 ? html.slice(0, at) : html;
}

/** The sensitive data a sent text is warned about: an MSSanté account carries social security numbers by design. */
export function reportedSensitiveData(text: string, mssante: boolean): SensitiveKind[] {
  return sensitiveData(text).filter((k) => !(mssante && k === 'social-security'));
}

export function composeWarnings(draft: ComposeDraft, context: CheckContext): ComposeWarning[] {
  const warnings: ComposeWarning[] = [];
  if (!draft.subject.trim()) warnings.push({ token: 'without-subject' });
  const body = draft.isHtml ? htmlToText(draft.bodyHtml) : draft.bodyText;
  const kinds = reportedSensitiveData(`${draft.subject}\n${body}`, context.mssante);
  if (kinds.length) warnings.push({ token: 'sensitive-data', kinds });
  if (context.warnExternalRecipients) {
    const all = [
      ...fieldAddresses(draft.to),
      ...fieldAddresses(draft.cc),
      ...fieldAddresses(draft.bcc),
    ];
    const addresses = externalRecipients(context.identity, all);
    if (addresses.length) warnings.push({ token: 'external-recipients', addresses });
  }
  const count = manyRecipientsCount(fieldAddresses(draft.to), fieldAddresses(draft.cc));
  if (count) warnings.push({ token: 'visible-recipients', count });
  if (draft.attachments.length === 0 && context.attachmentReminder) {
    const text = foldText(`${draft.subject}\n${ownText(draft)}`);
    const words = [...ATTACHMENT_WORDS, ...attachmentKeywords(context.attachmentKeywords)].map(
      (w) => foldText(w),
    );
    if (words.some((w) => w && text.includes(w))) warnings.push({ token: 'without-attachment' });
  }
  return warnings;
}

/** Why no message may leave, whatever it is: a refusal's kind, named as its text key. */
export type SendingRefusal = 'encryptionRequired';

/**
 * The refusal every send meets, from the editor or from the reading pane:
 * this workstation cannot encrypt, so while encryption is required nothing leaves.
 */
export function sendingRefusal(security: { requireEncryption?: unknown }): SendingRefusal | null {
  return security.requireEncryption === true ? 'encryptionRequired' : null;
}

/** The warnings still standing once the confirmed ones are set aside. */
export function unconfirmed(
  warnings: readonly ComposeWarning[],
  confirmed: readonly string[],
): ComposeWarning[] {
  return warnings.filter((w) => !confirmed.includes(w.token));
}
