// The printed agenda: a standalone document of the shown period, with the
// visible calendars, each day's birthdays and events (all-day first), the
// month as a grid, and when it was printed.
import { escapeHtml as e } from '@voldrane/ui-socle/keys';
import type { AgendaModel, ShownOccurrence } from './agenda-model.ts';
import { periodLabel, type ViewContext } from './agenda-view.ts';
import { collectionLabel, LOCAL_IDS } from '../calendar/collections.ts';
import { parts, startOfDay } from '../calendar/days.ts';

const PRINT_CSP =
  "default-src 'none'; style-src 'unsafe-inline'; img-src data:; base-uri 'none'; form-action 'none'";

function when(o: ShownOccurrence, ctx: ViewContext): string {
  if (o.allDay) return ctx.t('agenda.allDay');
  const f = new Intl.DateTimeFormat(ctx.locale, { hour: '2-digit', minute: '2-digit' });
  return `${f.format(o.start)}–${f.format(o.end)}`;
}

export function printDocument(model: AgendaModel, ctx: ViewContext): string {
  const { t, locale } = ctx;
  const label = periodLabel(model, ctx);
  const title = `${t('agenda.title')} — ${label}`;
  const calendars = model.calendars
    .filter((c) => c.visible)
    .map((c) => e(collectionLabel(c, LOCAL_IDS.events, 'agenda.calendar.local', t)))
    .join(', ');
  const dayName = (d: string, long = true) =>
    new Intl.DateTimeFormat(
      locale,
      long ? { weekday: 'long', day: 'numeric', month: 'long' } : { weekday: 'short' },
    ).format(startOfDay(d));
  const itemsOf = (d: string) =>
    model.occurrences
      .filter((o) => o.firstDay <= d && o.lastDay >= d)
      .sort((a, b) => Number(b.allDay) - Number(a.allDay) || a.start.getTime() - b.start.getTime());
  const lines = (d: string) => [
    ...model.birthdays.filter((b) => b.day === d).map((b) => `<li>🎂 ${e(b.name)}</li>`),
    ...itemsOf(d).map(
      (o) =>
        `<li><span class="t">${e(when(o, ctx))}</span> ${e(o.private ? t('agenda.event.private') : o.summary)}${o.location && !o.private ? ` <span class="l">— ${e(o.location)}</span>` : ''}</li>`,
    ),
  ];
  let body: string;
  let days = model.period.days;
  if (model.view === 'workWeek')
    days = days.filter((d) => model.workDays.includes(new Date(`${d}T00:00:00Z`).getUTCDay()));
  if (model.view === 'month') {
    const month = model.anchor.slice(0, 7);
    const heads = days
      .slice(0, 7)
      .map((d) => `<th>${e(dayName(d, false))}</th>`)
      .join('');
    const rows: string[] = [];
    for (let i = 0; i < days.length; i += 7) {
      rows.push(
        '<tr>' +
          days
            .slice(i, i + 7)
            .map(
              (d) =>
                `<td${d.slice(0, 7) !== month ? ' class="out"' : ''}><b>${parts(d)[2]}</b><ul>${lines(d).join('')}</ul></td>`,
            )
            .join('') +
          '</tr>',
      );
    }
    body = `<table class="month"><thead><tr>${heads}</tr></thead><tbody>${rows.join('')}</tbody></table>`;
  } else {
    const sections = days
      .map((d) => ({ d, l: lines(d) }))
      .filter(({ l }) => model.view !== 'list' || l.length > 0)
      .map(
        ({ d, l }) =>
          `<section><h2>${e(dayName(d))}</h2>${l.length ? `<ul>${l.join('')}</ul>` : ''}</section>`,
      );
    body =
      sections.length && model.occurrences.length + model.birthdays.length > 0
        ? sections.join('')
        : `<p>${e(t('agenda.empty'))}</p>`;
  }
  const portrait = model.view === 'day' || model.view === 'list';
  const printed = new Intl.DateTimeFormat(locale, { dateStyle: 'long', timeStyle: 'short' }).format(
    ctx.now,
  );
  return (
    `<!doctype html><html lang="${e(locale)}"><head><meta charset="utf-8">` +
    `<meta http-equiv="Content-Security-Policy" content="${PRINT_CSP}"><meta name="referrer" content="no-referrer">` +
    `<title>${e(title)}</title><style>` +
    `@page{size:A4 ${portrait ? 'portrait' : 'landscape'};margin:12mm}body{font:10pt/1.35 system-ui,sans-serif;color:#111}` +
    `h1{font-size:14pt;margin:0 0 4pt}h2{font-size:11pt;margin:8pt 0 2pt;border-bottom:1px solid #999}ul{margin:0;padding-left:12pt}` +
    `.t{font-variant-numeric:tabular-nums;color:#444}.l{color:#555}table{width:100%;border-collapse:collapse;table-layout:fixed}` +
    `td,th{border:1px solid #999;vertical-align:top;padding:2pt;font-size:8pt}td.out{color:#999;background:#f3f3f3}footer{margin-top:10pt;font-size:8pt;color:#555}` +
    `</style></head><body><h1>${e(title)}</h1>` +
    `<p>${e(t('agenda.print.calendars'))} ${calendars}</p>${body}` +
    `<footer>${e(t('agenda.print.printedOn', { date: printed }))}</footer></body></html>`
  );
}
