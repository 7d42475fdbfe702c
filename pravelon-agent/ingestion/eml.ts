/** `.eml` files read from disk: the test fixtures' and an import's way in. */

import { readFileSync, readdirSync, statSync } from 'node:fs';
import { basename, join } from 'node:path';
import type { RawMessage } from '@voldrane/pravelon-core';
import { parseMail, toRawMessage, type AttachmentExtractor } from './mime.ts';
import { checkLimit } from './sync-folder.ts';

/** One file, or every `.eml` of a folder, within the window and cap, sorted by date. */
export async function readEml(
  path: string,
  options: {
    readonly since: Date;
    readonly limit: number;
    readonly extractAttachment?: AttachmentExtractor;
  },
): Promise<RawMessage[]> {
  checkLimit(options.limit);
  const files = statSync(path).isDirectory()
    ? readdirSync(path)
        .filter((f) => f.toLowerCase().endsWith('.eml'))
        .sort()
        .map((f) => join(path, f))
    : [path];
  const out: RawMessage[] = [];
  for (const file of files) {
    const raw = await toRawMessage(await parseMail(readFileSync(file)), basename(file), {
      ...(options.extractAttachment ? { extractAttachment: options.extractAttachment } : {}),
    });
    if (Date.parse(raw.date) >= options.since.getTime()) out.push(raw);
  }
  return out.sort((a, b) => Date.parse(a.date) - Date.parse(b.date)).slice(-options.limit);
}
