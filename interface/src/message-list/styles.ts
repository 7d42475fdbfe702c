// The list's rules for the interface style sheet. Every value comes from a
// --vd-* token. Rows all have one height, and date headings another, so the
// spacers standing for undrawn lines are sized without measuring any; all
// are drawn as plain boxes: the window's engine leaves rows whose drawing it
// may skip (content-visibility) undrawn once the focus leaves the list, so no
// rule lets it skip any. The
// buttons shown on hover take their icon from the style sheet (a mask), which
// keeps the markup of hundreds of rows small; the marks and the flag, drawn
// on every row, keep theirs in the markup (cheaper to draw than a mask).

import { TAG_COLORS } from '@voldrane/contract/tag-keywords';
import { MESSAGE_LIST_ICONS as ICON } from '@voldrane/ui-socle/icons';

// As an image of its own, the drawing needs its namespace.
const mask = (svg: string | undefined) =>
  `mask: url("data:image/svg+xml,${encodeURIComponent((svg ?? '').replace('stroke="currentColor"', 'stroke="black"').replace('<svg ', '<svg xmlns="http://www.w3.org/2000/svg" '))}") center / contain no-repeat;`;

const LIST = '[data-component="message-list"]';
const ROW = `${LIST} li[data-component="message-row"]`;

