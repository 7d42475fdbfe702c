// The agenda panel drawn from its model: the side column (mini month,
// calendars, settings), the toolbar, the day/week/month/year/list views and
// the editors. Clicks carry data-action, forms data-form.
import { escapeHtml } from '@voldrane/ui-socle/keys';
import { inlineStyle } from '../host/inline-style.ts';
import type { AgendaModel, CalendarEntry, EventEditor, ShownOccurrence } from './agenda-model.ts';
import { DAV_SUGGESTIONS } from '../calendar/caldav-accounts.ts';
import { collectionLabel, colorOf, LOCAL_IDS } from '../calendar/collections.ts';
import {
  addDays,
  dayOf,
  hhmm,
  isoWeek,
  minutesInto,
  parts,
  startOfDay,
  weekday,
} from '../calendar/days.ts';
import { REMINDERS, REPEATS } from '../calendar/editor-choices.ts';
import { layoutDay, visibleHours, type GridItem } from './lanes.ts';
import { viewPeriod, VIEWS } from './periods.ts';

export type Translate = (key: string, params?: Record<string, string | number>) => string;
export type ViewContext = { t: Translate; locale: string; now: Date };

const e = escapeHtml;
const MONTH_ITEMS = 3;

// Formatters are costly to make and a view formats thousands of times.
const formatters = new Map<string, Intl.DateTimeFormat>();

function fmt(locale: string, options: Intl.DateTimeFormatOptions, date: Date): string {
  const key = `${locale}\u0000${JSON.stringify(options)}`;
  let format = formatters.get(key);
  if (!format) {
    try {
      format = new Intl.DateTimeFormat(locale, options);
    } catch {
      format = new Intl.DateTimeFormat('fr', options);
    }
    formatters.set(key, format);
  }
  return format.format(date);
}

const timeOf = (locale: string, date: Date, timeZone?: string) =>
  fmt(locale, { hour: '2-digit', minute: '2-digit', ...(timeZone ? { timeZone } : {}) }, date);

function dayLabel(locale: string, day: string, options: Intl.DateTimeFormatOptions): string {
  return fmt(locale, options, startOfDay(day));
}

function rangeLabel(locale: string, from: string, to: string): string {
  const options: Intl.DateTimeFormatOptions = { day: 'numeric', month: 'long', year: 'numeric' };
  try {
    return new Intl.DateTimeFormat(locale, options).formatRange(startOfDay(from), startOfDay(to));
  } catch {
    return `${dayLabel(locale, from, options)} – ${dayLabel(locale, to, options)}`;
  }
}

export function periodLabel(model: AgendaModel, ctx: ViewContext): string {
  const { locale } = ctx;
  const p = model.period;
  const last = addDays(p.to, -1);
  switch (model.view) {
    case 'day':
      return dayLabel(locale, p.from, {
        weekday: 'long',
        day: 'numeric',
        month: 'long',
        year: 'numeric',
      });
    case 'month':
      return dayLabel(locale, model.anchor, { month: 'long', year: 'numeric' });
    case 'year':
      return String(parts(model.anchor)[0]);
    default: {
      const week =
        model.view === 'list' ? '' : ` · ${ctx.t('agenda.week.number', { week: isoWeek(p.from) })}`;
      return `${rangeLabel(locale, p.from, last)}${week}`;
    }
  }
}

function calendarName(c: CalendarEntry, t: Translate): string {
  return collectionLabel(c, LOCAL_IDS.events, 'agenda.calendar.local', t);
}

function colorStyle(model: AgendaModel, calendarId: string): string {
  const c = model.calendars.find((x) => x.id === calendarId);
  return inlineStyle({ '--agenda-event-color': c ? colorOf(c) : '#a8823f' });
}

function itemAttrs(o: ShownOccurrence, day: string, writable: boolean): string {
  return (
    ` data-action="agenda.editEvent" data-calendar-id="${e(o.calendarId)}" data-event-id="${e(o.eventId)}"` +
    ` data-occurrence="${e(o.occurrence)}" data-from-day="${day}"` +
    (writable ? ' draggable="true"' : '')
  );
}

function summaryOf(o: ShownOccurrence, t: Translate): string {
  return o.summary.trim() === '' ? t('agenda.event.untitled') : o.summary;
}

function eventChip(model: AgendaModel, o: ShownOccurrence, day: string, ctx: ViewContext): string {
  const writable = model.calendars.find((c) => c.id === o.calendarId)?.writable ?? false;
  const time = o.allDay
    ? ''
    : `<span class="agenda-time">${e(timeOf(ctx.locale, o.start))}</span> `;
  return (
    `<button type="button" class="agenda-chip" data-component="agenda-event"${itemAttrs(o, day, writable)}${colorStyle(model, o.calendarId)}>` +
    `${time}<span class="agenda-summary">${e(summaryOf(o, ctx.t))}</span>` +
    (o.recurring
      ? ` <span class="agenda-recurring" aria-label="${e(ctx.t('agenda.event.recurring'))}">↻</span>`
      : '') +
    `</button>`
  );
}

// ---- side column ------------------------------------------------------------

