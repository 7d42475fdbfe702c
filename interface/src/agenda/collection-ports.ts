// The calendars, task lists and note lists over the agent, and the secrets
// store their servers' credentials go to.

import {
  readEvents,
  readNotes,
  readTasks,
  type CalendarEvent,
  type CalendarJournal,
  type CalendarTask,
  type ReadOptions,
} from '@voldrane/contract/ical/records';
import type { AgentClient } from '../host/agent-client.ts';
import type { CollectionPort, SecretsPort } from '../calendar/collections.ts';

type Json = Record<string, unknown>;

// Calendars, task lists and note lists: each stored item is read again from
// its own iCalendar text, so the page holds the codec's records (dates as values).
function itemsOf<I extends { id: string }>(
  answer: unknown,
  calendarId: string,
  read: (text: string, options: ReadOptions) => I[],
): I[] {
  if (!Array.isArray(answer)) return [];
  return answer.flatMap((raw: unknown) => {
    const item = (raw ?? {}) as Json;
    if (typeof item.icalendar !== 'string') return [];
    const found = read(item.icalendar, {
      calendarId,
      caldavHref: typeof item.caldavHref === 'string' ? item.caldavHref : null,
      caldavEtag: typeof item.caldavEtag === 'string' ? item.caldavEtag : null,
    });
    return found.filter((f) => f.id === item.id).slice(0, 1);
  });
}

export function calendars(agent: AgentClient): CollectionPort<CalendarEvent> {
  return {
    list: () => agent.calendarList({}),
    save: (calendar) => agent.calendarSave({ calendar }),
    remove: (id) => agent.calendarDelete({ id }),
    items: async (calendarId) =>
      itemsOf(await agent.calendarEventList({ calendarId }), calendarId, readEvents),
    revision: () => agent.calendarRevision({}),
    saveItem: async (calendarId, icalendar) => {
      await agent.calendarEventSave({ calendarId, icalendar });
    },
    deleteItem: (calendarId, id) => agent.calendarEventDelete({ calendarId, id }),
    discover: (serverUrl, credentialsSecretRef) =>
      agent.calendarCalDavDiscover({ serverUrl, credentialsSecretRef }),
    sync: (params) => agent.calendarCalDavSync(params),
    put: (params) => agent.calendarCalDavPutEvent(params),
    del: (params) => agent.calendarCalDavDeleteEvent(params),
  };
}

export function tasks(agent: AgentClient): CollectionPort<CalendarTask> {
  return {
    list: () => agent.taskListList({}),
    save: (list) => agent.taskListSave({ list }),
    remove: (id) => agent.taskListDelete({ id }),
    items: async (calendarId) =>
      itemsOf(await agent.taskList({ calendarId }), calendarId, readTasks),
    revision: () => agent.taskRevision({}),
    saveItem: async (calendarId, icalendar) => {
      await agent.taskSave({ calendarId, icalendar });
    },
    deleteItem: (calendarId, id) => agent.taskDelete({ calendarId, id }),
    discover: (serverUrl, credentialsSecretRef) =>
      agent.taskCalDavDiscover({ serverUrl, credentialsSecretRef }),
    sync: (params) => agent.taskCalDavSync(params),
    put: (params) => agent.taskCalDavPut(params),
    del: (params) => agent.taskCalDavDelete(params),
  };
}

export function notes(agent: AgentClient): CollectionPort<CalendarJournal> {
  const none = () => Promise.reject(new Error('Notes : pas de serveur CalDAV pour les carnets.'));
  return {
    list: () => agent.journalListList({}),
    save: (list) => agent.journalListSave({ list }),
    remove: (id) => agent.journalListDelete({ id }),
    items: async (calendarId) =>
      itemsOf(await agent.journalList({ calendarId }), calendarId, readNotes),
    revision: async () => null,
    saveItem: async (calendarId, icalendar) => {
      await agent.journalSave({ calendarId, icalendar });
    },
    deleteItem: (calendarId, id) => agent.journalDelete({ calendarId, id }),
    discover: none,
    sync: none,
    put: none,
    del: none,
  };
}

export function secrets(agent: AgentClient): SecretsPort {
  return {
    set: async (value) => (await agent.setSecret({ value })).ref,
    remove: (ref) => agent.deleteSecret({ ref }),
  };
}
