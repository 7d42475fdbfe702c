import { join } from 'node:path';
import type { AgentContext, MethodModule } from '../catalogue/context.ts';
import type { MethodName } from '../catalogue/method-table.ts';
import type { CalendarCollection, CalendarItem, CollectionStore } from '../stores/calendars.ts';
import {
  basicAuthorization,
  CALDAV,
  CalDavConfigError,
  checkedAddress,
  DavSession,
} from '../dav/dav-client.ts';
import { discoverCollections, FullListingMemory } from '../dav/caldav.ts';
import {
  deleteOne,
  EVENT_KIND,
  NOTE_KIND,
  putOne,
  syncCollection,
  TASK_KIND,
  type ItemKind,
  type SyncTarget,
} from '../dav/caldav-sync.ts';
import { askFreeBusy, freeBusyAsk } from '../dav/free-busy.ts';
import {
  fetchPublishedCalendar,
  replaceCalendarContent,
  subscriptionAddress,
} from '../dav/published-calendar.ts';

export class InvalidCalendarCollectionError extends Error {
  override name = 'InvalidCalendarCollectionError';
}

/** A collection as stored: trimmed id and name, only well-formed colours and https addresses. */
export function normaliseCollection(raw: unknown): CalendarCollection {
  const c = (typeof raw === 'object' && raw !== null ? raw : {}) as Record<string, unknown>;
  const id = typeof c.id === 'string' ? c.id.trim() : '';
  const displayName = typeof c.displayName === 'string' ? c.displayName.trim() : '';
  if (id === '' || displayName === '') {
    throw new InvalidCalendarCollectionError('Agenda invalide : identifiant et nom requis.');
  }
  return {
    id,
    displayName,
    color: typeof c.color === 'string' && /^#[0-9a-f]{6}$/i.test(c.color) ? c.color : null,
    caldavUrl:
      typeof c.caldavUrl === 'string' && c.caldavUrl.startsWith('https://') ? c.caldavUrl : null,
    readOnly: c.readOnly === true,
    visible: c.visible !== false,
  };
}

interface Family {
  store: (context: AgentContext) => CollectionStore;
  kind: ItemKind;
  collectionParam: 'calendar' | 'list';
  missingId: string;
  emptySave: string;
  methods: {
    list: MethodName;
    save: MethodName;
    remove: MethodName;
    revision?: MethodName;
    items: MethodName;
    itemSave: MethodName;
    itemDelete: MethodName;
    discover: MethodName;
    sync: MethodName;
    put: MethodName;
    del: MethodName;
  };
}

/** The agenda's collection families: calendars, task lists, note lists. */
export const FAMILIES: Family[] = [
  {
    store: (c) => c.stores.calendars,
    kind: EVENT_KIND,
    collectionParam: 'calendar',
    missingId: "Identifiant d'agenda manquant.",
    emptySave: "Objet iCalendar illisible : aucun évènement à enregistrer dans l'agenda.",
    methods: {
      list: 'calendarList',
      save: 'calendarSave',
      remove: 'calendarDelete',
      revision: 'calendarRevision',
      items: 'calendarEventList',
      itemSave: 'calendarEventSave',
      itemDelete: 'calendarEventDelete',
      discover: 'calendarCalDavDiscover',
      sync: 'calendarCalDavSync',
      put: 'calendarCalDavPutEvent',
      del: 'calendarCalDavDeleteEvent',
    },
  },
  {
    store: (c) => c.stores.tasks,
    kind: TASK_KIND,
    collectionParam: 'list',
    missingId: 'Identifiant de liste de tâches manquant.',
    emptySave: 'Objet iCalendar illisible : aucune tâche à enregistrer.',
    methods: {
      list: 'taskListList',
      save: 'taskListSave',
      remove: 'taskListDelete',
      revision: 'taskRevision',
      items: 'taskList',
      itemSave: 'taskSave',
      itemDelete: 'taskDelete',
      discover: 'taskCalDavDiscover',
      sync: 'taskCalDavSync',
      put: 'taskCalDavPut',
      del: 'taskCalDavDelete',
    },
  },
  {
    store: (c) => c.stores.journals,
    kind: NOTE_KIND,
    collectionParam: 'list',
    missingId: 'Identifiant de collection de notes manquant.',
    emptySave: 'Objet iCalendar illisible : aucune note à enregistrer.',
    methods: {
      list: 'journalListList',
      save: 'journalListSave',
      remove: 'journalListDelete',
      items: 'journalList',
      itemSave: 'journalSave',
      itemDelete: 'journalDelete',
      discover: 'journalCalDavDiscover',
      sync: 'journalCalDavSync',
      put: 'journalCalDavPut',
      del: 'journalCalDavDelete',
    },
  },
];

