import { firstDescendant, textOf } from '../../dav/xml.ts';
import type { TransferProgress } from '../exchange/item-client.ts';
import { ExchangeTransferInterruptedError } from '../exchange/item-client.ts';
import { escapeXmlText as esc, type ResponseMessage } from './ews-soap.ts';
import { EWS_PREFIX as PREFIX, itemIdsXml } from './ews-item-properties.ts';

/*
 * Transfers between a mailbox and its archive: items exported and uploaded
 * in batches bounded by count and bytes, with progress kept so that an
 * interrupted transfer says what it already moved.
 */

/** The item client's calls a transfer goes through. */
export interface TransferPort {
  call: (
    operation: string,
    body: string,
    tolerate?: string[],
  ) => Promise<(ResponseMessage | null)[]>;
  sizes: (itemIds: string[]) => Promise<Map<string, number>>;
}

const TRANSFER_GROUP = 50;
const TRANSFER_BATCH = 20;
/** Also the weight of an item whose size is unknown. */
const TRANSFER_BYTES = 8 * 1024 * 1024;

/** Cuts items into batches of at most 20 items and 8 MiB (a larger item goes alone). */
function batches(ids: string[], size: (id: string) => number): string[][] {
  const out: string[][] = [];
  let current: string[] = [];
  let bytes = 0;
  for (const id of ids) {
    const weight = size(id);
    if (current.length && (current.length >= TRANSFER_BATCH || bytes + weight > TRANSFER_BYTES)) {
      out.push(current);
      current = [];
      bytes = 0;
    }
    current.push(id);
    bytes += weight;
  }
  if (current.length) out.push(current);
  return out;
}

/** Copies items into a folder of the other mailbox through ExportItems and UploadItems. */
export async function transferItems(
  port: TransferPort,
  itemIds: string[],
  folderId: string,
  progress?: (done: TransferProgress) => void,
  known?: Map<string, number>,
): Promise<TransferProgress> {
  const done: TransferProgress = { transferred: [], gone: [] };
  try {
    for (let at = 0; at < itemIds.length; at += TRANSFER_GROUP) {
      const group = itemIds.slice(at, at + TRANSFER_GROUP);
      const unknown = group.filter((id) => !known?.has(id));
      const read = unknown.length ? await port.sizes(unknown) : new Map<string, number>();
      const sizeOf = (id: string) => known?.get(id) ?? read.get(id) ?? TRANSFER_BYTES;
      for (const batch of batches(group, sizeOf)) {
        const exported = await exportItems(port, batch);
        const present = batch.filter((id) => exported.has(id));
        done.gone.push(...batch.filter((id) => !exported.has(id)));
        const dataSize = (id: string) => {
          const data = exported.get(id)!;
          return Math.floor((data.replace(/=+$/, '').length * 3) / 4);
        };
        for (const upload of batches(present, dataSize)) {
          const uploaded = await uploadItems(port, upload, exported, folderId);
          done.transferred.push(...uploaded.transferred);
          done.gone.push(...uploaded.gone);
          progress?.({ transferred: [...done.transferred], gone: [...done.gone] });
        }
      }
    }
  } catch (error) {
    if (done.transferred.length || done.gone.length)
      throw new ExchangeTransferInterruptedError(done, error);
    throw error;
  }
  return done;
}

async function exportItems(port: TransferPort, ids: string[]): Promise<Map<string, string>> {
  const messages = await port.call(
    'ExportItems',
    `<m:ExportItems><m:ItemIds>${itemIdsXml(ids)}</m:ItemIds></m:ExportItems>`,
    ['ErrorItemNotFound'],
  );
  if (messages.length !== ids.length)
    throw new Error(
      `${PREFIX} ExportItems a rendu ${messages.length} réponses pour ${ids.length} messages.`,
    );
  const out = new Map<string, string>();
  messages.forEach((m, i) => {
    const data = m ? textOf(firstDescendant(m.element, 'Data')) : '';
    if (m && data) out.set(ids[i]!, data);
  });
  return out;
}

async function uploadItems(
  port: TransferPort,
  ids: string[],
  data: Map<string, string>,
  folderId: string,
): Promise<TransferProgress> {
  const messages = await port.call(
    'UploadItems',
    `<m:UploadItems><m:Items>${ids
      .map(
        (id) =>
          `<t:Item CreateAction="CreateNew"><t:ParentFolderId Id="${esc(folderId)}"/><t:Data>${data.get(id)}</t:Data></t:Item>`,
      )
      .join('')}</m:Items></m:UploadItems>`,
    ['ErrorItemNotFound'],
  );
  if (messages.length !== ids.length)
    throw new Error(
      `${PREFIX} UploadItems a rendu ${messages.length} réponses pour ${ids.length} messages.`,
    );
  const done: TransferProgress = { transferred: [], gone: [] };
  messages.forEach((m, i) => {
    if (!m) {
      done.gone.push(ids[i]!);
      return;
    }
    if (!firstDescendant(m.element, 'ItemId')?.attrs.Id)
      throw new Error(
        `${PREFIX} UploadItems n'a rendu aucun identifiant pour le message "${ids[i]}".`,
      );
    done.transferred.push(ids[i]!);
  });
  return done;
}
