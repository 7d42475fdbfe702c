// The Exchange extras over EWS: automatic replies, MailTips and the master
// category list.
import { checkVacationResponder, type VacationResponder } from '@voldrane/contract/mail-rules';
import { childElements, descendants, firstDescendant, parseXml, textOf } from '../../dav/xml.ts';
import { htmlToText, textToHtml } from '../preview.ts';
import { EwsApiError } from './ews-errors.ts';
import { checkedMessages, escapeXmlText as esc, type EwsSoapClient } from './ews-soap.ts';

export type ExtrasFailure = {
  ok: false;
  reason: 'insecure' | 'auth-failed' | 'invalid' | 'failed' | 'unreachable';
};

/** The reason an extras call failed, from its error. */
export function extrasReason(error: unknown): ExtrasFailure['reason'] {
  if (error instanceof EwsApiError) {
    if (error.status === 0) return 'insecure';
    if (error.status === 401 || error.status === 403 || error.code === 'ErrorAccessDenied')
      return 'auth-failed';
    if (error.code === 'ErrorInvalidParameter' || error.code === 'ErrorInvalidRequest')
      return 'invalid';
    return 'failed';
  }
  if (
    (error as Error | null)?.name?.startsWith('Ews') ||
    (error as Error | null)?.name === 'InvalidEwsEndpointError'
  )
    return 'insecure';
  return 'unreachable';
}

interface OofSettings {
  state: 'Disabled' | 'Enabled' | 'Scheduled';
  audience: string;
  start: string | null;
  end: string | null;
  internal: string;
  external: string;
}

async function readOof(soap: EwsSoapClient, mailbox: string): Promise<OofSettings> {
  const text = await soap.call(
    'GetUserOofSettings',
    `<m:GetUserOofSettingsRequest><t:Mailbox><t:Address>${esc(mailbox)}</t:Address></t:Mailbox></m:GetUserOofSettingsRequest>`,
  );
  checkedMessages(text);
  const root = parseXml(text);
  const settings = firstDescendant(root, 'OofSettings');
  if (!settings) throw new EwsApiError(200, 'Réponse GetUserOofSettings illisible.');
  const state = textOf(firstDescendant(settings, 'OofState'));
  const duration = firstDescendant(settings, 'Duration');
  return {
    state: state === 'Enabled' || state === 'Scheduled' ? state : 'Disabled',
    audience: textOf(firstDescendant(settings, 'ExternalAudience')) || 'None',
    start: duration ? textOf(firstDescendant(duration, 'StartTime')) || null : null,
    end: duration ? textOf(firstDescendant(duration, 'EndTime')) || null : null,
    internal: textOf(
      firstDescendant(firstDescendant(settings, 'InternalReply') ?? settings, 'Message'),
    ),
    external: textOf(
      firstDescendant(firstDescendant(settings, 'ExternalReply') ?? settings, 'Message'),
    ),
  };
}

