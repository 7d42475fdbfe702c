// The Graph stand-in's upload sessions for large attachments: a session is
// opened on a draft, then its ranges arrive in order at the upload address
// (without the bearer token), and the last one attaches the bytes.
import type { IncomingMessage, ServerResponse } from 'node:http';
import type { Answer } from './graph-json.ts';
import type { GraphStore } from './graph-store.ts';

/** The host name that makes upload addresses point outside the allowed hosts. */
export const FOREIGN_UPLOAD_HOST = 'upload.attaquant.example';

export function openUploadSession(
  store: GraphStore,
  messageId: string,
  item: Record<string, unknown>,
): Answer {
  const id = store.newId('u');
  const seen = { ranges: [] as string[], authorization: false };
  store.running.uploads.push(seen);
  store.sessions.set(id, { messageId, item, parts: [], next: 0, seen });
  const host = store.options.uploadHost ?? 'localhost';
  const foreign = host === FOREIGN_UPLOAD_HOST;
  return {
    status: 201,
    body: {
      uploadUrl: foreign
        ? `https://${host}/up/${id}`
        : `https://${host}:${store.running.port}/upload/${id}`,
      expirationDateTime: new Date(Date.now() + 3600_000).toISOString(),
    },
  };
}

export function receiveUpload(
  store: GraphStore,
  request: IncomingMessage,
  response: ServerResponse,
  body: Buffer,
) {
  const id = /^\/upload\/([^/?]+)/.exec(request.url ?? '')?.[1] ?? '';
  const session = store.sessions.get(id);
  const range = /^bytes (\d+)-(\d+)\/(\d+)$/.exec(String(request.headers['content-range'] ?? ''));
  const reply = (status: number, json: unknown) => {
    response.writeHead(status, { 'content-type': 'application/json' });
    response.end(JSON.stringify(json));
  };
  if (!session || !range) return reply(400, { error: { code: 'InvalidRange' } });
  const [first, last, size] = [Number(range[1]), Number(range[2]), Number(range[3])];
  if (
    first !== session.next ||
    last - first + 1 !== body.length ||
    size !== Number(session.item.size)
  )
    return reply(416, { error: { code: 'InvalidRange' } });
  const seen = session.seen;
  seen.ranges.push(`${first}-${last}/${size}`);
  if (request.headers.authorization) seen.authorization = true;
  session.parts.push(body);
  session.next = last + 1;
  if (session.next < size) return reply(200, { nextExpectedRanges: [`${session.next}-`] });
  const msg = store.running.messages.get(session.messageId);
  msg?.attachments.push({
    name: String(session.item.name),
    contentType: String(session.item.contentType),
    bytes: Buffer.concat(session.parts),
    ...(session.item.contentId ? { contentId: String(session.item.contentId) } : {}),
    ...(session.item.isInline ? { isInline: true } : {}),
  });
  store.sessions.delete(id);
  return reply(201, {});
}
