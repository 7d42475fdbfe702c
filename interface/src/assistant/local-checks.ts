// The copilot's two checks that never leave the workstation: the sorting
// classifier (the one behind the smart rule conditions, with the category
// the user chose for a sender) and the phishing check over the message's
// links, sender domain and wording.

import { replaceTags, tagRegion } from '@voldrane/contract/markup-spans';
import { categorise, isImportant } from '@voldrane/contract/message-classifier';
import { judge, scamSignals, type SignalKind } from '../addons/builtin/bristane.ts';
import { lookalikeDomain } from '../mail/addresses.ts';
import {
  applySenderCategory,
  normalizeSender,
  type Classification,
  type SenderCategory,
} from '../mail/sorting-lists.ts';

/** What the checks read of a message. */
export interface CheckedMessage {
  from: string;
  subject: string;
  /** The HTML when the message has one, else its text. */
  body: string;
  /** Header signals recorded for the message ("list", "unsubscribe", "bulk", "auto"…). */
  signals?: readonly string[];
}

/** A classification found by the word lists and headers is not a certainty. */
const AUTOMATIC_CONFIDENCE = 0.5;

const textOf = (body: string): string => replaceTags(body, ' ').replace(/\s+/g, ' ').trim();

export function localTriage(
  message: CheckedMessage,
  senderCategories: Readonly<Record<string, SenderCategory>>,
): Classification {
  const text = textOf(message.body);
  const classified = {
    subject: message.subject,
    body: text,
    preview: text.slice(0, 200),
    sender: normalizeSender(message.from),
    signals: message.signals ?? [],
  };
  const category = categorise(classified);
  return applySenderCategory(
    {
      category,
      confidence: category === 'primary' ? 0 : AUTOMATIC_CONFIDENCE,
      signals: [...(message.signals ?? [])],
      important: isImportant(classified, category),
    },
    message.from,
    senderCategories as Record<string, SenderCategory>,
  );
}

export interface PhishingVerdict {
  verdict: 'safe' | 'suspicious';
  reasons: SignalKind[];
}

/**
 * Suspicious when the message's signals add up to an alert, or its own sender
 * domain looks deceptive; a sender the user declared legitimate is safe.
 */
export function localPhishing(
  message: CheckedMessage,
  legitimateSenders: readonly string[],
): PhishingVerdict {
  const html = /<[a-z!/][^>]*>/i.test(tagRegion(message.body));
  const signals = scamSignals(html ? { html: message.body } : { text: message.body });
  if (lookalikeDomain(message.from))
    signals.unshift({ kind: 'lookalike-domain', evidence: message.from });
  const reasons = [...new Set(signals.map((s) => s.kind))];
  if (!judge(signals)) return { verdict: 'safe', reasons: [] };
  const sender = normalizeSender(message.from);
  if (legitimateSenders.some((a) => normalizeSender(a) === sender))
    return { verdict: 'safe', reasons: [] };
  return { verdict: 'suspicious', reasons };
}
