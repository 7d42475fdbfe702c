// The SOAP side of the EWS stand-in: envelopes and response messages as the
// client reads them, the few readers of a request's elements it needs, and
// an item written as XML.
import type { EwsTestItem } from './ews-records.ts';

const TYPES = 'http://schemas.microsoft.com/exchange/services/2006/types';
const MESSAGES = 'http://schemas.microsoft.com/exchange/services/2006/messages';

export const esc = (t: string) =>
  t.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
export const unesc = (t: string) =>
  t
    .replace(/&lt;/g, '<')
    .replace(/&gt;/g, '>')
    .replace(/&quot;/g, '"')
    .replace(/&apos;/g, "'")
    .replace(/&amp;/g, '&');

export function envelope(body: string): string {
  return `<?xml version="1.0" encoding="utf-8"?><s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/"><s:Header><h:ServerVersionInfo xmlns:h="${TYPES}" MajorVersion="15"/></s:Header><s:Body xmlns:m="${MESSAGES}" xmlns:t="${TYPES}">${body}</s:Body></s:Envelope>`;
}

export const ok = (op: string, inner = '') =>
  `<m:${op}ResponseMessage ResponseClass="Success"><m:ResponseCode>NoError</m:ResponseCode>${inner}</m:${op}ResponseMessage>`;
export const refused = (op: string, code: string, text = code) =>
  `<m:${op}ResponseMessage ResponseClass="Error"><m:MessageText>${esc(text)}</m:MessageText><m:ResponseCode>${code}</m:ResponseCode></m:${op}ResponseMessage>`;
export const answer = (op: string, messages: string[]) =>
  envelope(
    `<m:${op}Response><m:ResponseMessages>${messages.join('')}</m:ResponseMessages></m:${op}Response>`,
  );

/** Attributes Id of every element of that local name. */
export function ids(xml: string, element: string): string[] {
  return [...xml.matchAll(new RegExp(`<(?:\\w+:)?${element}\\b[^>]*\\bId="([^"]*)"`, 'g'))].map(
    (m) => unesc(m[1]!),
  );
}
export function inner(xml: string, element: string): string | null {
  const m = new RegExp(`<(?:\\w+:)?${element}\\b[^>]*>([\\s\\S]*?)</(?:\\w+:)?${element}>`).exec(
    xml,
  );
  return m ? m[1]! : null;
}
export function attr(xml: string, element: string, name: string): string | null {
  const m = new RegExp(`<(?:\\w+:)?${element}\\b[^>]*\\b${name}="([^"]*)"`).exec(xml);
  return m ? unesc(m[1]!) : null;
}

export function header(mime: string, name: string): string {
  const m = new RegExp(`^${name}:[ \\t]*(.*)$`, 'mi').exec(mime.split(/\r?\n\r?\n/)[0] ?? '');
  return m ? m[1]!.trim() : '';
}

/** An item as GetItem gives it, with its MIME when asked. */
export const itemXml = (item: EwsTestItem, mime: boolean) => {
  const flag = `<t:Flag><t:FlagStatus>${item.flag.status}</t:FlagStatus>${item.flag.start ? `<t:StartDate>${item.flag.start}</t:StartDate>` : ''}${item.flag.due ? `<t:DueDate>${item.flag.due}</t:DueDate>` : ''}</t:Flag>`;
  const verb =
    item.lastVerb === undefined
      ? ''
      : `<t:ExtendedProperty><t:ExtendedFieldURI PropertyTag="0x1081" PropertyType="Integer"/><t:Value>${item.lastVerb}</t:Value></t:ExtendedProperty>`;
  const [name, address] = /^(.*?)\s*<([^>]+)>$/.exec(item.from)?.slice(1) ?? ['', item.from];
  return (
    `<t:Message><t:ItemId Id="${esc(item.id)}" ChangeKey="${item.changeKey}"/>` +
    (mime
      ? `<t:MimeContent CharacterSet="UTF-8">${item.mime.toString('base64')}</t:MimeContent>`
      : '') +
    `<t:Subject>${esc(item.subject)}</t:Subject><t:DateTimeReceived>${item.receivedAt}</t:DateTimeReceived>` +
    `<t:Size>${item.mime.length}</t:Size><t:Importance>Normal</t:Importance><t:IsDraft>${item.draft}</t:IsDraft>` +
    `<t:HasAttachments>false</t:HasAttachments><t:DateTimeSent>${item.receivedAt}</t:DateTimeSent>` +
    (item.categories.length
      ? `<t:Categories>${item.categories.map((c) => `<t:String>${esc(c)}</t:String>`).join('')}</t:Categories>`
      : '') +
    `<t:From><t:Mailbox><t:Name>${esc(name ?? '')}</t:Name><t:EmailAddress>${esc(address ?? '')}</t:EmailAddress></t:Mailbox></t:From>` +
    `<t:IsRead>${item.read}</t:IsRead><t:InternetMessageId>${esc(header(item.mime.toString('latin1'), 'Message-ID'))}</t:InternetMessageId>` +
    `${flag}${verb}</t:Message>`
  );
};