function miniMonth(model: AgendaModel, ctx: ViewContext): string {
  const first = `${model.miniMonth.slice(0, 7)}-01`;
  const grid = viewPeriod('month', first, model.weekStart, model.workDays);
  const month = first.slice(0, 7);
  const heads = grid.days
    .slice(0, 7)
    .map((d) => `<th scope="col">${e(dayLabel(ctx.locale, d, { weekday: 'narrow' }))}</th>`)
    .join('');
  const rows: string[] = [];
  for (let i = 0; i < grid.days.length; i += 7) {
    const cells = grid.days.slice(i, i + 7).map((d) => {
      const busy = model.busyDays[d] ?? 0;
      const flags =
        (d === model.today ? ' data-today=""' : '') +
        (d >= model.period.from && d < model.period.to ? ' data-in-period=""' : '') +
        (d.slice(0, 7) !== month ? ' data-outside=""' : '') +
        (busy ? ' data-busy=""' : '');
      return `<td><button type="button" data-action="agenda.miniMonth.day" data-day="${d}"${flags} aria-label="${e(dayLabel(ctx.locale, d, { dateStyle: 'full' }))}">${parts(d)[2]}</button></td>`;
    });
    rows.push(
      `<tr><th scope="row" class="agenda-weeknum">${isoWeek(grid.days[i]!)}</th>${cells.join('')}</tr>`,
    );
  }
  return (
    `<div class="agenda-mini" data-component="agenda-mini-month">` +
    `<div class="agenda-mini-head">` +
    `<button type="button" class="agenda-icon" data-action="agenda.miniMonth.shift" data-step="-1" aria-label="${e(ctx.t('agenda.miniMonth.previous'))}">‹</button>` +
    `<strong>${e(dayLabel(ctx.locale, first, { month: 'long', year: 'numeric' }))}</strong>` +
    `<button type="button" class="agenda-icon" data-action="agenda.miniMonth.shift" data-step="1" aria-label="${e(ctx.t('agenda.miniMonth.next'))}">›</button>` +
    `</div><table><thead><tr><th></th>${heads}</tr></thead><tbody>${rows.join('')}</tbody></table></div>`
  );
}

function calendarList(model: AgendaModel, ctx: ViewContext): string {
  const { t } = ctx;
  const items = model.calendars.map((c) => {
    const name = calendarName(c, t);
    const extra: string[] = [];
    if (c.subscription) {
      extra.push(
        `<button type="button" data-action="agenda.ics.refresh" data-calendar-id="${e(c.id)}">${e(t('agenda.ics.refresh'))}</button>`,
        `<button type="button" data-action="agenda.ics.remove" data-calendar-id="${e(c.id)}">${e(t('agenda.ics.remove'))}</button>`,
      );
    }
    if (c.caldav) {
      const when = c.caldav.lastSyncAt
        ? t('agenda.caldav.lastSync', {
            when: fmt(
              ctx.locale,
              { dateStyle: 'short', timeStyle: 'short' },
              new Date(c.caldav.lastSyncAt),
            ),
          })
        : t('agenda.caldav.neverSynced');
      extra.push(
        `<span class="agenda-muted">${e(when)}</span>`,
        `<button type="button" data-action="agenda.caldav.sync" data-caldav-url="${e(c.caldav.calendarUrl)}">${e(t('agenda.caldav.sync'))}</button>`,
        `<button type="button" data-action="agenda.caldav.forget" data-caldav-url="${e(c.caldav.calendarUrl)}">${e(t('agenda.caldav.forget'))}</button>`,
      );
    }
    const badge = c.blocked
      ? ` <span class="agenda-badge">${e(t(`agenda.calendar.${c.blocked}`))}</span>`
      : '';
    return (
      `<li data-component="agenda-calendar" data-calendar-id="${e(c.id)}"${inlineStyle({ '--agenda-calendar-color': colorOf(c) })}>` +
      `<label><input type="checkbox" data-action="agenda.toggleCalendar" data-calendar-id="${e(c.id)}"${c.visible ? ' checked' : ''}>` +
      `<span class="agenda-swatch"></span><span class="agenda-calendar-name">${e(name)}</span>${badge}</label>` +
      `<details class="agenda-calendar-menu" data-menu-id="${e(c.id)}"><summary aria-label="${e(t('agenda.calendar.actions', { name }))}">⋯</summary><div>` +
      `<button type="button" data-action="agenda.editCalendar" data-calendar-id="${e(c.id)}">${e(t('agenda.calendar.edit'))}</button>` +
      `<button type="button" data-action="agenda.file.export" data-calendar-id="${e(c.id)}">${e(t('agenda.file.export'))}</button>` +
      extra.join('') +
      `</div></details></li>`
    );
  });
  return (
    `<section class="agenda-calendars"><h2>${e(t('agenda.calendars'))}</h2><ul>${items.join('')}</ul>` +
    `<div class="agenda-side-actions">` +
    `<button type="button" data-action="agenda.ics.subscribe">${e(t('agenda.ics.subscribe'))}</button>` +
    `<button type="button" data-action="agenda.file.import">${e(t('agenda.file.import'))}</button>` +
    `<button type="button" data-action="agenda.caldav.connect">${e(t('agenda.caldav.connect'))}</button>` +
    `</div></section>`
  );
}

