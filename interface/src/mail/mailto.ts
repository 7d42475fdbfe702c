// Mailto links handed over by the shell wait here until the mail view's
// composer can take them.

import { parseMailtoUrl, type MailtoRequest } from './links.ts';

export interface MailtoQueue {
  /** Reads a link; one that does not parse is ignored. */
  open(link: string): void;
  /**
   * The composer is ready: every queued request goes to it, and later ones at once. One it cannot
   * take yet (it answers false: no mailbox to write from) waits for `retry`.
   */
  attach(compose: (request: MailtoRequest) => boolean): () => void;
  /** Hands the waiting requests to the composer again (a mailbox was just added). */
  retry(): void;
}

/** `onHeld` hears how many requests wait for the composer to be able to take them. */
export function createMailtoQueue(
  onDeliver: () => void = () => undefined,
  onHeld: (held: number) => void = () => undefined,
): MailtoQueue {
  const waiting: MailtoRequest[] = [];
  let composer: ((request: MailtoRequest) => boolean) | null = null;
  const flush = (): void => {
    if (!composer || waiting.length === 0) return;
    onDeliver();
    const take = composer;
    waiting.push(...waiting.splice(0).filter((request) => !take(request)));
    onHeld(waiting.length);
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
    retry: flush,
  };
}
