import type { MethodGroupBodies } from '../catalogue/context.ts';
import { accountsMethods } from './accounts.ts';
import { addonsMethods } from './addons.ts';
import { agendaMethods } from './agenda.ts';
import { assistantMethods } from './assistant.ts';
import { campaignsMethods } from './campaigns.ts';
import { clinicalScheduledMethods } from './clinical-scheduled.ts';
import { contactsMethods } from './contacts.ts';
import { diagnosticsMethods } from './diagnostics.ts';
import { draftsTemplatesMethods } from './drafts-templates.ts';
import { feedsMethods } from './feeds.ts';
import { identityMethods } from './identity.ts';
import { mailMethods } from './mail.ts';
import { mailExtrasMethods } from './mail-extras.ts';
import { pravelonMethods } from './pravelon.ts';
import { scamMethods } from './scam.ts';
import { settingsUpdatesMethods } from './settings-updates.ts';

/**
 * The one list of method bodies. Each group of the method table has its file,
 * `methods/<group>.ts`, whose one function registers that group's handlers;
 * a group's function may define only the names the table lists under it.
 * Adding a method: its name in `catalogue/method-table.ts`, its body in its
 * group's file; a group's first body also adds its line here. The agent
 * registers the groups in this order.
 *
 * Services several groups use (mail sessions, the settings record) come from
 * `services.ts`, so each exists once per agent.
 */
export const METHOD_GROUP_BODIES: MethodGroupBodies = {
  accounts: accountsMethods,
  mail: mailMethods,
  mailExtras: mailExtrasMethods,
  settingsUpdates: settingsUpdatesMethods,
  identity: identityMethods,
  draftsTemplates: draftsTemplatesMethods,
  clinicalScheduled: clinicalScheduledMethods,
  agenda: agendaMethods,
  contacts: contactsMethods,
  diagnostics: diagnosticsMethods,
  feeds: feedsMethods,
  scam: scamMethods,
  assistant: assistantMethods,
  addons: addonsMethods,
  campaigns: campaignsMethods,
  pravelon: pravelonMethods,
};