function settingsBlock(model: AgendaModel, ctx: ViewContext): string {
  const { t } = ctx;
  const writable = model.calendars.filter((c) => c.writable);
  const options = writable
    .map(
      (c) =>
        `<option value="${e(c.id)}"${c.id === model.defaultCalendarId ? ' selected' : ''}>${e(calendarName(c, t))}</option>`,
    )
    .join('');
  const weekStarts = [1, 0, 6]
    .map(
      (d) =>
        `<option value="${d}"${model.weekStart === d ? ' selected' : ''}>${e(dayLabel(ctx.locale, addDays('2024-01-07', d), { weekday: 'long' }))}</option>`,
    )
    .join('');
  const days = [1, 2, 3, 4, 5, 6, 0]
    .map(
      (d) =>
        `<label class="agenda-workday"><input type="checkbox" data-action="agenda.toggleWorkDay" data-day-of-week="${d}"${model.workDays.includes(d) ? ' checked' : ''}>` +
        `${e(dayLabel(ctx.locale, addDays('2024-01-07', d), { weekday: 'short' }))}</label>`,
    )
    .join('');
  return (
    `<details class="agenda-settings" data-menu-id="agenda-settings"><summary>${e(t('agenda.settings.title'))}</summary>` +
    `<form data-form="agendaDefaultCalendar"><label>${e(t('agenda.settings.defaultCalendar'))}<select name="calendarId"><option value="">—</option>${options}</select></label><button type="submit">${e(t('agenda.settings.apply'))}</button></form>` +
    `<form data-form="agendaWeekStart"><label>${e(t('agenda.settings.weekStart'))}<select name="weekStart">${weekStarts}</select></label><button type="submit">${e(t('agenda.settings.apply'))}</button></form>` +
    `<fieldset><legend>${e(t('agenda.settings.workDays'))}</legend>${days}</fieldset>` +
    `<form data-form="agendaWorkHours"><fieldset><legend>${e(t('agenda.settings.workHours'))}</legend>` +
    `<input type="time" name="workStart" value="${hhmm(model.workHours.start)}" aria-label="${e(t('agenda.settings.workStart'))}"> – ` +
    `<input type="time" name="workEnd" value="${hhmm(Math.min(1439, model.workHours.end))}" aria-label="${e(t('agenda.settings.workEnd'))}"></fieldset><button type="submit">${e(t('agenda.settings.apply'))}</button></form>` +
    `<form data-form="agendaSecondaryTimeZone"><label>${e(t('agenda.settings.secondaryTimeZone'))}<input name="timeZone" value="${e(model.secondaryTimeZone ?? '')}" placeholder="America/Montreal"></label><button type="submit">${e(t('agenda.settings.apply'))}</button></form>` +
    `<label><input type="checkbox" data-action="agenda.toggleBirthdays"${model.showBirthdays ? ' checked' : ''}>${e(t('agenda.settings.birthdays'))}</label>` +
    `</details>`
  );
}

// ---- toolbar and views ---------------------------------------------------------------

function toolbar(model: AgendaModel, ctx: ViewContext): string {
  const { t } = ctx;
  const views = VIEWS.map(
    (v) =>
      `<button type="button" data-action="agenda.view" data-view="${v}"${model.view === v ? ' aria-pressed="true"' : ' aria-pressed="false"'}>${e(t(`agenda.view.${v}`))}</button>`,
  ).join('');
  return (
    `<header class="agenda-toolbar">` +
    `<div class="agenda-nav">` +
    `<button type="button" class="agenda-icon" data-action="agenda.previous" aria-label="${e(t('agenda.previous'))}">‹</button>` +
    `<button type="button" data-action="agenda.today">${e(t('agenda.today'))}</button>` +
    `<button type="button" class="agenda-icon" data-action="agenda.next" aria-label="${e(t('agenda.next'))}">›</button>` +
    `<h1 data-role="agenda-period">${e(periodLabel(model, ctx))}</h1></div>` +
    `<div class="agenda-views" role="group" aria-label="${e(t('agenda.views'))}">${views}</div>` +
    `<div class="agenda-tools">` +
    `<form data-form="agendaGoToDate" class="agenda-goto"><input type="date" name="date" value="${model.anchor}" aria-label="${e(t('agenda.goToDate'))}"><button type="submit">${e(t('agenda.go'))}</button></form>` +
    `<form data-form="agendaSearch" role="search" class="agenda-search"><input type="search" name="query" value="${e(model.search?.query ?? '')}" placeholder="${e(t('agenda.search.placeholder'))}" aria-label="${e(t('agenda.search.placeholder'))}"></form>` +
    `<button type="button" data-action="agenda.print">${e(t('agenda.print'))}</button>` +
    `</div></header>`
  );
}

function noticeBar(model: AgendaModel, t: Translate): string {
  const n = model.notice;
  if (!n) return '';
  return (
    `<p class="agenda-notice" data-tone="${n.tone}" role="${n.tone === 'error' ? 'alert' : 'status'}" data-notice="${e(n.key)}">` +
    `${e(t(n.key, n.params))}<button type="button" class="agenda-icon" data-action="agenda.notice.close" aria-label="${e(t('agenda.close'))}">×</button></p>`
  );
}

