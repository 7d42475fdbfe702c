// What the editor's form gives back into the draft: the fields typed, the
// body in its format, priority, sensitivity, flag request, votes and receipts.

import type { FormReader } from './compose-model.ts';
import type { ComposeDraft } from './draft.ts';
import { htmlToComposeText } from './format.ts';

/** Copies the form's fields into the draft; a field the form does not carry is left as it is. */
export function readDraftForm(d: ComposeDraft, form: FormReader): void {
  const text = (name: string): string | null => {
    const v = form(name);
    return typeof v === 'string' ? v : null;
  };
  for (const name of ['to', 'cc', 'bcc', 'subject', 'expiry', 'replyBy'] as const) {
    const v = text(name);
    if (v !== null) d[name] = v;
  }
  const html = text('bodyHtml');
  if (html !== null && d.isHtml) {
    d.bodyHtml = html;
    d.bodyText = htmlToComposeText(html);
  }
  const plain = text('bodyText');
  if (plain !== null && !d.isHtml) d.bodyText = plain;
  const priority = text('priority');
  if (priority === '' || priority === 'high' || priority === 'low') d.priority = priority;
  const sensitivity = text('sensitivity');
  if (
    sensitivity === '' ||
    sensitivity === 'personal' ||
    sensitivity === 'private' ||
    sensitivity === 'confidential'
  )
    d.sensitivity = sensitivity;
  const action = text('flagRequestAction');
  if (action !== null) d.flagRequestAction = action as ComposeDraft['flagRequestAction'];
  const votes = text('votingOptions');
  if (votes !== null) d.votingOptions = votingOptions(votes);
  for (const name of ['requestReadReceipt', 'requestDeliveryReceipt'] as const) {
    const v = form(name);
    if (typeof v === 'boolean') d[name] = v;
  }
}

/** Voting options: split at ";", at most 32, duplicates (any case) removed. */
export function votingOptions(text: string): string[] {
  const out: string[] = [];
  for (const raw of text.split(';')) {
    const v = raw.trim();
    if (v && !out.some((x) => x.toLowerCase() === v.toLowerCase())) out.push(v);
  }
  return out.slice(0, 32);
}

export const VOTING_PRESETS: Record<'approveReject' | 'yesNo' | 'yesNoMaybe', string[]> = {
  approveReject: ['Approuver', 'Rejeter'],
  yesNo: ['Oui', 'Non'],
  yesNoMaybe: ['Oui', 'Non', 'Peut-être'],
};
