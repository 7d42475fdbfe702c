/**
 * Pure shaping of review entries and digests for display: titles, order of a
 * merged review, attention flags, patients and the points of a digest.
 * Nothing here computes a digest; it only arranges what the agent sent.
 */

export interface Participant {
  readonly name?: string;
  readonly address: string;
}
export interface Citation {
  readonly messageId: string;
  readonly quote: string;
}
export interface DigestPoint {
  readonly kind: 'fact' | 'context' | 'to-verify';
  readonly text: string;
  readonly date: string;
  readonly score: number;
  readonly provenance: string;
  readonly citations: readonly Citation[];
}
export interface DigestSource {
  readonly messageId: string;
  readonly subject?: string;
  readonly date: string;
  readonly from: Participant;
}
export interface Digest {
  readonly kind: 'entity' | 'sender' | 'thread';
  readonly key: string;
  readonly label: string;
  readonly period: { readonly from: string; readonly to: string };
  readonly messageCount: number;
  readonly mode: 'extractive' | 'llm-grounded';
  readonly points: readonly DigestPoint[];
  readonly omittedPoints: number;
  readonly sources: readonly DigestSource[];
}
export interface AttentionReason {
  readonly code: AttentionCode;
  readonly n?: number;
}
export type AttentionCode =
  'to-verify' | 'decisive' | 'actionable' | 'unresolved' | 'fresh' | 'omitted' | 'volume';
export interface ReviewEntry {
  readonly digest: Digest;
  readonly attention: { readonly score: number; readonly reasons: readonly AttentionReason[] };
  readonly settled: boolean;
  readonly newMessageIds: readonly string[];
  readonly acknowledgement?: { readonly disposition: string; readonly at: string };
  readonly patients?: Readonly<Record<string, { readonly text: string }>>;
}
/** An entry with the mailbox it came from. */
export interface ReviewRow {
  readonly account: string;
  readonly entry: ReviewEntry;
  /** Arrival order, the last tie-breaker. */
  readonly order: number;
}

export const HOT_SCORE = 10;
export const SEVERITY: readonly AttentionCode[] = [
  'to-verify',
  'decisive',
  'actionable',
  'unresolved',
  'fresh',
  'omitted',
  'volume',
];

function newestFirst(sources: readonly DigestSource[]): DigestSource[] {
  return [...sources].sort((a, b) => Date.parse(b.date) - Date.parse(a.date));
}

/** The title of an entry; an entity digest is named by its two latest distinct senders. */
export function entryTitle(digest: Digest): string {
  if (digest.kind !== 'entity') return digest.label;
  const senders: string[] = [];
  for (const source of newestFirst(digest.sources)) {
    const who = source.from.name?.trim() || source.from.address;
    if (!senders.includes(who)) senders.push(who);
  }
  if (senders.length === 0) return digest.label;
  const shown = senders.slice(0, 2).join(', ') + (senders.length > 2 ? '…' : '');
  return `${shown} · ${digest.label}`;
}

/** "Name <address>" splits into the name and the address shown beside it. */
export function splitTitle(title: string): { name: string; address: string | null } {
  const match = /^(.*?)\s*<([^<>\s]+@[^<>\s]+)>$/.exec(title);
  return match && match[1]
    ? { name: match[1], address: match[2]! }
    : { name: title, address: null };
}

/** The sender whose avatar stands for the entry: the newest source's. */
export function avatarSender(digest: Digest): Participant | null {
  return newestFirst(digest.sources)[0]?.from ?? null;
}

/** Several mailboxes: by score, then newest period end, then arrival. */
/**
 * The newest digest of that sender's own messages, whatever the address's case; never a
 * thread's or a day's that cites the sender among others. Null when there is none.
 */
export function senderDigestRow(rows: readonly ReviewRow[], address: string): ReviewRow | null {
  const wanted = address.trim().toLowerCase();
  const own = (row: ReviewRow) =>
    row.entry.digest.kind === 'sender' &&
    row.entry.digest.sources.length > 0 &&
    row.entry.digest.sources.every((s) => s.from.address.toLowerCase() === wanted);
  return (
    rows
      .filter(own)
      .sort(
        (a, b) => Date.parse(b.entry.digest.period.to) - Date.parse(a.entry.digest.period.to),
      )[0] ?? null
  );
}

export function reviewOrder(mailboxes: number): (a: ReviewRow, b: ReviewRow) => number {
  if (mailboxes < 2) return (a, b) => a.order - b.order;
  return (a, b) =>
    b.entry.attention.score - a.entry.attention.score ||
    Date.parse(b.entry.digest.period.to) - Date.parse(a.entry.digest.period.to) ||
    a.order - b.order;
}

