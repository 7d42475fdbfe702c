// The calendars, tasks and journals domains: every collection travels as its
// record; the items of a collection kept by a CalDAV server (or subscribed
// from a published calendar) travel through that server instead, except
// notes, which travel and are pushed back to their server by its next sync.

import type { CalendarCollection, CalendarItem, CollectionStore } from '../../stores/calendars.ts';
import type { DomainAdapter } from '../domain-merge.ts';

export interface CollectionsDomain {
  /** "calendar", "list" or "jlist". */
  listPrefix: string;
  /** "event", "task" or "journal". */
  itemPrefix: string;
  store: CollectionStore;
  /** Notes: items of CalDAV lists travel too, without their entity tag. */
  notes?: boolean;
  /** Collections whose items never travel besides those with a CalDAV address. */
  subscribed?: () => ReadonlySet<string>;
}

const isObject = (v: unknown): v is Record<string, unknown> =>
  typeof v === 'object' && v !== null && !Array.isArray(v);
const hasServer = (c: CalendarCollection | undefined) =>
  typeof c?.caldavUrl === 'string' && c.caldavUrl !== '';

export function collectionsAdapter(domain: CollectionsDomain): DomainAdapter {
  const { store, listPrefix, itemPrefix } = domain;
  const lp = `${listPrefix}:`;
  const ip = `${itemPrefix}:`;
  const collections = () => new Map(store.listCollections().map((c) => [c.id, c]));
  const itemsTravel = (c: CalendarCollection | undefined) =>
    !!c && (domain.notes || (!hasServer(c) && !domain.subscribed?.().has(c.id)));
  const splitItem = (id: string) => {
    const rest = id.slice(ip.length);
    const slash = rest.indexOf('/');
    return slash < 0 ? null : { list: rest.slice(0, slash), item: rest.slice(slash + 1) };
  };

  return {
    list() {
      const out = new Map<string, unknown>();
      for (const c of collections().values()) {
        out.set(`${lp}${c.id}`, c);
        if (!itemsTravel(c)) continue;
        for (const item of store.listItems(c.id)) {
          const value: CalendarItem = { ...item };
          if (domain.notes) delete value.caldavEtag;
          out.set(`${ip}${c.id}/${item.id}`, value);
        }
      }
      return out;
    },
    // A server's collection that only this device knows of, with nothing chosen for it.
    pristine: (id, value) =>
      id.startsWith(lp) &&
      isObject(value) &&
      typeof value.caldavUrl === 'string' &&
      value.caldavUrl !== '' &&
      (value.color === null || value.color === undefined),
    put(id, value) {
      if (!isObject(value)) return false;
      if (id.startsWith(lp)) {
        if (value.id !== id.slice(lp.length)) return false;
        store.saveCollection(value as unknown as CalendarCollection);
        return true;
      }
      const at = id.startsWith(ip) ? splitItem(id) : null;
      if (!at || value.id !== at.item) return false;
      const owner = collections().get(at.list);
      if (!itemsTravel(owner)) return false;
      if (domain.notes && hasServer(owner)) {
        const stored = store.getItem(at.list, at.item);
        if (stored && stored.icalendar === value.icalendar) return false;
        const href = stored?.caldavHref ?? value.caldavHref ?? null;
        store.saveItem(at.list, { ...value, id: at.item, caldavHref: href, caldavEtag: null });
        return true;
      }
      store.saveItem(at.list, value as CalendarItem);
      return true;
    },
    remove(id) {
      if (id.startsWith(lp)) {
        const c = collections().get(id.slice(lp.length));
        if (c && !hasServer(c)) store.deleteCollection(c.id);
        return;
      }
      const at = id.startsWith(ip) ? splitItem(id) : null;
      if (!at) return;
      const owner = collections().get(at.list);
      if (!owner || hasServer(owner) || domain.subscribed?.().has(owner.id)) return;
      store.deleteItem(at.list, at.item);
    },
  };
}

/** The calendars a settings record lists as subscribed published calendars. */
export function subscribedCalendars(settings: Record<string, unknown>): Set<string> {
  const calendar = settings.calendar as { subscriptions?: unknown } | undefined;
  const list = Array.isArray(calendar?.subscriptions) ? calendar.subscriptions : [];
  return new Set(
    list
      .map((s) => (isObject(s) && typeof s.calendarId === 'string' ? s.calendarId : null))
      .filter((id): id is string => id !== null),
  );
}
