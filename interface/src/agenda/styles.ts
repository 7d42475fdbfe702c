// The agenda, tasks and notes panels' style sheet (colours and sizes from the
// shared tokens; positions in the time grid come through inline style carriers).
const A = 'html body #app';

export const AGENDA_CSS = `
${A} .app-shell-view > div:has(> .agenda) { flex: 1; min-block-size: 0; display: flex; }
${A} .agenda {
  flex: 1; min-block-size: 0; display: grid; grid-template-columns: 16rem minmax(0, 1fr);
  background: var(--vd-bg); color: var(--vd-text); font-size: var(--vd-fs-sm); position: relative;
}
${A} .agenda button { font: inherit; color: inherit; cursor: pointer; }
${A} .agenda-side {
  display: flex; flex-direction: column; gap: var(--vd-space-12); padding: var(--vd-space-12);
  border-inline-end: 1px solid var(--vd-surface-border); overflow: auto; background: var(--vd-plane-side);
}
${A} .agenda-side h2 { font-size: var(--vd-fs-xs); text-transform: uppercase; letter-spacing: 0.04em; color: var(--vd-text-muted); margin: 0 0 var(--vd-space-6); }
${A} .agenda-primary {
  background: var(--vd-action); color: var(--vd-action-contrast) !important; border: 0;
  border-radius: var(--vd-radius-sm); padding: var(--vd-space-8) var(--vd-space-12); font-weight: 600;
}
${A} .agenda-primary[disabled] { opacity: 0.5; cursor: default; }
${A} .agenda-danger { color: var(--vd-alert-text) !important; border-color: var(--vd-alert-border) !important; }
${A} .agenda-muted { color: var(--vd-text-muted); font-size: var(--vd-fs-xs); }
${A} .agenda-badge { font-size: var(--vd-fs-2xs); padding: 0 var(--vd-space-4); border-radius: var(--vd-radius-2xs); background: var(--vd-surface-border); }
${A} .agenda-icon { border: 0; background: transparent; font-size: 1.1em; padding: 0 var(--vd-space-6); border-radius: var(--vd-radius-xs); }
${A} .agenda-icon:hover { background: var(--vd-selection); }
${A} .agenda-mini table { inline-size: 100%; border-collapse: collapse; text-align: center; font-size: var(--vd-fs-xs); }
${A} .agenda-mini-head { display: flex; align-items: center; justify-content: space-between; margin-block-end: var(--vd-space-4); text-transform: capitalize; }
${A} .agenda-mini th { font-weight: 500; color: var(--vd-text-muted); }
${A} .agenda-mini td button { inline-size: 1.8rem; block-size: 1.8rem; border: 0; border-radius: 50%; background: transparent; position: relative; }
${A} .agenda-mini button[data-in-period] { background: var(--vd-selection); }
${A} .agenda-mini button[data-outside] { color: var(--vd-text-muted); opacity: 0.6; }
${A} .agenda-mini button[data-today] { background: var(--vd-accent); color: var(--vd-accent-contrast); font-weight: 700; }
${A} .agenda-mini button[data-busy]::after { content: ''; position: absolute; inset-block-end: 2px; inset-inline-start: calc(50% - 2px); inline-size: 4px; block-size: 4px; border-radius: 50%; background: var(--vd-accent); }
${A} .agenda-weeknum { color: var(--vd-text-muted); font-size: var(--vd-fs-2xs); font-weight: 400; }
${A} .agenda-calendars ul { list-style: none; margin: 0; padding: 0; display: grid; gap: var(--vd-space-2); }
${A} .agenda-calendars li { display: flex; align-items: center; gap: var(--vd-space-4); }
${A} .agenda-calendars label { flex: 1; display: flex; align-items: center; gap: var(--vd-space-6); min-inline-size: 0; }
${A} .agenda-calendar-name { overflow: hidden; text-overflow: ellipsis; white-space: nowrap; }
${A} .agenda-swatch { inline-size: 0.75rem; block-size: 0.75rem; border-radius: 3px; background: var(--agenda-calendar-color, var(--vd-accent)); flex: none; }
${A} .agenda-calendar-menu { position: relative; }
${A} .agenda-calendar-menu summary { list-style: none; cursor: pointer; padding: 0 var(--vd-space-6); border-radius: var(--vd-radius-xs); }
${A} .agenda-calendar-menu > div {
  position: absolute; inset-inline-end: 0; z-index: 5; display: grid; min-inline-size: 12rem; padding: var(--vd-space-4);
  background: var(--vd-bg-elevated); border: 1px solid var(--vd-surface-border); border-radius: var(--vd-radius-sm); box-shadow: 0 8px 24px rgba(0,0,0,.12);
}
${A} .agenda-calendar-menu > div button { text-align: start; border: 0; background: transparent; padding: var(--vd-space-6) var(--vd-space-8); border-radius: var(--vd-radius-xs); }
${A} .agenda-calendar-menu > div button:hover { background: var(--vd-selection); }
${A} .agenda-side-actions { display: grid; gap: var(--vd-space-4); margin-block-start: var(--vd-space-8); }
${A} .agenda-side-actions button, ${A} .agenda-toolbar button, ${A} .agenda-settings button, ${A} .agenda-dialog footer button, ${A} .agenda-confirm button {
  border: 1px solid var(--vd-surface-border); background: var(--vd-bg-elevated); border-radius: var(--vd-radius-xs); padding: var(--vd-space-4) var(--vd-space-8);
}
${A} .agenda-side-actions button { text-align: start; }
${A} .agenda-settings { display: grid; gap: var(--vd-space-8); }
${A} .agenda-settings summary { cursor: pointer; color: var(--vd-text-muted); }
${A} .agenda-settings form, ${A} .agenda-settings label { display: grid; gap: var(--vd-space-4); }
${A} .agenda-settings fieldset { border: 0; padding: 0; margin: 0; display: flex; flex-wrap: wrap; gap: var(--vd-space-4); }
${A} .agenda-workday { display: inline-flex !important; align-items: center; gap: 2px; }
${A} .agenda-main { display: flex; flex-direction: column; min-inline-size: 0; min-block-size: 0; }
${A} .agenda-toolbar {
  display: flex; flex-wrap: wrap; align-items: center; gap: var(--vd-space-8) var(--vd-space-16);
  padding: var(--vd-space-8) var(--vd-space-16); border-block-end: 1px solid var(--vd-surface-border); background: var(--vd-bg-elevated);
}
${A} .agenda-nav { display: flex; align-items: center; gap: var(--vd-space-6); }
${A} .agenda-nav h1 { font-size: var(--vd-fs-lg, 1.1rem); margin: 0 0 0 var(--vd-space-8); }
${A} .agenda-views { display: inline-flex; border: 1px solid var(--vd-surface-border); border-radius: var(--vd-radius-xs); overflow: hidden; }
${A} .agenda-views button { border: 0 !important; border-radius: 0 !important; }
${A} .agenda-views button[aria-pressed="true"] { background: var(--vd-action); color: var(--vd-action-contrast); }
${A} .agenda-tools { display: flex; align-items: center; gap: var(--vd-space-6); margin-inline-start: auto; }
${A} .agenda-tools form { display: flex; gap: var(--vd-space-4); }
${A} .agenda-notice { margin: var(--vd-space-8) var(--vd-space-16) 0; padding: var(--vd-space-6) var(--vd-space-12); border-radius: var(--vd-radius-sm); display: flex; justify-content: space-between; align-items: center; background: color-mix(in srgb, var(--vd-success) 14%, var(--vd-bg-elevated)); }
${A} .agenda-notice[data-tone="error"] { background: var(--vd-alert-bg); color: var(--vd-alert-text); border: 1px solid var(--vd-alert-border); }
${A} .agenda-body { flex: 1; min-block-size: 0; overflow: auto; padding: var(--vd-space-8) var(--vd-space-16) var(--vd-space-16); }
${A} .agenda-empty { color: var(--vd-text-muted); text-align: center; padding: var(--vd-space-32); }
${A} .agenda-chip {
  display: block; inline-size: 100%; text-align: start; border: 0; border-inline-start: 3px solid var(--agenda-event-color, var(--vd-accent));
  background: color-mix(in srgb, var(--agenda-event-color, var(--vd-accent)) 16%, var(--vd-bg-elevated)); border-radius: var(--vd-radius-2xs);
  padding: 1px var(--vd-space-4); margin-block: 1px; overflow: hidden; text-overflow: ellipsis; white-space: nowrap; font-size: var(--vd-fs-xs);
}
${A} .agenda-time { font-variant-numeric: tabular-nums; color: var(--vd-text-muted); }
${A} .agenda-second { font-size: var(--vd-fs-2xs); color: var(--vd-text-muted); margin-inline-start: var(--vd-space-4); }
${A} .agenda-grid { display: grid; grid-template-rows: auto auto minmax(0, 1fr); min-block-size: 100%; }
${A} .agenda-grid-head, ${A} .agenda-grid-allday, ${A} .agenda-grid-body { display: grid; grid-template-columns: 3.5rem repeat(var(--agenda-columns, 7), minmax(0, 1fr)); }
${A} .agenda-grid-head { position: sticky; top: 0; z-index: 3; background: var(--vd-bg); }
${A} .agenda-dayhead button { inline-size: 100%; border: 0; background: transparent; padding: var(--vd-space-6); text-transform: capitalize; }
${A} .agenda-dayhead[data-today] button { color: var(--vd-accent-text); font-weight: 700; }
${A} .agenda-corner { font-size: var(--vd-fs-2xs); color: var(--vd-text-muted); align-self: center; text-align: center; }
${A} .agenda-allday-cell { border-inline-start: 1px solid var(--vd-surface-border); border-block-end: 1px solid var(--vd-surface-border); min-block-size: 1.6rem; padding: 1px; }
${A} .agenda-grid-body { min-block-size: calc(var(--agenda-lines, 11) * 3rem); }
${A} .agenda-hours { display: grid; grid-template-rows: repeat(var(--agenda-lines, 11), 1fr); }
${A} .agenda-hour-label { font-size: var(--vd-fs-2xs); color: var(--vd-text-muted); text-align: end; padding-inline-end: var(--vd-space-6); transform: translateY(-0.5em); }
${A} .agenda-column { position: relative; display: grid; grid-template-rows: repeat(var(--agenda-lines, 11), 1fr); border-inline-start: 1px solid var(--vd-surface-border); }
${A} .agenda-column[data-today] { background: color-mix(in srgb, var(--vd-accent) 5%, transparent); }
${A} .agenda-slot { border: 0; border-block-start: 1px solid var(--vd-surface-border); background: transparent; min-block-size: 3rem; }
${A} button.agenda-slot:hover { background: var(--vd-selection); }
${A} .agenda-block {
  position: absolute; top: var(--agenda-top); block-size: var(--agenda-height);
  inset-inline-start: calc(var(--agenda-indent, 0) * 10% + (100% - var(--agenda-indent, 0) * 10%) * var(--agenda-lane, 0) / var(--agenda-lanes, 1));
  inline-size: calc((100% - var(--agenda-indent, 0) * 10%) / var(--agenda-lanes, 1) - 2px);
  display: flex; flex-direction: column; align-items: flex-start; overflow: hidden; text-align: start; font-size: var(--vd-fs-xs);
  border: 1px solid var(--vd-bg-elevated); border-inline-start: 3px solid var(--agenda-event-color, var(--vd-accent));
  background: color-mix(in srgb, var(--agenda-event-color, var(--vd-accent)) 22%, var(--vd-bg-elevated)); border-radius: var(--vd-radius-2xs); padding: 1px var(--vd-space-4); z-index: 1;
}
${A} .agenda-block .agenda-summary { font-weight: 600; }
${A} .agenda-block > * { max-inline-size: 100%; overflow: hidden; text-overflow: ellipsis; white-space: nowrap; }
${A} .agenda-location { color: var(--vd-text-muted); font-size: var(--vd-fs-2xs); }
${A} .agenda-now { position: absolute; inset-inline: 0; top: var(--agenda-top); border-block-start: 2px solid #d33; z-index: 2; pointer-events: none; }
${A} .agenda-month { display: grid; grid-template-columns: 1.6rem repeat(7, minmax(0, 1fr)); grid-template-rows: auto; grid-auto-rows: minmax(6rem, 1fr); min-block-size: 100%; }
${A} .agenda-month > .agenda-weeknum { text-align: center; padding-block-start: var(--vd-space-6); }
${A} .agenda-month-head { text-align: center; text-transform: capitalize; color: var(--vd-text-muted); font-size: var(--vd-fs-xs); align-self: end; padding-block-end: var(--vd-space-4); }
${A} .agenda-month-cell { border: 1px solid var(--vd-surface-border); margin: -1px 0 0 -1px; padding: 2px; min-inline-size: 0; background: var(--vd-bg-elevated); }
${A} .agenda-month-cell[data-outside] { background: transparent; color: var(--vd-text-muted); }
${A} .agenda-month-day { border: 0; background: transparent; font-weight: 600; border-radius: 50%; inline-size: 1.6rem; block-size: 1.6rem; }
${A} .agenda-month-cell[data-today] .agenda-month-day { background: var(--vd-accent); color: var(--vd-accent-contrast); }
${A} .agenda-more { border: 0; background: transparent; color: var(--vd-link); font-size: var(--vd-fs-xs); }
${A} .agenda-birthday { font-size: var(--vd-fs-xs); display: block; }
${A} .agenda-year { display: grid; grid-template-columns: repeat(auto-fill, minmax(13rem, 1fr)); gap: var(--vd-space-16); }
${A} .agenda-year h2 button { border: 0; background: transparent; font-weight: 700; text-transform: capitalize; }
${A} .agenda-year-days { display: grid; grid-template-columns: repeat(7, 1fr); gap: 2px; text-align: center; font-size: var(--vd-fs-xs); }
${A} .agenda-year-days button { border: 0; background: transparent; border-radius: 50%; aspect-ratio: 1; }
${A} .agenda-year-days button[data-busy] { background: color-mix(in srgb, var(--vd-accent) 25%, transparent); }
${A} .agenda-year-days button[data-today] { background: var(--vd-accent); color: var(--vd-accent-contrast); }
${A} .agenda-list-day h2 { font-size: var(--vd-fs-sm); margin: var(--vd-space-12) 0 var(--vd-space-4); }
${A} .agenda-list-day h2 button { border: 0; background: transparent; font-weight: 700; text-transform: capitalize; padding: 0; }
${A} .agenda-list-day[data-today] h2 button { color: var(--vd-accent-text); }
${A} .agenda-list-day ul, ${A} .agenda-search-results ul { list-style: none; margin: 0; padding: 0; display: grid; gap: var(--vd-space-4); }
${A} .agenda-list-day li { display: grid; grid-template-columns: 10rem minmax(0, 1fr) auto; align-items: center; gap: var(--vd-space-8); }
${A} .agenda-list-time { color: var(--vd-text-muted); font-variant-numeric: tabular-nums; }
${A} .agenda-search-results header { display: flex; justify-content: space-between; align-items: center; }
${A} .agenda-search-results li button { border: 0; background: transparent; text-align: start; padding: var(--vd-space-4); }
${A} .agenda-dialog-backdrop { position: absolute; inset: 0; z-index: 20; background: rgba(15, 23, 42, 0.28); display: grid; place-items: center; padding: var(--vd-space-16); }
${A} .agenda-dialog {
  inline-size: min(44rem, 100%); max-block-size: 100%; overflow: auto; background: var(--vd-bg-elevated); border-radius: var(--vd-radius-md);
  padding: var(--vd-space-16) var(--vd-space-20); display: grid; grid-template-columns: 1fr 1fr; gap: var(--vd-space-8) var(--vd-space-16); box-shadow: 0 20px 50px rgba(0,0,0,.25);
}
${A} .agenda-dialog-small { inline-size: min(28rem, 100%); grid-template-columns: 1fr; }
${A} .agenda-dialog > h2, ${A} .agenda-dialog > .agenda-wide, ${A} .agenda-dialog > footer, ${A} .agenda-dialog > p, ${A} .agenda-dialog > .agenda-when,
${A} .agenda-dialog > .agenda-scope, ${A} .agenda-dialog > section, ${A} .agenda-dialog > .agenda-confirm, ${A} .agenda-dialog > ul { grid-column: 1 / -1; }
${A} .agenda-dialog h2 { margin: 0; font-size: var(--vd-fs-md); }
${A} .agenda-dialog label { display: grid; gap: var(--vd-space-2); color: var(--vd-text-muted); font-size: var(--vd-fs-xs); }
${A} .agenda-dialog input:not([type="checkbox"]):not([type="color"]), ${A} .agenda-dialog select, ${A} .agenda-dialog textarea {
  font: inherit; font-size: var(--vd-fs-sm); color: var(--vd-text); padding: var(--vd-space-4) var(--vd-space-6); border: 1px solid var(--vd-field-border); border-radius: var(--vd-radius-xs); background: var(--vd-bg-elevated); min-inline-size: 0;
}
${A} .agenda-when { display: flex; flex-wrap: wrap; gap: var(--vd-space-12); align-items: end; }
${A} .agenda-when label { display: flex; flex-wrap: wrap; align-items: center; gap: var(--vd-space-4); }
${A} .agenda-dialog .agenda-check { display: flex; align-items: center; gap: var(--vd-space-4); color: var(--vd-text); }
${A} .agenda-inline { display: flex; gap: var(--vd-space-4); }
${A} .agenda-inline input { flex: 1; }
${A} .agenda-dialog footer { display: flex; gap: var(--vd-space-8); align-items: center; margin-block-start: var(--vd-space-8); }
${A} .agenda-spacer { flex: 1; }
${A} .agenda-dialog footer .agenda-primary, ${A} .agenda-side .agenda-primary { background: var(--vd-action); border-color: var(--vd-action); }
${A} .agenda-form-error, ${A} .agenda-blocked { background: var(--vd-alert-bg); color: var(--vd-alert-text); border-radius: var(--vd-radius-xs); padding: var(--vd-space-6) var(--vd-space-8); margin: 0; }
${A} .agenda-scope { display: inline-flex; gap: var(--vd-space-4); }
${A} .agenda-scope button { border: 1px solid var(--vd-surface-border); background: transparent; border-radius: var(--vd-radius-xs); padding: var(--vd-space-4) var(--vd-space-8); }
${A} .agenda-scope button[aria-pressed="true"] { background: var(--vd-action); color: var(--vd-action-contrast); }
${A} .agenda-confirm { display: flex; gap: var(--vd-space-8); align-items: center; background: var(--vd-alert-bg); padding: var(--vd-space-8); border-radius: var(--vd-radius-xs); }
${A} .agenda-confirm p { flex: 1; margin: 0; }
${A} .agenda-availability ul { list-style: none; padding: 0; margin: 0; max-block-size: 12rem; overflow: auto; display: grid; gap: 2px; }
${A} .agenda-availability li { display: flex; gap: var(--vd-space-8); align-items: center; }
${A} .agenda-availability button[data-free="true"] { border-color: var(--vd-success); }
${A} .agenda-caldav-found { list-style: none; padding: 0; display: grid; gap: var(--vd-space-4); }
${A} .agenda-caldav-found button { inline-size: 100%; text-align: start; border: 1px solid var(--vd-surface-border); background: transparent; border-radius: var(--vd-radius-xs); padding: var(--vd-space-6); }
${A} .tasks-list, ${A} .tasks-children { list-style: none; margin: 0; padding: 0; }
${A} .tasks-children { padding-inline-start: var(--vd-space-24); }
${A} .tasks-row { display: flex; align-items: center; gap: var(--vd-space-8); padding: var(--vd-space-6) var(--vd-space-8); border-block-end: 1px solid var(--vd-surface-border); border-inline-start: 3px solid var(--tasks-list-color, var(--vd-accent)); background: var(--vd-bg-elevated); }
${A} .tasks-title { flex: 1; text-align: start; border: 0; background: transparent; padding: 0; min-inline-size: 0; overflow: hidden; text-overflow: ellipsis; white-space: nowrap; }
${A} li[data-done] > .tasks-row .tasks-title { text-decoration: line-through; color: var(--vd-text-muted); }
${A} li[data-overdue] > .tasks-row .tasks-due { color: var(--vd-alert-text); font-weight: 600; }
${A} .tasks-due, ${A} .tasks-percent { font-size: var(--vd-fs-xs); color: var(--vd-text-muted); }
${A} .tasks-priority { font-size: var(--vd-fs-2xs); padding: 0 var(--vd-space-4); border-radius: var(--vd-radius-2xs); background: var(--vd-surface-border); }
${A} .tasks-priority[data-bucket="high"] { background: var(--vd-alert-bg); color: var(--vd-alert-text); }
${A} .tasks-sub { border: 0; background: transparent; color: var(--vd-text-muted); }
${A} .notes-day h2 { font-size: var(--vd-fs-sm); text-transform: capitalize; margin: var(--vd-space-12) 0 var(--vd-space-6); }
${A} .notes-cards { list-style: none; margin: 0; padding: 0; display: grid; grid-template-columns: repeat(auto-fill, minmax(16rem, 1fr)); gap: var(--vd-space-8); }
${A} .notes-cards button {
  inline-size: 100%; block-size: 100%; display: grid; gap: var(--vd-space-4); text-align: start; padding: var(--vd-space-10) var(--vd-space-12);
  border: 1px solid var(--vd-surface-border); border-block-start: 3px solid var(--agenda-calendar-color, var(--vd-accent)); border-radius: var(--vd-radius-sm); background: var(--vd-bg-elevated);
}
`;
