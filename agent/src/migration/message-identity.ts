import type { Envelope } from '../mail/mailbox-records.ts';

/* How a message is recognised on both sides of a copy: by its Message-ID, else by what it says. */

export function addresses(list: readonly string[]): string[] {
  return list
    .map((a) => (/<([^<>]*)>/.exec(a)?.[1] ?? a).trim().toLowerCase())
    .filter(Boolean)
    .sort();
}

/**
 * A message's identity when it has no Message-ID: its date (else received
 * time) in whole seconds, senders, recipients and subject. Without a date
 * there is none.
 */
export function messageIdentity(envelope: Envelope): string | null {
  const time = [envelope.date, envelope.receivedAt]
    .map((d) => Date.parse(d))
    .find((t) => Number.isFinite(t) && t !== 0);
  if (time === undefined) return null;
  return JSON.stringify([
    Math.floor(time / 1000),
    addresses(envelope.from ? [envelope.from] : []),
    addresses([...envelope.to, ...envelope.cc]),
    envelope.subject.trim(),
  ]);
}

export function messageIdOf(envelope: Envelope): string | null {
  const id = envelope.messageId?.trim().toLowerCase();
  return id ? id : null;
}

/** The key a copy is found by later: "id:<message-id>", else "sans:<identity>". */
export function messageKey(envelope: Envelope): string | null {
  const id = messageIdOf(envelope);
  if (id) return `id:${id}`;
  const identity = messageIdentity(envelope);
  return identity ? `sans:${identity}` : null;
}