const localDate = (d: Date) =>
  `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;

function responderOf(oof: OofSettings): VacationResponder {
  const responder: VacationResponder = {
    enabled: oof.state !== 'Disabled',
    subject: '',
    message: htmlToText(oof.internal),
    days: 7,
  };
  if (oof.state === 'Scheduled' && oof.start && oof.end) {
    const start = new Date(oof.start);
    const end = new Date(oof.end);
    // An end at midnight closes the day before.
    if (end.getHours() === 0 && end.getMinutes() === 0 && end.getSeconds() === 0)
      end.setDate(end.getDate() - 1);
    responder.startDate = localDate(start);
    responder.endDate = end < start ? localDate(start) : localDate(end);
  }
  return responder;
}

export async function getEwsVacation(soap: EwsSoapClient, mailbox: string) {
  try {
    return {
      ok: true as const,
      responder: responderOf(await readOof(soap, mailbox)),
      unsupported: ['subject', 'days'],
    };
  } catch (error) {
    const reason = extrasReason(error);
    return { ok: false as const, reason: reason === 'invalid' ? 'failed' : reason };
  }
}

const midnight = (day: string, plus = 0) => {
  const [y, m, d] = day.split('-').map(Number) as [number, number, number];
  return new Date(y, m - 1, d + plus);
};

export async function setEwsVacation(soap: EwsSoapClient, mailbox: string, value: unknown) {
  const checked = checkVacationResponder(value);
  if (!checked || checked.faults.length) return { ok: false as const, reason: 'invalid' as const };
  const responder = checked.responder;
  if (responder.enabled && responder.startDate && !responder.endDate)
    return { ok: false as const, reason: 'invalid' as const };
  try {
    const old = await readOof(soap, mailbox);
    const state = !responder.enabled ? 'Disabled' : responder.endDate ? 'Scheduled' : 'Enabled';
    let internal = old.internal;
    let external = old.external;
    if (responder.message.trim()) {
      internal = textToHtml(responder.message);
      if (!old.external.trim() || old.external === old.internal) external = internal;
    }
    let start = old.start;
    let end = old.end;
    if (state === 'Scheduled') {
      start = (responder.startDate ? midnight(responder.startDate) : new Date()).toISOString();
      end = midnight(responder.endDate!, 1).toISOString();
    }
    const duration =
      start && end
        ? `<t:Duration><t:StartTime>${start}</t:StartTime><t:EndTime>${end}</t:EndTime></t:Duration>`
        : '';
    const text = await soap.call(
      'SetUserOofSettings',
      `<m:SetUserOofSettingsRequest><t:Mailbox><t:Address>${esc(mailbox)}</t:Address></t:Mailbox><t:UserOofSettings><t:OofState>${state}</t:OofState><t:ExternalAudience>${esc(old.audience || 'None')}</t:ExternalAudience>${duration}<t:InternalReply><t:Message>${esc(internal)}</t:Message></t:InternalReply><t:ExternalReply><t:Message>${esc(external)}</t:Message></t:ExternalReply></t:UserOofSettings></m:SetUserOofSettingsRequest>`,
    );
    checkedMessages(text);
    return {
      ok: true as const,
      responder: responderOf(await readOof(soap, mailbox)),
      unsupported: ['subject', 'days'],
    };
  } catch (error) {
    return { ok: false as const, reason: extrasReason(error) };
  }
}

export interface MailTip {
  address: string;
  mailboxFull?: boolean;
  automaticReply?: string | null;
  maxMessageSize?: number;
  deliveryRestricted?: boolean;
  moderated?: boolean;
  invalidRecipient?: boolean;
}

const MAILTIPS_GROUP = 20;
const bool = (t: string) => (t === 'true' ? true : t === 'false' ? false : undefined);

export async function ewsMailTips(
  soap: EwsSoapClient,
  mailbox: string,
  addresses: string[],
): Promise<MailTip[]> {
  const out: MailTip[] = [];
  for (let at = 0; at < addresses.length; at += MAILTIPS_GROUP) {
    const group = addresses.slice(at, at + MAILTIPS_GROUP);
    const text = await soap.call(
      'GetMailTips',
      `<m:GetMailTips><m:SendingAs><t:EmailAddress>${esc(mailbox)}</t:EmailAddress></m:SendingAs><m:Recipients>${group
        .map((a) => `<t:Mailbox><t:EmailAddress>${esc(a)}</t:EmailAddress></t:Mailbox>`)
        .join(
          '',
        )}</m:Recipients><m:MailTipsRequested>OutOfOfficeMessage MailboxFullStatus DeliveryRestriction ModerationStatus MaxMessageSize InvalidRecipient</m:MailTipsRequested></m:GetMailTips>`,
    );
    const root = parseXml(text);
    if (!firstDescendant(root, 'GetMailTipsResponse'))
      throw new Error(`[EwsMailTips] Réponse sans "GetMailTipsResponse" : ${text.slice(0, 200)}`);
    for (const message of descendants(root, 'MailTipsResponseMessageType')) {
      if (message.attrs.ResponseClass !== 'Success') {
        throw new EwsApiError(
          200,
          `Exchange Web Services a refusé les infos-courrier (${textOf(firstDescendant(message, 'ResponseCode')) || 'sans code'}).`,
        );
      }
      const tips = firstDescendant(message, 'MailTips');
      if (!tips) continue;
      const address = textOf(
        firstDescendant(firstDescendant(tips, 'RecipientAddress') ?? tips, 'EmailAddress'),
      ).toLowerCase();
      if (!group.includes(address)) continue;
      const full = bool(textOf(firstDescendant(tips, 'MailboxFull')));
      const invalid = bool(textOf(firstDescendant(tips, 'InvalidRecipient')));
      if (full === undefined && invalid !== true) continue;
      const tip: MailTip = { address };
      if (full !== undefined) tip.mailboxFull = full;
      const reply = htmlToText(
        textOf(firstDescendant(firstDescendant(tips, 'OutOfOffice') ?? tips, 'Message')),
      )
        .replace(/\s+/g, ' ')
        .trim();
      tip.automaticReply = reply ? (reply.length > 280 ? `${reply.slice(0, 279)}…` : reply) : null;
      const max = Number(textOf(firstDescendant(tips, 'MaxMessageSize')));
      if (Number.isInteger(max) && max > 0) tip.maxMessageSize = max;
      const restricted = bool(textOf(firstDescendant(tips, 'DeliveryRestricted')));
      if (restricted !== undefined) tip.deliveryRestricted = restricted;
      const moderated = bool(textOf(firstDescendant(tips, 'IsModerated')));
      if (moderated !== undefined) tip.moderated = moderated;
      if (invalid !== undefined) tip.invalidRecipient = invalid;
      out.push(tip);
    }
  }
  return out;
}

export interface MasterCategory {
  name: string;
  color: string;
}

/** The master category list: the "CategoryList" configuration of the calendar folder. */
export async function ewsCategories(
  soap: EwsSoapClient,
  sharedMailbox?: string,
): Promise<MasterCategory[]> {
  const folder = sharedMailbox
    ? `<t:DistinguishedFolderId Id="calendar"><t:Mailbox><t:EmailAddress>${esc(sharedMailbox)}</t:EmailAddress></t:Mailbox></t:DistinguishedFolderId>`
    : '<t:DistinguishedFolderId Id="calendar"/>';
  const text = await soap.call(
    'GetUserConfiguration',
    `<m:GetUserConfiguration><m:UserConfigurationName Name="CategoryList">${folder}</m:UserConfigurationName><m:UserConfigurationProperties>XmlData</m:UserConfigurationProperties></m:GetUserConfiguration>`,
  );
  const [message] = checkedMessages(text, ['ErrorItemNotFound']);
  if (!message) return [];
  const data = firstDescendant(message.element, 'XmlData');
  if (!data)
    throw new Error(
      '[EwsOutlookCategories] Réponse sans "XmlData" : la liste des catégories est illisible.',
    );
  const document = parseXml(
    Buffer.from(textOf(data), 'base64')
      .toString('utf8')
      .replace(/^\uFEFF/, ''),
  );
  const root = childElements(document).find((c) => c.local === 'categories');
  if (!root)
    throw new Error(
      '[EwsOutlookCategories] Liste des catégories sans racine "categories" : illisible.',
    );
  const out: MasterCategory[] = [];
  for (const category of descendants(root, 'category')) {
    const name = (category.attrs.name ?? '').trim();
    if (!name || out.some((c) => c.name.toLowerCase() === name.toLowerCase())) continue;
    const preset = Number(category.attrs.color);
    out.push({
      name,
      color: Number.isInteger(preset) && preset >= 0 && preset <= 24 ? `preset${preset}` : 'none',
    });
    if (out.length >= 500) break;
  }
  return out;
}
