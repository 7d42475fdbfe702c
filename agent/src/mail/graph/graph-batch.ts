// JSON batches of Microsoft Graph: twenty requests chained one after the
// other, answered entry by entry; what failed because an earlier entry failed
// goes again in the next round.
import {
  graphError,
  isRetryable,
  MAX_RETRIES,
  MAX_WAIT_MS,
  retryWait,
  type GraphRequester,
} from './graph-request.ts';

export const BATCH_SIZE = 20;
const PREFIX = '[GraphExchangeMailboxClient]';

export interface BatchRequest {
  /** The item the request is about, for error texts and handlers. */
  itemId: string;
  method: string;
  /** A path under the endpoint ("/me/messages/..."). */
  url: string;
  body?: unknown;
  headers?: Record<string, string>;
}

export interface BatchHandlers {
  /** A 404 answer; without a handler it fails the batch. */
  onNotFound?: (request: BatchRequest) => void | Promise<void>;
  /** A 412 answer (the ETag moved); without a handler it fails the batch. */
  onConflict?: (request: BatchRequest) => void | Promise<void>;
  /** Each success as it comes, so that work done before a failure can be told. */
  onSuccess?: (request: BatchRequest) => void;
}

interface BatchResponse {
  id?: unknown;
  status?: unknown;
  headers?: Record<string, string>;
  body?: unknown;
}

const headerOf = (headers: Record<string, string> | undefined, name: string) => {
  if (!headers) return undefined;
  for (const [key, value] of Object.entries(headers))
    if (key.toLowerCase() === name) return String(value);
  return undefined;
};

/** Runs up to twenty requests in rounds; answers each successful body by request index. */
export async function runBatch(
  graph: GraphRequester,
  requests: readonly BatchRequest[],
  handlers: BatchHandlers = {},
): Promise<Map<number, unknown>> {
  const results = new Map<number, unknown>();
  let pending = requests.map((_, i) => i);
  let retries = 0;
  while (pending.length) {
    const entries = pending.map((index, at) => {
      const r = requests[index]!;
      const headers = {
        ...(r.body !== undefined ? { 'content-type': 'application/json' } : {}),
        ...r.headers,
      };
      return {
        id: String(index + 1),
        method: r.method,
        url: graph.relative(r.url),
        ...(r.body !== undefined ? { body: r.body } : {}),
        ...(Object.keys(headers).length ? { headers } : {}),
        ...(at ? { dependsOn: [String(pending[at - 1]! + 1)] } : {}),
      };
    });
    const answer = await graph.json<{ responses?: BatchResponse[] }>('/$batch', {
      method: 'POST',
      json: { requests: entries },
    });
    const byId = new Map<string, BatchResponse>();
    for (const response of Array.isArray(answer?.responses) ? answer.responses : [])
      byId.set(String(response.id), response);
    const again = new Set<number>();
    const retryable: BatchResponse[] = [];
    let progress = false;
    for (const index of pending) {
      const request = requests[index]!;
      const response = byId.get(String(index + 1));
      if (!response)
        throw new Error(`${PREFIX} Lot $batch sans réponse pour le message "${request.itemId}".`);
      const status = Number(response.status);
      if (status >= 200 && status < 300) {
        results.set(index, response.body);
        handlers.onSuccess?.(request);
        progress = true;
      } else if (status === 404 && handlers.onNotFound) {
        await handlers.onNotFound(request);
        progress = true;
      } else if (status === 424) {
        again.add(index);
      } else if (status === 412 && handlers.onConflict) {
        await handlers.onConflict(request);
        progress = true;
      } else if (isRetryable(status, request.method)) {
        again.add(index);
        retryable.push(response);
      } else throw graphError(status, response.body);
    }
    if (retryable.length) {
      const first = retryable[0]!;
      const wait = Math.max(
        ...retryable.map((r) =>
          retryWait(headerOf(r.headers, 'retry-after'), retries, graph.now()),
        ),
      );
      if (wait > MAX_WAIT_MS || retries >= MAX_RETRIES)
        throw graphError(Number(first.status), first.body);
      retries++;
      await graph.wait(wait);
    } else if (!progress && again.size)
      throw new Error(`${PREFIX} Lot $batch sans progrès : toutes les requêtes en 424.`);
    pending = pending.filter((i) => again.has(i));
  }
  return results;
}

/**
 * Cuts a list into batches of twenty run at the same time; the first failure fails the whole,
 * once every batch has ended (nothing still runs when the caller hears of it).
 */
export async function batchAll(
  graph: GraphRequester,
  requests: readonly BatchRequest[],
  handlers: BatchHandlers = {},
): Promise<(unknown | undefined)[]> {
  const groups: BatchRequest[][] = [];
  for (let at = 0; at < requests.length; at += BATCH_SIZE)
    groups.push(requests.slice(at, at + BATCH_SIZE));
  const settled = await Promise.allSettled(groups.map((group) => runBatch(graph, group, handlers)));
  const failed = settled.find((r) => r.status === 'rejected');
  if (failed) throw failed.reason;
  return settled.flatMap((r, g) =>
    groups[g]!.map((_, i) => (r as PromiseFulfilledResult<Map<number, unknown>>).value.get(i)),
  );
}