const touches = (o: ShownOccurrence, day: string) => o.firstDay <= day && o.lastDay >= day;

function timeGrid(model: AgendaModel, ctx: ViewContext): string {
  const { t, locale, now } = ctx;
  const days = model.period.days;
  const writable = model.calendars.some((c) => c.writable) && !model.working;
  const perDay = new Map<string, GridItem[]>();
  const byKey = new Map<string, ShownOccurrence>();
  const allItems: GridItem[] = [];
  for (const day of days) {
    const items: GridItem[] = [];
    for (const o of model.occurrences) {
      if (o.allDay || !touches(o, day)) continue;
      const item = {
        id: o.key,
        start: Math.max(0, minutesInto(day, o.start)),
        end: Math.min(1440, minutesInto(day, o.end)),
      };
      items.push(item);
      byKey.set(o.key, o);
    }
    perDay.set(day, items);
    allItems.push(...items);
  }
  const hours = visibleHours(model.workHours, allItems);
  const total = (hours.end - hours.start) * 60;
  const head = days
    .map((d) => {
      const today = d === model.today ? ' data-today=""' : '';
      return `<div class="agenda-dayhead" role="columnheader"${today}><button type="button" data-action="agenda.openPeriod" data-view="day" data-day="${d}">${e(dayLabel(locale, d, { weekday: 'short' }))} <strong>${parts(d)[2]}</strong></button></div>`;
    })
    .join('');
  const allDay = days
    .map((d) => {
      const chips = model.occurrences
        .filter((o) => o.allDay && touches(o, d))
        .map((o) => eventChip(model, o, d, ctx));
      const births = model.birthdays
        .filter((b) => b.day === d)
        .map((b) => `<span class="agenda-birthday">🎂 ${e(b.name)}</span>`);
      return `<div class="agenda-allday-cell" data-drop-day="${d}">${[...births, ...chips].join('')}</div>`;
    })
    .join('');
  const labels: string[] = [];
  for (let h = hours.start; h < hours.end; h++)
    labels.push(
      `<div class="agenda-hour-label">${e(timeOf(locale, new Date(2024, 0, 1, h)))}</div>`,
    );
  const columns = days
    .map((d) => {
      const slots: string[] = [];
      for (let h = hours.start; h < hours.end; h++) {
        slots.push(
          writable
            ? `<button type="button" class="agenda-slot" data-action="agenda.newEvent" data-day="${d}" data-time="${hhmm(h * 60)}" aria-label="${e(t('agenda.newEventAt', { time: hhmm(h * 60) }))}"></button>`
            : `<div class="agenda-slot"></div>`,
        );
      }
      const placed = layoutDay(perDay.get(d) ?? []).map((p) => {
        const o = byKey.get(p.id)!;
        const top = ((p.top - hours.start * 60) / total) * 100;
        const height = (p.height / total) * 100;
        const can = model.calendars.find((c) => c.id === o.calendarId)?.writable ?? false;
        const second = model.secondaryTimeZone
          ? `<span class="agenda-second">${e(timeOf(locale, o.start, model.secondaryTimeZone))}</span>`
          : '';
        return (
          `<button type="button" class="agenda-block" data-component="agenda-event"${itemAttrs(o, d, can)}` +
          inlineStyle({
            '--agenda-event-color': colorOf(
              model.calendars.find((c) => c.id === o.calendarId) ?? ({ color: null } as never),
            ),
            '--agenda-top': `${top.toFixed(3)}%`,
            '--agenda-height': `${height.toFixed(3)}%`,
            '--agenda-lane': p.lane,
            '--agenda-lanes': p.lanes,
            '--agenda-indent': p.indent,
          }) +
          `><span class="agenda-time">${e(timeOf(locale, o.start))}–${e(timeOf(locale, o.end))}</span>${second} <span class="agenda-summary">${e(summaryOf(o, t))}</span>` +
          (o.location ? `<span class="agenda-location">${e(o.location)}</span>` : '') +
          `</button>`
        );
      });
      let nowLine = '';
      if (d === model.today) {
        const m = minutesInto(d, now);
        if (m >= hours.start * 60 && m <= hours.end * 60)
          nowLine = `<div class="agenda-now" data-role="agenda-now"${inlineStyle({ '--agenda-top': `${(((m - hours.start * 60) / total) * 100).toFixed(3)}%` })}></div>`;
      }
      return `<div class="agenda-column" data-drop-day="${d}"${d === model.today ? ' data-today=""' : ''}>${slots.join('')}${placed.join('')}${nowLine}</div>`;
    })
    .join('');
  return (
    `<div class="agenda-grid" data-component="agenda-time-grid"${inlineStyle({ '--agenda-columns': days.length, '--agenda-lines': hours.end - hours.start })}>` +
    `<div class="agenda-grid-head"><div class="agenda-corner">${e(t('agenda.week.short', { week: isoWeek(days[0]!) }))}</div>${head}</div>` +
    `<div class="agenda-grid-allday"><div class="agenda-corner">${e(t('agenda.allDay'))}</div>${allDay}</div>` +
    `<div class="agenda-grid-body"><div class="agenda-hours">${labels.join('')}</div>${columns}</div></div>`
  );
}

