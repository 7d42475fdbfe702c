// The calendars and contacts of an Exchange Online mailbox, read for a
// migration: calendars of the mailbox owner with their events rebuilt as
// iCalendar (series with their cancelled occurrences and exceptions), and
// contact folders with their contacts and photos.
import { expandOccurrences, type CalendarEvent } from '@voldrane/contract/ical/icalendar';
import { GraphApiError, GraphCalendarMappingError } from './graph-errors.ts';
import { dateLine, formatDateValue } from '@voldrane/contract/ical/values';
import {
  allDayDate,
  graphInstant,
  mapGraphEvent,
  occurrenceLine,
  type GraphEvent,
} from './graph-calendar-mapping.ts';
import { graphRequester, type GraphDependencies } from './graph-connector.ts';
import type { GraphRequester } from './graph-request.ts';

const PAGE = 100;
const DAY_MS = 86_400_000;
const YEAR_MS = 365 * DAY_MS;
/** Occurrences of a rule compared with what Graph still has. */
export const MAX_OCCURRENCES = 11_000;
/** Occurrences this close to the end of the window are not judged: Graph may not list them yet. */
const WINDOW_END_MARGIN_MS = 48 * 3_600_000;
export const MAX_PHOTO_BASE64 = 200_000;
const PHOTO_TYPES = ['image/jpeg', 'image/png', 'image/gif', 'image/webp'];
const EVENT_FIELDS = [
  'id',
  'iCalUId',
  'type',
  'subject',
  'body',
  'location',
  'onlineMeeting',
  'start',
  'end',
  'originalStart',
  'originalStartTimeZone',
  'isAllDay',
  'isCancelled',
  'showAs',
  'sensitivity',
  'categories',
  'organizer',
  'attendees',
  'isReminderOn',
  'reminderMinutesBeforeStart',
  'recurrence',
  'lastModifiedDateTime',
].join(',');
const PREFER = { prefer: 'outlook.timezone="UTC", outlook.body-content-type="text"' };

export interface MigrationCalendar {
  id: string;
  displayName: string;
  color: string | null;
}

export interface MigrationEvents {
  events: CalendarEvent[];
  unreadable: number;
}

export interface MigrationContactFolder {
  id: string;
  displayName: string;
  isDefault: boolean;
}

export interface MigrationContactFields {
  displayName: string;
  givenName?: string;
  familyName?: string;
  namePrefix?: string;
  nameSuffix?: string;
  nickname?: string;
  emails: { address: string }[];
  phones: { number: string; label: 'cell' | 'work' | 'home' }[];
  organization?: string;
  department?: string;
  jobTitle?: string;
  website?: string;
  postalAddress?: {
    street: string;
    postalCode: string;
    locality: string;
    region: string;
    country: string;
  };
  notes?: string;
  birthday?: string;
}

export interface MigrationContact {
  sourceId: string;
  version: string;
  fields: MigrationContactFields;
  categories?: string[];
  /** The contact's photo as a data address, or null when it has none (or an unusable one). */
  loadPhoto: () => Promise<string | null>;
}

export interface MigrationContacts {
  contacts: MigrationContact[];
  unreadable: number;
}

/** What a migration campaign reads from an Exchange Online mailbox. */
export interface GraphMigrationReaders {
  listCalendars(): Promise<MigrationCalendar[]>;
  listEvents(calendarId: string): Promise<MigrationEvents>;
  listFolders(): Promise<MigrationContactFolder[]>;
  listContacts(folderId: string): Promise<MigrationContacts>;
}

export interface MigrationReaderOptions {
  /** The window of series occurrences; one year back to two years ahead by default. */
  window?: { from: Date; to: Date };
  now?: () => Date;
}

const enc = encodeURIComponent;
const text = (v: unknown) => (typeof v === 'string' ? v.trim() : '');

async function pages<T>(
  graph: GraphRequester,
  first: string,
  headers?: Record<string, string>,
): Promise<T[]> {
  const out: T[] = [];
  let next: string | null = first;
  while (next) {
    const page: { value?: unknown; '@odata.nextLink'?: unknown } = await graph.json(
      next,
      headers ? { headers } : {},
    );
    if (!Array.isArray(page?.value))
      throw new GraphApiError(502, 'Microsoft Graph a rendu une page sans liste.');
    out.push(...(page.value as T[]));
    next = typeof page['@odata.nextLink'] === 'string' ? page['@odata.nextLink'] : null;
  }
  return out;
}

const iso = (ms: number) => new Date(ms).toISOString().slice(0, 19);

