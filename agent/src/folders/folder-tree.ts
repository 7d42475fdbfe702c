/** A folder's role; "flagged" is the server's virtual view of flagged messages. */
export type SpecialUse =
  'inbox' | 'sent' | 'drafts' | 'trash' | 'junk' | 'archive' | 'all' | 'flagged';

export type FolderNamespace = 'personal' | 'otherUsers' | 'shared' | 'archive';

export interface FolderRights {
  raw: string;
  canRead: boolean;
  canMarkSeen: boolean;
  canSetFlags: boolean;
  canInsert: boolean;
  canDeleteMessages: boolean;
  canExpunge: boolean;
  canCreateChild: boolean;
  canDeleteMailbox: boolean;
  canAdminister: boolean;
}

export interface FolderRecord {
  id: string;
  accountId: string;
  path: string;
  name: string;
  delimiter: string;
  parentPath: string | null;
  specialUse: SpecialUse | null;
  subscribed: boolean;
  uidValidity: null;
  namespace: FolderNamespace;
  bankTransfer?: false;
  rights: FolderRights | null;
  selectable?: false;
}

export interface NamespaceEntry {
  prefix: string;
  delimiter: string;
  bankTransfer?: false;
}

export interface Namespaces {
  personal: NamespaceEntry[];
  otherUsers: NamespaceEntry[];
  shared: NamespaceEntry[];
  archive: NamespaceEntry[];
}

/** A folder the mailbox does not hold (any more): deleted or renamed on the server, or never made. */
export class FolderNotFoundError extends Error {
  override name = 'FolderNotFoundError';
  readonly errorKind = 'folder-not-found';
  constructor(path: string) {
    super(`Dossier introuvable : "${path}".`);
  }
}

export class SpecialFolderProtectedError extends Error {
  override name = 'SpecialFolderProtectedError';
  constructor(path: string) {
    super(
      `Le dossier "${path}" a un rôle spécial (INBOX, \\Sent, \\Drafts, \\Trash ou \\Junk) et ne peut pas être supprimé/renommé.`,
    );
  }
}

export class InboxSubscriptionRequiredError extends Error {
  override name = 'InboxSubscriptionRequiredError';
  constructor(path: string) {
    super(`Le dossier "${path}" est la boîte de réception du compte : elle reste toujours suivie.`);
  }
}

export class InvalidFolderNameError extends Error {
  override name = 'InvalidFolderNameError';
  constructor() {
    super('Nom de dossier invalide.');
  }
}

function entries(value: unknown): NamespaceEntry[] {
  if (!Array.isArray(value)) return [];
  return value
    .filter((e): e is Record<string, unknown> => typeof e === 'object' && e !== null)
    .filter((e) => typeof e.prefix === 'string')
    .map((e) => {
      const entry: NamespaceEntry = {
        prefix: e.prefix as string,
        delimiter: typeof e.delimiter === 'string' ? e.delimiter : '',
      };
      if (e.bankTransfer === false) entry.bankTransfer = false;
      return entry;
    });
}

/** The namespaces a connection announces; `other` is the usual name of the other users' one. */
export function readNamespaces(value: unknown): Namespaces {
  const v = (typeof value === 'object' && value !== null ? value : {}) as Record<string, unknown>;
  return {
    personal: entries(v.personal),
    otherUsers: entries(v.otherUsers ?? v.other),
    shared: entries(v.shared),
    archive: entries(v.archive),
  };
}

const isInbox = (path: string) => path.toUpperCase() === 'INBOX';

/** The namespace of a path: the kind of the longest matching prefix. */
export function namespaceOf(
  path: string,
  namespaces: Namespaces,
): { kind: FolderNamespace; entry: NamespaceEntry | null } {
  if (isInbox(path)) return { kind: 'personal', entry: null };
  let best: { kind: FolderNamespace; entry: NamespaceEntry | null } = {
    kind: 'personal',
    entry: null,
  };
  let bestLength = -1;
  for (const kind of ['personal', 'otherUsers', 'shared', 'archive'] as const) {
    for (const entry of namespaces[kind]) {
      if (entry.prefix && path.startsWith(entry.prefix) && entry.prefix.length > bestLength) {
        best = { kind, entry };
        bestLength = entry.prefix.length;
      }
    }
  }
  return best;
}

