// A store family kept in memory, for the panels' browser pages and tests: the
// same records the agent keeps, read again from their iCalendar texts.
import type { ReadOptions } from '@voldrane/contract/ical/records';
import type { Collection, CollectionPort } from '../calendar/collections.ts';

export function memoryPort<I extends { id: string; icalendar: string }>(
  read: (text: string, options: ReadOptions) => I[],
  collections: Collection[] = [],
): CollectionPort<I> & { writes: number } {
  const lists = new Map(collections.map((c) => [c.id, c]));
  const items = new Map<string, Map<string, I>>();
  let revision = 0;
  const of = (id: string) => {
    let m = items.get(id);
    if (!m) items.set(id, (m = new Map()));
    return m;
  };
  const port = {
    writes: 0,
    list: async () => [...lists.values()],
    save: async (c: Collection) => {
      lists.set(c.id, { ...c });
      revision++;
    },
    remove: async (id: string) => {
      lists.delete(id);
      items.delete(id);
      revision++;
    },
    items: async (id: string) => [...of(id).values()],
    revision: async () => String(revision),
    saveItem: async (id: string, text: string) => {
      const found = read(text, { calendarId: id });
      if (found.length === 0) throw new Error('illisible');
      for (const item of found) of(id).set(item.id, item);
      port.writes++;
      revision++;
    },
    deleteItem: async (id: string, itemId: string) => {
      of(id).delete(itemId);
      revision++;
    },
    discover: async () => [],
    sync: async () => ({
      createdLocally: 0,
      updatedLocally: 0,
      deletedLocally: 0,
      pushedToServer: 0,
      failed: 0,
    }),
    put: async () => undefined,
    del: async () => undefined,
  };
  return port;
}