function monthView(model: AgendaModel, ctx: ViewContext): string {
  const { t, locale } = ctx;
  const days = model.period.days;
  const month = model.anchor.slice(0, 7);
  const heads = days
    .slice(0, 7)
    .map(
      (d) =>
        `<div role="columnheader" class="agenda-month-head">${e(dayLabel(locale, d, { weekday: 'long' }))}</div>`,
    )
    .join('');
  const cells: string[] = [];
  for (let i = 0; i < days.length; i++) {
    const d = days[i]!;
    if (i % 7 === 0) cells.push(`<div class="agenda-weeknum">${isoWeek(d)}</div>`);
    const items = model.occurrences.filter((o) => touches(o, d));
    const births = model.birthdays
      .filter((b) => b.day === d)
      .map((b) => `<span class="agenda-birthday">🎂 ${e(b.name)}</span>`);
    const all = [...births, ...items.map((o) => eventChip(model, o, d, ctx))];
    const shown = all.length > MONTH_ITEMS ? all.slice(0, MONTH_ITEMS - 1) : all;
    const more =
      all.length > MONTH_ITEMS
        ? `<button type="button" class="agenda-more" data-action="agenda.openPeriod" data-view="day" data-day="${d}">${e(t('agenda.more', { count: all.length - shown.length }))}</button>`
        : '';
    const flags =
      (d === model.today ? ' data-today=""' : '') +
      (d.slice(0, 7) !== month ? ' data-outside=""' : '');
    cells.push(
      `<div class="agenda-month-cell" data-drop-day="${d}"${flags}>` +
        `<button type="button" class="agenda-month-day" data-action="agenda.openPeriod" data-view="day" data-day="${d}">${parts(d)[2]}</button>` +
        `${shown.join('')}${more}</div>`,
    );
  }
  return `<div class="agenda-month" data-component="agenda-month"><div class="agenda-weeknum"></div>${heads}${cells.join('')}</div>`;
}

function yearView(model: AgendaModel, ctx: ViewContext): string {
  const [year] = parts(model.anchor);
  const months: string[] = [];
  for (let m = 1; m <= 12; m++) {
    const first = `${String(year).padStart(4, '0')}-${String(m).padStart(2, '0')}-01`;
    const grid = viewPeriod('month', first, model.weekStart, model.workDays);
    const counts = new Map<string, number>();
    for (const o of model.occurrences)
      for (
        let d = o.firstDay;
        d <= o.lastDay && d.slice(0, 7) <= first.slice(0, 7);
        d = addDays(d, 1)
      )
        counts.set(d, (counts.get(d) ?? 0) + 1);
    const cells = grid.days
      .map((d) => {
        if (d.slice(0, 7) !== first.slice(0, 7)) return '<span></span>';
        const flags =
          (counts.get(d) ? ' data-busy=""' : '') + (d === model.today ? ' data-today=""' : '');
        return `<button type="button" data-action="agenda.openPeriod" data-view="day" data-day="${d}"${flags}>${parts(d)[2]}</button>`;
      })
      .join('');
    months.push(
      `<section class="agenda-year-month"><h2><button type="button" data-action="agenda.openPeriod" data-view="month" data-day="${first}">${e(dayLabel(ctx.locale, first, { month: 'long' }))}</button></h2><div class="agenda-year-days">${cells}</div></section>`,
    );
  }
  return `<div class="agenda-year" data-component="agenda-year">${months.join('')}</div>`;
}

function listView(
  model: AgendaModel,
  ctx: ViewContext,
  occurrences = model.occurrences,
  days = model.period.days,
): string {
  const { t, locale } = ctx;
  const sections: string[] = [];
  for (const d of days) {
    const items = occurrences
      .filter((o) => touches(o, d))
      .sort((a, b) => Number(b.allDay) - Number(a.allDay) || a.start.getTime() - b.start.getTime());
    const births = model.birthdays.filter((b) => b.day === d);
    if (items.length === 0 && births.length === 0) continue;
    const rows = [
      ...births.map(
        (b) =>
          `<li class="agenda-birthday">🎂 ${e(b.age !== null ? t('agenda.birthday.age', { name: b.name, age: b.age }) : b.name)}</li>`,
      ),
      ...items.map(
        (o) =>
          `<li><span class="agenda-list-time">${e(o.allDay ? t('agenda.allDay') : `${timeOf(locale, o.start)}–${timeOf(locale, o.end)}`)}</span>${eventChip(model, { ...o, allDay: true }, d, ctx)}` +
          (o.location ? `<span class="agenda-location">${e(o.location)}</span>` : '') +
          `</li>`,
      ),
    ];
    sections.push(
      `<section class="agenda-list-day"${d === model.today ? ' data-today=""' : ''}><h2><button type="button" data-action="agenda.openPeriod" data-view="day" data-day="${d}">${e(dayLabel(locale, d, { weekday: 'long', day: 'numeric', month: 'long' }))}</button></h2><ul>${rows.join('')}</ul></section>`,
    );
  }
  return sections.length
    ? `<div class="agenda-list" data-component="agenda-list">${sections.join('')}</div>`
    : `<p class="agenda-empty">${e(t('agenda.empty'))}</p>`;
}

