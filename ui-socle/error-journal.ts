// The page's error journal: short lines with every credential, address, host,
// user folder and identifier masked before they are kept, so that the
// journal can be shown, saved or sent to support as it is.

export const JOURNAL_DETAIL_MAX = 300;
export const JOURNAL_MAX_LINES = 300;

const SECRET_NAMES =
  'access_token|refresh_token|id_token|token|code|password|passwd|secret|key|apikey|api_key|session|sid';
const COLON_NAMES =
  'access_token|refresh_token|id_token|token|password|passwd|secret|apikey|api_key';
const HIDDEN = '<…>';

function maskAddress(
  match: string,
  scheme: string,
  authority: string,
  path: string,
  rest: string | undefined,
): string {
  const host = authority.replace(/:\d+$/, '');
  const loopback =
    !authority.includes('@') &&
    (/^localhost$/i.test(host) ||
      host === '[::1]' ||
      host === '::1' ||
      /^127(?:\.\d{1,3}){3}$/.test(host));
  const shownAuthority = loopback ? authority : '<hôte>';
  const shownRest = rest ? `${rest[0]}${HIDDEN}` : '';
  return `${scheme}://${shownAuthority}${path}${shownRest}`;
}

/** Masks credentials, hosts, addresses, user folders, account numbers and identifiers in a text. */
export function redactJournalLine(text: string): string {
  return text
    .replace(/\b(Bearer|Basic|Token)\s+[A-Za-z0-9\-._~+/]+=*/gi, '$1 <jeton>')
    .replace(new RegExp(`(^|[?&;\\s])(${SECRET_NAMES})=([^&\\s#"']*)`, 'gi'), `$1$2=${HIDDEN}`)
    .replace(
      new RegExp(`"(${SECRET_NAMES})"\\s*:\\s*("(?:[^"\\\\]|\\\\.)*"|[^,}\\]\\s]+)`, 'gi'),
      `"$1":"${HIDDEN}"`,
    )
    .replace(new RegExp(`\\b(${COLON_NAMES})\\s*:\\s*(?!"<…>")[^\\s,;]+`, 'gi'), `$1: ${HIDDEN}`)
    .replace(/\beyJ[A-Za-z0-9_-]*\.[A-Za-z0-9_-]+\.[A-Za-z0-9_-]+/g, '<jeton>')
    .replace(
      /\b([a-z][a-z0-9+.-]*):\/\/([^\s/?#"'<>]*)((?:<…>|[^\s?#"'<>])*)([?#](?:<…>|[^\s"'<>])*)?/gi,
      maskAddress,
    )
    .replace(/[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,}/g, '<adresse>')
    .replace(/(\/Users\/|\/home\/)[^/\s"'<>]+/g, '$1<utilisateur>')
    .replace(/\b([A-Za-z]:\\Users\\)[^\\\s"'<>]+/gi, '$1<utilisateur>')
    .replace(/\b[A-Z]{2}\d{2}(?: ?[A-Z0-9]{4}){2,7}(?: ?[A-Z0-9]{1,4})?\b/g, '<iban>')
    .replace(/\b[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\b/gi, '<id>')
    .replace(/[A-Za-z0-9_-]{32,}/g, (run) =>
      /[A-Za-z]/.test(run) && /\d/.test(run) ? '<id>' : run,
    );
}

export interface ErrorJournal {
  record(kind: string, detail?: string): string;
  text(): string;
  lines(): readonly string[];
}

export interface ErrorJournalOptions {
  product: string;
  version?: string;
  sink?: (line: string) => void;
  max?: number;
  now?: () => Date;
}

export function createErrorJournal(options: ErrorJournalOptions): ErrorJournal {
  const max = options.max ?? JOURNAL_MAX_LINES;
  const now = options.now ?? (() => new Date());
  const origin = options.version
    ? `[${options.product}@${options.version}]`
    : `[${options.product}]`;
  const kept: string[] = [];
  return {
    record(kind, detail) {
      let line = `${now().toISOString()} ${origin} ${kind}`;
      if (detail !== undefined && detail !== '') {
        let shown = redactJournalLine(detail.replace(/\s+/g, ' ').trim());
        if (shown.length > JOURNAL_DETAIL_MAX) shown = `${shown.slice(0, JOURNAL_DETAIL_MAX)}…`;
        line += ` ${shown}`;
      }
      kept.push(line);
      if (kept.length > max) kept.splice(0, kept.length - max);
      try {
        options.sink?.(line);
      } catch {
        // The sink is best effort; the journal keeps the line anyway.
      }
      return line;
    },
    text: () => kept.join('\n'),
    lines: () => [...kept],
  };
}

function firstFrame(stack: string | undefined): string | null {
  const match = /((?:[a-z][a-z0-9+.-]*:\/\/)?[^\s()@]+):(\d+):(\d+)/i.exec(stack ?? '');
  return match ? `${match[1]}:${match[2]}:${match[3]}` : null;
}

/** "Name: message @ file:line:column" for an error value. */
export function describeError(error: unknown): string | null {
  if (
    !(error instanceof Error) &&
    !(typeof error === 'object' && error !== null && 'message' in error)
  ) {
    return null;
  }
  const e = error as { name?: string; message?: string; stack?: string };
  const frame = firstFrame(e.stack);
  return `${e.name ?? 'Error'}: ${e.message ?? ''}${frame ? ` @ ${frame}` : ''}`;
}

/** Records the window's uncaught errors and unhandled rejections. */
export function captureWindowErrors(win: Window, journal: ErrorJournal): () => void {
  const onError = (event: ErrorEvent): void => {
    const described =
      describeError(event.error) ??
      `${event.message}${event.filename ? ` @ ${event.filename}:${event.lineno}:${event.colno}` : ''}`;
    journal.record('erreur', described);
  };
  const onRejection = (event: PromiseRejectionEvent): void => {
    journal.record('rejet', describeError(event.reason) ?? 'promesse rejetée');
  };
  win.addEventListener('error', onError);
  win.addEventListener('unhandledrejection', onRejection);
  return () => {
    win.removeEventListener('error', onError);
    win.removeEventListener('unhandledrejection', onRejection);
  };
}
