/** Inputs larger than this are not read. */
export const MBOX_MAX_BYTES = 268_435_456;

export interface MboxMessage {
  raw: Buffer;
  /** The message carried "X-Unsent: 1": it was never sent. */
  unsent: boolean;
}

const HEADER_LINE = /^[\x21-\x39\x3b-\x7e]+:/;
const QUOTED_FROM = /^>+From /;

function isUnsent(lines: string[]): boolean {
  for (const line of lines.slice(0, 200)) {
    const cut = line.slice(0, 200);
    const m = /^x-unsent:\s*(.*)$/i.exec(cut);
    if (m && m[1]!.trim() === '1') return true;
    if (cut === '') break;
  }
  return false;
}

function message(lines: string[], inMbox: boolean): MboxMessage | null {
  const body = inMbox ? lines.map((l) => (QUOTED_FROM.test(l) ? l.slice(1) : l)) : [...lines];
  while (body.length && body[body.length - 1] === '') body.pop();
  if (!body.length || !HEADER_LINE.test(body[0]!)) return null;
  return { raw: Buffer.from(body.join('\r\n'), 'latin1'), unsent: isUnsent(body) };
}

/**
 * Reads an mbox file or a single message. Bytes pass through as latin1 so
 * that 8-bit content comes out unchanged.
 */
export function readMbox(input: Uint8Array): MboxMessage[] {
  if (input.length > MBOX_MAX_BYTES) return [];
  const text = Buffer.from(input.buffer, input.byteOffset, input.length).toString('latin1');
  const lines = text.split('\n').map((l) => (l.endsWith('\r') ? l.slice(0, -1) : l));
  if (!text.startsWith('From ')) {
    const single = message(lines, false);
    return single ? [single] : [];
  }
  const out: MboxMessage[] = [];
  let current: string[] | null = null;
  const flush = () => {
    if (current === null) return;
    const m = message(current, true);
    if (m) out.push(m);
  };
  for (const line of lines) {
    if (line.startsWith('From ')) {
      flush();
      current = [];
    } else {
      current?.push(line);
    }
  }
  flush();
  return out;
}
