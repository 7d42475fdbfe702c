/** The API's two journal lines: a refusal and a slow call. They never carry mail content. */

const EMAIL = /[\p{L}\p{N}._%+-]+@[\p{L}\p{N}.-]+\.[\p{L}]{2,}/gu;

export const SLOW_CALL_MS = 1000;

function maskEmails(text: string): string {
  return text.replace(EMAIL, '<adresse>');
}

/** The path without its query, cut to 120 characters. */
export function journalRoute(url: string | undefined): string {
  const path = (url ?? '').split('?')[0] ?? '';
  return path.slice(0, 120);
}

/**
 * The first line of the reason, then the bracketed kinds that open its later
 * lines: those later lines may quote mail, so only their kind is kept.
 */
export function refusalReason(reason: string | undefined): string {
  if (reason === undefined || reason === '') return 'sans raison';
  const [first = '', ...later] = reason.split(/\r?\n/);
  const kinds: string[] = [];
  for (const line of later) {
    const kind = /^\s*(\[[a-z]+(?:-[a-z]+)*\])/.exec(line)?.[1];
    if (kind && !kinds.includes(kind)) kinds.push(kind);
  }
  const whole = [first, ...kinds].join(' ').slice(0, 200);
  return maskEmails(whole);
}

export function refusalLine(
  method: string | undefined,
  url: string | undefined,
  status: number,
  reason: string | undefined,
): string {
  return `[pravelon] refus ${method || '?'} ${journalRoute(url)} → ${status} : ${refusalReason(reason)}`;
}

export function slowLine(method: string | undefined, url: string | undefined, ms: number): string {
  return `[sonde] ${method || '?'} ${maskEmails(journalRoute(url))} LENT ${ms} ms`;
}
