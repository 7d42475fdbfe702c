/**
 * What the PRAVELON page holds while it runs: the agent's records as the page
 * reads them, the view shown and the one mutable state every part draws from.
 */

import type { ReviewFeed, ReviewRow } from './digest-view.ts';
import type { OpenEntry } from './help-chat.ts';

export interface Account {
  readonly id: string;
  readonly address: string;
  readonly label: string;
  readonly protocol: string;
  /** The practitioner the mailbox belongs to, when one is attached. */
  readonly ownerId?: string;
}
export interface ReleveView {
  readonly configured: boolean;
  readonly lastAt: string | null;
  readonly error: string | null;
  readonly failingSince?: string | null;
  readonly problem: { readonly code: string; readonly since: string | null } | null;
}
export interface Health {
  /** The start of the process that answered. */
  readonly instance?: string;
  readonly encryptedAtRest: boolean;
  readonly accounts: number;
  readonly releve: ReleveView;
  readonly setup: { readonly code: string; readonly detail: string | null } | null;
  readonly fentrum?: { readonly configured: boolean };
  readonly hestramo?: { readonly assistantChat?: boolean };
}
export interface Settings {
  readonly effective: {
    readonly displayLanguage: string;
    readonly displayLanguageAuto: boolean;
    readonly theme: 'auto' | 'light' | 'dark';
    readonly inReview: boolean;
    readonly domains: readonly string[];
    readonly undeclared: boolean;
  };
}

export type View = 'review' | 'messages' | 'threads' | 'digests' | 'report' | 'validation';
export const ALL_VIEWS: readonly View[] = [
  'review',
  'messages',
  'threads',
  'digests',
  'report',
  'validation',
];
/** The clinical tab shows only once the medical vocabulary is declared. */
export const visibleViews = (): readonly View[] =>
  state.settings?.effective.domains.includes('sante')
    ? ALL_VIEWS
    : ALL_VIEWS.filter((v) => v !== 'validation');
/** The views whose rows are digests (the others list messages or threads). */
export const DIGEST_VIEWS: readonly View[] = ['review', 'digests', 'report'];

export interface Participant {
  readonly name?: string;
  readonly address: string;
}
export interface Flags {
  readonly seen: boolean;
  readonly flagged: boolean;
}
export interface Folder {
  readonly id: string;
  readonly path: string;
  readonly name: string;
  readonly role: string;
  readonly unread: number;
}
export interface MessageRow {
  readonly id: string;
  readonly folderId?: string;
  readonly threadId?: string;
  readonly date: string;
  readonly subject?: string;
  readonly from: Participant;
  readonly preview?: string;
  readonly hasAttachments: boolean;
  readonly flags: Flags;
}
export interface ThreadRow {
  readonly id: string;
  readonly subject?: string;
  readonly messageCount: number;
  readonly unreadCount: number;
  readonly lastDate: string;
  readonly participants: readonly Participant[];
}
export interface Attachment {
  readonly filename: string;
  readonly text?: string;
}
export interface FullMessage extends MessageRow {
  readonly accountId: string;
  readonly uid?: number;
  readonly messageId?: string;
  readonly bodyText: string;
  readonly language: string;
  readonly attachments: readonly Attachment[];
}

export const state = {
  accountId: null as string | null,
  accounts: [] as Account[],
  view: 'review' as View,
  releve: null as ReleveView | null,
  unreachableSince: null as string | null,
  /** The start of the process the page was opened on, from its first health answer. */
  instance: null as string | null,
  setup: null as Health['setup'],
  reviewSelection: [] as string[],
  rows: [] as ReviewRow[],
  /** Each mailbox's review as loaded so far: a large one comes a page at a time. */
  feeds: [] as ReviewFeed[],
  feedsLoading: false,
  selectedKey: null as string | null,
  folders: [] as Folder[],
  folderId: null as string | null,
  /** The message or thread rows of the list shown (messages, threads, search). */
  listed: [] as Array<{ key: string; open: () => void }>,
  query: '',
  renderSeq: 0,
  /** Counts the reader's openings: a late answer never covers what was opened after it. */
  readerSeq: 0,
  /** Whether the documents' store is wired (the digest's "related documents" tab). */
  fentrumConfigured: false,
  /** Pending entries of the clinical queue, shown on its tab. */
  validationsPending: 0,
  framed: window.top !== window,
  assistantChat: false,
  /** The review entry open in the reader with its decisions, not yet taken into account. */
  openEntry: null as { entry: OpenEntry; bar: HTMLElement } | null,
  /** The settings last applied (null before the first answer). */
  settings: null as Settings | null,
  /** Set once the start has drawn its first view. */
  started: false,
};

/** Whether the list shows messages or threads (a search, or a view that is not a digest's). */
export const listShown = () => state.query.trim() !== '' || !DIGEST_VIEWS.includes(state.view);

/** Whether a mailbox's review has entries not loaded yet. */
export const moreToLoad = () => state.feeds.some((f) => f.items.length < f.total);

/**
 * The page's redrawing, set by the start: the parts that change what is shown
 * ask for a redraw through it without importing the view that draws them all.
 */
export const flow = {
  renderView: (_arriving: boolean): Promise<void> => Promise.resolve(),
  boot: (): Promise<void> => Promise.resolve(),
};
