import type { ItemFlagChange } from '../exchange/item-client.ts';
import { escapeXmlText as esc } from './ews-soap.ts';
import {
  field,
  LAST_VERB,
  NEXT_REMINDER,
  VERB_ICON,
  VERB_TIME,
  VOTING_ANSWER,
} from './ews-item-properties.ts';

/* The item field updates that set a message's read state, flag, reminder and last verb. */

export function setField(uri: string, element: string): string {
  return `<t:SetItemField>${field(uri)}<t:Message>${element}</t:Message></t:SetItemField>`;
}

export function setExtended(uri: string, value: string): string {
  return `<t:SetItemField>${uri}<t:Message><t:ExtendedProperty>${uri}<t:Value>${esc(value)}</t:Value></t:ExtendedProperty></t:Message></t:SetItemField>`;
}

export function flagUpdates(change: ItemFlagChange, start?: string): string {
  const now = new Date().toISOString().replace(/\.\d+Z$/, 'Z');
  const parts: string[] = [];
  if (change.seen !== undefined)
    parts.push(setField('message:IsRead', `<t:IsRead>${change.seen}</t:IsRead>`));
  if (change.due) {
    parts.push(
      setField(
        'item:Flag',
        `<t:Flag><t:FlagStatus>Flagged</t:FlagStatus><t:StartDate>${start ?? change.due}T00:00:00Z</t:StartDate><t:DueDate>${change.due}T00:00:00Z</t:DueDate></t:Flag>`,
      ),
    );
  } else if (change.complete) {
    parts.push(
      setField(
        'item:Flag',
        `<t:Flag><t:FlagStatus>Complete</t:FlagStatus><t:CompleteDate>${now}</t:CompleteDate></t:Flag>`,
      ),
    );
  } else if (change.flagged !== undefined) {
    parts.push(
      setField(
        'item:Flag',
        `<t:Flag><t:FlagStatus>${change.flagged ? 'Flagged' : 'NotFlagged'}</t:FlagStatus></t:Flag>`,
      ),
    );
  }
  if (change.lastVerb) {
    const reply = change.lastVerb === 'reply';
    parts.push(setExtended(LAST_VERB, reply ? '102' : '104'));
    parts.push(setExtended(VERB_ICON, reply ? '261' : '262'));
    parts.push(setExtended(VERB_TIME, now));
    if (reply && change.votingReply) parts.push(setExtended(VOTING_ANSWER, change.votingReply));
  }
  if (change.reminder === null)
    parts.push(setField('item:ReminderIsSet', '<t:ReminderIsSet>false</t:ReminderIsSet>'));
  else if (change.reminder) {
    const at = `${change.reminder.slice(0, 16)}:00Z`;
    if (!change.snooze)
      parts.push(setField('item:ReminderDueBy', `<t:ReminderDueBy>${at}</t:ReminderDueBy>`));
    parts.push(setField('item:ReminderIsSet', '<t:ReminderIsSet>true</t:ReminderIsSet>'));
    parts.push(setExtended(NEXT_REMINDER, at));
  }
  return parts.join('');
}
