import { tagKeyword } from '@voldrane/contract/tag-keywords';
import { appendFlags, type AppendOptions } from './keywords.ts';
import type { LocalMailboxStore } from '../stores/local-mailbox.ts';
import { UnknownLocalFolderError } from '../stores/local-mailbox.ts';
import { UidNotFoundError } from './imap-errors.ts';
import type {
  Envelope,
  FlagChanges,
  ImapCapabilities,
  MailboxInfo,
  UidSnapshot,
} from './mailbox-records.ts';
import {
  expiryFromHeaders,
  flagRequestFromHeaders,
  headerSignals,
  parseMailDate,
  priorityFromHeaders,
  readReceiptAddress,
} from './message-headers.ts';
import { decodeEncodedWords, parseMessage, readHeaders } from './mime.ts';
import { previewFromHtml, previewFromText } from './preview.ts';
import { createStandardFolders } from './pop3-relay.ts';
import { addressList } from './addresses.ts';

const DELIMITER = '/';
const INBOX = 'INBOX';

export class LocalFolderRefusedError extends Error {
  override name = 'LocalFolderRefusedError';
}

export class LocalFlagRefusedError extends Error {
  override name = 'LocalFlagRefusedError';
}

function angleItems(value: string | undefined): string[] {
  return value?.match(/<[^<>\s]+>/g) ?? [];
}

function envelopeOf(uid: number, raw: Buffer, flags: string[], receivedAt: string): Envelope {
  const headers = readHeaders(raw);
  let parsed: ReturnType<typeof parseMessage> | null = null;
  try {
    parsed = parseMessage(raw);
  } catch {
    parsed = null;
  }
  const attachments = (parsed?.attachments ?? []).map((a, i) => ({
    id: String(i + 1),
    filename: a.filename || `piece-jointe-${i + 1}`,
    mimeType: a.mimeType,
    size: a.size,
  }));
  return {
    uid,
    messageId: angleItems(headers.get('message-id'))[0] ?? null,
    inReplyTo: angleItems(headers.get('in-reply-to'))[0] ?? null,
    references: angleItems(headers.get('references')),
    subject: decodeEncodedWords(headers.get('subject') ?? '').replace(
      /[\u0000-\u001f\u007f]+/g,
      ' ',
    ),
    from: addressList(headers.get('from')).join(', '),
    to: addressList(headers.get('to')),
    cc: addressList(headers.get('cc')),
    bcc: [],
    date: parseMailDate(headers.get('date')) ?? receivedAt,
    receivedAt,
    flags: [...flags],
    size: raw.length,
    hasAttachments: attachments.length > 0,
    attachments,
    dispositionNotificationTo: readReceiptAddress(headers),
    priority: priorityFromHeaders(headers),
    headerSignals: headerSignals(headers),
    expiry: expiryFromHeaders(headers),
    flagRequest: flagRequestFromHeaders(headers),
    preview: parsed ? (previewFromText(parsed.text) ?? previewFromHtml(parsed.html)) : null,
  };
}

function specialUse(attributes: string[]): string | null {
  return (
    attributes.find((a) => ['\\Sent', '\\Drafts', '\\Trash', '\\Junk', '\\Archive'].includes(a)) ??
    null
  );
}

function withFlag(flags: string[], flag: string, on: boolean): string[] {
  const rest = flags.filter((f) => f.toLowerCase() !== flag.toLowerCase());
  return on ? [...rest, flag] : rest;
}

/**
 * A POP3 account's mailbox on this computer, answering the session as an
 * IMAP server would: folders, UIDs, flags, moves, appends and watches.
 */
export class LocalMailboxConnection {
  readonly accountId: string;
  readonly capabilities: ImapCapabilities = {
    idle: true,
    uidMove: true,
    specialUse: true,
    acl: false,
  };
  readonly namespaces = null;
  readonly #store: LocalMailboxStore;
  readonly #listeners = new Map<string, Set<() => void>>();
  readonly #closeCallbacks: (() => void)[] = [];

  constructor(accountId: string, store: LocalMailboxStore) {
    this.accountId = accountId;
    this.#store = store;
    createStandardFolders(store);
  }

