// Two-way synchronisation of the address book with one CardDAV collection:
// contacts, tombstones of local deletions, and group cards.
import { randomUUID } from 'node:crypto';
import type { AddressBookStore, Contact, ContactGroup } from '../stores/contacts.ts';
import { yieldToLoop } from '../stores/database.ts';
import {
  isGroupCard,
  parseCards,
  readCardContact,
  readGroupCard,
  updateGroupCard,
  updateVCard,
  writeGroupCard,
  writeVCard,
  type CardContact,
  type GroupCard,
} from '../contacts/vcard.ts';
import { CardDavHttpError, DavSession } from './dav-client.ts';
import { listCards, type RemoteCard } from './carddav.ts';

const VCARD_TYPE = 'text/vcard; charset=utf-8';

export interface GroupOutcome {
  createdLocally: number;
  updatedLocally: number;
  deletedLocally: number;
  pushedToServer: number;
}

export interface CardDavSyncOutcome {
  createdLocally: number;
  updatedLocally: number;
  deletedLocally: number;
  pushedToServer: number;
  deletedOnServer: number;
  failed: number;
  failures?: string[];
  refetched?: { modified: number; duplicate: number; noEtag: number };
  unknownCards?: { group: number; buried: number; unreadable: number; contact: number };
  pushBlocked?: Record<string, number>;
  groups?: GroupOutcome;
}

/** New cards the server refused three times in a row with the same client error, for this agent run. */
export class PushRefusals {
  readonly #streaks = new Map<string, { status: number; count: number }>();

  blocked(id: string): number | null {
    const s = this.#streaks.get(id);
    return s && s.count >= 3 ? s.status : null;
  }

  record(id: string, error: unknown): void {
    const status = error instanceof CardDavHttpError ? error.status : 0;
    const client = status >= 400 && status < 500 && status !== 408 && status !== 429;
    if (!client) {
      this.#streaks.delete(id);
      return;
    }
    const s = this.#streaks.get(id);
    this.#streaks.set(id, { status, count: s && s.status === status ? s.count + 1 : 1 });
  }

  clear(id: string): void {
    this.#streaks.delete(id);
  }
}

export interface AddressBookTarget {
  session: DavSession;
  book: URL;
  store: AddressBookStore;
  refusals: PushRefusals;
  log: (line: string) => void;
}

const href = (c: Contact | ContactGroup): string | null =>
  typeof c.carddavHref === 'string' && c.carddavHref !== '' ? c.carddavHref : null;
const etag = (c: Contact | ContactGroup): string | null =>
  typeof c.carddavEtag === 'string' && c.carddavEtag !== '' ? c.carddavEtag : null;

function fold(name: string): string {
  return name.normalize('NFD').replace(/\p{M}/gu, '').toLowerCase().trim();
}

function failureText(step: string, error: unknown): string {
  if (error instanceof CardDavHttpError) {
    return `${step} HTTP ${error.status}${error.precondition ? ` ${error.precondition}` : ''}`;
  }
  const name = error instanceof Error && /^[A-Za-z]{2,40}$/.test(error.name) ? error.name : 'Error';
  return `${step} ${name}`;
}