const ATTRIBUTE_ROLES: [string, SpecialUse][] = [
  ['\\sent', 'sent'],
  ['\\drafts', 'drafts'],
  ['\\trash', 'trash'],
  ['\\junk', 'junk'],
  ['\\archive', 'archive'],
  ['\\all', 'all'],
  ['\\flagged', 'flagged'],
];

const NAME_ROLES: Record<string, SpecialUse> = {};
for (const [role, names] of [
  ['sent', ['sent', 'sent items', 'sent messages', 'envoyés', 'envoyes', 'éléments envoyés']],
  ['drafts', ['drafts', 'brouillons']],
  ['trash', ['trash', 'deleted items', 'deleted messages', 'corbeille', 'éléments supprimés']],
  ['junk', ['junk', 'spam', 'junk e-mail', 'courrier indésirable', 'indésirables']],
  ['archive', ['archive', 'archives']],
] as const) {
  for (const name of names) NAME_ROLES[name] = role;
}

/** The role a special-use attribute gives, the first that has one. */
export function roleOfAttributes(attributes: readonly string[]): SpecialUse | null {
  for (const attribute of attributes) {
    const role = ATTRIBUTE_ROLES.find(([a]) => a === attribute.toLowerCase());
    if (role) return role[1];
  }
  return null;
}

/** The role a folder's usual name gives ("Corbeille", "Sent Items"…). */
export function roleOfName(name: string): SpecialUse | null {
  return NAME_ROLES[name.trim().toLowerCase()] ?? null;
}

/** The role of a listed folder: INBOX, then its attributes in order, then its name. */
export function specialUseOf(path: string, name: string, attributes: string[]): SpecialUse | null {
  if (isInbox(path)) return 'inbox';
  return roleOfAttributes(attributes) ?? roleOfName(name);
}

/** The rights of a MYRIGHTS answer; the obsolete "c" and "d" stand for their RFC 4314 successors. */
export function parseRights(raw: string): FolderRights {
  const letters = new Set(raw.replace(/\s/g, '').toLowerCase());
  if (letters.has('c')) for (const l of 'kx') letters.add(l);
  if (letters.has('d')) for (const l of 'etx') letters.add(l);
  const has = (l: string) => letters.has(l);
  return {
    raw,
    canRead: has('l') && has('r'),
    canMarkSeen: has('s'),
    canSetFlags: has('w'),
    canInsert: has('i'),
    canDeleteMessages: has('t'),
    canExpunge: has('e'),
    canCreateChild: has('k'),
    canDeleteMailbox: has('x'),
    canAdminister: has('a'),
  };
}

export function splitPath(
  path: string,
  delimiter: string,
): { name: string; parentPath: string | null } {
  const at = delimiter ? path.lastIndexOf(delimiter) : -1;
  if (at < 0) return { name: path, parentPath: null };
  return { name: path.slice(at + delimiter.length), parentPath: path.slice(0, at) };
}

export interface ListedFolder {
  path: string;
  delimiter: string;
  flags: string[];
  specialUse?: string | null;
  subscribed?: boolean;
}

/** Builds a folder record from a listed mailbox. */
export function folderRecord(
  accountId: string,
  listed: ListedFolder,
  namespaces: Namespaces,
): FolderRecord {
  const delimiter = typeof listed.delimiter === 'string' ? listed.delimiter : '';
  const { name, parentPath } = splitPath(listed.path, delimiter);
  const attributes = [...listed.flags];
  if (listed.specialUse && !attributes.includes(listed.specialUse))
    attributes.push(listed.specialUse);
  const ns = namespaceOf(listed.path, namespaces);
  const record: FolderRecord = {
    id: `${accountId}:${listed.path}`,
    accountId,
    path: listed.path,
    name,
    delimiter,
    parentPath,
    specialUse: specialUseOf(listed.path, name, attributes),
    subscribed: listed.subscribed ?? true,
    uidValidity: null,
    namespace: ns.kind,
    rights: null,
  };
  if (ns.kind === 'archive' && ns.entry?.bankTransfer === false) record.bankTransfer = false;
  if (listed.flags.some((f) => ['\\noselect', '\\nonexistent'].includes(f.toLowerCase())))
    record.selectable = false;
  return record;
}

