// Redirecting a message (bounce with Resent headers), sent as it stands
// through the agent's `sendRaw`.

export class UnredirectableMessageError extends Error {
  override name = 'UnredirectableMessageError';
}

const ASCII_ADDRESS = /^[\x21-\x7e]+@[\x21-\x7e]+$/;

/** The recipients typed for a redirect: 1 to 50 ASCII addresses, or null when any part is not one. */
export function redirectRecipients(text: string): string[] | null {
  const out: string[] = [];
  for (const part of text.split(/[,;\r\n]+/)) {
    const value = part.trim();
    if (!value) continue;
    if (
      !ASCII_ADDRESS.test(value) ||
      /[<>()",;:\\[\]]/.test(value) ||
      value.split('@').length !== 2
    )
      return null;
    if (!out.some((a) => a.toLowerCase() === value.toLowerCase())) out.push(value);
  }
  return out.length >= 1 && out.length <= 50 ? out : null;
}

const DROPPED = /^(?:return-path|delivered-to|x-original-to|bcc)\s*:/i;

export function redirectMessage(
  raw: Uint8Array,
  options: { from: string; to: readonly string[]; messageId: string; date: Date },
): string {
  let source: string;
  try {
    source = new TextDecoder('utf-8', { fatal: true }).decode(raw);
  } catch {
    throw new UnredirectableMessageError(
      'Source du message non UTF-8 : redirection impossible sans la modifier.',
    );
  }
  const split = /\r?\n\r?\n/.exec(source);
  const headerText = split ? source.slice(0, split.index) : '';
  if (!split || !/^[^\s:]+:/.test(headerText))
    throw new UnredirectableMessageError('Source du message sans en-têtes.');
  const body = source.slice(split.index + split[0].length);
  const printable = /^[\x20-\x7e]+$/;
  if (
    ![options.from, options.messageId, ...options.to].every((v) => printable.test(v)) ||
    !options.to.length
  ) {
    throw new UnredirectableMessageError(
      'En-tête de redirection invalide (adresse internationalisée ou caractère interdit).',
    );
  }
  const kept: string[] = [];
  let dropping = false;
  for (const line of headerText.split(/\r?\n/)) {
    if (/^[ \t]/.test(line)) {
      if (!dropping) kept.push(line);
      continue;
    }
    dropping = DROPPED.test(line);
    if (!dropping) kept.push(line);
  }
  const date = (Number.isNaN(options.date.getTime()) ? new Date(0) : options.date)
    .toUTCString()
    .replace('GMT', '+0000');
  const resent = [
    `Resent-From: ${options.from}`,
    `Resent-To: ${options.to.join(',\r\n ')}`,
    `Resent-Date: ${date}`,
    `Resent-Message-ID: ${options.messageId}`,
  ];
  return [...resent, ...kept].join('\r\n') + '\r\n\r\n' + body.replace(/\r?\n/g, '\r\n');
}
