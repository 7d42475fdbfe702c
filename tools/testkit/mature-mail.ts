// What a mature mail reader (Python's email package, from Debian) shows of
// messages: the reference the mail readers' tests compare with.
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';

const script = fileURLToPath(new URL('./mature-mail.py', import.meta.url));

export type MatureMailView = {
  text: string | null;
  html: string | null;
  /** Every other leaf part; `empty` when it holds no byte. */
  attachments: { type: string; filename: string | null; empty: boolean }[];
  /** The address fields as written, each occurrence. */
  from: string[];
  to: string[];
  cc: string[];
};

export function matureMailViews(messages: readonly Uint8Array[]): MatureMailView[] {
  const out = execFileSync('/usr/bin/python3', [script], {
    input: JSON.stringify(messages.map((m) => Buffer.from(m).toString('base64'))),
    encoding: 'utf8',
    maxBuffer: 1 << 28,
    env: { ...process.env, PYTHONDONTWRITEBYTECODE: '1' },
  });
  return JSON.parse(out) as MatureMailView[];
}