export function graphMigrationReaders(
  graph: GraphRequester,
  options: MigrationReaderOptions = {},
): GraphMigrationReaders {
  const now = options.now ?? (() => new Date());
  const root = graph.root;

  /** The instances Graph has for a series, read in windows of three years. */
  async function instances(masterId: string, from: number, to: number): Promise<GraphEvent[]> {
    const out: GraphEvent[] = [];
    for (let at = from; at < to; at += 3 * YEAR_MS) {
      const end = Math.min(to, at + 3 * YEAR_MS);
      out.push(
        ...(await pages<GraphEvent>(
          graph,
          `${root}/events/${enc(masterId)}/instances?startDateTime=${iso(at)}&endDateTime=${iso(end)}&$top=${PAGE}&$select=${EVENT_FIELDS}`,
          PREFER,
        )),
      );
    }
    return out;
  }

  return {
    async listCalendars() {
      const calendars = await pages<Record<string, unknown>>(
        graph,
        `${root}/calendars?$top=${PAGE}&$select=id,name,color,hexColor,owner,isDefaultCalendar`,
      );
      const owner = (c: Record<string, unknown>) =>
        text((c.owner as { address?: unknown } | null)?.address).toLowerCase();
      const main = calendars.find((c) => c.isDefaultCalendar === true);
      const mainOwner = main ? owner(main) : '';
      return calendars
        .filter((c) => typeof c.id === 'string' && (!main || owner(c) === mainOwner))
        .map((c) => {
          const hex = text(c.hexColor) || text(c.color);
          return {
            id: c.id as string,
            displayName: text(c.name),
            color: /^#[0-9a-f]{6}$/i.test(hex) ? hex.toLowerCase() : null,
          };
        });
    },

    async listEvents(calendarId) {
      const at = now();
      const window = options.window ?? {
        from: new Date(at.getTime() - YEAR_MS),
        to: new Date(at.getTime() + 2 * YEAR_MS),
      };
      const listed = await pages<GraphEvent>(
        graph,
        `${root}/calendars/${enc(calendarId)}/events?$top=${PAGE}&$select=${EVENT_FIELDS}`,
        PREFER,
      );
      const events: CalendarEvent[] = [];
      let unreadable = 0;
      for (const e of listed) {
        try {
          if (e.type !== 'seriesMaster') {
            events.push(mapGraphEvent(calendarId, e, { now: at }).event);
            continue;
          }
          const master = mapGraphEvent(calendarId, e, { now: at });
          const from = Math.min(window.from.getTime(), master.startMs);
          const to = window.to.getTime();
          const known = await instances(String(e.id), from, to);
          // All-day occurrences compare by their day, timed ones by their instant.
          const key = (ms: number) =>
            master.allDay ? formatDateValue(allDayDate(ms, master.zone)) : String(ms);
          const present = new Set<string>();
          const exceptions: GraphEvent[] = [];
          for (const i of known) {
            present.add(key(graphInstant(i.originalStart ?? i.start)));
            if (i.type === 'exception') exceptions.push(i);
          }
          const expected = expandOccurrences(
            master.event,
            { from: new Date(from), to: new Date(to) },
            { maxOccurrences: MAX_OCCURRENCES },
          );
          const removed = expected.filter((o) => {
            const id = o.recurrenceId;
            if (!id || o.start.getTime() >= to - WINDOW_END_MARGIN_MS) return false;
            return !present.has(master.allDay ? formatDateValue(id) : String(o.start.getTime()));
          });
          const series = removed.length
            ? mapGraphEvent(calendarId, e, {
                now: at,
                extra: () => removed.map((o) => dateLine('EXDATE', o.recurrenceId!)),
              }).event
            : master.event;
          events.push(series);
          for (const x of exceptions) {
            const original = graphInstant(x.originalStart ?? x.start);
            try {
              events.push(
                mapGraphEvent(
                  calendarId,
                  { ...x, iCalUId: e.iCalUId, recurrence: null },
                  {
                    now: at,
                    zone: master.zone,
                    extra: () => [
                      occurrenceLine('RECURRENCE-ID', original, master.zone, master.allDay),
                    ],
                  },
                ).event,
              );
            } catch (error) {
              if (!(error instanceof GraphCalendarMappingError)) throw error;
              unreadable++;
            }
          }
        } catch (error) {
          if (!(error instanceof GraphCalendarMappingError)) throw error;
          unreadable++;
        }
      }
      return { events, unreadable };
    },

    async listFolders() {
      type Raw = { id?: unknown; displayName?: unknown };
      const out: MigrationContactFolder[] = [
        { id: 'default', displayName: 'Contacts', isDefault: true },
      ];
      let level = await pages<Raw>(graph, `${root}/contactFolders?$top=${PAGE}`);
      const seen = new Set<string>();
      while (level.length) {
        const next: Raw[] = [];
        for (const f of level) {
          if (typeof f.id !== 'string' || seen.has(f.id)) continue;
          seen.add(f.id);
          out.push({ id: f.id, displayName: text(f.displayName), isDefault: false });
          next.push(
            ...(await pages<Raw>(
              graph,
              `${root}/contactFolders/${enc(f.id)}/childFolders?$top=${PAGE}`,
            )),
          );
        }
        level = next;
      }
      return out;
    },

    async listContacts(folderId) {
      const path =
        folderId === 'default'
          ? `${root}/contacts?$top=${PAGE}`
          : `${root}/contactFolders/${enc(folderId)}/contacts?$top=${PAGE}`;
      const listed = await pages<Record<string, unknown>>(graph, path);
      const contacts: MigrationContact[] = [];
      let unreadable = 0;
      for (const c of listed) {
        const mapped = typeof c.id === 'string' ? contactFields(c) : null;
        if (!mapped) {
          unreadable++;
          continue;
        }
        const id = c.id as string;
        const categories = Array.isArray(c.categories)
          ? c.categories.filter((x): x is string => typeof x === 'string' && x.trim() !== '')
          : [];
        contacts.push({
          sourceId: id,
          version: text(c.changeKey) || text(c.lastModifiedDateTime),
          fields: mapped,
          ...(categories.length ? { categories } : {}),
          loadPhoto: () => contactPhoto(graph, id),
        });
      }
      return { contacts, unreadable };
    },
  };
}

