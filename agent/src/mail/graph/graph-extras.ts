// The Exchange Online extras over Microsoft Graph: automatic replies, the
// master category list, Focused Inbox overrides and MailTips.
import { checkVacationResponder, type VacationResponder } from '@voldrane/contract/mail-rules';
import type { ExtrasFailure, MailTip } from '../ews/ews-extras.ts';
import { normaliseCategories } from '../header-analysis.ts';
import { resolveTimeZone } from '@voldrane/contract/ical/icalendar';
import { zoneOffset } from '@voldrane/contract/ical/zones';
import { htmlToText, textToHtml } from '../preview.ts';
import { GraphApiError } from './graph-errors.ts';
import type { GraphRequester } from './graph-request.ts';

/** The reason an extras call failed, from its error. */
export function graphExtrasReason(error: unknown): ExtrasFailure['reason'] {
  if (error instanceof GraphApiError) {
    if (error.status === 401 || error.status === 403) return 'auth-failed';
    if (error.status === 400) return 'invalid';
    return 'failed';
  }
  if ((error as { authenticationFailed?: unknown } | null)?.authenticationFailed)
    return 'auth-failed';
  return 'unreachable';
}

type Zoned = { dateTime?: unknown; timeZone?: unknown };
interface Replies {
  status: string;
  internalReplyMessage: string;
  externalReplyMessage: string;
  scheduledStartDateTime?: Zoned;
  scheduledEndDateTime?: Zoned;
}

/** The mailbox's zone as Graph names it (Windows or IANA), and the IANA zone it stands for. */
interface MailboxZone {
  name: string;
  iana: string;
}

function mailboxZone(zone: unknown): MailboxZone {
  const name = typeof zone === 'string' ? zone.trim() : '';
  const iana = name ? resolveTimeZone(name) : null;
  return iana ? { name, iana } : { name: 'UTC', iana: 'UTC' };
}

/** The wall time ("YYYY-MM-DDTHH:MM:SS") of a zoned Graph time, in the mailbox's zone. */
function wallTime(value: Zoned | undefined, zone: MailboxZone): string | null {
  const text = typeof value?.dateTime === 'string' ? value.dateTime : '';
  if (!/^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}/.test(text)) return null;
  const given = typeof value?.timeZone === 'string' ? value.timeZone.trim() : 'UTC';
  if (given === zone.name || resolveTimeZone(given) === zone.iana) return text.slice(0, 19);
  const givenZone = resolveTimeZone(given) ?? 'UTC';
  const wall = Date.parse(`${text.slice(0, 19)}Z`);
  const instant = wall - zoneOffset(givenZone, wall);
  const parts = Object.fromEntries(
    new Intl.DateTimeFormat('en-CA', {
      timeZone: zone.iana,
      hourCycle: 'h23',
      year: 'numeric',
      month: '2-digit',
      day: '2-digit',
      hour: '2-digit',
      minute: '2-digit',
      second: '2-digit',
    })
      .formatToParts(instant)
      .map((p) => [p.type, p.value]),
  );
  return `${parts.year}-${parts.month}-${parts.day}T${parts.hour}:${parts.minute}:${parts.second}`;
}

const dayBefore = (day: string) => {
  const d = new Date(`${day}T12:00:00Z`);
  d.setUTCDate(d.getUTCDate() - 1);
  return d.toISOString().slice(0, 10);
};
const dayAfter = (day: string) => {
  const d = new Date(`${day}T12:00:00Z`);
  d.setUTCDate(d.getUTCDate() + 1);
  return d.toISOString().slice(0, 10);
};

async function readReplies(
  graph: GraphRequester,
): Promise<{ replies: Replies; zone: MailboxZone }> {
  const settings = await graph.json<{
    automaticRepliesSetting?: Record<string, unknown>;
    timeZone?: unknown;
  }>(`${graph.root}/mailboxSettings?$select=automaticRepliesSetting,timeZone`);
  const r = settings?.automaticRepliesSetting ?? {};
  const status = String(r.status ?? '').toLowerCase();
  if (status !== 'disabled' && status !== 'alwaysenabled' && status !== 'scheduled')
    throw new GraphApiError(
      502,
      'Microsoft Graph a rendu un état de réponse automatique illisible.',
    );
  return {
    zone: mailboxZone(settings?.timeZone),
    replies: {
      status,
      internalReplyMessage:
        typeof r.internalReplyMessage === 'string' ? r.internalReplyMessage : '',
      externalReplyMessage:
        typeof r.externalReplyMessage === 'string' ? r.externalReplyMessage : '',
      scheduledStartDateTime: r.scheduledStartDateTime as Zoned | undefined,
      scheduledEndDateTime: r.scheduledEndDateTime as Zoned | undefined,
    },
  };
}

