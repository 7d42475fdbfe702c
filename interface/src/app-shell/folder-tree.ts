// The folder tree of the mail screen, built from the agent's flat folder list
// of one account: unsubscribed folders optionally hidden, the inbox's children
// and the archive's first level lifted to the top, missing parents drawn as
// placeholders (a run of same-named placeholders folded into the real folder
// at its end), children in namespace, role and name order, collapsed folders
// carrying their descendants' unread counts. What the tree does not show is
// kept in a hidden list for the palette's folder mode.

export type FolderNamespace = 'personal' | 'archive' | 'otherUsers' | 'shared';

export const NAMESPACES: readonly FolderNamespace[] = [
  'personal',
  'archive',
  'otherUsers',
  'shared',
];

/** The special folders shown first, in this order. */
export const SPECIAL_ORDER = ['inbox', 'drafts', 'sent', 'archive', 'junk', 'trash'] as const;

export interface TreeFolder {
  id?: string;
  path: string;
  name: string;
  specialUse: string | null;
  delimiter?: string | null;
  parentPath?: string | null;
  /** Absent counts as subscribed. */
  subscribed?: boolean;
  namespace?: FolderNamespace;
  /** True when the rights refuse writing into the folder. */
  readOnly?: boolean;
  /** False when the server's rights refuse deleting (or renaming) the mailbox. */
  canDelete?: boolean;
}

export interface FolderRow {
  id: string;
  path: string;
  /** The text shown: a localisation key when `labelIsKey`, else the name. */
  label: string;
  labelIsKey: boolean;
  specialUse: string | null;
  depth: number;
  hasChildren: boolean;
  expanded: boolean;
  selected: boolean;
  unreadCount: number;
  /** Unread messages in collapsed descendants (0 when expanded or none). */
  hiddenUnreadCount: number;
  subscribed: boolean;
  namespace: FolderNamespace;
  readOnly: boolean;
  placeholder: boolean;
}

export interface FolderTreeSection {
  namespace: FolderNamespace;
  /** The heading key, none for the personal namespace. */
  headingKey: string | null;
  rows: FolderRow[];
}

export interface FolderTree {
  sections: FolderTreeSection[];
  /** Folders (not placeholders) not shown in the tree. */
  hidden: FolderRow[];
}

export interface FolderTreeOptions {
  accountId: string;
  selected: string | null;
  expanded: ReadonlySet<string>;
  unread?: Readonly<Record<string, number>>;
  hideUnsubscribed?: boolean;
  /** Lists every folder whatever is expanded (move and drop targets). */
  expandAll?: boolean;
  /** The locale's collation of names. */
  compare?: (a: string, b: string) => number;
}

interface Node {
  folder: TreeFolder;
  placeholder: boolean;
  parent: string | null;
  children: Node[];
}

export const placeholderId = (accountId: string, path: string): string =>
  `placeholder:${accountId}:${path}`;

const lastSegment = (path: string, delimiter: string): string => {
  const parts = delimiter ? path.split(delimiter) : path.split(/[/.]/);
  return parts.at(-1) ?? path;
};

/** The parent path a delimiter gives, when the path has one. */
const parentByDelimiter = (path: string, delimiter: string): string | null => {
  if (!delimiter) return null;
  const at = path.lastIndexOf(delimiter);
  return at > 0 ? path.slice(0, at) : null;
};

const isInbox = (f: TreeFolder): boolean =>
  f.specialUse === 'inbox' || (f.specialUse === null && f.path.toUpperCase() === 'INBOX');

/** A row's label when the name is blank: the last segment, then the path. */
export function fallbackLabel(folder: Pick<TreeFolder, 'name' | 'path'>): string {
  if (folder.name.trim()) return folder.name;
  const segment = folder.path.split(/[/.]/).at(-1) ?? '';
  return segment.trim() ? segment : folder.path;
}

/** The folders kept when unsubscribed ones are hidden. */
function visibleFolders(folders: readonly TreeFolder[], selected: string | null): TreeFolder[] {
  const wanted = folders.filter((f) => f.subscribed !== false || f.path === selected);
  return folders.filter(
    (f) =>
      f.subscribed !== false ||
      f.path === selected ||
      (!!f.delimiter &&
        wanted.some((w) => w.path.startsWith(`${f.path}${f.delimiter}`) && w.path !== f.path)),
  );
}

