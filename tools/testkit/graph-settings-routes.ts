// The Graph stand-in's mailbox settings and extras: automatic replies and
// time zone, categories, focused-inbox overrides, server rules, mail tips.
import { error, notFound, page, type Answer, type GraphRequest } from './graph-json.ts';
import type { GraphStore } from './graph-store.ts';

export function settingsRoutes(store: GraphStore, request: GraphRequest): Answer | null {
  const { method, path, rest, query, json } = request;
  const { running } = store;
  let m: RegExpExecArray | null;
  if (rest === '/mailboxSettings') {
    if (method === 'PATCH') {
      const b = json();
      for (const [k, v] of Object.entries(b))
        running.mailboxSettings[k] =
          typeof v === 'object' && v && !Array.isArray(v)
            ? { ...(running.mailboxSettings[k] as object), ...v }
            : v;
    }
    return { status: 200, body: running.mailboxSettings };
  }
  if (rest === '/outlook/masterCategories') {
    if (method === 'POST') {
      const b = json();
      const name = String(b.displayName);
      if (running.masterCategories.some((c) => c.displayName.toLowerCase() === name.toLowerCase()))
        return error(409, 'ErrorDuplicate');
      const c = { id: store.newId('c'), displayName: name, color: String(b.color) };
      running.masterCategories.push(c);
      return { status: 201, body: c };
    }
    return { status: 200, body: page(store, running.masterCategories, path, query) };
  }
  if (rest === '/inferenceClassification/overrides') {
    if (method === 'POST') {
      const b = json() as { classifyAs: string; senderEmailAddress: { address: string } };
      const o = {
        id: store.newId('o'),
        classifyAs: b.classifyAs,
        senderEmailAddress: b.senderEmailAddress,
      };
      running.overrides.push(o);
      return { status: 201, body: o };
    }
    return { status: 200, body: page(store, running.overrides, path, query) };
  }
  if ((m = /^\/inferenceClassification\/overrides\/([^/]+)$/.exec(rest)) && method === 'DELETE') {
    const at = running.overrides.findIndex((o) => o.id === decodeURIComponent(m![1]!));
    if (at < 0) return notFound();
    running.overrides.splice(at, 1);
    return { status: 204 };
  }
  if (rest === '/mailFolders/inbox/messageRules') {
    if (method === 'POST') {
      const r = { ...json(), id: store.newId('r') };
      running.messageRules.push(r);
      return { status: 201, body: r };
    }
    return { status: 200, body: { value: running.messageRules } };
  }
  if ((m = /^\/mailFolders\/inbox\/messageRules\/([^/]+)$/.exec(rest)) && method === 'DELETE') {
    const at = running.messageRules.findIndex((r) => r.id === decodeURIComponent(m![1]!));
    if (at < 0) return notFound();
    running.messageRules.splice(at, 1);
    return { status: 204 };
  }
  if (rest === '/getMailTips' && method === 'POST') {
    const b = json() as { EmailAddresses: string[] };
    return {
      status: 200,
      body: {
        value: b.EmailAddresses.map((a) => ({
          emailAddress: { address: a },
          ...(running.mailTips.get(a.toLowerCase()) ?? { error: { code: 'UnknownError' } }),
        })),
      },
    };
  }
  return null;
}