function responderOf(replies: Replies, zone: MailboxZone): VacationResponder {
  const responder: VacationResponder = {
    enabled: replies.status !== 'disabled',
    subject: '',
    message: htmlToText(replies.internalReplyMessage),
    days: 7,
  };
  if (replies.status === 'scheduled') {
    const start = wallTime(replies.scheduledStartDateTime, zone);
    const end = wallTime(replies.scheduledEndDateTime, zone);
    if (start && end) {
      // An end at midnight closes the day before.
      let endDay = end.endsWith('T00:00:00') ? dayBefore(end.slice(0, 10)) : end.slice(0, 10);
      if (endDay < start.slice(0, 10)) endDay = start.slice(0, 10);
      responder.startDate = start.slice(0, 10);
      responder.endDate = endDay;
    }
  }
  return responder;
}

export async function getGraphVacation(graph: GraphRequester) {
  try {
    const { replies, zone } = await readReplies(graph);
    return {
      ok: true as const,
      responder: responderOf(replies, zone),
      unsupported: ['subject', 'days'],
    };
  } catch (error) {
    return { ok: false as const, reason: graphExtrasReason(error) };
  }
}

export async function setGraphVacation(graph: GraphRequester, value: unknown) {
  const checked = checkVacationResponder(value);
  if (!checked || checked.faults.length) return { ok: false as const, reason: 'invalid' as const };
  const responder = checked.responder;
  if (responder.enabled && responder.startDate && !responder.endDate)
    return { ok: false as const, reason: 'invalid' as const };
  try {
    const { replies: old, zone } = await readReplies(graph);
    const status = !responder.enabled
      ? 'disabled'
      : responder.endDate
        ? 'scheduled'
        : 'alwaysEnabled';
    const setting: Record<string, unknown> = { status };
    if (responder.message.trim()) {
      const html = textToHtml(responder.message);
      setting.internalReplyMessage = html;
      if (!old.externalReplyMessage.trim() || old.externalReplyMessage === old.internalReplyMessage)
        setting.externalReplyMessage = html;
    }
    if (status === 'scheduled') {
      setting.scheduledStartDateTime = responder.startDate
        ? { dateTime: `${responder.startDate}T00:00:00`, timeZone: zone.name }
        : { dateTime: new Date().toISOString().slice(0, 19), timeZone: 'UTC' };
      setting.scheduledEndDateTime = {
        dateTime: `${dayAfter(responder.endDate!)}T00:00:00`,
        timeZone: zone.name,
      };
    }
    await graph.json(`${graph.root}/mailboxSettings`, {
      method: 'PATCH',
      json: { automaticRepliesSetting: setting },
    });
    const { replies, zone: after } = await readReplies(graph);
    return {
      ok: true as const,
      responder: responderOf(replies, after),
      unsupported: ['subject', 'days'],
    };
  } catch (error) {
    return { ok: false as const, reason: graphExtrasReason(error) };
  }
}

const MAX_CATEGORIES = 500;

/** The master category list as tag names and colours. */
export async function graphCategories(graph: GraphRequester) {
  const prefix = '[GraphOutlookCategoriesClient]';
  const entries: { displayName?: unknown; color?: unknown }[] = [];
  let next: string | null = `${graph.root}/outlook/masterCategories`;
  while (next && entries.length < MAX_CATEGORIES) {
    const page: { value?: unknown; '@odata.nextLink'?: unknown } = await graph.json(
      next,
      {},
      prefix,
    );
    if (!Array.isArray(page?.value))
      throw new Error(
        `${prefix} Réponse sans liste de catégories : la liste principale est illisible.`,
      );
    entries.push(...(page.value as { displayName?: unknown; color?: unknown }[]));
    next = typeof page['@odata.nextLink'] === 'string' ? page['@odata.nextLink'] : null;
  }
  return normaliseCategories(entries.slice(0, MAX_CATEGORIES));
}

// Focused Inbox overrides

const OVERRIDES = '[GraphInboxFocusOverridesClient]';
const MAX_OVERRIDES = 2000;
const SENDER = /^[^\s<>@]+@[^\s<>@]+$/;
const validId = (id: unknown): id is string =>
  typeof id === 'string' &&
  id.length >= 1 &&
  id.length <= 512 &&
  !/[\s\u0000-\u001f\u007f]/.test(id);

export interface FocusOverride {
  id: string;
  sender: string;
  focus: 'focused' | 'other';
}