/** The diagnostic of a card that gives nothing: its shape only, never its content. */
export function unreadableDiagnostic(text: string): string {
  const breaks = text.includes('\r\n')
    ? 'CRLF'
    : text.includes('\n')
      ? 'LF'
      : text.includes('\r')
        ? 'CR'
        : 'une ligne';
  const lines = text.replace(/(\r\n|\r|\n)$/, '').split(/\r\n|\r|\n/);
  const names = [
    ...new Set(
      lines
        .map((l) => /^(?:[\w-]+\.)?([A-Za-z][\w-]*)[;:]/.exec(l)?.[1]?.toUpperCase())
        .filter((n): n is string => !!n && n !== 'BEGIN' && n !== 'END'),
    ),
  ].slice(0, 12);
  const count = (re: RegExp) => (text.match(re) ?? []).length;
  let out = `${text.length} car. · ${lines.length} ligne(s) ${breaks} · BEGIN:VCARD ${count(/BEGIN:VCARD/gi)} · END:VCARD ${count(/END:VCARD/gi)}`;
  if (/&(#\d+|#x[0-9a-f]+|[a-z]+);/i.test(text)) out += ' · entités XML non décodées';
  return `${out} · propriétés : ${names.length ? names.join(', ') : 'aucune'}`;
}

function contactFromCard(card: CardContact, id: string, remote: RemoteCard): Contact {
  const contact: Contact = {
    id,
    displayName: card.displayName,
    emails: card.emails,
    phones: card.phones,
    groupIds: [],
    source: 'carddav',
    carddavHref: remote.href,
    carddavEtag: remote.etag,
    carddavDirty: false,
  };
  return { ...contact, ...cardFields(card) };
}

/** The fields a card sets on a contact (identity and sync members left alone). */
function cardFields(card: CardContact): Partial<Contact> {
  return {
    displayName: card.displayName,
    givenName: card.givenName,
    familyName: card.familyName,
    namePrefix: card.namePrefix,
    nameSuffix: card.nameSuffix,
    nickname: card.nickname,
    emails: card.emails,
    phones: card.phones,
    organization: card.organization,
    department: card.department,
    jobTitle: card.jobTitle,
    website: card.website,
    postalAddress: card.postalAddress,
    photo: card.photo,
    notes: card.notes,
    birthday: card.birthday,
  };
}

export async function syncAddressBook(target: AddressBookTarget): Promise<CardDavSyncOutcome> {
  const { session, book, store, refusals } = target;
  const outcome: CardDavSyncOutcome = {
    createdLocally: 0,
    updatedLocally: 0,
    deletedLocally: 0,
    pushedToServer: 0,
    deletedOnServer: 0,
    failed: 0,
  };
  const failures: string[] = [];
  const failWith = (text: string) => {
    outcome.failed++;
    failures.push(text);
  };
  const fail = (step: string, error: unknown) => failWith(failureText(step, error));

  // Known etags: an href counts only when its contacts agree and none waits to be pushed.
  const contacts = await store.listContacts();
  const snapshot = new Map(contacts.map((c) => [c.id, JSON.stringify(c)]));
  const changedSince = (id: string) => JSON.stringify(store.getContact(id)) !== snapshot.get(id);
  const byHref = new Map<string, Contact[]>();
  for (const c of contacts) {
    const h = href(c);
    if (h) byHref.set(h, [...(byHref.get(h) ?? []), c]);
  }
  const known = new Map<string, string>();
  const refetched = { modified: 0, duplicate: 0, noEtag: 0 };
  for (const [h, list] of byHref) {
    const etags = new Set(list.map(etag));
    if (list.some((c) => c.carddavDirty === true)) refetched.modified++;
    else if (etags.has(null)) refetched.noEtag++;
    else if (etags.size > 1 || list.length > 1) refetched.duplicate++;
    else known.set(h, [...etags][0]!);
  }
  const groups = store.listGroups();
  for (const g of groups) {
    const h = href(g);
    const e = etag(g);
    if (h && e && g.carddavDirty !== true) known.set(h, e);
  }

  const remote = await listCards(session, book, known, target.log);
  const tombstones = store.listCardDavTombstones();
  const remoteByHref = new Map(remote.map((r) => [r.href, r]));
  const buried = new Set(tombstones.map((t) => t.href));
  const bookPrefix = book.href.endsWith('/') ? book.href : `${book.href}/`;
  const inScope = (h: string | null) =>
    h === null || remoteByHref.has(h) || h.startsWith(bookPrefix);
  const knownHrefs = new Set([...byHref.keys(), ...groups.flatMap((g) => href(g) ?? [])]);

  // Reading what was transferred: group cards apart, unreadable cards counted.
  const unknownCards = { group: 0, buried: 0, unreadable: 0, contact: 0 };
  const remoteGroups: { remote: RemoteCard; group: GroupCard | null; text: string }[] = [];
  const remoteContacts: { remote: RemoteCard; cards: CardContact[] }[] = [];
  const remoteUid = new Map<string, string>();
  for (const r of remote) {
    if (r.text === null) continue;
    const cards = parseCards(r.text);
    const isGroup = cards.length > 0 && isGroupCard(cards[0]!);
    const wasKnown = knownHrefs.has(r.href);
    if (isGroup) {
      const group = readGroupCard(cards[0]!);
      if (!wasKnown) unknownCards.group++;
      remoteGroups.push({ remote: r, group, text: r.text });
      if (!group) failWith('group-card-unreadable');
      continue;
    }
    const read = cards.flatMap((c) => (isGroupCard(c) ? [] : (readCardContact(c) ?? [])));
    if (!wasKnown) {
      if (buried.has(r.href)) unknownCards.buried++;
      else if (read.length === 0) unknownCards.unreadable++;
      else unknownCards.contact++;
    }
    const uid = read[0]?.uid;
    if (uid) remoteUid.set(r.href, uid);
    remoteContacts.push({ remote: r, cards: read });
  }

  // Plan.
  const usedIds = new Set(contacts.map((c) => c.id));
  const creations: { remote: RemoteCard; cards: CardContact[] }[] = [];
  const updates: { contact: Contact; remote: RemoteCard; card: CardContact }[] = [];
  const pushUpdates: { contact: Contact; remote: RemoteCard }[] = [];
  for (const { remote: r, cards } of remoteContacts) {
    if (buried.has(r.href)) continue;
    const mine = byHref.get(r.href) ?? [];
    if (mine.length === 0) {
      if (cards.length === 0) {
        if (r.text!.trim() !== '') {
          failWith('contact-unreadable');
          target.log(`[carddav] carte illisible : ${unreadableDiagnostic(r.text!)}`);
        }
        continue;
      }
      creations.push({ remote: r, cards });
      continue;
    }
    for (const contact of mine) {
      if (etag(contact) !== r.etag) {
        if (cards[0]) updates.push({ contact, remote: r, card: cards[0] });
        else failWith('contact-update');
      } else if (contact.carddavDirty === true) pushUpdates.push({ contact, remote: r });
    }
  }
  const localDeletions = contacts.filter((c) => {
    const h = href(c);
    return h !== null && inScope(h) && !remoteByHref.has(h);
  });
  const newCards = contacts.filter((c) => href(c) === null && c.source !== 'collected');
  const serverDeletions = tombstones.filter((t) => remoteByHref.has(t.href));
  const settled = new Set<string>(
    tombstones.filter((t) => !remoteByHref.has(t.href) && inScope(t.href)).map((t) => t.href),
  );

  for (const { remote: r, cards } of creations) {
    for (const card of cards) {
      try {
        const id = card.uid && !usedIds.has(card.uid) ? card.uid : randomUUID();
        usedIds.add(id);
        store.saveContact(contactFromCard(card, id, r));
        outcome.createdLocally++;
      } catch (error) {
        fail('contact-create', error);
      }
      await yieldToLoop();
    }
  }
  for (const { contact, remote: r, card } of updates) {
    if (changedSince(contact.id)) continue;
    try {
      store.saveContact({
        ...contact,
        ...cardFields(card),
        carddavEtag: r.etag,
        carddavDirty: false,
      });
      outcome.updatedLocally++;
    } catch (error) {
      fail('contact-update', error);
    }
    await yieldToLoop();
  }
  for (const contact of localDeletions) {
    if (changedSince(contact.id)) continue;
    try {
      store.deleteContact(contact.id);
      settled.add(href(contact)!);
      outcome.deletedLocally++;
    } catch (error) {
      fail('contact-delete-local', error);
    }
    await yieldToLoop();
  }
  for (const t of serverDeletions) {
    try {
      await session.delete(t.href, remoteByHref.get(t.href)?.etag ?? null);
      settled.add(t.href);
      outcome.deletedOnServer++;
    } catch (error) {
      fail('contact-delete-server', error);
    }
  }
  for (const { contact, remote: r } of pushUpdates) {
    try {
      const text = updateVCard(r.text ?? '', contact);
      const written = await session.put(book, text, VCARD_TYPE, { href: r.href, etag: r.etag });
      const now = store.getContact(contact.id);
      if (now) {
        const moved = JSON.stringify(now) !== snapshot.get(contact.id);
        store.saveContact({ ...now, carddavEtag: written.etag, carddavDirty: moved });
      }
      outcome.pushedToServer++;
    } catch (error) {
      fail('contact-push-update', error);
    }
    await yieldToLoop();
  }
  const pushBlocked: Record<string, number> = {};
  for (const contact of newCards) {
    const blocked = refusals.blocked(contact.id);
    if (blocked !== null) {
      pushBlocked[`HTTP ${blocked}`] = (pushBlocked[`HTTP ${blocked}`] ?? 0) + 1;
      continue;
    }
    try {
      const written = await session.put(book, writeVCard(contact), VCARD_TYPE, {
        uid: contact.id,
        extension: '.vcf',
      });
      refusals.clear(contact.id);
      const now = store.getContact(contact.id) ?? contact;
      const moved = JSON.stringify(now) !== snapshot.get(contact.id);
      store.saveContact({
        ...now,
        source: 'carddav',
        carddavHref: written.href,
        carddavEtag: written.etag,
        carddavDirty: moved,
      });
      outcome.pushedToServer++;
    } catch (error) {
      refusals.record(contact.id, error);
      fail('contact-push-new', error);
    }
    await yieldToLoop();
  }

  const groupOutcome = await syncGroups(target, {
    remote,
    remoteGroups,
    remoteUid,
    inScope,
    settled,
    fail,
  });

  store.forgetCardDavTombstones([...settled]);
  if (failures.length) outcome.failures = failures;
  if (refetched.modified + refetched.duplicate + refetched.noEtag > 0)
    outcome.refetched = refetched;
  if (Object.values(unknownCards).some((n) => n > 0)) outcome.unknownCards = unknownCards;
  if (Object.keys(pushBlocked).length) outcome.pushBlocked = pushBlocked;
  if (Object.values(groupOutcome).some((n) => n > 0)) outcome.groups = groupOutcome;
  return outcome;
}

interface GroupWork {
  remote: RemoteCard[];
  remoteGroups: { remote: RemoteCard; group: GroupCard | null; text: string }[];
  remoteUid: Map<string, string>;
  inScope: (href: string | null) => boolean;
  settled: Set<string>;
  fail: (step: string, error: unknown) => void;
}

async function syncGroups(target: AddressBookTarget, work: GroupWork): Promise<GroupOutcome> {
  const { session, book, store } = target;
  const outcome: GroupOutcome = {
    createdLocally: 0,
    updatedLocally: 0,
    deletedLocally: 0,
    pushedToServer: 0,
  };
  const contacts = await store.listContacts();
  const remoteHrefs = new Set(work.remote.map((r) => r.href));
  // Each synced contact in scope answers to the UID of the card at its href.
  const uidOf = new Map<string, string>();
  const idOfUid = new Map<string, string>();
  const syncedIds = new Set<string>();
  for (const c of contacts) {
    const h = href(c);
    if (!h || !work.inScope(h)) continue;
    const uid = work.remoteUid.get(h) ?? c.id;
    uidOf.set(c.id, uid);
    idOfUid.set(uid, c.id);
    syncedIds.add(c.id);
  }
  const groups = store.listGroups();
  const groupIds = new Set(groups.map((g) => g.id));
  const adopted = new Set<string>();
  const push = async (
    group: ContactGroup,
    cardText: string | null,
    remoteMembers: string[],
    at: RemoteCard | null,
  ) => {
    const members = [
      ...remoteMembers.filter((m) => !idOfUid.has(m)),
      ...group.contactIds.flatMap((id) => uidOf.get(id) ?? []),
    ];
    const uid = group.id;
    const text = cardText
      ? updateGroupCard(cardText, uid, group.name, [...new Set(members)])
      : writeGroupCard(uid, group.name, [...new Set(members)]);
    const written = await session.put(
      book,
      text,
      VCARD_TYPE,
      at ? { href: at.href, etag: at.etag } : { uid, extension: '.vcf' },
    );
    store.saveGroup({ ...group, carddavHref: written.href, carddavEtag: written.etag });
    outcome.pushedToServer++;
  };

  for (const { remote: r, group: card, text } of work.remoteGroups) {
    if (!card || work.settled.has(r.href)) continue;
    const mine = groups.find((g) => href(g) === r.href);
    const remoteLocal = card.members.flatMap((uid) => idOfUid.get(uid) ?? []);
    try {
      if (mine && etag(mine) === r.etag) {
        if (mine.carddavDirty === true) {
          const { carddavDirty: _dirty, ...clean } = mine;
          await push(clean, text, card.members, r);
        }
      } else if (mine) {
        const keep = mine.contactIds.filter((id) => !syncedIds.has(id));
        store.saveGroup({
          id: mine.id,
          name: card.name,
          contactIds: [...new Set([...keep, ...remoteLocal])],
          carddavHref: r.href,
          carddavEtag: r.etag,
        });
        outcome.updatedLocally++;
      } else {
        const namesake = groups.find(
          (g) => !href(g) && !adopted.has(g.id) && fold(g.name) === fold(card.name),
        );
        if (namesake) {
          adopted.add(namesake.id);
          const members = [...new Set([...namesake.contactIds, ...remoteLocal])];
          const lacking = namesake.contactIds.some(
            (id) => syncedIds.has(id) && !card.members.includes(uidOf.get(id)!),
          );
          const group: ContactGroup = {
            id: namesake.id,
            name: namesake.name,
            contactIds: members,
            carddavHref: r.href,
            carddavEtag: r.etag,
          };
          store.saveGroup(lacking ? { ...group, carddavDirty: true } : group);
          outcome.updatedLocally++;
          if (lacking) await push(group, text, card.members, r);
        } else {
          const id = card.uid && !groupIds.has(card.uid) ? card.uid : randomUUID();
          groupIds.add(id);
          store.saveGroup({
            id,
            name: card.name,
            contactIds: remoteLocal,
            carddavHref: r.href,
            carddavEtag: r.etag,
          });
          outcome.createdLocally++;
        }
      }
    } catch (error) {
      work.fail(mine ? 'group-push' : 'group-save', error);
    }
    await yieldToLoop();
  }
  for (const g of groups) {
    const h = href(g);
    if (!h || !work.inScope(h) || remoteHrefs.has(h)) continue;
    try {
      store.deleteGroup(g.id);
      work.settled.add(h);
      outcome.deletedLocally++;
    } catch (error) {
      work.fail('group-delete-local', error);
    }
  }
  const usesGroupCards =
    work.remoteGroups.length > 0 ||
    book.hostname.toLowerCase().endsWith('contacts.icloud.com') ||
    groups.some((g) => href(g) && work.inScope(href(g)));
  if (usesGroupCards) {
    for (const g of store.listGroups()) {
      if (href(g) || adopted.has(g.id)) continue;
      try {
        await push(g, null, [], null);
      } catch (error) {
        work.fail('group-push-new', error);
      }
      await yieldToLoop();
    }
  }
  return outcome;
}
