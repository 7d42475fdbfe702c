// Message files: mbox import and export, single .eml files, Thunderbird
// "Local Folders", removal of attachments from a stored message, and the
// dated sub-folders of the archive.

import { readMailboxes } from '@voldrane/contract/address-list';
import { scanAddressList, formatAddress } from './addresses.ts';
import { attachmentDanger, visibleName } from './attachment-safety.ts';
import { latin1FromBytes } from '@voldrane/contract/base64';
import { bytesFromLatin1 } from '@voldrane/contract/mime/bytes';
import { readHeaderBlock } from '@voldrane/contract/mime/header-block';
import { parseMailDate } from '@voldrane/contract/mime/mail-date';
import { parseHeaderBlock } from '@voldrane/contract/mime/message';
import { multipartLayout } from '@voldrane/contract/mime/multipart';
import { base64Lines, encodeParameter } from './mime-writing.ts';
import {
  attachmentName,
  decodeBytes,
  decodeHeaderWords,
  headerRecord,
  inlineCidImages,
  parseContentType,
  parseHeaders,
  splitHeaderBody,
} from './mime.ts';

export const MBOX_MAX_BYTES = 268_435_456;
export const EML_MAX_BYTES = 26_214_400;
export const MESSAGE_IMPORT_ACCEPT = '.eml,.mbox,.mbx,message/rfc822,application/mbox';

export interface MboxMessage {
  raw: Uint8Array;
  seen: boolean;
  draft?: true;
  date?: Date | string;
}

// ----------------------------------------------------------------- mbox

const HEADER_LINE = /^[\x21-\x39\x3b-\x7e]+:/;

function readStatus(lines: readonly string[]): { seen: boolean; draft: boolean } {
  let mozilla: string | null = null;
  let status: string | null = null;
  let draft = false;
  for (const full of lines.slice(0, 200)) {
    if (full === '') break;
    const line = full.slice(0, 200);
    let m = /^x-mozilla-status:\s*([0-9a-f]{1,4})\s*$/i.exec(line);
    if (m && mozilla === null) mozilla = m[1]!;
    m = /^status:\s*(.*)$/i.exec(line);
    if (m && status === null) status = m[1]!;
    if (/^x-unsent:\s*1\s*$/i.test(line)) draft = true;
  }
  const seen =
    mozilla !== null
      ? (parseInt(mozilla, 16) & 1) === 1
      : status !== null
        ? status.includes('R')
        : true;
  return { seen, draft };
}

/** One message of a mailbox file; `headerless` takes a text without header fields as a body alone. */
function readOne(text: string, headerless = false): MboxMessage | null {
  const lines = text.split('\n').map((l) => (l.endsWith('\r') ? l.slice(0, -1) : l));
  for (let i = 0; i < lines.length; i++) {
    if (/^>+From /.test(lines[i]!)) lines[i] = lines[i]!.slice(1);
  }
  while (lines.length && lines[lines.length - 1] === '') lines.pop();
  if (!lines.length) return null;
  // Blank-led lines before the first field continue nothing: readers pass over them.
  const first = lines.find((l) => !/^[ \t]/.test(l)) ?? '';
  if (!HEADER_LINE.test(first)) {
    if (!headerless) return null;
    // Readers take such a file as a message with no header: its text is the body.
    lines.unshift('');
  }
  const { seen, draft } = readStatus(lines);
  const message: MboxMessage = { raw: bytesFromLatin1(lines.join('\r\n')), seen };
  if (draft) message.draft = true;
  return message;
}

/**
 * The messages of an mbox file, or of one message file. A message file whose
 * text starts with no header field is refused, unless `headerless` (a file
 * opened as a message, which readers show as a body alone).
 */
export function readMbox(bytes: Uint8Array, options: { headerless?: boolean } = {}): MboxMessage[] {
  if (bytes.length > MBOX_MAX_BYTES) return [];
  const text = latin1FromBytes(bytes);
  if (!text.startsWith('From ')) {
    const one = readOne(text, options.headerless);
    return one ? [one] : [];
  }
  const out: MboxMessage[] = [];
  const starts: number[] = [0];
  for (let at = text.indexOf('\nFrom '); at >= 0; at = text.indexOf('\nFrom ', at + 1))
    starts.push(at + 1);
  for (const [i, start] of starts.entries()) {
    const end = i + 1 < starts.length ? starts[i + 1]! : text.length;
    const firstBreak = text.indexOf('\n', start);
    if (firstBreak < 0 || firstBreak >= end) continue;
    const message = readOne(text.slice(firstBreak + 1, end));
    if (message) out.push(message);
  }
  return out;
}