export function buildFolderTree(
  all: readonly TreeFolder[],
  options: FolderTreeOptions,
): FolderTree {
  const compare = options.compare ?? ((a: string, b: string) => a.localeCompare(b));
  const unread = options.unread ?? {};
  const shown = options.hideUnsubscribed ? visibleFolders(all, options.selected) : [...all];
  const nodes = new Map<string, Node>();
  for (const folder of shown)
    nodes.set(folder.path, { folder, placeholder: false, parent: null, children: [] });

  // The inbox lends its children to the top level when the server nests everything under it.
  const inbox = shown.find((f) => isInbox(f) && !!f.delimiter);
  const inboxPrefix = inbox ? `${inbox.path}${inbox.delimiter}` : null;
  const liftInbox = inboxPrefix !== null && shown.some((f) => f.path.startsWith(inboxPrefix));

  const parentFor = (folder: TreeFolder): string | null => {
    const delimiter = folder.delimiter ?? '';
    // The agent's parent link holds; the delimiter only serves records without one.
    const parent =
      folder.parentPath !== undefined
        ? folder.parentPath
        : parentByDelimiter(folder.path, delimiter);
    if (parent === null) return null;
    if (liftInbox && inbox && parent === inbox.path) return null;
    if (folder.namespace === 'archive' && (!delimiter || !parent.includes(delimiter))) return null;
    return parent;
  };

  // Missing parents become placeholders, up to a known folder or the top.
  for (const folder of [...shown]) {
    let child = folder;
    let parent = parentFor(child);
    while (parent !== null && !nodes.has(parent)) {
      const delimiter = child.delimiter ?? '';
      const stand: TreeFolder = {
        path: parent,
        name: lastSegment(parent, delimiter),
        specialUse: null,
        delimiter,
        parentPath: parentByDelimiter(parent, delimiter),
        subscribed: true,
        namespace: child.namespace ?? 'personal',
      };
      nodes.set(parent, { folder: stand, placeholder: true, parent: null, children: [] });
      child = stand;
      parent = parentFor(child);
    }
  }
  const roots: Node[] = [];
  for (const node of nodes.values()) {
    node.parent = parentFor(node.folder);
    const parent = node.parent === null ? undefined : nodes.get(node.parent);
    if (parent && parent !== node) parent.children.push(node);
    else roots.push(node);
  }

  // A run of placeholders each holding a same-named child folds into the real folder ending it.
  const fold = (node: Node): Node => {
    if (!node.placeholder) return node;
    const chain: Node[] = [node];
    let at = node;
    for (;;) {
      const next = at.children.find((c) => c.folder.name === at.folder.name);
      if (!next) return node;
      if (!next.placeholder) {
        const adopted = chain.flatMap((link) =>
          link.children.filter((c) => c !== next && !chain.includes(c)),
        );
        next.children = [...adopted, ...next.children];
        return next;
      }
      chain.push(next);
      at = next;
    }
  };
  const foldAll = (list: Node[]): Node[] =>
    list.map((n) => {
      const kept = fold(n);
      kept.children = foldAll(kept.children);
      return kept;
    });
  const top = foldAll(roots);

  const specialRank = (f: TreeFolder): number => {
    const rank = (SPECIAL_ORDER as readonly string[]).indexOf(f.specialUse ?? '');
    return rank < 0 ? SPECIAL_ORDER.length : rank;
  };
  const order = (a: Node, b: Node): number =>
    NAMESPACES.indexOf(a.folder.namespace ?? 'personal') -
      NAMESPACES.indexOf(b.folder.namespace ?? 'personal') ||
    specialRank(a.folder) - specialRank(b.folder) ||
    compare(fallbackLabel(a.folder), fallbackLabel(b.folder));

  const unreadOf = (node: Node): number => {
    const n = unread[node.folder.path];
    return typeof n === 'number' && n > 0 ? n : 0;
  };
  // Each subtree's sum is counted once, however deep the tree.
  const below = new Map<Node, number>();
  const descendantsUnread = (node: Node): number => {
    let sum = below.get(node);
    if (sum === undefined) {
      sum = 0;
      for (const c of node.children) sum += unreadOf(c) + descendantsUnread(c);
      below.set(node, sum);
    }
    return sum;
  };

  // The first folder of each special use shows the role's name.
  const labelled = new Set<string>();
  const rowOf = (node: Node, depth: number, expanded: boolean): FolderRow | null => {
    const f = node.folder;
    const use = f.specialUse;
    let label = fallbackLabel(f);
    let labelIsKey = false;
    if (use && !node.placeholder && !labelled.has(use)) {
      labelled.add(use);
      label = `folders.special.${use}`;
      labelIsKey = true;
    }
    if (!label.trim()) return null;
    const own = unreadOf(node);
    const hiddenUnread = expanded ? 0 : descendantsUnread(node);
    return {
      id: node.placeholder ? placeholderId(options.accountId, f.path) : (f.id ?? f.path),
      path: f.path,
      label,
      labelIsKey,
      specialUse: node.placeholder ? null : use,
      depth,
      hasChildren: node.children.length > 0,
      expanded,
      selected: f.path === options.selected,
      unreadCount: own + hiddenUnread,
      hiddenUnreadCount: hiddenUnread,
      subscribed: node.placeholder || f.subscribed !== false,
      namespace: f.namespace ?? 'personal',
      readOnly: f.readOnly === true,
      placeholder: node.placeholder,
    };
  };

  // Special labels go to the first folder of each use in tree order, so they are taken in a first walk.
  const sections = new Map<FolderNamespace, FolderRow[]>();
  const hidden: FolderRow[] = [];
  const walk = (list: Node[], depth: number, visible: boolean): void => {
    for (const node of [...list].sort(order)) {
      const open =
        node.children.length > 0 &&
        (options.expandAll === true || options.expanded.has(node.folder.path));
      const row = rowOf(node, depth, open);
      if (row) {
        if (visible) {
          const rows = sections.get(row.namespace);
          if (rows) rows.push(row);
          else sections.set(row.namespace, [row]);
        } else if (!row.placeholder) hidden.push({ ...row, depth: 0 });
      }
      walk(node.children, depth + 1, visible && open && row !== null);
    }
  };
  walk(top, 0, true);
  // Unsubscribed folders left out of the tree still serve the folder mode.
  const inTree = new Set([...nodes.keys()]);
  for (const f of all)
    if (!inTree.has(f.path) && fallbackLabel(f).trim())
      hidden.push({
        id: f.id ?? f.path,
        path: f.path,
        label: fallbackLabel(f),
        labelIsKey: false,
        specialUse: f.specialUse,
        depth: 0,
        hasChildren: false,
        expanded: false,
        selected: false,
        unreadCount: unreadOf({ folder: f, placeholder: false, parent: null, children: [] }),
        hiddenUnreadCount: 0,
        subscribed: false,
        namespace: f.namespace ?? 'personal',
        readOnly: f.readOnly === true,
        placeholder: false,
      });
  return {
    sections: NAMESPACES.filter((ns) => sections.has(ns)).map((ns) => ({
      namespace: ns,
      headingKey: ns === 'personal' ? null : `folders.namespace.${ns}`,
      rows: sections.get(ns)!,
    })),
    hidden,
  };
}

/** The folder's ancestors by path (parent links, then the delimiter), nearest first. */
export function ancestorsOf(folders: readonly TreeFolder[], path: string): string[] {
  const byPath = new Map(folders.map((f) => [f.path, f]));
  const found: string[] = [];
  let at = byPath.get(path);
  let delimiter = at?.delimiter ?? '';
  let current: string | null = at?.parentPath ?? parentByDelimiter(path, delimiter);
  while (current !== null && !found.includes(current) && found.length < 256) {
    found.push(current);
    at = byPath.get(current);
    delimiter = at?.delimiter ?? delimiter;
    current = at?.parentPath ?? parentByDelimiter(current, delimiter);
  }
  return found;
}
