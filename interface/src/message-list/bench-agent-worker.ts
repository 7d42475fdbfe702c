// The folder listing of the page benchmark, answered from a worker: as with
// the local agent, the folder is read outside the page, and the page pays
// only for taking in each answer (its JSON text).

import { BENCH_NOW, benchMessages } from './bench-mailbox.ts';

interface Request {
  id: number;
  count: number;
  options: { limit?: number; cursor?: string };
}

const scope = self as unknown as {
  onmessage: ((event: MessageEvent<Request>) => void) | null;
  postMessage(message: unknown): void;
};

let folder: { count: number; texts: string[]; at: Map<string, number> } | null = null;

scope.onmessage = (event) => {
  const { id, count, options } = event.data;
  if (folder?.count !== count) {
    const messages = benchMessages(count, BENCH_NOW).map((m) => ({ ...m, folder: 'INBOX' }));
    folder = {
      count,
      texts: messages.map((m) => JSON.stringify(m)),
      at: new Map(messages.map((m, i) => [m.id, i])),
    };
  }
  const start = options.cursor === undefined ? 0 : (folder.at.get(options.cursor) ?? -2) + 1;
  const end = Math.min(folder.texts.length, start + (options.limit ?? folder.texts.length));
  const page = start < 0 ? [] : folder.texts.slice(start, end);
  scope.postMessage({ id, text: `[${page.join(',')}]` });
};