const DAYS = ['Sun', 'Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat'];
const MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];

function mboxDate(value: Date | string | undefined): string {
  let d = value instanceof Date ? value : new Date(value ?? NaN);
  if (Number.isNaN(d.getTime())) d = new Date(0);
  const two = (n: number) => String(n).padStart(2, '0');
  return (
    `${DAYS[d.getUTCDay()]} ${MONTHS[d.getUTCMonth()]} ${String(d.getUTCDate()).padStart(2, ' ')} ` +
    `${two(d.getUTCHours())}:${two(d.getUTCMinutes())}:${two(d.getUTCSeconds())} ${d.getUTCFullYear()}`
  );
}

export function writeMbox(messages: readonly MboxMessage[]): Uint8Array {
  let out = '';
  for (const message of messages) {
    const lines = latin1FromBytes(message.raw).split(/\r?\n/);
    if (lines.length && lines[lines.length - 1] === '') lines.pop();
    const headerEnd = lines.indexOf('');
    const header = headerEnd < 0 ? lines : lines.slice(0, headerEnd);
    out += `From MAILER-DAEMON ${mboxDate(message.date)}\n`;
    if (!header.some((l) => /^(?:status|x-mozilla-status):/i.test(l))) {
      out += message.seen ? 'Status: RO\n' : 'Status: O\n';
    }
    for (const line of lines) out += (/^>*From /.test(line) ? '>' + line : line) + '\n';
    out += '\n';
  }
  return bytesFromLatin1(out);
}

// ------------------------------------------------------- local folders

const IGNORED_SUFFIX = /\.(?:msf|dat|json|sqlite|html|htm|js|log|ini)$/i;
const TOP_NAMES: Record<string, string> = {
  inbox: 'INBOX',
  sent: 'Sent',
  drafts: 'Drafts',
  trash: 'Trash',
};

export function mapLocalFolders(fileNames: readonly string[]): {
  folders: { path: string; files: number[] }[];
  ignored: number[];
} {
  const folders: { path: string; files: number[] }[] = [];
  const ignored: number[] = [];
  fileNames.forEach((fileName, index) => {
    const parts = fileName.split(/[\\/]/).filter((p) => p !== '' && p !== '.');
    const file = parts.pop();
    if (
      !file ||
      parts.includes('..') ||
      file === '..' ||
      file.startsWith('.') ||
      IGNORED_SUFFIX.test(file)
    ) {
      ignored.push(index);
      return;
    }
    const name = file.replace(/\.(?:mbox|mbx)$/i, '');
    const parents = parts.filter((p) => /\.sbd$/i.test(p)).map((p) => p.slice(0, -4));
    const chain = [...parents, name];
    const top = TOP_NAMES[chain[0]!.toLowerCase()];
    if (top) chain[0] = top;
    const path = chain.join('/');
    const existing = folders.find((f) => f.path === path);
    if (existing) existing.files.push(index);
    else folders.push({ path, files: [index] });
  });
  return { folders, ignored };
}

export interface LocalFolderImport {
  folders: { path: string; messages: MboxMessage[] }[];
  /** Names of files over 256 MiB. */
  tooLarge: string[];
  /** Names of files that gave no message. */
  skipped: string[];
  /** Names of files that are not mail folders. */
  ignored: string[];
}

/** Reads a picked "Local Folders" directory: each mail file read as mbox into its folder. */
export function readLocalFolders(
  files: readonly { name: string; bytes: Uint8Array }[],
): LocalFolderImport {
  const mapped = mapLocalFolders(files.map((f) => f.name));
  const result: LocalFolderImport = {
    folders: [],
    tooLarge: [],
    skipped: [],
    ignored: mapped.ignored.map((i) => files[i]!.name),
  };
  for (const folder of mapped.folders) {
    const messages: MboxMessage[] = [];
    for (const index of folder.files) {
      const file = files[index]!;
      if (file.bytes.length > MBOX_MAX_BYTES) {
        result.tooLarge.push(file.name);
        continue;
      }
      const read = readMbox(file.bytes);
      if (!read.length) result.skipped.push(file.name);
      // Not spread as arguments: an archive of many small messages would overflow the stack.
      for (const message of read) messages.push(message);
    }
    if (messages.length) result.folders.push({ path: folder.path, messages });
  }
  return result;
}

// ------------------------------------------------------------ .eml files

export interface AttachedMessageView {
  subject: string;
  from: string;
  sender?: string;
  to: string[];
  cc: string[];
  replyTo: string[];
  date: string | null;
  text: string | null;
  html: string | null;
  attachments: { filename: string | null; mimeType: string; size: number }[];
}

