// The signatures an identity offers, the block each one adds to a body, and
// its swap when the user picks another one or another sending address.

import type { Identity, Signature } from '../accounts/registry.ts';
import { sanitizeEditableHtml } from '../mail/editable-html.ts';
import { escapeHtml } from '../mail/html.ts';
import type { ComposeMode } from './draft.ts';

export const MAIN_SIGNATURE = 'main';
export const NO_SIGNATURE = 'none';

/** The identity's signatures: "main" from its own fields, then the named ones with content. */
export function signatureChoices(identity: Partial<Identity> | undefined): Signature[] {
  const out: Signature[] = [];
  if (identity?.signature?.trim() || identity?.signatureHtml?.trim())
    out.push({
      id: MAIN_SIGNATURE,
      name: '',
      text: identity.signature ?? '',
      ...(identity.signatureHtml ? { html: identity.signatureHtml } : {}),
    });
  for (const s of identity?.signatures ?? [])
    if (s.id !== MAIN_SIGNATURE && (s.text?.trim() || s.html?.trim())) out.push(s);
  return out;
}

/** The signature a mode starts with: the identity's choice for it, "none", or "main". */
export function defaultSignatureId(
  identity: Partial<Identity> | undefined,
  mode: ComposeMode,
): string {
  const chosen = mode === 'new' ? identity?.newMessageSignature : identity?.replySignature;
  if (chosen === NO_SIGNATURE) return NO_SIGNATURE;
  const choices = signatureChoices(identity);
  if (chosen && choices.some((s) => s.id === chosen)) return chosen;
  return choices.some((s) => s.id === MAIN_SIGNATURE) ? MAIN_SIGNATURE : NO_SIGNATURE;
}

export interface SignatureBlock {
  html: string;
  text: string;
}

/** The block a signature adds: two line breaks, "--", a line break, then its content. */
export function signatureBlock(signature: Signature | undefined): SignatureBlock | null {
  if (!signature) return null;
  const html = signature.html?.trim()
    ? sanitizeEditableHtml(signature.html)
    : escapeHtml(signature.text).replace(/\r\n?|\n/g, '<br>');
  const text = signature.text?.trim()
    ? signature.text
    : html
        .replace(/<br\s*\/?>/gi, '\n')
        .replace(/<[^>]*>/g, '')
        .trim();
  return { html: `<br><br>--<br>${html}`, text: `\n\n--\n${text}` };
}

/**
 * Replaces the old block by the new one. A new message keeps its block at
 * the end; a reply or forward keeps it above the quote (an old block found
 * below the quote is left alone).
 */
export function swapSignature(
  body: string,
  mode: ComposeMode,
  old: string | null,
  next: string | null,
  quote: string,
): string {
  const at = quote ? body.indexOf(quote) : -1;
  if (old) {
    const where = body.lastIndexOf(old, at >= 0 ? at : undefined);
    if (where >= 0 && (mode === 'new' || at < 0 || where + old.length <= at))
      return body.slice(0, where) + (next ?? '') + body.slice(where + old.length);
  }
  if (!next) return body;
  if (mode !== 'new' && at >= 0) return body.slice(0, at) + next + body.slice(at);
  return body + next;
}