/** Posts an override; answers it as Graph recorded it (when its answer is readable). */
export async function setFocusOverride(
  graph: GraphRequester,
  sender: string,
  focus: string,
): Promise<{ applied: true; override?: FocusOverride }> {
  const address = (/<([^<>]+)>/.exec(sender)?.[1] ?? sender).trim().toLowerCase();
  if (!SENDER.test(address))
    throw new Error(`${OVERRIDES} Adresse d'expéditeur illisible : aucune règle posée.`);
  if (focus !== 'focused' && focus !== 'other')
    throw new Error(`${OVERRIDES} Classement attendu : focused ou other.`);
  const created = await graph.json<{ id?: unknown }>(
    `${graph.root}/inferenceClassification/overrides`,
    {
      method: 'POST',
      json: { classifyAs: focus, senderEmailAddress: { address } },
    },
  );
  return validId(created?.id)
    ? { applied: true, override: { id: created.id, sender: address, focus } }
    : { applied: true };
}

export async function listFocusOverrides(graph: GraphRequester): Promise<FocusOverride[]> {
  const out = new Map<string, FocusOverride>();
  let next: string | null = `${graph.root}/inferenceClassification/overrides`;
  let read = 0;
  while (next && read < MAX_OVERRIDES) {
    if (!next.startsWith('/') && !graph.isGraphLink(next))
      throw new Error(`${OVERRIDES} Page suivante hors de Microsoft Graph : refusée.`);
    const page: { value?: unknown; '@odata.nextLink'?: unknown } = await graph.json(
      next,
      {},
      OVERRIDES,
    );
    if (!Array.isArray(page?.value))
      throw new Error(`${OVERRIDES} Réponse sans liste de règles : les règles sont illisibles.`);
    for (const o of page.value as {
      id?: unknown;
      classifyAs?: unknown;
      senderEmailAddress?: { address?: unknown };
    }[]) {
      if (++read > MAX_OVERRIDES) break;
      const sender =
        typeof o?.senderEmailAddress?.address === 'string'
          ? o.senderEmailAddress.address.trim().toLowerCase()
          : '';
      if (
        !validId(o?.id) ||
        (o.classifyAs !== 'focused' && o.classifyAs !== 'other') ||
        !SENDER.test(sender)
      )
        continue;
      if (!out.has(o.id)) out.set(o.id, { id: o.id, sender, focus: o.classifyAs });
    }
    next = typeof page['@odata.nextLink'] === 'string' ? page['@odata.nextLink'] : null;
  }
  return [...out.values()].sort((a, b) => (a.sender < b.sender ? -1 : a.sender > b.sender ? 1 : 0));
}

export async function removeFocusOverride(
  graph: GraphRequester,
  id: unknown,
): Promise<{ removed: boolean }> {
  if (!validId(id)) throw new Error(`${OVERRIDES} Identifiant de règle illisible : rien retiré.`);
  try {
    await graph.json(`${graph.root}/inferenceClassification/overrides/${encodeURIComponent(id)}`, {
      method: 'DELETE',
    });
  } catch (error) {
    if (!(error instanceof GraphApiError && error.status === 404)) throw error;
  }
  return { removed: true };
}

// MailTips

const MAILTIPS_GROUP = 20;
const MAILTIPS_OPTIONS =
  'automaticReplies, mailboxFullStatus, deliveryRestriction, moderationStatus, maxMessageSize';

export async function graphMailTips(
  graph: GraphRequester,
  addresses: string[],
): Promise<MailTip[]> {
  const out: MailTip[] = [];
  for (let at = 0; at < addresses.length; at += MAILTIPS_GROUP) {
    const group = addresses.slice(at, at + MAILTIPS_GROUP);
    const answer = await graph.json<{ value?: unknown }>(`${graph.root}/getMailTips`, {
      method: 'POST',
      json: { EmailAddresses: group, MailTipsOptions: MAILTIPS_OPTIONS },
    });
    for (const tips of (Array.isArray(answer?.value) ? answer.value : []) as Record<
      string,
      unknown
    >[]) {
      const address = String(
        (tips?.emailAddress as { address?: unknown } | undefined)?.address ?? '',
      ).toLowerCase();
      if (!group.includes(address) || tips.error || typeof tips.mailboxFull !== 'boolean') continue;
      const message = (tips.automaticReplies as { message?: unknown } | undefined)?.message;
      const reply = htmlToText(typeof message === 'string' ? message : '')
        .replace(/\s+/g, ' ')
        .trim();
      const tip: MailTip = {
        address,
        mailboxFull: tips.mailboxFull,
        automaticReply: reply ? (reply.length > 280 ? `${reply.slice(0, 279)}…` : reply) : null,
      };
      const max = Number(tips.maxMessageSize);
      if (Number.isInteger(max) && max > 0) tip.maxMessageSize = max;
      if (typeof tips.deliveryRestricted === 'boolean')
        tip.deliveryRestricted = tips.deliveryRestricted;
      if (typeof tips.isModerated === 'boolean') tip.moderated = tips.isModerated;
      out.push(tip);
    }
  }
  return out;
}