  #folder(path: string) {
    const folder = this.#store.getFolder(path);
    if (!folder) throw new UnknownLocalFolderError(path);
    return folder;
  }

  #changed(path: string): void {
    for (const listener of this.#listeners.get(path) ?? []) listener();
  }

  /** Stores a relayed message in the inbox (the relay's own path goes through the store). */
  deliver(raw: Buffer): number {
    const uid = this.#store.addMessage(INBOX, {
      flags: [],
      receivedAt: new Date().toISOString(),
      raw,
    });
    this.#changed(INBOX);
    return uid;
  }

  /** Tells a folder's watchers that it changed (after a relay delivery). */
  notify(path: string): void {
    this.#changed(path);
  }

  idle(path: string, onChange: () => void): () => void {
    let set = this.#listeners.get(path);
    if (!set) this.#listeners.set(path, (set = new Set()));
    set.add(onChange);
    return () => set.delete(onChange);
  }

  onClose(callback: () => void): void {
    this.#closeCallbacks.push(callback);
  }

  async getQuota(): Promise<null> {
    return null;
  }

  async getMyRights(): Promise<string | null> {
    return null;
  }

  async listMailboxes(): Promise<MailboxInfo[]> {
    return this.#store.listFolders().map((f) => ({
      path: f.path,
      name: f.path.split(DELIMITER).at(-1) ?? f.path,
      delimiter: DELIMITER,
      flags: [...f.attributes],
      specialUse: specialUse(f.attributes),
      subscribed: f.subscribed,
    }));
  }

  async createMailbox(path: string): Promise<string> {
    if (this.#store.getFolder(path))
      throw new LocalFolderRefusedError(`Dossier local déjà existant : "${path}".`);
    this.#store.createFolder(path);
    return path;
  }

  async renameMailbox(path: string, newPath: string): Promise<string> {
    if (path === INBOX)
      throw new LocalFolderRefusedError(
        'La boîte de réception locale ne se renomme pas : la relève y dépose.',
      );
    this.#folder(path);
    if (this.#store.getFolder(newPath))
      throw new LocalFolderRefusedError(`Dossier local déjà existant : "${newPath}".`);
    const prefix = path + DELIMITER;
    const children = this.#store.listFolders().filter((f) => f.path.startsWith(prefix));
    this.#store.renameFolder(path, newPath);
    for (const child of children)
      this.#store.renameFolder(child.path, newPath + child.path.slice(path.length));
    return newPath;
  }

  async deleteMailbox(path: string): Promise<void> {
    if (path === INBOX)
      throw new LocalFolderRefusedError(
        'La boîte de réception locale ne se supprime pas : la relève y dépose.',
      );
    this.#folder(path);
    if (this.#store.listFolders().some((f) => f.path.startsWith(path + DELIMITER)))
      throw new LocalFolderRefusedError(
        `Impossible de supprimer "${path}" : il contient des sous-dossiers.`,
      );
    this.#store.deleteFolder(path);
  }

  async setMailboxSubscription(path: string, subscribed: boolean): Promise<void> {
    this.#folder(path);
    this.#store.setSubscribed(path, subscribed);
  }

  async fetchUidSnapshot(path: string): Promise<UidSnapshot> {
    const folder = this.#folder(path);
    const snapshot: UidSnapshot = {
      uidValidity: folder.uidValidity,
      uidNext: folder.uidNext,
      uids: [],
      flags: {},
      receivedAt: {},
    };
    for (const m of this.#store.listMessages(path)) {
      snapshot.uids.push(m.uid);
      snapshot.flags[m.uid] = [...m.flags];
      snapshot.receivedAt![m.uid] = m.receivedAt;
    }
    return snapshot;
  }

  async fetchEnvelopes(path: string, uids: number[]): Promise<Envelope[]> {
    this.#folder(path);
    const wanted = new Set(uids);
    return this.#store
      .listMessages(path)
      .filter((m) => wanted.has(m.uid))
      .map((m) => envelopeOf(m.uid, m.raw, m.flags, m.receivedAt));
  }

  async fetchBody(path: string, uid: number): Promise<Buffer> {
    const message = this.#store.getMessage(path, uid);
    if (!message) {
      const error = new UidNotFoundError(uid, path);
      error.message = `Message local UID ${uid} introuvable dans "${path}".`;
      throw error;
    }
    return message.raw;
  }

  async copyMessages(path: string, uids: number[], destination: string): Promise<void> {
    this.#folder(destination);
    for (const uid of uids) {
      const m = this.#store.getMessage(path, uid);
      if (m)
        this.#store.addMessage(destination, {
          flags: m.flags,
          receivedAt: m.receivedAt,
          raw: m.raw,
        });
    }
    this.#changed(destination);
  }

  async moveMessages(path: string, uids: number[], destination: string): Promise<void> {
    await this.copyMessages(path, uids, destination);
    for (const uid of uids) this.#store.deleteMessage(path, uid);
    this.#changed(path);
  }

  async deleteMessages(path: string, uids: number[]): Promise<void> {
    for (const uid of uids) this.#store.deleteMessage(path, uid);
    this.#changed(path);
  }

  async setFlags(path: string, uids: number[], changes: FlagChanges): Promise<void> {
    if (changes.inboxFocus !== undefined)
      throw new LocalFlagRefusedError(
        '« Déplacer vers Autres / Prioritaire » : une boîte locale ne porte pas ce classement.',
      );
    if (changes.flagComplete !== undefined)
      throw new LocalFlagRefusedError(
        "« Marquer comme terminé » : une boîte locale ne porte pas cet état d'indicateur.",
      );
    if (changes.flagDue !== undefined || changes.flagStart !== undefined)
      throw new LocalFlagRefusedError(
        'Échéance du suivi : une boîte locale ne porte pas de date sur un drapeau.',
      );
    for (const uid of uids) {
      const m = this.#store.getMessage(path, uid);
      if (!m) continue;
      let flags = m.flags;
      if (changes.seen !== undefined) flags = withFlag(flags, '\\Seen', changes.seen);
      if (changes.flagged !== undefined) flags = withFlag(flags, '\\Flagged', changes.flagged);
      if (changes.answered !== undefined) flags = withFlag(flags, '\\Answered', changes.answered);
      if (changes.forwarded !== undefined) flags = withFlag(flags, '$Forwarded', changes.forwarded);
      for (const [keyword, value] of Object.entries(changes.tags ?? {})) {
        const valid = tagKeyword(keyword);
        if (valid && typeof value === 'boolean') flags = withFlag(flags, valid, value);
      }
      this.#store.setFlags(path, uid, flags);
    }
    this.#changed(path);
  }

  async appendMessage(
    path: string,
    source: Uint8Array,
    options: AppendOptions = {},
  ): Promise<number | null> {
    const flags = appendFlags(options);
    const date = options.date ? new Date(options.date) : new Date();
    const uid = this.#store.addMessage(path, {
      flags,
      receivedAt: (Number.isNaN(date.getTime()) ? new Date() : date).toISOString(),
      raw: Buffer.from(source),
    });
    this.#changed(path);
    return uid;
  }

  async close(): Promise<void> {
    this.#listeners.clear();
  }
}