function searchResults(model: AgendaModel, ctx: ViewContext): string {
  const s = model.search!;
  const { t, locale } = ctx;
  const rows = s.results.map(
    (o) =>
      `<li><button type="button" data-action="agenda.search.open" data-day="${o.firstDay}" data-calendar-id="${e(o.calendarId)}" data-event-id="${e(o.eventId)}" data-occurrence="${e(o.occurrence)}">` +
      `<span class="agenda-list-time">${e(fmt(locale, o.allDay ? { dateStyle: 'medium' } : { dateStyle: 'medium', timeStyle: 'short' }, o.start))}</span> ${e(summaryOf(o, t))}</button></li>`,
  );
  return (
    `<section class="agenda-search-results" data-component="agenda-search-results"><header><h2>${e(t('agenda.search.results', { count: s.total, shown: s.results.length }))}</h2>` +
    `<button type="button" data-action="agenda.search.clear">${e(t('agenda.search.clear'))}</button></header>` +
    (rows.length
      ? `<ul>${rows.join('')}</ul>`
      : `<p class="agenda-empty">${e(t('agenda.search.none'))}</p>`) +
    `</section>`
  );
}

// ---- editors ----------------------------------------------------------------------------------

const opt = (value: string, label: string, selected: boolean) =>
  `<option value="${e(value)}"${selected ? ' selected' : ''}>${e(label)}</option>`;

