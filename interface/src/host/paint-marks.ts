// Start-up marks the page sets itself, as performance entries: the start-up
// benchmark reads them through WebDriver, so no log line is needed to know
// when the user first saw their mail.

/** Set once per page, after the frame that first shows message rows. */
export const FIRST_ROWS_MARK = 'voldrane:premieres-lignes';
/** Set once per page, after the frame that first shows the mail screen (rows or account set-up). */
export const MAIL_SCREEN_MARK = 'voldrane:ecran-courrier';

/** Set when the account records first arrive, and when an account first answers its opening. */
export const ACCOUNTS_READ_MARK = 'voldrane:comptes-lus';
export const ACCOUNT_OPENED_MARK = 'voldrane:compte-ouvert';
/** Set when the shown account's folders first arrive, when its first page is asked, and when it arrives. */
export const FOLDERS_READ_MARK = 'voldrane:dossiers-lus';
export const LISTING_ASKED_MARK = 'voldrane:liste-demandee';
export const LISTING_READ_MARK = 'voldrane:liste-recue';

/** Sets `name` once per page, now (steps on the way to the first rows). */
export function markStep(win: Pick<Window, 'performance'> | null, name: string): void {
  const perf = (win ?? (globalThis as { performance?: Performance })).performance;
  if (typeof perf?.mark !== 'function' || perf.getEntriesByName?.(name, 'mark').length) return;
  perf.mark(name);
}

const ROW = 'li[data-component="message-row"]';
const SETUP = '[data-component="account-setup"]';

type MarkingWindow = Pick<Window, 'requestAnimationFrame' | 'performance'>;

/**
 * Calls `done` once the frame in progress is drawn: a task queued from a
 * frame callback runs after that frame's style, layout and paint.
 */
function afterNextFrame(win: MarkingWindow, done: () => void): void {
  win.requestAnimationFrame(() => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      done();
    };
    channel.port2.postMessage(null);
  });
}

/**
 * Watches what `root` shows after each drawing; `check` is called after the
 * mail screen was drawn and sets each mark the first time its content is there.
 */
export function createPaintMarks(win: MarkingWindow | null): { check(root: Element): void } {
  const set = new Set<string>();
  const markOnce = (name: string): void => {
    // A page without frames (a test's document) has nothing to mark.
    if (!win || set.has(name) || typeof win.requestAnimationFrame !== 'function') return;
    set.add(name);
    afterNextFrame(win, () => win.performance.mark(name));
  };
  return {
    check(root) {
      if (set.size === 2 || !win) return;
      const rows = root.querySelector(ROW) !== null;
      if (rows || root.querySelector(SETUP) !== null) markOnce(MAIL_SCREEN_MARK);
      if (rows) markOnce(FIRST_ROWS_MARK);
    },
  };
}