export function messageListStyleSheet(): string {
  const tones = Array.from(
    { length: 8 },
    (_, i) =>
      `${ROW} [data-role="avatar"][data-tone="${i}"] { background: var(--vd-avatar-${i}); }`,
  ).join('\n');
  const tags = TAG_COLORS.map(
    (c) => `${ROW} [data-role="tag-dot"][data-color="${c}"] { background: var(--vd-tag-${c}); }`,
  ).join('\n');
  return `
${LIST} { --vd-message-row-h: 3.1rem; --vd-message-heading-h: 1.6rem; }
${LIST} { display: flex; flex-direction: column; block-size: 100%; min-block-size: 0; color: var(--vd-text); font-family: var(--vd-font-ui); }
${LIST} [data-role="messages-pane-scroll"] { flex: 1; overflow: auto; margin: 0; padding: 0; list-style: none; }
${ROW} {
  box-sizing: border-box;
  block-size: var(--vd-message-row-h);
  display: grid;
  grid-template-columns: auto auto auto minmax(0, 1fr) auto;
  grid-template-areas: "check dot avatar line1 buttons" "check dot avatar line2 buttons";
  align-items: center;
  column-gap: var(--vd-space-8);
  padding: var(--vd-space-6) var(--vd-space-12);
  border-block-end: 1px solid var(--vd-surface-border);
  cursor: default;
}
${ROW}:hover { background: var(--vd-hover); }
${ROW}[aria-selected="true"], ${ROW}[data-checked="true"] { background: var(--vd-selection); }
${ROW} > input[type="checkbox"] { grid-area: check; }
${ROW} [data-role="unread-dot"] { grid-area: dot; inline-size: 0.5rem; block-size: 0.5rem; border-radius: 50%; background: var(--vd-accent); }
${ROW} [data-role="unread-dot"][hidden] { display: block; visibility: hidden; }
${ROW} [data-role="avatar"] {
  grid-area: avatar;
  display: grid;
  place-items: center;
  inline-size: 2rem;
  block-size: 2rem;
  border-radius: 50%;
  color: var(--vd-accent-contrast);
  font-size: var(--vd-fs-xs);
  font-weight: 600;
}
${tones}
${ROW} [data-role="row-line1"], ${ROW} [data-role="row-line2"] { display: flex; align-items: center; gap: var(--vd-space-4); min-inline-size: 0; white-space: nowrap; }
${ROW} [data-role="row-line1"] { grid-area: line1; }
${ROW} [data-role="row-line2"] { grid-area: line2; color: var(--vd-text-muted); font-size: var(--vd-fs-sm); }
${ROW} [data-role="sender"] { flex: 1; overflow: hidden; text-overflow: ellipsis; }
${ROW}[data-unread="true"] [data-role="sender"], ${ROW}[data-unread="true"] [data-role="subject"] { font-weight: 600; color: var(--vd-text); }
${ROW} [data-role="subject"] { flex: none; max-inline-size: 60%; overflow: hidden; text-overflow: ellipsis; }
${ROW} [data-role="snippet"] { flex: 1; overflow: hidden; text-overflow: ellipsis; }
${ROW} time { color: var(--vd-text-muted); font-size: var(--vd-fs-xs); }
${ROW} [data-role="tag-dot"], ${ROW} [data-role="account-dot"] { display: inline-block; flex: none; inline-size: 0.5rem; block-size: 0.5rem; border-radius: 50%; }
${tags}
${ROW} [data-role^="mark-"] { display: inline-flex; align-items: center; font-size: var(--vd-fs-xs); color: var(--vd-text-muted); }
${ROW} svg { inline-size: 1.1em; block-size: 1.1em; }
${ROW} [data-role="flag-button"] svg { inline-size: 1.2rem; block-size: 1.2rem; }
${ROW} [data-role="flag-button"][aria-pressed="true"] svg { fill: currentColor; }
${ROW} [data-role="due"] { color: var(--vd-warning-text); font-size: var(--vd-fs-xs); }
${ROW} [data-role="flag-button"] { border: 0; background: transparent; color: var(--vd-text-muted); }
${ROW} [data-role="flag-button"][aria-pressed="true"] { color: var(--vd-danger-text); }
${ROW} [data-role="mark-priority-high"] { color: var(--vd-danger-text); }
/* The buttons keep their place when hidden: what sits beside them never moves under the pointer. */
${ROW} [data-role="row-buttons"] { grid-area: buttons; display: flex; visibility: hidden; gap: var(--vd-space-2); }
${ROW}:hover [data-role="row-buttons"], ${ROW}:focus-within [data-role="row-buttons"] { visibility: visible; }
${ROW} [data-role="row-buttons"] button { border: 0; background: transparent; color: var(--vd-text-muted); }
${LIST} [data-role="rows-before"], ${LIST} [data-role="rows-after"] {
  block-size: calc(var(--vd-spacer-rows, 0) * var(--vd-message-row-h) + var(--vd-spacer-headings, 0) * var(--vd-message-heading-h));
}
${LIST} [data-role="list-heading"] { position: sticky; inset-block-start: 0; z-index: 1; box-sizing: border-box; block-size: var(--vd-message-heading-h); overflow: hidden; white-space: nowrap; padding: var(--vd-space-4) var(--vd-space-12); background: var(--vd-plane-list); color: var(--vd-text-muted); font-size: var(--vd-fs-xs); font-weight: 600; }
${LIST} [data-role="messages-empty"] { padding: var(--vd-space-24); color: var(--vd-text-muted); text-align: center; }
${LIST} [data-role="bulk-error"], ${LIST} [data-role="check-mail-offline"] { margin: 0; padding: var(--vd-space-6) var(--vd-space-12); background: var(--vd-alert-bg); color: var(--vd-alert-text); }
${LIST} [data-action="messageList.undo.dismiss"]::before { content: "×"; }
${ROW} [data-role="row-buttons"] button::before {
  content: "";
  display: block;
  inline-size: 1.2rem;
  block-size: 1.2rem;
  background: currentColor;
}
${ROW} [data-role="row-buttons"] [data-action="message.toggleRead"]::before { ${mask(ICON.markRead)} }
${ROW}[data-unread="false"] [data-role="row-buttons"] [data-action="message.toggleRead"]::before { ${mask(ICON.markUnread)} }
${ROW} [data-role="row-buttons"] [data-action="message.archive"]::before { ${mask(ICON.archive)} }
${ROW} [data-role="row-buttons"] [data-action="message.delete"]::before { ${mask(ICON.delete)} }
${LIST} [data-component="undo-banner"] { display: flex; gap: var(--vd-space-8); align-items: center; padding: var(--vd-space-8) var(--vd-space-12); background: var(--vd-bg-elevated); box-shadow: var(--vd-shadow-raised); }
${LIST} [data-component="message-context-menu"] { position: fixed; inline-size: 15rem; background: var(--vd-bg-elevated); box-shadow: var(--vd-shadow-menu); border-radius: var(--vd-radius-sm); }
${LIST} [data-component="message-context-menu"] button { display: block; inline-size: 100%; block-size: 2.1rem; border: 0; background: transparent; text-align: start; }
`;
}