function eventEditor(model: AgendaModel, editor: EventEditor, ctx: ViewContext): string {
  const { t, locale } = ctx;
  const v = editor.values;
  const locked = editor.blocked !== null;
  const dis = locked ? ' disabled' : '';
  const calendars = model.calendars
    .filter((c) => c.writable || c.id === v.calendarId)
    .map((c) => opt(c.id, calendarName(c, t), c.id === v.calendarId))
    .join('');
  const repeats = [...REPEATS, ...(v.repeat === 'keep' ? ['keep' as const] : [])]
    .map((r) => opt(r, t(`agenda.repeat.${r}`), v.repeat === r))
    .join('');
  const reminders = [...REMINDERS, ...(v.reminder === 'keep' ? ['keep' as const] : [])]
    .map((r) => opt(r, t(`agenda.reminder.${r}`), v.reminder === r))
    .join('');
  const scope =
    editor.scope === 'single'
      ? ''
      : `<div class="agenda-scope" role="group" aria-label="${e(t('agenda.scope.label'))}">` +
        ['occurrence', 'series']
          .map(
            (s) =>
              `<button type="button" data-action="agenda.scope" data-scope="${s}" aria-pressed="${editor.scope === s}">${e(t(`agenda.scope.${s}`))}</button>`,
          )
          .join('') +
        `</div>`;
  const error = editor.error
    ? `<p class="agenda-form-error" role="alert" data-error="${e(editor.error)}">${e(t(`agenda.error.${editor.error}`))}</p>`
    : '';
  const availability = editor.availability
    ? `<section class="agenda-availability" data-component="agenda-availability" data-source="${editor.availability.source}"><h3>${e(t(`agenda.availability.${editor.availability.source}`))}</h3><ul>` +
      editor.availability.slots
        .map(
          (s) =>
            `<li><button type="button" data-action="agenda.chooseSlot" data-start="${s.start}" data-end="${s.end}" data-free="${s.busy.length === 0 && s.unknown.length === 0}">` +
            `${e(timeOf(locale, new Date(s.start)))}–${e(timeOf(locale, new Date(s.end)))}</button>` +
            `<span class="agenda-muted">${e(t('agenda.availability.counts', { free: s.free.length, busy: s.busy.length, unknown: s.unknown.length }))}</span>` +
            (s.unknown.length
              ? `<span class="agenda-badge" data-unknown="">${e(t('agenda.availability.unknown'))}</span>`
              : '') +
            `</li>`,
        )
        .join('') +
      `</ul></section>`
    : '';
  const confirm = editor.confirmDelete
    ? `<div class="agenda-confirm" role="alertdialog" aria-label="${e(t('agenda.delete.title'))}"><p>${e(t(editor.scope === 'occurrence' ? 'agenda.delete.occurrence' : 'agenda.delete.event'))}</p>` +
      `<button type="button" data-action="agenda.cancelDeleteEvent">${e(t('agenda.cancel'))}</button>` +
      `<button type="button" class="agenda-danger" data-action="agenda.confirmDeleteEvent">${e(t('agenda.delete.confirm'))}</button></div>`
    : '';
  const time = (name: string, value: string) =>
    v.allDay
      ? ''
      : `<input type="time" name="${name}" value="${e(value)}" aria-label="${e(t(`agenda.field.${name}`))}"${dis}>`;
  return (
    `<div class="agenda-dialog-backdrop"><form class="agenda-dialog" data-form="agendaEvent" data-component="agenda-event-editor" role="dialog" aria-modal="true" aria-labelledby="agenda-editor-title">` +
    `<h2 id="agenda-editor-title">${e(t(editor.mode === 'new' ? 'agenda.editor.new' : 'agenda.editor.edit'))}</h2>` +
    scope +
    (locked
      ? `<p class="agenda-blocked" role="note">${e(t(`agenda.blocked.${editor.blocked}`))}</p>`
      : '') +
    error +
    `<label class="agenda-wide">${e(t('agenda.field.summary'))}<input name="summary" value="${e(v.summary)}" required data-autofocus=""${dis}></label>` +
    `<div class="agenda-when"><label>${e(t('agenda.field.start'))}<input type="date" name="startDay" value="${e(v.startDay)}"${dis}>${time('startTime', v.startTime)}</label>` +
    `<label>${e(t('agenda.field.end'))}<input type="date" name="endDay" value="${e(v.endDay)}"${dis}>${time('endTime', v.endTime)}</label>` +
    `<label class="agenda-check"><input type="checkbox" name="allDay" data-action="agenda.toggleAllDay"${v.allDay ? ' checked' : ''}${dis}>${e(t('agenda.field.allDay'))}</label></div>` +
    (v.allDay
      ? ''
      : `<label>${e(t('agenda.field.timeZone'))}<input name="timeZone" value="${e(v.timeZone)}"${dis}></label>`) +
    `<label>${e(t('agenda.field.calendar'))}<select name="calendarId"${dis || (editor.scope === 'occurrence' ? ' disabled' : '')}>${calendars}</select></label>` +
    `<label>${e(t('agenda.field.location'))}<input name="location" value="${e(v.location)}"${dis}></label>` +
    `<label>${e(t('agenda.field.url'))}<span class="agenda-inline"><input name="url" type="url" value="${e(v.url)}"${dis}>` +
    (v.url
      ? `<button type="button" data-action="agenda.openEventUrl">${e(t('agenda.openUrl'))}</button>`
      : '') +
    `</span></label>` +
    `<label>${e(t('agenda.field.repeat'))}<select name="repeat"${dis || (editor.scope === 'occurrence' ? ' disabled' : '')}>${repeats}</select></label>` +
    `<label>${e(t('agenda.field.reminder'))}<select name="reminder"${dis}>${reminders}</select></label>` +
    `<label>${e(t('agenda.field.showAs'))}<select name="showAs"${dis}>${opt('busy', t('agenda.showAs.busy'), v.showAs === 'busy')}${opt('free', t('agenda.showAs.free'), v.showAs === 'free')}</select></label>` +
    `<label>${e(t('agenda.field.privacy'))}<select name="privacy"${dis}>${opt('public', t('agenda.privacy.public'), v.privacy === 'public')}${opt('private', t('agenda.privacy.private'), v.privacy === 'private')}</select></label>` +
    `<label class="agenda-wide">${e(t('agenda.field.categories'))}<input name="categories" value="${e(v.categories)}"${dis}></label>` +
    (editor.organizer
      ? `<label class="agenda-wide">${e(t('agenda.field.attendees'))}<textarea name="attendees" rows="2"${dis}>${e(v.attendees)}</textarea></label>` +
        (v.attendees.trim()
          ? `<button type="button" data-action="agenda.availability">${e(t('agenda.availability.check'))}</button>`
          : '')
      : v.attendees
        ? `<p class="agenda-wide agenda-muted">${e(t('agenda.field.attendees'))} : ${e(v.attendees)}</p>`
        : '') +
    `<label class="agenda-wide">${e(t('agenda.field.description'))}<textarea name="description" rows="4"${dis}>${e(v.description)}</textarea></label>` +
    availability +
    confirm +
    `<footer>` +
    (editor.mode === 'edit' && !locked
      ? `<button type="button" class="agenda-danger" data-action="agenda.deleteEvent">${e(t('agenda.delete.button'))}</button>`
      : '') +
    `<button type="button" data-action="agenda.duplicateEvent">${e(t('agenda.duplicate'))}</button>` +
    `<span class="agenda-spacer"></span>` +
    `<button type="button" data-action="agenda.cancelEvent" data-dismiss="">${e(t('agenda.cancel'))}</button>` +
    (locked
      ? ''
      : `<button type="submit" class="agenda-primary"${model.working ? ' disabled' : ''}>${e(t('agenda.save'))}</button>`) +
    `</footer></form></div>`
  );
}

function smallDialog(
  form: string,
  title: string,
  body: string,
  cancel: string,
  ctx: ViewContext,
  submit = 'agenda.save',
): string {
  return (
    `<div class="agenda-dialog-backdrop"><form class="agenda-dialog agenda-dialog-small" data-form="${form}" role="dialog" aria-modal="true" aria-label="${e(title)}">` +
    `<h2>${e(title)}</h2>${body}<footer><span class="agenda-spacer"></span>` +
    `<button type="button" data-action="${cancel}" data-dismiss="">${e(ctx.t('agenda.cancel'))}</button>` +
    `<button type="submit" class="agenda-primary">${e(ctx.t(submit))}</button></footer></form></div>`
  );
}

