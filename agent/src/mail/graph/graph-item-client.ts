// The Exchange item client over Microsoft Graph: folders, delta
// synchronisation, messages with their MAPI properties, moves, flags,
// categories, focus, drafts from MIME and meeting answers, for the Exchange
// mailbox adapter.
import {
  ExchangeTransferInterruptedError,
  type DeltaSnapshot,
  type ExchangeItemClient,
  type ItemFlagChange,
  type ItemFolder,
  type ItemMessage,
  type ItemState,
  type MeetingAnswer,
  type MeetingResponse,
} from '../exchange/item-client.ts';
import { batchAll, type BatchRequest } from './graph-batch.ts';
import { GraphApiError, GraphMessageTooLargeError } from './graph-errors.ts';
import { separateAttachments } from './graph-mime-split.ts';
import {
  applyReminder,
  expandProperties,
  graphMessage,
  graphState,
  MESSAGE_FIELDS,
  MESSAGE_PROPS,
  PROP,
  REMINDER_PROPS,
  type GraphMessage,
} from './graph-properties.ts';
import type { GraphRequester } from './graph-request.ts';
import { uploadAttachment, type GraphAttachment } from './graph-uploads.ts';

export const PREFIX = '[GraphExchangeMailboxClient]';
const FOLDER_PAGE = 250;
const FLAGGED_PAGE = 100;
const MAX_CONFLICT_ATTEMPTS = 3;
export const DRAFT_MAX_BYTES = 3 * 1024 * 1024;
export const ATTACHMENT_MAX_BYTES = 157_286_400;
const WELL_KNOWN = ['inbox', 'drafts', 'sentitems', 'deleteditems', 'junkemail', 'archive'];
const SYNC_STATE_CODES = new Set(['syncstatenotfound', 'syncstateinvalid', 'resyncrequired']);
const DELTA_FIELDS = 'isRead,isDraft,flag,categories,inferenceClassification,receivedDateTime';

type Page<T> = { value?: T[]; '@odata.nextLink'?: unknown; '@odata.deltaLink'?: unknown };

const enc = encodeURIComponent;
const isNotFound = (e: unknown) => e instanceof GraphApiError && e.status === 404;

export class GraphItemClient implements ExchangeItemClient {
  readonly graph: GraphRequester;
  /** Undefined: completion of the master list disabled for this client. */
  #masterNames: Set<string> | null | undefined = null;
  #completions: Promise<unknown> = Promise.resolve();

  constructor(graph: GraphRequester) {
    this.graph = graph;
  }

