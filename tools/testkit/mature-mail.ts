// What a mature mail reader (Python's email package, from Debian) shows of
// messages: the reference the mail readers' tests compare with.
import { execFileSync } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

const script = fileURLToPath(new URL('./mature-mail.py', import.meta.url));

/** One author of a message: the name (empty when none) and the address. */
export type MailAuthor = { name: string; address: string };

export type MatureMailView = {
  text: string | null;
  html: string | null;
  /**
   * Every other leaf part; `empty` when it holds no byte; `size` its decoded
   * bytes, null for a message/* part (a tree there, bytes in our readers).
   */
  attachments: { type: string; filename: string | null; empty: boolean; size: number | null }[];
  /** The address fields as written, each occurrence. */
  from: string[];
  to: string[];
  cc: string[];
  /** The authors read in the first From field. */
  authors: MailAuthor[];
  /** The subject decoded, null without one. */
  subject: string | null;
  /** The date as an ISO instant (a date with no known zone is UTC), null when none is read. */
  date: string | null;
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

/** A body as compared: line ends as LF, no trailing line breaks. */
export const comparableText = (value: string | null): string | null =>
  value === null ? null : value.replace(/\r\n/g, '\n').replace(/\n+$/, '');

export type ShownAttachment = { type: string; filename: string | null; size?: number };

export type ShownMail = {
  text: string | null;
  html: string | null;
  attachments: ShownAttachment[];
};

/** An attachment as compared: its decoded size counts, except for a message/* part. */
export function shownAttachment(
  type: string,
  filename: string | null,
  size: number,
): ShownAttachment {
  return type.startsWith('message/') ? { type, filename } : { type, filename, size };
}

/**
 * What the mature reader shows, as the readers under test are compared: parts
 * holding no byte are left out (it lists them; a user would see files of 0
 * bytes, the one difference judged harmless).
 */
export function matureShown(view: MatureMailView): ShownMail {
  return {
    text: comparableText(view.text),
    html: comparableText(view.html),
    attachments: view.attachments
      .filter((a) => !a.empty)
      .map(({ type, filename, size }) =>
        size === null ? { type, filename } : shownAttachment(type, filename, size),
      ),
  };
}

/** Real messages written by other projects, as Debian packages install them. */
export const MAIL_CORPUS_FOLDERS = [
  '/usr/lib/python3.11/test/test_email/data',
  '/usr/share/doc/spamassassin/examples',
];

/** The corpus's messages: every text file of those folders that reads as mail. */
export function mailCorpus(): { name: string; raw: Uint8Array }[] {
  const out: { name: string; raw: Uint8Array }[] = [];
  for (const folder of MAIL_CORPUS_FOLDERS) {
    for (const name of readdirSync(folder).sort()) {
      if (!/^(msg_.*|sample-.*)\.txt$/.test(name)) continue;
      out.push({ name, raw: readFileSync(join(folder, name)) });
    }
  }
  return out;
}