const text = (value: unknown): string => (typeof value === 'string' ? value : '');

/**
 * An item edited here stays tied to its server resource: a text carries no
 * href, and without one the next sync would push a second copy and then take
 * the server's version back over the edit. A note keeps its href without etag,
 * which marks it for the next sync to write over the server's copy; events and
 * tasks go to the server through the put methods.
 */
function keepServerLink(
  stored: CalendarItem | null,
  item: CalendarItem,
  isNote: boolean,
): CalendarItem {
  if (!stored || typeof stored.caldavHref !== 'string' || stored.caldavHref === '') return item;
  return {
    ...item,
    caldavHref: stored.caldavHref,
    caldavEtag: isNote ? null : (stored.caldavEtag ?? null),
  };
}

/** Calendars, task lists and note lists: local stores, CalDAV and published calendars. */
export const agendaMethods: MethodModule = (context, define) => {
  const dataDir = context.options.persistence?.dataDir;
  const memory = new FullListingMemory(
    dataDir ? join(dataDir, 'caldav-lecture-complete.json') : null,
  );
  const lastSeen = new Map<string, string>();

  const session = (params: Record<string, unknown>, member: string, role: string): DavSession => {
    const ref = text(params.credentialsSecretRef).trim();
    if (ref === '') throw new CalDavConfigError('Référence de secret CalDAV manquante.');
    const url = checkedAddress(CALDAV, params[member], role);
    return new DavSession(CALDAV, url, () =>
      basicAuthorization(context.stores.secrets.get(ref), 'CalDAV'),
    );
  };

  for (const family of FAMILIES) {
    const store = family.store(context);
    const m = family.methods;
    const collectionId = (params: Record<string, unknown>, member = 'calendarId'): string => {
      const id = text(params[member]).trim();
      if (id === '') throw new TypeError(family.missingId);
      return id;
    };
    const target = (params: Record<string, unknown>): SyncTarget => {
      const s = session(params, 'calendarUrl', "L'adresse de l'agenda CalDAV");
      return {
        session: s,
        collection: s.configured,
        collectionId: collectionId(params),
        store,
        kind: family.kind,
        memory,
        log: context.log,
        lastSeen,
      };
    };

    define(m.list, () => store.listCollections());
    define(m.save, (params) => {
      store.saveCollection(normaliseCollection(params[family.collectionParam]));
    });
    define(m.remove, (params) => {
      store.deleteCollection(collectionId(params, 'id'));
    });
    if (m.revision) define(m.revision, () => store.revision());
    define(m.items, (params) => store.listItems(collectionId(params)));
    define(m.itemSave, (params) => {
      const id = text(params.calendarId).trim();
      const items = id === '' ? [] : family.kind.read(text(params.icalendar), { calendarId: id });
      if (items.length === 0) throw new TypeError(family.emptySave);
      const isNote = family.kind.component === 'VJOURNAL';
      for (const item of items) {
        store.saveItem(id, keepServerLink(store.getItem(id, item.id), item, isNote));
      }
      return items.map((i) => i.id);
    });
    define(m.itemDelete, (params) => {
      store.deleteItem(collectionId(params), text(params.id));
    });
    define(m.discover, (params) =>
      discoverCollections(
        session(params, 'serverUrl', "L'adresse du serveur CalDAV"),
        family.kind.component,
        context.log,
      ),
    );
    define(m.sync, (params) => syncCollection(target(params), params.fullListingOnly === true));
    define(m.put, async (params) => {
      const t = target(params);
      const href = text(params.href) || null;
      const etag = href ? text(params.etag) || null : null;
      await putOne(t, text(params.icalendar), href, etag);
    });
    define(m.del, async (params) => {
      const t = target(params);
      const href = text(params.href).trim();
      if (href === '') throw new TypeError('Adresse de la ressource CalDAV manquante.');
      await deleteOne(t, href);
    });
  }

  define('calendarCalDavFreeBusy', async (params) => {
    const ask = freeBusyAsk(params.organizer, params.attendees, params.from, params.to);
    return askFreeBusy(session(params, 'serverUrl', "L'adresse du serveur CalDAV"), ask);
  });
  define('calendarIcsRefresh', async (params) => {
    const id = text(params.calendarId).trim();
    if (id === '') throw new TypeError("Identifiant d'agenda manquant.");
    const url = subscriptionAddress(params.url);
    const body = await fetchPublishedCalendar(url);
    return replaceCalendarContent(context.stores.calendars, id, body);
  });
};
