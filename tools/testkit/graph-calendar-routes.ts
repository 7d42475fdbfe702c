// The Graph stand-in's calendars and contacts: answers to invitations,
// calendars with their events and a series' occurrences in a window,
// contact folders, contacts and their photos.
import { error, notFound, page, type Answer, type GraphRequest } from './graph-json.ts';
import type { GraphStore } from './graph-store.ts';

export function calendarRoutes(store: GraphStore, request: GraphRequest): Answer | null {
  const { method, path, rest, query } = request;
  const { running } = store;
  let m: RegExpExecArray | null;
  if (
    (m = /^\/events\/([^/]+)\/(accept|tentativelyAccept|decline)$/.exec(rest)) &&
    method === 'POST'
  ) {
    const eventId = decodeURIComponent(m[1]!);
    if (eventId.startsWith('interdit')) return error(403, 'ErrorAccessDenied');
    running.meetingAnswers.push({ eventId, verb: m[2]! });
    return { status: 202 };
  }
  if (rest === '/calendars' && method === 'GET')
    return { status: 200, body: page(store, running.calendars, path, query, 100) };
  if ((m = /^\/calendars\/([^/]+)\/events$/.exec(rest)) && method === 'GET')
    return {
      status: 200,
      body: page(store, running.events.get(decodeURIComponent(m[1]!)) ?? [], path, query, 100),
    };
  if ((m = /^\/events\/([^/]+)\/instances$/.exec(rest)) && method === 'GET') {
    const start = Date.parse(`${query.get('startDateTime')}Z`.replace(/ZZ$/, 'Z'));
    const end = Date.parse(`${query.get('endDateTime')}Z`.replace(/ZZ$/, 'Z'));
    const all = (running.instances.get(decodeURIComponent(m[1]!)) ?? []).filter((i) => {
      const at = Date.parse(`${(i.start as { dateTime: string }).dateTime}Z`);
      return at >= start && at < end;
    });
    return { status: 200, body: page(store, all, path, query, 100) };
  }
  if (rest === '/contactFolders' && method === 'GET')
    return {
      status: 200,
      body: page(
        store,
        running.contactFolders.filter((f) => !f.parentFolderId),
        path,
        query,
        100,
      ),
    };
  if ((m = /^\/contactFolders\/([^/]+)\/childFolders$/.exec(rest)) && method === 'GET')
    return {
      status: 200,
      body: page(
        store,
        running.contactFolders.filter((f) => f.parentFolderId === decodeURIComponent(m![1]!)),
        path,
        query,
        100,
      ),
    };
  if ((m = /^\/contactFolders\/([^/]+)\/contacts$/.exec(rest)) && method === 'GET')
    return {
      status: 200,
      body: page(store, running.contacts.get(decodeURIComponent(m[1]!)) ?? [], path, query, 100),
    };
  if (rest === '/contacts' && method === 'GET')
    return {
      status: 200,
      body: page(store, running.contacts.get('default') ?? [], path, query, 100),
    };
  if ((m = /^\/contacts\/([^/]+)\/photo\/\$value$/.exec(rest)) && method === 'GET') {
    const photo = running.photos.get(decodeURIComponent(m[1]!));
    return photo
      ? { status: 200, raw: photo.bytes, headers: { 'content-type': photo.type } }
      : notFound();
  }
  return null;
}
