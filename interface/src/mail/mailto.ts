// Mailto links handed over by the shell wait here until the mail view's
// composer can take them.

import { parseMailtoUrl, type MailtoRequest } from './links.ts';

export interface MailtoQueue {
  /** Reads a link; one that does not parse is ignored. */
  open(link: string): void;
  /** The composer is ready: every queued request goes to it, and later ones at once. */
  attach(compose: (request: MailtoRequest) => void): () => void;
}

export function createMailtoQueue(onDeliver: () => void = () => undefined): MailtoQueue {
  const waiting: MailtoRequest[] = [];
  let composer: ((request: MailtoRequest) => void) | null = null;
  const flush = (): void => {
    if (!composer || waiting.length === 0) return;
    onDeliver();
    for (const request of waiting.splice(0)) composer(request);
  };
  return {
    open(link) {
      const request = parseMailtoUrl(link);
      if (!request) return;
      waiting.push(request);
      flush();
    },
    attach(compose) {
      composer = compose;
      flush();
      return () => {
        if (composer === compose) composer = null;
      };
    },
  };
}
