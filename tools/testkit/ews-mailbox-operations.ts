// The EWS stand-in's mailbox settings: inbox rules, automatic replies,
// mail tips and the category list kept as a user configuration.
import { answer, envelope, esc, inner, ok, refused, unesc } from './ews-soap.ts';
import type { EwsStore } from './ews-store.ts';

/** The answer to one of these operations; null for another. */
export function mailboxOperation(store: EwsStore, op: string, body: string): string | null {
  switch (op) {
    case 'GetInboxRules':
      return envelope(
        `<m:GetInboxRulesResponse ResponseClass="Success"><m:ResponseCode>NoError</m:ResponseCode><m:OutlookRuleBlobExists>false</m:OutlookRuleBlobExists><m:InboxRules>${store.inboxRules
          .map((r) => `<t:Rule><t:RuleId>${r.id}</t:RuleId>${r.xml}</t:Rule>`)
          .join('')}</m:InboxRules></m:GetInboxRulesResponse>`,
      );
    case 'UpdateInboxRules': {
      for (const m of body.matchAll(
        /<t:CreateRuleOperation>\s*<t:Rule>([\s\S]*?)<\/t:Rule>\s*<\/t:CreateRuleOperation>/g,
      ))
        store.inboxRules.push({ id: `rule-${store.nextId++}`, xml: m[1]! });
      for (const m of body.matchAll(/<t:DeleteRuleOperation>\s*<t:RuleId>([^<]*)<\/t:RuleId>/g)) {
        const at = store.inboxRules.findIndex((r) => r.id === unesc(m[1]!));
        if (at >= 0) store.inboxRules.splice(at, 1);
      }
      return envelope(
        '<m:UpdateInboxRulesResponse ResponseClass="Success"><m:ResponseCode>NoError</m:ResponseCode></m:UpdateInboxRulesResponse>',
      );
    }
    case 'GetUserOofSettings':
      return envelope(
        `<m:GetUserOofSettingsResponse><m:ResponseMessage ResponseClass="Success"><m:ResponseCode>NoError</m:ResponseCode></m:ResponseMessage><t:OofSettings><t:OofState>${store.oof.state}</t:OofState><t:ExternalAudience>${store.oof.audience}</t:ExternalAudience><t:Duration><t:StartTime>${store.oof.start || '2026-01-01T00:00:00Z'}</t:StartTime><t:EndTime>${store.oof.end || '2026-01-02T00:00:00Z'}</t:EndTime></t:Duration><t:InternalReply><t:Message>${esc(store.oof.internal)}</t:Message></t:InternalReply><t:ExternalReply><t:Message>${esc(store.oof.external)}</t:Message></t:ExternalReply></t:OofSettings><m:AllowExternalOof>All</m:AllowExternalOof></m:GetUserOofSettingsResponse>`,
      );
    case 'SetUserOofSettings': {
      store.oof.state = inner(body, 'OofState') ?? store.oof.state;
      store.oof.audience = inner(body, 'ExternalAudience') ?? store.oof.audience;
      store.oof.start = inner(body, 'StartTime') ?? store.oof.start;
      store.oof.end = inner(body, 'EndTime') ?? store.oof.end;
      store.oof.internal = unesc(
        inner(inner(body, 'InternalReply') ?? '', 'Message') ?? store.oof.internal,
      );
      store.oof.external = unesc(
        inner(inner(body, 'ExternalReply') ?? '', 'Message') ?? store.oof.external,
      );
      return envelope(
        '<m:SetUserOofSettingsResponse><m:ResponseMessage ResponseClass="Success"><m:ResponseCode>NoError</m:ResponseCode></m:ResponseMessage></m:SetUserOofSettingsResponse>',
      );
    }
    case 'GetMailTips': {
      const asked = [
        ...(inner(body, 'Recipients') ?? '').matchAll(/<t:EmailAddress>([^<]*)</g),
      ].map((m) => unesc(m[1]!));
      const tips = asked.map((address) => {
        const tip = store.mailTips.get(address.toLowerCase());
        const detail = tip
          ? `<t:MailboxFull>${tip.mailboxFull}</t:MailboxFull>${tip.outOfOffice ? `<t:OutOfOffice><t:ReplyBody><t:Message>${esc(tip.outOfOffice)}</t:Message></t:ReplyBody></t:OutOfOffice>` : ''}${tip.maxMessageSize ? `<t:MaxMessageSize>${tip.maxMessageSize}</t:MaxMessageSize>` : ''}<t:DeliveryRestricted>false</t:DeliveryRestricted><t:IsModerated>false</t:IsModerated>`
          : '<t:InvalidRecipient>true</t:InvalidRecipient>';
        return `<m:MailTipsResponseMessageType ResponseClass="Success"><m:ResponseCode>NoError</m:ResponseCode><m:MailTips><t:RecipientAddress><t:EmailAddress>${esc(address)}</t:EmailAddress></t:RecipientAddress>${detail}</m:MailTips></m:MailTipsResponseMessageType>`;
      });
      return envelope(
        `<m:GetMailTipsResponse ResponseClass="Success"><m:ResponseCode>NoError</m:ResponseCode><m:ResponseMessages>${tips.join('')}</m:ResponseMessages></m:GetMailTipsResponse>`,
      );
    }
    case 'GetUserConfiguration':
      if (store.categoryList === null) return answer(op, [refused(op, 'ErrorItemNotFound')]);
      return answer(op, [
        ok(
          op,
          `<m:UserConfiguration><t:UserConfigurationName Name="CategoryList"/><t:XmlData>${Buffer.from(`\uFEFF${store.categoryList}`, 'utf8').toString('base64')}</t:XmlData></m:UserConfiguration>`,
        ),
      ]);
    case 'UpdateUserConfiguration':
      store.categoryList = Buffer.from(inner(body, 'XmlData') ?? '', 'base64')
        .toString('utf8')
        .replace(/^\uFEFF/, '');
      return answer(op, [ok(op)]);
    default:
      return null;
  }
}
