// The EWS stand-in's folder operations: the well-known folders, the tree
// paged, and folders created, renamed, moved and deleted.
import type { EwsTestFolder } from './ews-records.ts';
import { answer, attr, esc, inner, ok, refused, unesc } from './ews-soap.ts';
import type { EwsStore } from './ews-store.ts';

/** The answer to one of these operations; null for another. */
export function folderOperation(store: EwsStore, op: string, body: string): string | null {
  switch (op) {
    case 'GetFolder': {
      const wanted = [...body.matchAll(/<t:DistinguishedFolderId\b[^>]*Id="([^"]*)"/g)].map(
        (m) => m[1]!,
      );
      return answer(
        op,
        wanted.map((wk) => {
          const f = [...store.folders.values()].find((x) => x.wellKnown === wk);
          if (!f)
            return refused(
              op,
              wk.startsWith('archive') ? 'ErrorArchiveMailboxNotEnabled' : 'ErrorFolderNotFound',
            );
          if (
            store.version.startsWith('Exchange2010') &&
            (wk === 'archiveinbox' || wk === 'archivedeleteditems')
          )
            return refused(op, 'ErrorSchemaValidation');
          return ok(
            op,
            `<m:Folders><t:Folder><t:FolderId Id="${f.id}" ChangeKey="x"/><t:DisplayName>${esc(f.name)}</t:DisplayName></t:Folder></m:Folders>`,
          );
        }),
      );
    }
    case 'FindFolder': {
      const root = store.folderOf(body);
      if (!root) return answer(op, [refused(op, 'ErrorFolderNotFound')]);
      const under = (id: string): EwsTestFolder[] =>
        [...store.folders.values()]
          .filter((f) => f.parentId === id)
          .flatMap((f) => [f, ...under(f.id)]);
      const all = under(root.id);
      const offset = Number(attr(body, 'IndexedPageFolderView', 'Offset') ?? 0);
      const size = Number(attr(body, 'IndexedPageFolderView', 'MaxEntriesReturned') ?? 500);
      const page = all.slice(offset, offset + size);
      const last = offset + size >= all.length;
      return answer(op, [
        ok(
          op,
          `<m:RootFolder IndexedPagingOffset="${offset + page.length}" TotalItemsInView="${all.length}" IncludesLastItemInRange="${last}"><t:Folders>${page
            .map(
              (f) =>
                `<t:Folder><t:FolderId Id="${f.id}" ChangeKey="x"/><t:ParentFolderId Id="${f.parentId}" ChangeKey="x"/><t:DisplayName>${esc(f.name)}</t:DisplayName></t:Folder>`,
            )
            .join('')}</t:Folders></m:RootFolder>`,
        ),
      ]);
    }
    case 'CreateFolder': {
      const parent = store.folderOf(inner(body, 'ParentFolderId') ?? '');
      const name = unesc(inner(body, 'DisplayName') ?? '');
      if (!parent) return answer(op, [refused(op, 'ErrorFolderNotFound')]);
      const id = `f-${store.nextId++}`;
      store.addFolder({
        id,
        name,
        parentId: parent.id,
        ...(parent.archive ? { archive: true } : {}),
      });
      return answer(op, [
        ok(
          op,
          `<m:Folders><t:Folder><t:FolderId Id="${id}" ChangeKey="x"/></t:Folder></m:Folders>`,
        ),
      ]);
    }
    case 'UpdateFolder': {
      const f = store.folders.get(attr(body, 'FolderId', 'Id') ?? '');
      if (!f) return answer(op, [refused(op, 'ErrorFolderNotFound')]);
      f.name = unesc(inner(inner(body, 'Folder') ?? '', 'DisplayName') ?? f.name);
      return answer(op, [ok(op)]);
    }
    case 'MoveFolder': {
      const to = store.folderOf(inner(body, 'ToFolderId') ?? '');
      const f = store.folders.get(attr(inner(body, 'FolderIds') ?? '', 'FolderId', 'Id') ?? '');
      if (!f || !to) return answer(op, [refused(op, 'ErrorFolderNotFound')]);
      f.parentId = to.id;
      return answer(op, [ok(op)]);
    }
    case 'DeleteFolder': {
      const f = store.folderOf(body);
      if (!f) return answer(op, [refused(op, 'ErrorFolderNotFound')]);
      store.folders.delete(f.id);
      return answer(op, [ok(op)]);
    }
    default:
      return null;
  }
}
