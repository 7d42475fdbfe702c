import {
  childElements,
  childrenNamed,
  descendants,
  firstDescendant,
  textOf,
  type XmlElement,
} from '../../dav/xml.ts';
import type { ItemFlag, ItemState } from '../exchange/item-client.ts';
import { displayAddress } from '../addresses.ts';
import { escapeXmlText as esc, type ResponseMessage } from './ews-soap.ts';

/*
 * The item properties the Exchange Web Services client asks for and how it
 * reads them back: the light state of an item (read, draft, flag, reminder,
 * categories, last verb) and the fields of a whole message.
 */

/** The prefix of this client's error messages. */
export const EWS_PREFIX = '[EwsExchangeMailboxClient]';

export const VOTING_VERBS =
  '<t:ExtendedFieldURI DistinguishedPropertySetId="Common" PropertyId="34080" PropertyType="Binary"/>';
export const VOTING_ANSWER =
  '<t:ExtendedFieldURI DistinguishedPropertySetId="Common" PropertyId="34084" PropertyType="String"/>';
export const LAST_VERB = '<t:ExtendedFieldURI PropertyTag="0x1081" PropertyType="Integer"/>';
export const VERB_ICON = '<t:ExtendedFieldURI PropertyTag="0x1080" PropertyType="Integer"/>';
export const VERB_TIME = '<t:ExtendedFieldURI PropertyTag="0x1082" PropertyType="SystemTime"/>';
export const NEXT_REMINDER =
  '<t:ExtendedFieldURI DistinguishedPropertySetId="Common" PropertyId="34144" PropertyType="SystemTime"/>';
export const MESSAGE_FLAGS = '<t:ExtendedFieldURI PropertyTag="0x0E07" PropertyType="Integer"/>';
export const DELIVERY_TIME = '<t:ExtendedFieldURI PropertyTag="0x0E06" PropertyType="SystemTime"/>';

export const field = (uri: string) => `<t:FieldURI FieldURI="${uri}"/>`;

export const LIGHT_PROPERTIES = [
  field('item:DateTimeReceived'),
  field('message:IsRead'),
  field('item:IsDraft'),
  field('item:Flag'),
  field('item:ReminderIsSet'),
  field('item:ReminderDueBy'),
  field('item:Categories'),
  LAST_VERB,
  NEXT_REMINDER,
].join('');

export const FULL_PROPERTIES = [
  VOTING_VERBS,
  VOTING_ANSWER,
  field('item:Subject'),
  field('item:DateTimeSent'),
  field('item:DateTimeReceived'),
  field('item:IsDraft'),
  field('item:HasAttachments'),
  field('item:Importance'),
  field('item:InternetMessageHeaders'),
  field('item:InReplyTo'),
  field('item:Flag'),
  field('item:ReminderIsSet'),
  field('item:ReminderDueBy'),
  field('item:Preview'),
  field('item:Size'),
  field('item:Categories'),
  field('message:Sender'),
  field('message:From'),
  field('message:ToRecipients'),
  field('message:CcRecipients'),
  field('message:BccRecipients'),
  field('message:IsRead'),
  field('message:InternetMessageId'),
  field('message:References'),
  LAST_VERB,
  NEXT_REMINDER,
].join('');

/** Item ids as the ItemIds element's children. */
export function itemIdsXml(ids: string[]): string {
  return ids.map((id) => `<t:ItemId Id="${esc(id)}"/>`).join('');
}

export function extended(element: XmlElement, tag: string): string | null {
  for (const p of childrenNamed(element, 'ExtendedProperty')) {
    const uri = firstDescendant(p, 'ExtendedFieldURI');
    if (!uri) continue;
    const a = uri.attrs;
    const id = a.PropertyTag ? Number(a.PropertyTag) : a.PropertyId ? Number(a.PropertyId) : NaN;
    if (id === Number(tag)) return textOf(firstDescendant(p, 'Value'));
  }
  return null;
}

export const child = (e: XmlElement, name: string) => childrenNamed(e, name)[0] ?? null;
export const childText = (e: XmlElement, name: string) => textOf(child(e, name));

export function mailboxText(e: XmlElement | null): string {
  if (!e) return '';
  const name = textOf(firstDescendant(e, 'Name'));
  const address = textOf(firstDescendant(e, 'EmailAddress'));
  return name && address && name !== address ? displayAddress(name, address) : address || name;
}

export const minute = (iso: string) => `${new Date(iso).toISOString().slice(0, 16)}Z`;

/** The light state of an item element, when its read, draft and flag are all given. */
export function itemState(e: XmlElement): ItemState | null {
  const read = childText(e, 'IsRead');
  const draft = childText(e, 'IsDraft');
  const flagElement = child(e, 'Flag');
  const status = flagElement ? childText(flagElement, 'FlagStatus') : '';
  if (!/^(true|false)$/.test(read) || !/^(true|false)$/.test(draft) || !status) return null;
  const flag: ItemFlag = {
    status: status === 'Flagged' ? 'flagged' : status === 'Complete' ? 'complete' : 'notFlagged',
  };
  if (flag.status === 'flagged') {
    const due = childText(flagElement!, 'DueDate');
    const start = childText(flagElement!, 'StartDate');
    if (due) {
      flag.due = due.slice(0, 10);
      if (start) flag.start = start.slice(0, 10);
    }
  }
  if (flag.status === 'complete') {
    const done = childText(flagElement!, 'CompleteDate');
    if (done) flag.completed = done.slice(0, 10);
  }
  const reminderSet = childText(e, 'ReminderIsSet') === 'true';
  const dueBy = childText(e, 'ReminderDueBy');
  const next = extended(e, '0x8560');
  if (flag.status === 'flagged' && reminderSet && (dueBy || next)) {
    const times = [dueBy, next].filter((t): t is string => !!t && !Number.isNaN(Date.parse(t)));
    if (times.length) {
      const later = times.reduce((a, b) => (Date.parse(a) >= Date.parse(b) ? a : b));
      flag.reminder = minute(later);
      if (dueBy && Date.parse(dueBy) < Date.parse(later)) flag.originalReminder = minute(dueBy);
    }
  }
  const verb = Number(extended(e, '0x1081'));
  const state: ItemState = {
    read: read === 'true',
    draft: draft === 'true',
    flag,
    categories: descendants(child(e, 'Categories'), 'String').map(textOf),
    reminderRead: flag.reminder !== undefined || !reminderSet,
  };
  if (verb === 102 || verb === 103) state.lastVerb = 'reply';
  if (verb === 104) state.lastVerb = 'forward';
  return state;
}

export function itemElement(m: ResponseMessage): XmlElement | null {
  const items = firstDescendant(m.element, 'Items');
  return childElements(items ?? undefined)[0] ?? null;
}