const EMAIL = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;

/** The contact fields of a Graph contact; null for one without name or address. */
export function contactFields(c: Record<string, unknown>): MigrationContactFields | null {
  const emails: { address: string }[] = [];
  for (const e of Array.isArray(c.emailAddresses) ? c.emailAddresses : []) {
    const address = text((e as { address?: unknown })?.address).toLowerCase();
    if (EMAIL.test(address) && !emails.some((x) => x.address === address)) emails.push({ address });
  }
  const given = text(c.givenName);
  const family = text(c.surname);
  const company = text(c.companyName);
  const displayName =
    text(c.displayName) ||
    [given, family].filter(Boolean).join(' ') ||
    company ||
    emails[0]?.address ||
    '';
  if (!displayName) return null;
  const phones: MigrationContactFields['phones'] = [];
  const mobile = text(c.mobilePhone);
  if (mobile) phones.push({ number: mobile, label: 'cell' });
  for (const [list, label] of [
    [c.businessPhones, 'work'],
    [c.homePhones, 'home'],
  ] as const)
    for (const n of Array.isArray(list) ? list : [])
      if (text(n)) phones.push({ number: text(n), label });
  const fields: MigrationContactFields = { displayName, emails, phones };
  const optional: [keyof MigrationContactFields, unknown][] = [
    ['givenName', given],
    ['familyName', family],
    ['namePrefix', c.title],
    ['nameSuffix', c.generation],
    ['nickname', c.nickName],
    ['organization', company],
    ['department', c.department],
    ['jobTitle', c.jobTitle],
    ['website', c.businessHomePage],
    ['notes', c.personalNotes],
  ];
  for (const [name, value] of optional)
    if (text(value)) (fields as unknown as Record<string, string>)[name] = text(value);
  for (const key of ['businessAddress', 'homeAddress', 'otherAddress']) {
    const a = (c[key] ?? {}) as Record<string, unknown>;
    const address = {
      street: text(a.street),
      postalCode: text(a.postalCode),
      locality: text(a.city),
      region: text(a.state),
      country: text(a.countryOrRegion),
    };
    if (Object.values(address).some(Boolean)) {
      fields.postalAddress = address;
      break;
    }
  }
  const birthday = text(c.birthday);
  if (/^\d{4}-\d{2}-\d{2}T/.test(birthday)) {
    // Read at noon: a birthday stored at midnight of another zone keeps its day.
    // An impossible date ("2024-13-45") reads as no birthday rather than failing the contact.
    const noon = Date.parse(birthday.slice(0, 10) + 'T12:00:00Z');
    const day = Number.isNaN(noon) ? '' : new Date(noon).toISOString().slice(0, 10);
    if (day) fields.birthday = day.startsWith('1604-') ? `--${day.slice(5)}` : day;
  }
  return fields;
}

/** The photo as a data address of a picture type, within the size a contact keeps. */
async function contactPhoto(graph: GraphRequester, id: string): Promise<string | null> {
  const answer = await graph.exchange(`${graph.root}/contacts/${enc(id)}/photo/$value`, {
    headers: { accept: 'image/*' },
  });
  if (answer.status === 404) return null;
  if (answer.status < 200 || answer.status >= 300) throw new GraphApiError(answer.status);
  const type = String(answer.headers['content-type'] ?? '')
    .split(';')[0]!
    .trim()
    .toLowerCase();
  if (!PHOTO_TYPES.includes(type)) return null;
  const data = answer.body.toString('base64');
  return data.length > 0 && data.length <= MAX_PHOTO_BASE64 ? `data:${type};base64,${data}` : null;
}

/**
 * The readers of a mailbox the user signed in to for a migration (a Graph token record
 * with the migration grant), on the gate of the account it belongs to.
 */
export function graphMigrationSource(
  source: { accountId: string; tokenSecretRef: string },
  deps: GraphDependencies,
  options: MigrationReaderOptions = {},
): GraphMigrationReaders {
  return graphMigrationReaders(
    graphRequester(
      {
        accountId: source.accountId,
        protocol: 'exchange',
        auth: { tokenSecretRef: source.tokenSecretRef },
      },
      deps,
    ),
    options,
  );
}