export function mergeReview(rows: readonly ReviewRow[], mailboxes: number): ReviewRow[] {
  return [...rows].sort(reviewOrder(mailboxes));
}

/** The entries of one mailbox's review loaded so far, out of `total`. */
export interface ReviewFeed {
  readonly account: string;
  readonly items: readonly ReviewEntry[];
  readonly total: number;
}

/** Arrival order: mailbox after mailbox, each in its own order. */
const ARRIVAL_STRIDE = 1_000_000;

/**
 * The merged rows that can be shown while some mailboxes still have entries
 * to load: none that sorts after the last loaded entry of such a mailbox, so
 * that loading more only ever adds rows below those shown, in the order the
 * whole lists would give.
 */
export function reviewRows(feeds: readonly ReviewFeed[]): ReviewRow[] {
  const rows = feeds.flatMap((feed, at) =>
    feed.items.map((entry, i) => ({
      account: feed.account,
      entry,
      order: at * ARRIVAL_STRIDE + i,
    })),
  );
  const order = reviewOrder(feeds.length);
  const merged = rows.sort(order);
  const frontiers = feeds.flatMap((feed, at) =>
    feed.items.length > 0 && feed.items.length < feed.total
      ? [
          {
            account: feed.account,
            entry: feed.items[feed.items.length - 1]!,
            order: at * ARRIVAL_STRIDE + feed.items.length - 1,
          },
        ]
      : [],
  );
  if (frontiers.length === 0) return merged;
  const cut = merged.findIndex((row) => frontiers.some((last) => order(row, last) > 0));
  return cut < 0 ? merged : merged.slice(0, cut);
}

/** The attention reasons, most severe first. */
export function orderedReasons(reasons: readonly AttentionReason[]): AttentionReason[] {
  return [...reasons].sort((a, b) => SEVERITY.indexOf(a.code) - SEVERITY.indexOf(b.code));
}

/** Patients named in an entry: the text after a mention's first colon, up to its first comma. */
export function patientNames(entry: ReviewEntry, max = 3): { names: string[]; more: number } {
  const seen: string[] = [];
  for (const mention of Object.values(entry.patients ?? {})) {
    const text = mention.text;
    const colon = text.indexOf(':');
    const rest = colon >= 0 ? text.slice(colon + 1) : text;
    const name = (rest.split(',')[0] ?? '').trim();
    if (name !== '' && !seen.includes(name)) seen.push(name);
  }
  return { names: seen.slice(0, max), more: Math.max(0, seen.length - max) };
}

/** Longer unbroken runs are cut so that no word breaks the layout. */
export function cutLongRuns(text: string, longest = 60): string {
  return text.replace(
    new RegExp(`\\S{${longest + 1},}`, 'g'),
    (run) => `${run.slice(0, longest - 1)}…`,
  );
}

export interface ShownPoint {
  readonly point: DigestPoint;
  /** Source numbers (from 1, newest source first) of the point's citations. */
  readonly sources: readonly number[];
}

/** Identical points merged (citations united, newest date kept), newest first. */
export function mergePoints(digest: Digest): ShownPoint[] {
  const order = newestFirst(digest.sources).map((s) => s.messageId);
  const merged = new Map<string, DigestPoint>();
  for (const point of digest.points) {
    const key = `${point.kind}\u0000${point.provenance}\u0000${point.text.replace(/\s+/g, ' ').trim()}`;
    const known = merged.get(key);
    if (!known) merged.set(key, point);
    else
      merged.set(key, {
        ...known,
        date: Date.parse(point.date) > Date.parse(known.date) ? point.date : known.date,
        citations: [
          ...known.citations,
          ...point.citations.filter(
            (c) => !known.citations.some((k) => k.messageId === c.messageId && k.quote === c.quote),
          ),
        ],
      });
  }
  return [...merged.values()]
    .sort((a, b) => Date.parse(b.date) - Date.parse(a.date))
    .map((point) => ({
      point,
      sources: [
        ...new Set(point.citations.map((c) => order.indexOf(c.messageId) + 1).filter((n) => n > 0)),
      ],
    }));
}

/** The points to verify shown before folding: the highest scores, ties in arrival order. */
export function topToVerify(
  points: readonly DigestPoint[],
  shown = 6,
): { shown: DigestPoint[]; folded: DigestPoint[] } {
  const ranked = points
    .map((p, i) => ({ p, i }))
    .filter(({ p }) => p.kind === 'to-verify')
    .sort((a, b) => b.p.score - a.p.score || a.i - b.i)
    .map(({ p }) => p);
  return { shown: ranked.slice(0, shown), folded: ranked.slice(shown) };
}
