/**
 * One pass of a migration campaign: mail, then calendars, then contacts, each
 * from its journal in the campaign's state, which is saved as soon as a facet
 * (or a mail folder) is done, so an interrupted pass resumes where it stopped.
 */

import type { CampaignStore } from '../stores/records.ts';
import type { AddressBookStore } from '../stores/contacts.ts';
import type { CollectionStore } from '../stores/calendars.ts';
import { copyCalendars, type CalendarSource } from './calendar-copy.ts';
import {
  errorName,
  HISTORY_KEPT,
  readCampaignState,
  type CampaignState,
  type PassRecord,
  type Volet,
  type VoletRecord,
} from './campaign-state.ts';
import { copyContacts, type ContactSource } from './contact-copy.ts';
import { copyMailbox, type CopySource, type CopyTarget } from './mailbox-copy.ts';

export interface PassFacets {
  mail?: { source: CopySource; target: CopyTarget; skipSpecialUse?: readonly string[] };
  calendar?: { source: CalendarSource; target: CollectionStore };
  contacts?: { source: ContactSource; target: AddressBookStore };
}

export interface PassOptions {
  campaignId: string;
  store: CampaignStore;
  facets: PassFacets;
  /** Hears a line without content (the campaign's state could not be read). */
  log?: (line: string) => void;
  now?: () => Date;
}

const skipped = (volet: Volet): VoletRecord => ({
  volet,
  status: 'skipped',
  copied: 0,
  updated: 0,
  failed: 0,
  notCopied: 0,
});

function counted(
  volet: Volet,
  copied: number,
  updated: number,
  failed: number,
  notCopied: number,
  name?: string,
): VoletRecord {
  const record: VoletRecord = {
    volet,
    status: failed > 0 ? 'partial' : 'ok',
    copied,
    updated,
    failed,
    notCopied,
  };
  if (name && failed > 0) record.errorName = name;
  return record;
}

/** Campaigns whose unreadable state was already logged, so the log says it once. */
const loggedUnreadable = new Set<string>();

export async function runPass(options: PassOptions): Promise<PassRecord> {
  const { campaignId, store, facets } = options;
  const now = options.now ?? (() => new Date());
  const read = readCampaignState(store.load(campaignId));
  if (read.unreadable && !loggedUnreadable.has(campaignId)) {
    loggedUnreadable.add(campaignId);
    options.log?.('[lomerand] état de campagne illisible : repris à vide');
  }
  const state: CampaignState = read.state;
  const save = () => store.save(campaignId, state);
  const startedAt = now().toISOString();
  const volets: VoletRecord[] = [];

  const run = async (volet: Volet, work: (() => Promise<VoletRecord>) | null) => {
    if (!work) {
      volets.push(skipped(volet));
      return;
    }
    try {
      volets.push(await work());
    } catch (error) {
      volets.push({ ...skipped(volet), status: 'error', errorName: errorName(error) });
    }
    save();
  };

  const { mail, calendar, contacts } = facets;
  await run(
    'mail',
    mail
      ? async () => {
          const report = await copyMailbox(
            mail.source,
            mail.target,
            mail.skipSpecialUse ?? [],
            state.mailJournal,
            (journal) => {
              state.mailJournal = journal;
              save();
            },
          );
          state.mailJournal = report.journal;
          return counted(
            'mail',
            report.copied,
            report.flagsUpdated + report.moved,
            report.failed,
            0,
          );
        }
      : null,
  );
  await run(
    'calendar',
    calendar
      ? async () => {
          const report = await copyCalendars(
            calendar.source,
            calendar.target,
            state.calendarJournal,
          );
          state.calendarJournal = report.journal;
          return counted(
            'calendar',
            report.created,
            report.updated,
            report.failed,
            report.unreadable,
            report.errorName,
          );
        }
      : null,
  );
  await run(
    'contacts',
    contacts
      ? async () => {
          const report = await copyContacts(contacts.source, contacts.target, state.contactJournal);
          state.contactJournal = report.journal;
          return counted(
            'contacts',
            report.created,
            report.updated,
            report.failedSourceIds.length,
            report.unreadable,
            report.errorName,
          );
        }
      : null,
  );

  const record: PassRecord = { startedAt, finishedAt: now().toISOString(), volets };
  state.history = [...state.history, record].slice(-HISTORY_KEPT);
  save();
  return record;
}
