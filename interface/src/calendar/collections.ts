// Calendars, task lists and note lists as the panels use them: the port over
// the agent's stores, the local collection made when a store is empty, and
// renaming with its colour rules.
import type {
  CalDavDeleteParams,
  CalDavPutParams,
  CalDavSyncCounts,
  CalDavSyncParams,
  CalendarCollectionRecord,
  DiscoveredCalendar,
} from '../host/agent-client.ts';

export type Collection = CalendarCollectionRecord;

/** One store family (events, tasks or notes) reached through the agent. */
export interface CollectionPort<Item> {
  list(): Promise<Collection[]>;
  save(collection: Collection): Promise<void>;
  remove(id: string): Promise<void>;
  items(collectionId: string): Promise<Item[]>;
  /** Changes after any write; null when the store cannot tell. */
  revision(): Promise<string | null>;
  saveItem(collectionId: string, icalendar: string): Promise<void>;
  deleteItem(collectionId: string, id: string): Promise<void>;
  discover(serverUrl: string, credentialsSecretRef: string): Promise<DiscoveredCalendar[]>;
  sync(params: CalDavSyncParams): Promise<CalDavSyncCounts>;
  put(params: CalDavPutParams): Promise<void>;
  del(params: CalDavDeleteParams): Promise<void>;
}

export interface SecretsPort {
  set(value: string): Promise<string>;
  remove(ref: string): Promise<void>;
}

export const LOCAL_NAME = 'Voldrane';
export const LOCAL_IDS = {
  events: 'voldrane.local',
  tasks: 'voldrane.local.tasks',
  notes: 'voldrane.local.notes',
} as const;
export const FALLBACK_COLOR = '#a8823f';
export const MAX_NAME = 120;

/** The collections, after creating the local one in an empty store. */
export async function listWithLocal<I>(port: CollectionPort<I>, localId: string) {
  const found = await port.list();
  if (found.length > 0) return found;
  const local: Collection = {
    id: localId,
    displayName: LOCAL_NAME,
    color: null,
    caldavUrl: null,
    readOnly: false,
    visible: true,
  };
  await port.save(local);
  return [local];
}

export function isColor(value: unknown): value is string {
  return typeof value === 'string' && /^#[0-9a-f]{3,8}$/i.test(value);
}

/** The renamed collection, or null when the trimmed name is empty. */
export function renamed(collection: Collection, name: string, color: string): Collection | null {
  const trimmed = name.trim().slice(0, MAX_NAME);
  if (trimmed === '') return null;
  return {
    ...collection,
    displayName: trimmed,
    color: isColor(color) ? color.toLowerCase() : (collection.color ?? FALLBACK_COLOR),
  };
}

/** The name shown: the local collection's own words while it keeps the default name. */
export function collectionLabel(
  c: Collection,
  localId: string,
  localKey: string,
  t: (key: string) => string,
): string {
  return c.id === localId && c.displayName === LOCAL_NAME ? t(localKey) : c.displayName;
}

export function colorOf(c: Collection): string {
  return c.color ?? FALLBACK_COLOR;
}
