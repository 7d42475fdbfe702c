// The EWS stand-in's item operations: synchronisation by state, items read,
// moved, copied, archived, deleted and changed (with a conflict on demand),
// exported and uploaded, drafts created, meetings answered and items sent.
import type { EwsTestItem } from './ews-records.ts';
import { answer, attr, esc, ids, inner, itemXml, ok, refused, unesc } from './ews-soap.ts';
import type { EwsStore } from './ews-store.ts';

/** The answer to one of these operations; null for another. */
export function itemOperation(store: EwsStore, op: string, body: string): string | null {
  switch (op) {
    case 'SyncFolderItems': {
      const folder = store.folderOf(inner(body, 'SyncFolderId') ?? '');
      if (!folder) return answer(op, [refused(op, 'ErrorFolderNotFound')]);
      const state = inner(body, 'SyncState');
      let since = 0;
      if (state) {
        const [e, s] = Buffer.from(state, 'base64').toString().split(':');
        if (Number(e) !== store.epoch)
          return answer(op, [refused(op, 'ErrorInvalidSyncStateData')]);
        since = Number(s);
      }
      const max = Number(inner(body, 'MaxChangesReturned') ?? 512);
      let changes: { kind: string; itemId: string; upTo: number }[];
      if (!state)
        changes = [...store.items.values()]
          .filter((i) => i.folderId === folder.id)
          .map((i) => ({ kind: 'Create', itemId: i.id, upTo: store.seq }));
      else
        changes = store.log
          .filter((l) => l.seq > since && l.folderId === folder.id)
          .map((l) => ({ kind: l.kind, itemId: l.itemId, upTo: l.seq }));
      const page = changes.slice(0, max);
      const last = page.length === changes.length;
      const reached = last ? store.seq : page[page.length - 1]!.upTo;
      const xml = page
        .map((c) => {
          if (c.kind === 'Delete') return `<t:Delete><t:ItemId Id="${esc(c.itemId)}"/></t:Delete>`;
          const item = store.items.get(c.itemId);
          if (!item || item.folderId !== folder.id)
            return `<t:Delete><t:ItemId Id="${esc(c.itemId)}"/></t:Delete>`;
          const flag = `<t:Flag><t:FlagStatus>${item.flag.status}</t:FlagStatus>${item.flag.due ? `<t:DueDate>${item.flag.due}</t:DueDate>` : ''}</t:Flag>`;
          return `<t:${c.kind}><t:Message><t:ItemId Id="${esc(item.id)}" ChangeKey="${item.changeKey}"/><t:DateTimeReceived>${item.receivedAt}</t:DateTimeReceived><t:IsRead>${item.read}</t:IsRead><t:IsDraft>${item.draft}</t:IsDraft>${flag}</t:Message></t:${c.kind}>`;
        })
        .join('');
      return answer(op, [
        ok(
          op,
          `<m:SyncState>${Buffer.from(`${store.epoch}:${reached}`).toString('base64')}</m:SyncState><m:IncludesLastItemInRange>${last}</m:IncludesLastItemInRange><m:Changes>${xml}</m:Changes>`,
        ),
      ]);
    }
    case 'GetItem': {
      const mime = /IncludeMimeContent>true</.test(body);
      return answer(
        op,
        ids(inner(body, 'ItemIds') ?? '', 'ItemId').map((id) => {
          const item = store.items.get(id);
          return item
            ? ok(op, `<m:Items>${itemXml(item, mime)}</m:Items>`)
            : refused(op, 'ErrorItemNotFound');
        }),
      );
    }
    case 'MoveItem':
    case 'CopyItem': {
      const to = store.folderOf(inner(body, 'ToFolderId') ?? '');
      return answer(
        op,
        ids(inner(body, 'ItemIds') ?? '', 'ItemId').map((id) => {
          const item = store.items.get(id);
          if (!item || !to) return refused(op, 'ErrorItemNotFound');
          const placed =
            op === 'MoveItem'
              ? store.moveItem(item, to.id)
              : store.addItem(to.id, item.mime.toString('latin1'), {
                  ...store.properties(item),
                  folderId: to.id,
                });
          return ok(
            op,
            `<m:Items><t:Message><t:ItemId Id="${placed.id}" ChangeKey="${placed.changeKey}"/></t:Message></m:Items>`,
          );
        }),
      );
    }
    case 'ArchiveItem': {
      if (store.version.startsWith('Exchange2010') || !store.archive)
        return answer(op, [refused(op, 'ErrorInvalidOperation')]);
      return answer(
        op,
        ids(inner(body, 'ItemIds') ?? '', 'ItemId').map((id) => {
          const item = store.items.get(id);
          if (!item) return refused(op, 'ErrorItemNotFound');
          const twin = [...store.folders.values()].find(
            (f) =>
              f.archive && f.wellKnown === `archive${store.folders.get(item.folderId)?.wellKnown}`,
          );
          const placed = store.moveItem(item, twin?.id ?? 'a-root');
          return ok(op, `<m:Items><t:Message><t:ItemId Id="${placed.id}"/></t:Message></m:Items>`);
        }),
      );
    }
    case 'DeleteItem':
      return answer(
        op,
        ids(inner(body, 'ItemIds') ?? '', 'ItemId').map((id) => {
          const item = store.items.get(id);
          if (!item) return refused(op, 'ErrorItemNotFound');
          if (/DeleteType="HardDelete"/.test(body)) {
            store.items.delete(id);
            store.record(item.folderId, id, 'Delete');
          } else store.moveItem(item, 'f-deleted');
          return ok(op);
        }),
      );
    case 'UpdateItem': {
      const out: string[] = [];
      for (const change of body.match(/<t:ItemChange>[\s\S]*?<\/t:ItemChange>/g) ?? []) {
        const id = attr(change, 'ItemId', 'Id')!;
        const key = attr(change, 'ItemId', 'ChangeKey');
        const item = store.items.get(id);
        if (!item) {
          out.push(refused(op, 'ErrorItemNotFound'));
          continue;
        }
        if (store.conflicts.delete(id)) store.touch(item);
        if (/ConflictResolution="NeverOverwrite"/.test(body) && key && key !== item.changeKey) {
          out.push(refused(op, 'ErrorIrresolvableConflict'));
          continue;
        }
        const read = inner(change, 'IsRead');
        if (read !== null) item.read = read === 'true';
        const status = inner(change, 'FlagStatus');
        if (status) {
          item.flag = { status: status as EwsTestItem['flag']['status'] };
          const start = inner(change, 'StartDate');
          const due = inner(change, 'DueDate');
          if (start) item.flag.start = start;
          if (due) item.flag.due = due;
        }
        if (/<t:DeleteItemField>\s*<t:FieldURI FieldURI="item:Categories"/.test(change))
          item.categories = [];
        const categories = inner(change, 'Categories');
        if (categories !== null)
          item.categories = [...categories.matchAll(/<t:String>([^<]*)<\/t:String>/g)].map((m) =>
            unesc(m[1]!),
          );
        const verb =
          /PropertyTag="0x1081"[^>]*\/>\s*<t:Message>\s*<t:ExtendedProperty>[\s\S]*?<t:Value>(\d+)/.exec(
            change,
          );
        if (verb) item.lastVerb = Number(verb[1]);
        const to = inner(change, 'ToRecipients');
        if (to !== null)
          (item as EwsTestItem & { to?: string[] }).to = [
            ...to.matchAll(/<t:EmailAddress>([^<]*)</g),
          ].map((m) => unesc(m[1]!));
        store.touch(item);
        out.push(
          ok(
            op,
            `<m:Items><t:Message><t:ItemId Id="${item.id}" ChangeKey="${item.changeKey}"/></t:Message></m:Items>`,
          ),
        );
      }
      return answer(op, out);
    }
    case 'ExportItems':
      if (store.version.startsWith('Exchange2010'))
        return answer(op, [refused(op, 'ErrorInvalidRequest')]);
      return answer(
        op,
        ids(inner(body, 'ItemIds') ?? '', 'ItemId').map((id) => {
          const item = store.items.get(id);
          if (!item) return refused(op, 'ErrorItemNotFound');
          // The stand-in's export format: the item's properties and MIME as JSON.
          const data = Buffer.from(
            JSON.stringify({ ...store.properties(item), mime: item.mime.toString('base64') }),
          ).toString('base64');
          return ok(op, `<m:ItemId Id="${esc(id)}"/><m:Data>${data}</m:Data>`);
        }),
      );
    case 'UploadItems':
      return answer(
        op,
        (body.match(/<t:Item\b[\s\S]*?<\/t:Item>/g) ?? []).map((entry) => {
          const folder = store.folders.get(attr(entry, 'ParentFolderId', 'Id') ?? '');
          if (!folder) return refused(op, 'ErrorFolderNotFound');
          const exported = JSON.parse(
            Buffer.from(inner(entry, 'Data') ?? '', 'base64').toString(),
          ) as EwsTestItem & { mime: string };
          const mime = Buffer.from(exported.mime, 'base64').toString('latin1');
          const placed = store.addItem(folder.id, mime, {
            ...exported,
            mime: Buffer.from(mime, 'latin1'),
            folderId: folder.id,
          });
          return ok(op, `<m:ItemId Id="${placed.id}" ChangeKey="${placed.changeKey}"/>`);
        }),
      );
    case 'CreateItem': {
      const meeting = /<t:(AcceptItem|TentativelyAcceptItem|DeclineItem)>/.exec(body);
      if (meeting) {
        const reference = attr(body, 'ReferenceItemId', 'Id') ?? '';
        if (!store.items.has(reference)) return answer(op, [refused(op, 'ErrorItemNotFound')]);
        store.meetingAnswers.push({ itemId: reference, answer: meeting[1]! });
        return answer(op, [ok(op, '<m:Items/>')]);
      }
      const folder =
        store.folderOf(inner(body, 'SavedItemFolderId') ?? '') ?? store.folders.get('f-drafts')!;
      const mime = inner(body, 'MimeContent');
      if (mime === null) return answer(op, [refused(op, 'ErrorInvalidRequest')]);
      const isDraft = !/PropertyTag="0x0E07"/i.test(body);
      const readFlag = /PropertyTag="0x0E07"[^>]*\/>\s*<t:Value>1</i.test(body);
      const item = store.addItem(folder.id, Buffer.from(mime, 'base64').toString('latin1'), {
        draft: isDraft,
        read: readFlag,
      });
      return answer(op, [
        ok(
          op,
          `<m:Items><t:Message><t:ItemId Id="${item.id}" ChangeKey="${item.changeKey}"/></t:Message></m:Items>`,
        ),
      ]);
    }
    case 'SendItem': {
      const id = attr(body, 'ItemId', 'Id')!;
      const item = store.items.get(id);
      if (!item) return answer(op, [refused(op, 'ErrorItemNotFound')]);
      if (attr(body, 'ItemId', 'ChangeKey') !== item.changeKey)
        return answer(op, [refused(op, 'ErrorStaleObject')]);
      store.sent.push({ mime: item.mime, to: (item as EwsTestItem & { to?: string[] }).to ?? [] });
      store.items.delete(id);
      store.record(item.folderId, id, 'Delete');
      store.addItem('f-sent', item.mime.toString('latin1'), { read: true });
      return answer(op, [ok(op)]);
    }
    default:
      return null;
  }
}