/** Each mailbox of an address field as shown; one that gives only a name shows it alone. */
function formatted(value: string | undefined): string[] {
  return value ? readMailboxes(value).map((a) => formatAddress(a.name, a.address)) : [];
}

export function isMessageAttachment(mimeType: string, fileName: string | null): boolean {
  if (fileName && attachmentDanger(fileName) !== null) return false;
  return (
    mimeType.toLowerCase() === 'message/rfc822' ||
    (!!fileName && /\.eml$/i.test(visibleName(fileName)))
  );
}

export function readEmlFile(bytes: Uint8Array): AttachedMessageView | null {
  if (bytes.length > EML_MAX_BYTES) return null;
  const messages = readMbox(bytes, { headerless: true });
  if (messages.length !== 1) return null;
  // Read from its bytes: each header line and each part is decoded by its own charset.
  const block = readHeaderBlock(messages[0]!.raw);
  const headers = headerRecord(block.fields);
  const parsed = parseHeaderBlock(block);
  const from = formatted(headers['from']);
  const senderList = headers['sender'] ? scanAddressList(headers['sender']) : [];
  const fromAddresses = scanAddressList(headers['from'] ?? '').map((a) => a.address.toLowerCase());
  const html = parsed.html !== null ? inlineCidImages(parsed.html, parsed.attachments) : null;
  const view: AttachedMessageView = {
    subject: decodeHeaderWords(headers['subject'] ?? '').replace(/[\u0000-\u001f\u007f]/g, ' '),
    from: from.join(', '),
    to: formatted(headers['to']),
    cc: formatted(headers['cc']),
    replyTo: formatted(headers['reply-to']),
    date: parseMailDate(headers['date']),
    text: parsed.text,
    html,
    attachments: parsed.attachments
      .filter(
        (a) =>
          !(
            a.contentId &&
            parsed.html !== null &&
            html !== parsed.html &&
            usesCid(parsed.html, a.contentId)
          ),
      )
      .map((a) => ({ filename: a.filename, mimeType: a.mimeType, size: a.size })),
  };
  const sender = senderList[0];
  if (sender && !fromAddresses.includes(sender.address.toLowerCase())) {
    view.sender = formatAddress(sender.name, sender.address);
  }
  return view;
}

function usesCid(html: string, id: string): boolean {
  const pattern = /src\s*=\s*["']cid:([^"']*)["']/gi;
  for (const m of html.matchAll(pattern)) {
    let v = m[1]!;
    try {
      v = decodeURIComponent(v);
    } catch {
      // as written
    }
    if (v === id) return true;
  }
  return false;
}

// ---------------------------------------------------- removing attachments

const PROTECTED_TYPES = new Set([
  'multipart/signed',
  'multipart/encrypted',
  'application/pkcs7-mime',
  'application/x-pkcs7-mime',
]);

class ProtectedMessage extends Error {}

interface RemovalState {
  counter: number;
  removed: number;
  only: number | undefined;
  notice: string;
  newline: string;
}

function checkProtected(entity: string): void {
  const { header, body } = splitHeaderBody(entity);
  const ct = parseContentType(parseHeaders(header)['content-type']);
  if (PROTECTED_TYPES.has(ct.type)) throw new ProtectedMessage();
  const boundary = ct.parameters['boundary'];
  if (ct.type.startsWith('multipart/') && boundary) {
    for (const segment of multipartSegments(body, boundary))
      if (segment.part) checkProtected(segment.text);
  }
}

/** A multipart body cut at its parts' bounds: the delimiters and what is around them stay as they are. */
function multipartSegments(body: string, boundary: string): { part: boolean; text: string }[] {
  const out: { part: boolean; text: string }[] = [];
  let at = 0;
  for (const { start, end } of multipartLayout(body, boundary)?.parts ?? []) {
    out.push(
      { part: false, text: body.slice(at, start) },
      { part: true, text: body.slice(start, end) },
    );
    at = end;
  }
  out.push({ part: false, text: body.slice(at) });
  return out;
}

