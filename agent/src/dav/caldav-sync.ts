// Two-way synchronisation of one calendar, task list or note list with its
// CalDAV collection, and the single-resource writes the interface asks for.
import type { CalendarItem, CollectionStore } from '../stores/calendars.ts';
import { yieldToLoop } from '../stores/database.ts';
import {
  readEvents,
  readNotes,
  readTasks,
  type ReadOptions,
} from '@voldrane/contract/ical/icalendar';
import { DavSession } from './dav-client.ts';
import {
  FullListingMemory,
  listResources,
  type CalComponent,
  type RemoteResource,
} from './caldav.ts';
import { originOf } from './dav-client.ts';

export interface ItemKind {
  component: CalComponent;
  read: (text: string, options: ReadOptions) => CalendarItem[];
  /** The refusal of a write that would drop items sharing the resource. */
  sharedRefused: string;
  emptyPut: string;
}

export const EVENT_KIND: ItemKind = {
  component: 'VEVENT',
  read: (text, options) => readEvents(text, options) as unknown as CalendarItem[],
  sharedRefused:
    'Ce rendez-vous partage sa ressource avec des occurrences modifiées que cette écriture ne reprend pas — modification refusée pour ne rien perdre.',
  emptyPut: "Objet iCalendar illisible : aucun rendez-vous n'a été enregistré.",
};
export const TASK_KIND: ItemKind = {
  component: 'VTODO',
  read: (text, options) => readTasks(text, options) as unknown as CalendarItem[],
  sharedRefused:
    'Cette tâche partage sa ressource avec des tâches que cette écriture ne reprend pas — modification refusée pour ne rien perdre.',
  emptyPut: "Objet iCalendar illisible : aucune tâche n'a été enregistrée.",
};
export const NOTE_KIND: ItemKind = {
  component: 'VJOURNAL',
  read: (text, options) => readNotes(text, options) as unknown as CalendarItem[],
  sharedRefused:
    'Cette note partage sa ressource avec des notes que cette écriture ne reprend pas — modification refusée pour ne rien perdre.',
  emptyPut: "Objet iCalendar illisible : aucune note n'a été enregistrée.",
};

const CALENDAR_TYPE = 'text/calendar; charset=utf-8';

function hrefOf(item: CalendarItem): string | null {
  return typeof item.caldavHref === 'string' && item.caldavHref !== '' ? item.caldavHref : null;
}
function etagOf(item: CalendarItem): string | null {
  return typeof item.caldavEtag === 'string' && item.caldavEtag !== '' ? item.caldavEtag : null;
}

/** Hrefs whose local items all carry the same non-empty etag. */
export function knownEtags(items: readonly CalendarItem[]): Map<string, string> {
  const seen = new Map<string, string | null>();
  for (const item of items) {
    const href = hrefOf(item);
    if (!href) continue;
    const etag = etagOf(item);
    if (!seen.has(href)) seen.set(href, etag);
    else if (seen.get(href) !== etag) seen.set(href, null);
  }
  const known = new Map<string, string>();
  for (const [href, etag] of seen) if (etag) known.set(href, etag);
  return known;
}

export interface CalDavSyncOutcome {
  createdLocally: number;
  updatedLocally: number;
  deletedLocally: number;
  pushedToServer: number;
  failed: number;
  fullListingOnly?: true;
}

export interface SyncTarget {
  session: DavSession;
  collection: URL;
  collectionId: string;
  store: CollectionStore;
  kind: ItemKind;
  memory: FullListingMemory;
  log: (line: string) => void;
  /** href → etag of the last listing, for the If-Match of later writes. */
  lastSeen: Map<string, string>;
}

function isException(item: CalendarItem): boolean {
  return item.recurrenceId !== undefined && item.recurrenceId !== null;
}