  get #root(): string {
    return this.graph.root;
  }

  #message(id: string): string {
    return `${this.#root}/messages/${enc(id)}`;
  }

  /** Every entry of a listing, following next links that stay on the endpoint. */
  async pages<T>(first: string, prefix = PREFIX, limit = Infinity): Promise<T[]> {
    const out: T[] = [];
    let next: string | null = first;
    while (next && out.length < limit) {
      const page: Page<T> = await this.graph.json<Page<T>>(next, {}, prefix);
      if (!Array.isArray(page?.value))
        throw new GraphApiError(200, `${prefix} Réponse sans liste.`);
      out.push(...page.value);
      const link = page['@odata.nextLink'];
      next = typeof link === 'string' ? link : null;
    }
    return out.slice(0, limit);
  }

  // Folders

  async listFolders(): Promise<ItemFolder[]> {
    type Raw = {
      id?: unknown;
      displayName?: unknown;
      parentFolderId?: unknown;
      childFolderCount?: unknown;
    };
    const select = '$select=id,displayName,parentFolderId,childFolderCount';
    const all: Raw[] = [];
    let level = await this.pages<Raw>(`${this.#root}/mailFolders?$top=${FOLDER_PAGE}&${select}`);
    while (level.length) {
      all.push(...level);
      const parents = level.filter((f) => Number(f.childFolderCount) > 0);
      const children = await Promise.all(
        parents.map((f) =>
          this.pages<Raw>(
            `${this.#root}/mailFolders/${enc(String(f.id))}/childFolders?$top=${FOLDER_PAGE}&${select}`,
          ),
        ),
      );
      level = children.flat();
    }
    const wellKnown = new Map<string, string>();
    await Promise.all(
      WELL_KNOWN.map(async (name) => {
        try {
          const f = await this.graph.json<{ id?: unknown }>(
            `${this.#root}/mailFolders/${name}?$select=id`,
          );
          if (typeof f?.id === 'string') wellKnown.set(f.id, name);
        } catch (error) {
          if (!isNotFound(error)) throw error;
        }
      }),
    );
    const ids = new Set(all.map((f) => String(f.id)));
    const seen = new Set<string>();
    const out: ItemFolder[] = [];
    for (const f of all) {
      const id = String(f.id);
      if (typeof f.id !== 'string' || seen.has(id)) continue;
      seen.add(id);
      const parent = typeof f.parentFolderId === 'string' ? f.parentFolderId : null;
      const folder: ItemFolder = {
        id,
        name: typeof f.displayName === 'string' ? f.displayName : '',
        parentId: parent && ids.has(parent) ? parent : null,
      };
      const known = wellKnown.get(id);
      if (known) folder.wellKnown = known;
      out.push(folder);
    }
    return out;
  }

  async createFolder(name: string, parentId: string | null): Promise<string> {
    const path = parentId
      ? `${this.#root}/mailFolders/${enc(parentId)}/childFolders`
      : `${this.#root}/mailFolders`;
    const created = await this.graph.json<{ id?: unknown }>(path, {
      method: 'POST',
      json: { displayName: name },
    });
    if (typeof created?.id !== 'string')
      throw new GraphApiError(
        502,
        `${PREFIX} Graph n'a rendu aucun identifiant pour le dossier "${name}".`,
      );
    return created.id;
  }

  async renameFolder(id: string, name: string): Promise<void> {
    await this.graph.json(`${this.#root}/mailFolders/${enc(id)}`, {
      method: 'PATCH',
      json: { displayName: name },
    });
  }

  async moveFolder(id: string, parentId: string): Promise<void> {
    await this.graph.json(`${this.#root}/mailFolders/${enc(id)}/move`, {
      method: 'POST',
      json: { destinationId: parentId || 'msgfolderroot' },
    });
  }

  async deleteFolder(id: string): Promise<void> {
    await this.graph.json(`${this.#root}/mailFolders/${enc(id)}`, { method: 'DELETE' });
  }

  // Delta synchronisation

  async fetchDeltaSnapshot(folderId: string, deltaLink: string | null): Promise<DeltaSnapshot> {
    let snapshot: DeltaSnapshot;
    try {
      snapshot = await this.#delta(folderId, deltaLink);
    } catch (error) {
      const rejected =
        deltaLink &&
        error instanceof GraphApiError &&
        (error.status === 410 ||
          (error.code !== undefined && SYNC_STATE_CODES.has(error.code.toLowerCase())));
      if (!rejected) throw error;
      snapshot = await this.#delta(folderId, null);
    }
    if (snapshot.complete)
      await this.#completeReminders(folderId, snapshot.states).catch(() => undefined);
    return snapshot;
  }

  async #delta(folderId: string, deltaLink: string | null): Promise<DeltaSnapshot> {
    const snapshot: DeltaSnapshot = {
      itemIds: [],
      removedItemIds: [],
      complete: deltaLink === null,
      receivedAt: {},
      states: {},
      deltaLink: '',
    };
    let next: string =
      deltaLink ??
      `${this.#root}/mailFolders/${enc(folderId)}/messages/delta?$select=${DELTA_FIELDS}`;
    for (;;) {
      const page = await this.graph.json<Page<GraphMessage & { '@removed'?: unknown }>>(
        next,
        {},
        PREFIX,
      );
      for (const entry of Array.isArray(page?.value) ? page.value : []) {
        if (typeof entry?.id !== 'string') continue;
        if (entry['@removed'] !== undefined) {
          snapshot.removedItemIds.push(entry.id);
          continue;
        }
        snapshot.itemIds.push(entry.id);
        const state = graphState(entry);
        if (state) snapshot.states[entry.id] = state;
        if (typeof entry.receivedDateTime === 'string')
          snapshot.receivedAt[entry.id] = entry.receivedDateTime;
      }
      const more = page?.['@odata.nextLink'];
      const done = page?.['@odata.deltaLink'];
      if (typeof more === 'string') next = more;
      else if (typeof done === 'string') {
        snapshot.deltaLink = done;
        return snapshot;
      } else
        throw new Error(
          `${PREFIX} Réponse delta sans "@odata.deltaLink" pour le dossier "${folderId}".`,
        );
    }
  }

  /** The reminders of the folder's flagged messages, which the delta does not carry. */
  async #completeReminders(folderId: string, states: Record<string, ItemState>): Promise<void> {
    if (!Object.values(states).some((s) => s.flag.status === 'flagged')) return;
    const flagged = await this.pages<GraphMessage>(
      `${this.#root}/mailFolders/${enc(folderId)}/messages?$filter=${enc("flag/flagStatus eq 'flagged'")}&$top=${FLAGGED_PAGE}&$select=id&$expand=${enc(expandProperties(REMINDER_PROPS))}`,
    );
    for (const m of flagged) {
      const state = typeof m.id === 'string' ? states[m.id] : undefined;
      if (state?.flag.status === 'flagged') applyReminder(state, m);
    }
  }

  // Messages

  #messagePath(id: string): string {
    return `${this.#message(id)}?$select=${MESSAGE_FIELDS}&$expand=${enc(expandProperties(MESSAGE_PROPS))}`;
  }

  async fetchMessages(itemIds: string[]): Promise<ItemMessage[]> {
    if (itemIds.length === 1) {
      try {
        return [graphMessage(await this.graph.json<GraphMessage>(this.#messagePath(itemIds[0]!)))];
      } catch (error) {
        if (isNotFound(error)) return [];
        throw error;
      }
    }
    const answers = await batchAll(
      this.graph,
      itemIds.map((id) => ({ itemId: id, method: 'GET', url: this.#messagePath(id) })),
      { onNotFound: () => {} },
    );
    return answers.filter((a): a is GraphMessage => !!a).map(graphMessage);
  }

  /** The MIME source, read and kept as bytes. */
  async fetchMimeBody(itemId: string): Promise<Buffer> {
    return this.graph.bytes(`${this.#message(itemId)}/$value`);
  }

  /** A 404 on a move or copy is ignored when the destination still exists (asked once). */
  #vanishedCheck(folderId: string): () => Promise<void> {
    let checked: Promise<void> | null = null;
    return () => {
      checked ??= this.graph
        .json(`${this.#root}/mailFolders/${enc(folderId)}?$select=id`)
        .then(() => undefined);
      return checked;
    };
  }

  async #transfer(itemIds: string[], folderId: string, verb: 'move' | 'copy'): Promise<void> {
    if (!itemIds.length) return;
    const destinationExists = this.#vanishedCheck(folderId);
    if (itemIds.length === 1) {
      try {
        await this.graph.json(`${this.#message(itemIds[0]!)}/${verb}`, {
          method: 'POST',
          json: { destinationId: folderId },
        });
      } catch (error) {
        if (!isNotFound(error)) throw error;
        await destinationExists();
      }
      return;
    }
    const requests = itemIds.map((id) => ({
      itemId: id,
      method: 'POST',
      url: `${this.#message(id)}/${verb}`,
      body: { destinationId: folderId },
    }));
    if (verb === 'move') {
      await batchAll(this.graph, requests, { onNotFound: () => destinationExists() });
      return;
    }
    // Copies that went before a failure are reported, so a retry does not copy them twice.
    const gone: string[] = [];
    const done: string[] = [];
    try {
      await batchAll(this.graph, requests, {
        onNotFound: async (r) => {
          await destinationExists();
          gone.push(r.itemId);
        },
        onSuccess: (r) => void done.push(r.itemId),
      });
    } catch (error) {
      if (!done.length) throw error;
      throw new ExchangeTransferInterruptedError({ transferred: done, gone }, error);
    }
  }

  moveMessages(itemIds: string[], folderId: string): Promise<void> {
    return this.#transfer(itemIds, folderId, 'move');
  }

  copyMessages(itemIds: string[], folderId: string): Promise<void> {
    return this.#transfer(itemIds, folderId, 'copy');
  }

  /** Clears the receipt request of messages whose read receipt is still pending. */
  async #clearPendingReceipts(itemIds: string[]): Promise<void> {
    const select = (id: string) =>
      `${this.#message(id)}?$select=id,isRead,isDraft,isReadReceiptRequested`;
    const states =
      itemIds.length === 1
        ? [
            await this.graph.json<GraphMessage>(select(itemIds[0]!)).catch((e: unknown) => {
              if (isNotFound(e)) return undefined;
              throw e;
            }),
          ]
        : await batchAll(
            this.graph,
            itemIds.map((id) => ({ itemId: id, method: 'GET', url: select(id) })),
            { onNotFound: () => {} },
          );
    const pending = itemIds.filter((_, i) => {
      const m = states[i] as GraphMessage | undefined;
      return m && m.isRead === false && m.isDraft !== true && m.isReadReceiptRequested === true;
    });
    if (!pending.length) return;
    const body = {
      isReadReceiptRequested: false,
      singleValueExtendedProperties: [{ id: PROP.receiptRequested, value: 'false' }],
    };
    await this.#patchAll(pending, () => body);
  }

  /** One PATCH per message: a single request for one, batches for several; 404 tolerated. */
  async #patchAll(itemIds: string[], body: (id: string) => unknown): Promise<void> {
    if (itemIds.length === 1) {
      try {
        await this.graph.json(this.#message(itemIds[0]!), {
          method: 'PATCH',
          json: body(itemIds[0]!),
        });
      } catch (error) {
        if (!isNotFound(error)) throw error;
      }
      return;
    }
    await batchAll(
      this.graph,
      itemIds.map((id) => ({
        itemId: id,
        method: 'PATCH',
        url: this.#message(id),
        body: body(id),
      })),
      { onNotFound: () => {} },
    );
  }

  async deleteMessages(itemIds: string[]): Promise<void> {
    if (!itemIds.length) return;
    await this.#clearPendingReceipts(itemIds);
    if (itemIds.length === 1) {
      try {
        await this.graph.json(this.#message(itemIds[0]!), { method: 'DELETE' });
      } catch (error) {
        if (!isNotFound(error)) throw error;
      }
      return;
    }
    await batchAll(
      this.graph,
      itemIds.map((id) => ({ itemId: id, method: 'DELETE', url: this.#message(id) })),
      { onNotFound: () => {} },
    );
  }

  // Flags

  #flagBody(change: ItemFlagChange, start: string | undefined): Record<string, unknown> {
    const body: Record<string, unknown> = {};
    const props: { id: string; value: string }[] = [];
    const now = new Date().toISOString();
    if (change.seen !== undefined) body.isRead = change.seen;
    if (change.due) {
      const day = (d: string) => ({ dateTime: `${d}T00:00:00`, timeZone: 'UTC' });
      body.flag = {
        flagStatus: 'flagged',
        startDateTime: day(start ?? change.due),
        dueDateTime: day(change.due),
      };
    } else if (change.complete) body.flag = { flagStatus: 'complete' };
    else if (change.flagged !== undefined)
      body.flag = { flagStatus: change.flagged ? 'flagged' : 'notFlagged' };
    if (change.lastVerb) {
      const reply = change.lastVerb === 'reply';
      props.push({ id: PROP.lastVerb, value: reply ? '102' : '104' });
      props.push({ id: PROP.verbIcon, value: reply ? '261' : '262' });
      props.push({ id: PROP.verbTime, value: now });
      if (reply && change.votingReply)
        props.push({ id: PROP.votingAnswer, value: change.votingReply });
    }
    if (change.reminder === null) props.push({ id: PROP.reminderSet, value: 'false' });
    else if (change.reminder) {
      const at = `${change.reminder.slice(0, 16)}:00Z`;
      props.push({ id: PROP.reminderSet, value: 'true' });
      if (!change.snooze) props.push({ id: PROP.reminderTime, value: at });
      props.push({ id: PROP.nextReminder, value: at });
    }
    if (props.length) body.singleValueExtendedProperties = props;
    return body;
  }

  async setFlags(itemIds: string[], change: ItemFlagChange): Promise<void> {
    checkFlagChange(change);
    if (!itemIds.length) return;
    if (change.seen === true) await this.#clearPendingReceipts(itemIds);
    if (!change.due || change.start) {
      const body = this.#flagBody(change, change.start);
      if (!Object.keys(body).length) return;
      await this.#patchAll(itemIds, () => body);
      return;
    }
    // A due date without a start keeps the message's own start when it still fits.
    let pending = itemIds;
    for (let attempt = 0; attempt < MAX_CONFLICT_ATTEMPTS && pending.length; attempt++) {
      pending = await this.#etagRound(
        pending,
        (m) => {
          const flag = m.flag as
            { flagStatus?: unknown; startDateTime?: { dateTime?: unknown } } | undefined;
          const existing =
            flag?.flagStatus === 'flagged' && typeof flag.startDateTime?.dateTime === 'string'
              ? flag.startDateTime.dateTime.slice(0, 10)
              : '';
          return this.#flagBody(
            change,
            existing && existing <= change.due! ? existing : change.due,
          );
        },
        'flag',
      );
    }
    if (pending.length)
      throw new GraphApiError(
        412,
        `Suivi de ${pending.length} message(s) changé par un autre client à chaque essai.`,
        'ErrorIrresolvableConflict',
      );
  }

  /**
   * Reads each message's field with its ETag, writes what `body` gives (nothing when null)
   * with "if-match", and answers the messages whose ETag moved meanwhile.
   */
  async #etagRound(
    itemIds: string[],
    body: (m: GraphMessage) => Record<string, unknown> | null,
    field: string,
  ): Promise<string[]> {
    const read = (id: string) => `${this.#message(id)}?$select=id,${field}`;
    const current = await batchAll(
      this.graph,
      itemIds.map((id) => ({ itemId: id, method: 'GET', url: read(id) })),
      { onNotFound: () => {} },
    );
    const writes: BatchRequest[] = [];
    current.forEach((value, i) => {
      const m = value as GraphMessage | undefined;
      if (!m) return;
      const change = body(m);
      if (!change) return;
      const etag = typeof m['@odata.etag'] === 'string' ? m['@odata.etag'] : '*';
      writes.push({
        itemId: itemIds[i]!,
        method: 'PATCH',
        url: this.#message(itemIds[i]!),
        body: change,
        headers: { 'if-match': etag },
      });
    });
    const conflicts: string[] = [];
    await batchAll(this.graph, writes, {
      onNotFound: () => {},
      onConflict: (r) => {
        conflicts.push(r.itemId);
      },
    });
    return conflicts;
  }

  async setInboxFocus(itemIds: string[], focus: 'focused' | 'other'): Promise<void> {
    if (itemIds.length) await this.#patchAll(itemIds, () => ({ inferenceClassification: focus }));
  }

  // Categories

  /** Adds the missing coloured tags to the master list (read once per client). */
  #completeMaster(colors: Record<string, string>): Promise<unknown> {
    const next = this.#completions.then(async () => {
      if (this.#masterNames === undefined) return;
      if (this.#masterNames === null) {
        const list = await this.pages<{ displayName?: unknown }>(
          `${this.#root}/outlook/masterCategories`,
        );
        this.#masterNames = new Set(
          list.map((c) => (typeof c.displayName === 'string' ? c.displayName.toLowerCase() : '')),
        );
      }
      for (const [name, color] of Object.entries(colors)) {
        if (this.#masterNames.has(name.toLowerCase())) continue;
        try {
          await this.graph.json(`${this.#root}/outlook/masterCategories`, {
            method: 'POST',
            json: { displayName: name, color },
          });
        } catch (error) {
          if (error instanceof GraphApiError && error.status === 403) {
            this.#masterNames = undefined;
            return;
          }
          if (!(error instanceof GraphApiError && error.status === 409)) return;
        }
        this.#masterNames.add(name.toLowerCase());
      }
    });
    this.#completions = next.catch(() => undefined);
    return this.#completions;
  }

  async updateCategories(
    itemIds: string[],
    change: { add: string[]; remove: string[]; colors: Record<string, string> },
  ): Promise<void> {
    if (Object.keys(change.colors).length) await this.#completeMaster(change.colors);
    const removed = new Set(change.remove.map((r) => r.toLowerCase()));
    let pending = itemIds;
    for (let attempt = 0; attempt < MAX_CONFLICT_ATTEMPTS && pending.length; attempt++) {
      pending = await this.#etagRound(
        pending,
        (m) => {
          if (!Array.isArray(m.categories))
            throw new Error(
              `${PREFIX} Catégories du message "${String(m.id)}" illisibles : étiquette non posée.`,
            );
          const old = m.categories.filter((c): c is string => typeof c === 'string');
          const next = old.filter((c) => !removed.has(c.toLowerCase()));
          for (const a of change.add)
            if (!next.some((c) => c.toLowerCase() === a.toLowerCase())) next.push(a);
          return next.join('\n') === old.join('\n') ? null : { categories: next };
        },
        'categories',
      );
    }
    if (pending.length)
      throw new GraphApiError(
        412,
        `Catégories de ${pending.length} message(s) changées par un autre client à chaque essai.`,
        'ErrorIrresolvableConflict',
      );
  }

  // Drafts and meeting answers

  async createDraftFromMime(folderId: string, raw: Buffer): Promise<string> {
    let source = raw;
    let attachments: GraphAttachment[] = [];
    if (raw.length > DRAFT_MAX_BYTES) {
      let split = separateAttachments(raw, false);
      if (!split.protected && split.source.length > DRAFT_MAX_BYTES)
        split = separateAttachments(raw, true);
      if (split.protected)
        throw new GraphMessageTooLargeError(
          'brouillon signé ou chiffré de plus de 3 Mio, ses pièces jointes ne peuvent pas en être séparées.',
        );
      if (split.source.length > DRAFT_MAX_BYTES)
        throw new GraphMessageTooLargeError(
          'brouillon de plus de 3 Mio hors pièces jointes et images intégrées.',
        );
      if (split.attachments.some((a) => (a.size ?? 0) > ATTACHMENT_MAX_BYTES))
        throw new GraphMessageTooLargeError('pièce jointe de plus de 150 Mio.');
      source = split.source;
      attachments = split.attachments;
    }
    const created = await this.graph.json<{ id?: unknown }>(
      `${this.#root}/mailFolders/${enc(folderId)}/messages`,
      { method: 'POST', text: source.toString('base64'), contentType: 'text/plain' },
    );
    if (typeof created?.id !== 'string' || !created.id)
      throw new GraphApiError(
        502,
        `${PREFIX} Graph n'a rendu aucun identifiant pour le message déposé dans le dossier "${folderId}".`,
      );
    const id = created.id;
    try {
      for (const attachment of attachments)
        await uploadAttachment(this.graph, this.#message(id), attachment);
    } catch (error) {
      await this.graph.json(this.#message(id), { method: 'DELETE' }).catch(() => undefined);
      throw error;
    }
    return id;
  }

  async respondToMeeting(itemId: string, response: MeetingResponse): Promise<MeetingAnswer> {
    try {
      const m = await this.graph.json<{ event?: { id?: unknown } }>(
        `${this.#message(itemId)}?$select=id&$expand=${enc('microsoft.graph.eventMessage/event($select=id)')}`,
      );
      const eventId = m?.event?.id;
      if (typeof eventId !== 'string' || !eventId) return 'not-handled';
      const verb = { accept: 'accept', tentative: 'tentativelyAccept', decline: 'decline' }[
        response
      ];
      await this.graph.json(`${this.#root}/events/${enc(eventId)}/${verb}`, {
        method: 'POST',
        json: { sendResponse: true },
      });
      return 'answered';
    } catch (error) {
      if (error instanceof GraphApiError && error.status === 403) return 'denied';
      if (error instanceof GraphApiError && (error.status === 400 || error.status === 404))
        return 'not-handled';
      throw error;
    }
  }
}

export class InvalidGraphFlagChangeError extends Error {
  override name = 'InvalidGraphFlagChangeError';
}

const DAY = /^\d{4}-\d{2}-\d{2}$/;
const readable = (t: string) => !Number.isNaN(Date.parse(t));

/** The flag change as Graph can write it; the adapter checks the same with its own texts. */
export function checkFlagChange(change: ItemFlagChange): void {
  const refuse = (text: string) => {
    throw new InvalidGraphFlagChangeError(text);
  };
  if (
    change.due !== undefined &&
    (!DAY.test(change.due) || change.flagged === false || change.complete)
  )
    refuse(
      'Échéance du suivi : un jour AAAA-MM-JJ, sur un message marqué (ni drapeau retiré, ni « Terminé »).',
    );
  if (
    change.start !== undefined &&
    (!DAY.test(change.start) || !change.due || change.start > change.due)
  )
    refuse('Début du suivi : un jour AAAA-MM-JJ, avec une échéance et pas après elle.');
  if (
    change.reminder !== undefined &&
    change.reminder !== null &&
    (!readable(change.reminder) || !change.due)
  )
    refuse('Rappel du suivi : un instant lisible (ou retiré), avec une échéance.');
  if (change.snooze !== undefined) {
    if (change.reminder === null)
      refuse('Rappel répété : un instant où ressonner, jamais un rappel retiré.');
    if (!readable(change.snooze)) refuse('Rappel répété : un instant où ressonner.');
  }
}
