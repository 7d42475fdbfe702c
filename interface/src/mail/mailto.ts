// Mailto links handed over by the shell wait here until the mail view's
// composer can take them: never dropped, in the order they came.

import { parseMailtoUrl, type MailtoRequest } from './links.ts';

/** Why the composer cannot take a link yet: no mailbox to write from, or a message being written. */
export type MailtoHold = 'no-mailbox' | 'busy';

export interface MailtoQueue {
  /** Reads a link; one that does not parse is ignored. */
  open(link: string): void;
  /**
   * The composer is ready: every queued request goes to it, and later ones at once. One it cannot
   * take yet (it answers why) waits for `retry`, and those after it with it.
   */
  attach(compose: (request: MailtoRequest) => true | MailtoHold): () => void;
  /** Hands the waiting requests to the composer again (a mailbox was added, the editor closed). */
  retry(): void;
}

/** `onHeld` hears how many requests wait for the composer to be able to take them, and why. */
export function createMailtoQueue(
  onDeliver: () => void = () => undefined,
  onHeld: (held: number, why: MailtoHold | null) => void = () => undefined,
): MailtoQueue {
  const waiting: MailtoRequest[] = [];
  let composer: ((request: MailtoRequest) => true | MailtoHold) | null = null;
  const flush = (): void => {
    if (!composer || waiting.length === 0) return;
    onDeliver();
    let why: MailtoHold | null = null;
    while (waiting.length) {
      const answer = composer(waiting[0]!);
      if (answer !== true) {
        why = answer;
        break;
      }
      waiting.shift();
    }
    onHeld(waiting.length, why);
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