function rewriteEntity(entity: string, state: RemovalState): string {
  const { header, body } = splitHeaderBody(entity);
  const headers = parseHeaders(header);
  const ct = parseContentType(headers['content-type']);
  const boundary = ct.parameters['boundary'];
  if (ct.type.startsWith('multipart/') && boundary) {
    const rebuilt = multipartSegments(body, boundary)
      .map((s) => (s.part ? rewriteEntity(s.text, state) : s.text))
      .join('');
    return entity.slice(0, entity.length - body.length) + rebuilt;
  }
  const disposition = parseContentType(headers['content-disposition'] ?? 'inline');
  const isAttachment = disposition.type === 'attachment';
  if ((ct.type === 'text/plain' || ct.type === 'text/html') && !isAttachment) return entity;
  const number = ++state.counter;
  if (ct.type === 'text/x-moz-deleted') return entity;
  const remove =
    state.only !== undefined ? number === state.only : !(headers['content-id'] && !isAttachment);
  if (!remove) return entity;
  state.removed++;
  const nl = state.newline;
  const kept = header
    .replace(/\r?\n[ \t]+/g, ' ')
    .split(/\r?\n/)
    .filter((l) => l && !/^content-/i.test(l));
  const found = attachmentName(ct, disposition);
  // the source was read as Latin-1: 8-bit UTF-8 names come back as UTF-8
  const name = found === null ? null : decodeBytes(bytesFromLatin1(found), 'utf-8');
  const lines = [
    ...kept,
    'Content-Type: text/x-moz-deleted' +
      (name ? `;${nl} ${encodeParameter('name', name).replace(/\r\n/g, nl)}` : ''),
    'Content-Transfer-Encoding: base64',
    'Content-Disposition: attachment' +
      (name ? `;${nl} ${encodeParameter('filename', name).replace(/\r\n/g, nl)}` : ''),
  ];
  return lines.join(nl) + nl + nl + base64Lines(state.notice).replace(/\r\n/g, nl);
}

export function removeAttachments(
  raw: Uint8Array,
  options: { notice: string; date: Date; only?: number },
): { raw: Uint8Array; removed: number } | 'protected' {
  const text = latin1FromBytes(raw);
  try {
    checkProtected(text);
  } catch (error) {
    if (error instanceof ProtectedMessage) return 'protected';
    throw error;
  }
  const state: RemovalState = {
    counter: 0,
    removed: 0,
    only: options.only,
    notice: options.notice,
    newline: text.includes('\r\n') ? '\r\n' : '\n',
  };
  const rewritten = rewriteEntity(text, state);
  if (state.removed === 0) return { raw, removed: 0 };
  const altered = `X-Mozilla-Altered: AttachmentDeleted; date="${options.date.toUTCString()}"${state.newline}`;
  return { raw: bytesFromLatin1(altered + rewritten), removed: state.removed };
}

// -------------------------------------------------------------- archive

export interface ArchiveLayout {
  granularity: 'single' | 'yearly' | 'monthly';
  keepStructure: boolean;
}

export interface ArchiveRequest {
  archiveRoot: { path: string; delimiter: string; specialUse?: string | null };
  date: Date;
  sourcePath: string;
  inboxPath: string;
  existingPaths: readonly string[];
  layout?: Partial<ArchiveLayout> | null;
}

export interface ArchivePlacement {
  path: string;
  missing: { parentPath: string; name: string; path: string }[];
}

export function archivePath(request: ArchiveRequest): ArchivePlacement {
  const root = request.archiveRoot;
  const granularity = request.layout?.granularity ?? 'single';
  const keepStructure = request.layout?.keepStructure ?? false;
  const flat: ArchivePlacement = { path: root.path, missing: [] };
  if (root.specialUse === 'all' || (granularity === 'single' && !keepStructure)) return flat;
  const d = root.delimiter;
  const parts: string[] = [];
  const valid = !Number.isNaN(request.date.getTime());
  if (valid && granularity !== 'single') {
    const year = String(request.date.getFullYear()).padStart(4, '0');
    parts.push(year);
    if (granularity === 'monthly') {
      const month = String(request.date.getMonth() + 1).padStart(2, '0');
      const both = `${year}-${month}`;
      parts.push(d && both.includes(d) ? month : both);
    }
  }
  if (keepStructure) {
    const source = request.sourcePath;
    const inArchive = source === root.path || (d !== '' && source.startsWith(root.path + d));
    if (!inArchive) {
      let relative = source;
      if (source === request.inboxPath) relative = '';
      else if (d && source.startsWith(request.inboxPath + d))
        relative = source.slice(request.inboxPath.length + d.length);
      if (relative) parts.push(...(d ? relative.split(d) : [relative]).filter((p) => p !== ''));
    }
  }
  const existing = new Set(request.existingPaths);
  const missing: ArchivePlacement['missing'] = [];
  let path = root.path;
  for (const name of parts) {
    const next = path + d + name;
    if (next.length > 1024) return flat;
    if (!existing.has(next)) missing.push({ parentPath: path, name, path: next });
    path = next;
  }
  return { path, missing };
}