const NAME_FORBIDDEN = /[%*\u0000-\u001f\u007f]/;

/** A folder name as the user typed it: trimmed, short, free of wildcards, controls and delimiters. */
export function checkFolderName(name: unknown, delimiters: Iterable<string>): string {
  if (typeof name !== 'string' || name !== name.trim() || name.length < 1 || name.length > 128)
    throw new InvalidFolderNameError();
  if (NAME_FORBIDDEN.test(name) || name.includes('/')) throw new InvalidFolderNameError();
  for (const d of delimiters) if (d && name.includes(d)) throw new InvalidFolderNameError();
  return name;
}

/** One account's folders, by path. */
export class FolderTree {
  readonly accountId: string;
  readonly #folders = new Map<string, FolderRecord>();
  #changes = 0;

  constructor(accountId: string, folders: FolderRecord[] = []) {
    this.accountId = accountId;
    for (const f of folders) this.#folders.set(f.path, f);
  }

  /** Counts the folders added, replaced, removed or moved: a listing asked before a change is stale. */
  get changes(): number {
    return this.#changes;
  }

  list(): FolderRecord[] {
    return [...this.#folders.values()];
  }

  get(path: string): FolderRecord | undefined {
    return this.#folders.get(path);
  }

  require(path: string): FolderRecord {
    const folder = this.#folders.get(path);
    if (!folder) throw new FolderNotFoundError(path);
    return folder;
  }

  getBySpecialUse(role: SpecialUse): FolderRecord | undefined {
    return this.list().find((f) => f.specialUse === role);
  }

  getEffectiveSpecialFolder(
    role: SpecialUse,
    overridePath?: string | null,
  ): FolderRecord | undefined {
    return (
      (overridePath ? this.#folders.get(overridePath) : undefined) ?? this.getBySpecialUse(role)
    );
  }

  children(parentPath: string | null): FolderRecord[] {
    return this.list().filter((f) => f.parentPath === parentPath);
  }

  roots(): FolderRecord[] {
    return this.children(null);
  }

  delimiters(): Set<string> {
    return new Set(
      this.list()
        .map((f) => f.delimiter)
        .filter(Boolean),
    );
  }

  upsert(folder: FolderRecord): void {
    this.#changes++;
    this.#folders.set(folder.path, folder);
  }

  setRights(path: string, rights: FolderRights | null): void {
    const folder = this.#folders.get(path);
    if (folder) this.#folders.set(path, { ...folder, rights });
  }

  descendantsOf(path: string): FolderRecord[] {
    const folder = this.#folders.get(path);
    const delimiter = folder?.delimiter ?? '';
    if (!delimiter) return [];
    return this.list().filter((f) => f.path.startsWith(path + delimiter));
  }

  removeByPath(path: string): void {
    this.#changes++;
    for (const d of this.descendantsOf(path)) this.#folders.delete(d.path);
    this.#folders.delete(path);
  }

  /** Moves a folder and its descendants to new paths; names and parents follow. */
  renamePath(oldPath: string, newPath: string, namespaces?: Namespaces): void {
    this.#changes++;
    const moved = [this.#folders.get(oldPath), ...this.descendantsOf(oldPath)].filter(
      (f): f is FolderRecord => Boolean(f),
    );
    for (const f of moved) this.#folders.delete(f.path);
    for (const f of moved) {
      const path = newPath + f.path.slice(oldPath.length);
      const { name, parentPath } = splitPath(path, f.delimiter);
      const record: FolderRecord = {
        ...f,
        id: `${this.accountId}:${path}`,
        path,
        name,
        parentPath,
      };
      if (namespaces) record.namespace = namespaceOf(path, namespaces).kind;
      this.#folders.set(path, record);
    }
  }
}