export async function syncCollection(
  target: SyncTarget,
  fullListingOnly: boolean,
): Promise<CalDavSyncOutcome> {
  const { session, collection, collectionId, store, kind } = target;
  const origin = originOf(collection);
  if (fullListingOnly) target.memory.add(origin);
  const local = store.listItems(collectionId);
  const remote = await listResources(session, collection, kind.component, {
    known: knownEtags(local),
    memory: target.memory,
    log: target.log,
  });
  for (const r of remote) target.lastSeen.set(r.href, r.etag);
  const outcome: CalDavSyncOutcome = {
    createdLocally: 0,
    updatedLocally: 0,
    deletedLocally: 0,
    pushedToServer: 0,
    failed: 0,
  };

  const byHref = new Map<string, CalendarItem[]>();
  for (const item of local) {
    const href = hrefOf(item);
    if (href) byHref.set(href, [...(byHref.get(href) ?? []), item]);
  }
  const awaitsPush = (item: CalendarItem) =>
    kind.component === 'VJOURNAL' && hrefOf(item) !== null && etagOf(item) === null;
  const remoteByHref = new Map(remote.map((r) => [r.href, r]));

  const creations: { resource: RemoteResource; items: CalendarItem[] }[] = [];
  const updates: RemoteResource[] = [];
  for (const resource of remote) {
    const mine = byHref.get(resource.href) ?? [];
    if (mine.some(awaitsPush)) continue;
    if (mine.length > 0) {
      if (mine.some((i) => etagOf(i) !== resource.etag)) updates.push(resource);
    } else {
      const items = resource.text === null ? [] : parse(kind, resource, collectionId);
      creations.push({ resource, items });
    }
  }
  const deletions = local.filter((i) => {
    const href = hrefOf(i);
    return href !== null && !awaitsPush(i) && !remoteByHref.has(href);
  });
  const pushes = local.filter((i) => hrefOf(i) === null && !isException(i));
  const overwrites = local.filter(awaitsPush);

  for (const { items } of creations) {
    if (items.length === 0) {
      outcome.failed++;
      continue;
    }
    for (const item of items) {
      store.saveItem(collectionId, item);
      outcome.createdLocally++;
      await yieldToLoop();
    }
  }
  for (const resource of updates) {
    const items = resource.text === null ? [] : parse(kind, resource, collectionId);
    if (items.length === 0) {
      outcome.failed++;
      continue;
    }
    const ids = new Set(items.map((i) => i.id));
    for (const old of byHref.get(resource.href) ?? []) {
      if (!ids.has(old.id)) store.deleteItem(collectionId, old.id);
    }
    for (const item of items) {
      store.saveItem(collectionId, item);
      outcome.updatedLocally++;
      await yieldToLoop();
    }
  }
  for (const item of deletions) {
    store.deleteItem(collectionId, item.id);
    outcome.deletedLocally++;
    await yieldToLoop();
  }
  for (const item of pushes) {
    try {
      const written = await session.put(collection, String(item.icalendar), CALENDAR_TYPE, {
        uid: String(item.uid ?? item.id),
        extension: '.ics',
      });
      store.saveItem(collectionId, { ...item, caldavHref: written.href, caldavEtag: written.etag });
      target.lastSeen.set(written.href, written.etag);
      outcome.pushedToServer++;
    } catch {
      outcome.failed++;
    }
    await yieldToLoop();
  }
  for (const item of overwrites) {
    const href = hrefOf(item)!;
    const listed = remoteByHref.get(href);
    try {
      const written = await session.put(
        collection,
        String(item.icalendar),
        CALENDAR_TYPE,
        listed
          ? { href, etag: listed.etag }
          : { uid: String(item.uid ?? item.id), extension: '.ics' },
      );
      store.saveItem(collectionId, { ...item, caldavHref: written.href, caldavEtag: written.etag });
      target.lastSeen.set(written.href, written.etag);
      outcome.pushedToServer++;
    } catch {
      outcome.failed++;
    }
    await yieldToLoop();
  }
  if (target.memory.has(origin)) outcome.fullListingOnly = true;
  return outcome;
}

function parse(kind: ItemKind, resource: RemoteResource, collectionId: string): CalendarItem[] {
  try {
    return kind.read(resource.text ?? '', {
      calendarId: collectionId,
      caldavHref: resource.href,
      caldavEtag: resource.etag,
    });
  } catch {
    return [];
  }
}

/**
 * Writes one resource from the interface's text and stores its items with the
 * new href and etag. Refused, before any request, when the resource holds local
 * items the text leaves out.
 */
export async function putOne(
  target: SyncTarget,
  icalendar: string,
  href: string | null,
  etag: string | null,
): Promise<string[]> {
  const { session, collection, collectionId, store, kind } = target;
  const items = kind.read(icalendar, { calendarId: collectionId });
  if (items.length === 0) throw new TypeError(kind.emptyPut);
  const ids = new Set(items.map((i) => i.id));
  const resolved = href ? session.resolve(collection, href) : null;
  if (resolved) {
    const sharing = store.listItems(collectionId).filter((i) => hrefOf(i) === resolved);
    if (sharing.some((i) => !ids.has(i.id))) throw new Error(kind.sharedRefused);
  }
  const first = items[0]!;
  const written = await session.put(
    collection,
    icalendar,
    CALENDAR_TYPE,
    resolved
      ? { href: resolved, etag: target.lastSeen.get(resolved) ?? etag }
      : { uid: String(first.uid ?? first.id), extension: '.ics' },
  );
  target.lastSeen.set(written.href, written.etag);
  for (const item of items) {
    store.saveItem(collectionId, { ...item, caldavHref: written.href, caldavEtag: written.etag });
  }
  return items.map((i) => i.id);
}

/** Deletes the resource, then every local item it held. */
export async function deleteOne(target: SyncTarget, href: string): Promise<void> {
  const { session, collection, collectionId, store } = target;
  const resolved = session.resolve(collection, href);
  const mine = store.listItems(collectionId).filter((i) => hrefOf(i) === resolved);
  const etag = target.lastSeen.get(resolved) ?? knownEtags(mine).get(resolved) ?? null;
  await session.delete(resolved, etag);
  target.lastSeen.delete(resolved);
  for (const item of mine) store.deleteItem(collectionId, item.id);
}
