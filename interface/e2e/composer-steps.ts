// Steps in the window's composer that the writing tests share.

import type { BrowserSession } from '@voldrane/testkit';

/** Gives the open composer's body the focus, the caret at its start. */
export async function caretAtBodyStart(session: BrowserSession): Promise<void> {
  await session.run(
    `const body = document.querySelector('form[data-form="compose"] [data-name="bodyHtml"]');
     body.focus();
     const range = document.createRange();
     range.setStart(body, 0);
     range.collapse(true);
     getSelection().removeAllRanges();
     getSelection().addRange(range);`,
  );
}

/**
 * Puts the caret at the start of the open composer's body and inserts `text`
 * there as typed input arrives (an insertText edit, not a change of markup).
 */
export async function typeAtBodyStart(session: BrowserSession, text: string): Promise<void> {
  await caretAtBodyStart(session);
  await session.run(`document.execCommand('insertText', false, args[0]);`, text);
}