function dialogs(model: AgendaModel, ctx: ViewContext): string {
  const { t } = ctx;
  if (model.editor) return eventEditor(model, model.editor, ctx);
  if (model.calendarEditor) {
    const c = model.calendarEditor;
    return smallDialog(
      'agendaCalendar',
      t('agenda.calendar.edit'),
      (c.error
        ? `<p class="agenda-form-error" role="alert">${e(t(`agenda.error.${c.error}`))}</p>`
        : '') +
        `<label>${e(t('agenda.calendar.name'))}<input name="name" value="${e(c.name)}" maxlength="120" data-autofocus=""></label>` +
        `<label>${e(t('agenda.calendar.color'))}<input type="color" name="color" value="${e(c.color.length === 7 ? c.color : '#a8823f')}"></label>`,
      'agenda.cancelCalendar',
      ctx,
    );
  }
  if (model.ics) {
    return smallDialog(
      'icsSubscription',
      t('agenda.ics.subscribe'),
      (model.ics.error
        ? `<p class="agenda-form-error" role="alert">${e(model.ics.errorKey ? t(model.ics.errorKey) : model.ics.error)}</p>`
        : '') +
        `<label>${e(t('agenda.ics.url'))}<input name="url" type="url" value="${e(model.ics.url)}" placeholder="https://… / webcal://…" data-autofocus=""></label>`,
      'agenda.ics.cancel',
      ctx,
      'agenda.ics.add',
    );
  }
  if (model.caldav) {
    const c = model.caldav;
    if (c.stage === 'choose') {
      const rows = c.found.map(
        (f) =>
          `<li><button type="button" data-action="agenda.caldav.choose" data-caldav-url="${e(f.url)}"${model.accounts.some((a) => a.calendarUrl === f.url) ? ' disabled' : ''}>${e(f.displayName)}</button>` +
          (f.readOnly
            ? ` <span class="agenda-badge">${e(t('agenda.calendar.readOnly'))}</span>`
            : '') +
          `</li>`,
      );
      return (
        `<div class="agenda-dialog-backdrop"><div class="agenda-dialog agenda-dialog-small" role="dialog" aria-modal="true" aria-label="${e(t('agenda.caldav.choose'))}">` +
        `<h2>${e(t('agenda.caldav.choose'))}</h2>` +
        (rows.length
          ? `<ul class="agenda-caldav-found">${rows.join('')}</ul>`
          : `<p>${e(t('agenda.caldav.noneFound'))}</p>`) +
        `<footer><span class="agenda-spacer"></span><button type="button" data-action="agenda.caldav.cancel" data-dismiss="">${e(t('agenda.close'))}</button></footer></div></div>`
      );
    }
    const suggestions = DAV_SUGGESTIONS.map(
      (s) => `<option value="${e(s.caldav)}">${e(s.name)}</option>`,
    ).join('');
    return smallDialog(
      'caldavServer',
      t('agenda.caldav.connect'),
      (c.error
        ? `<p class="agenda-form-error" role="alert">${e(t(`agenda.error.${c.error}`))}</p>`
        : '') +
        `<label>${e(t('agenda.caldav.server'))}<input name="serverUrl" type="url" list="agenda-caldav-servers" value="${e(c.serverUrl)}" placeholder="https://" data-autofocus=""></label>` +
        `<datalist id="agenda-caldav-servers">${suggestions}</datalist>` +
        `<label>${e(t('agenda.caldav.username'))}<input name="username" autocomplete="username" value="${e(c.username)}"></label>` +
        `<label>${e(t('agenda.caldav.password'))}<input name="password" type="password" autocomplete="current-password"></label>`,
      'agenda.caldav.cancel',
      ctx,
      'agenda.caldav.connectButton',
    );
  }
  return '';
}

export function renderAgenda(model: AgendaModel, ctx: ViewContext): string {
  const { t } = ctx;
  if (!model.loaded)
    return `<section class="agenda" data-panel="agenda" aria-busy="true"><p class="agenda-empty">${e(t('agenda.loading'))}</p></section>`;
  const canCreate = model.calendars.some((c) => c.writable);
  let body: string;
  if (model.search) body = searchResults(model, ctx);
  else if (model.view === 'month') body = monthView(model, ctx);
  else if (model.view === 'year') body = yearView(model, ctx);
  else if (model.view === 'list') body = listView(model, ctx);
  else body = timeGrid(model, ctx);
  return (
    `<section class="agenda" data-panel="agenda" data-component="agenda" data-view="${model.view}"${model.working ? ' aria-busy="true"' : ''}>` +
    `<aside class="agenda-side">` +
    `<button type="button" class="agenda-primary agenda-new" data-action="agenda.newEvent" data-day="${model.anchor}"${canCreate ? '' : ' disabled'}>${e(t('agenda.newEvent'))}</button>` +
    `<p class="agenda-muted" data-role="agenda-today-count">${e(t('agenda.todayCount', { count: model.todayCount }))}</p>` +
    miniMonth(model, ctx) +
    calendarList(model, ctx) +
    settingsBlock(model, ctx) +
    `</aside>` +
    `<div class="agenda-main">${toolbar(model, ctx)}${noticeBar(model, t)}<div class="agenda-body">${body}</div></div>` +
    dialogs(model, ctx) +
    `</section>`
  );
}

export { dayOf, weekday, listView };
