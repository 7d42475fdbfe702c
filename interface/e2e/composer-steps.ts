// Steps in the window's composer that the writing tests share.

import { waitFor, type BrowserSession } from '@voldrane/testkit';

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

const EDITOR = 'form[data-form="compose"]';

/**
 * Opens a new message once the page offers it, and types its subject and body
 * with the keyboard, key after key, as a person does.
 */
export async function typeNewMessage(
  session: BrowserSession,
  message: { subject: string; body: string },
): Promise<void> {
  await waitFor(
    session,
    `document.querySelector('[data-action="compose.new"]')?.disabled === false`,
  );
  await session.run(`document.querySelector('[data-action="compose.new"]').click();`);
  await waitFor(session, `document.querySelector('${EDITOR} [data-name="bodyHtml"]')`);
  for (const [field, text] of [
    ['input[name="subject"]', message.subject],
    ['[data-name="bodyHtml"]', message.body],
  ] as const) {
    await session.run(`document.querySelector(args[0]).focus();`, `${EDITOR} ${field}`);
    await session.actions([
      {
        type: 'key',
        id: 'keyboard',
        actions: [...text].flatMap((value) => [
          { type: 'keyDown', value },
          { type: 'keyUp', value },
        ]),
      },
    ]);
  }
}

/**
 * Once the page lists its drafts, resumes the one whose line holds `subject`
 * and answers the subject and body text the editor then shows.
 */
export async function resumeDraft(
  session: BrowserSession,
  subject: string,
): Promise<{ subject: string; body: string }> {
  await waitFor(session, `document.querySelector('[data-role="drafts"]')`);
  await session.run(
    `const drafts = document.querySelector('[data-role="drafts"]');
     drafts.open = true;
     const line = [...drafts.querySelectorAll('li')].find((li) => li.textContent.includes(args[0]));
     line.querySelector('[data-action="draft.resume"]').click();`,
    subject,
  );
  await waitFor(session, `document.querySelector('${EDITOR} [data-name="bodyHtml"]')`);
  return session.run(
    `const form = document.querySelector(args[0]);
     return {
       subject: form.querySelector('input[name="subject"]').value,
       body: form.querySelector('[data-name="bodyHtml"]').innerText.trim(),
     };`,
    EDITOR,
  );
}
