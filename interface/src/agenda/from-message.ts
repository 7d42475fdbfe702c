// An event or a task from a message: the date and times written in it (in
// the interface language, its words taken from the platform's calendar
// data), its video-meeting link, and the values the editor opens with.
import { addDays, dayOf, isDay, weekday } from '../calendar/days.ts';
import { fold } from '../calendar/text-fold.ts';

export type Detected = {
  day: string | null;
  /** Minutes from midnight. */
  start: number | null;
  end: number | null;
  /** The end's day when the end passes midnight. */
  endDay: string | null;
};

type Words = {
  months: [string, number][];
  weekdays: [string, number][];
  today: string | null;
  tomorrow: string | null;
  afterTomorrow: string | null;
  noon: string | null;
  and: string | null;
  or: string | null;
};

const cache = new Map<string, Words>();

/** Lower case, no accents, one apostrophe. */
const plainText = (text: string) => fold(text).replace(/[\u2019\u02bc]/g, "'");

function plainWord(text: string): string {
  return plainText(text).replace(/\.$/, '').trim();
}

/** The language's month, weekday and relative words, lower-case and without accents. */
export function languageWords(lang: string): Words {
  const known = cache.get(lang);
  if (known) return known;
  const months = new Map<string, number>();
  for (let m = 0; m < 12; m++) {
    const date = new Date(Date.UTC(2024, m, 15, 12));
    const names = [
      new Intl.DateTimeFormat(lang, { month: 'long', timeZone: 'UTC' }).format(date),
      new Intl.DateTimeFormat(lang, { month: 'short', timeZone: 'UTC' }).format(date),
      // The genitive form, as written beside a day number.
      ...new Intl.DateTimeFormat(lang, { month: 'long', day: 'numeric', timeZone: 'UTC' })
        .formatToParts(date)
        .filter((p) => p.type === 'month')
        .map((p) => p.value),
    ];
    for (const n of names) {
      const w = plainWord(n);
      if (w.length >= 3 && !/\d/.test(w)) months.set(w, m + 1);
    }
  }
  const weekdays = new Map<string, number>();
  for (let d = 0; d < 7; d++) {
    const date = new Date(Date.UTC(2024, 0, 7 + d, 12));
    for (const style of ['long', 'short'] as const) {
      const w = plainWord(
        new Intl.DateTimeFormat(lang, { weekday: style, timeZone: 'UTC' }).format(date),
      );
      if (w.length >= 3) weekdays.set(w, d);
    }
  }
  const relative = (n: number) => {
    try {
      const w = plainWord(new Intl.RelativeTimeFormat(lang, { numeric: 'auto' }).format(n, 'day'));
      return /\d/.test(w) ? null : w;
    } catch {
      return null;
    }
  };
  let noon: string | null = null;
  try {
    const parts = new Intl.DateTimeFormat(lang, {
      hour: 'numeric',
      hourCycle: 'h12',
      dayPeriod: 'long',
      timeZone: 'UTC',
    }).formatToParts(new Date(Date.UTC(2024, 0, 1, 12)));
    const period = parts.find((p) => p.type === 'dayPeriod')?.value;
    const w = period ? plainWord(period) : '';
    noon = w.length >= 3 && !/\s/.test(w) ? w : null;
  } catch {
    noon = null;
  }
  const joiner = (type: 'conjunction' | 'disjunction') => {
    try {
      const parts = new Intl.ListFormat(lang, { type }).formatToParts(['a', 'b']);
      const w = plainWord(parts.find((p) => p.type === 'literal')?.value ?? '');
      return w === '' || /[^\p{L}]/u.test(w) ? null : w;
    } catch {
      return null;
    }
  };
  const byLength = (m: Map<string, number>) => [...m].sort((a, b) => b[0].length - a[0].length);
  const words: Words = {
    months: byLength(months),
    weekdays: byLength(weekdays),
    today: relative(0),
    tomorrow: relative(1),
    afterTomorrow: relative(2),
    noon,
    and: joiner('conjunction'),
    or: joiner('disjunction'),
  };
  cache.set(lang, words);
  return words;
}

const esc = (w: string) => w.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
const L = '\\p{L}\\p{N}';
/** A word or phrase standing alone. */
const alone = (pattern: string) => new RegExp(`(?<![${L}])(?:${pattern})(?![${L}])`, 'u');

function validDay(y: number, m: number, d: number): string | null {
  const text = `${String(y).padStart(4, '0')}-${String(m).padStart(2, '0')}-${String(d).padStart(2, '0')}`;
  return isDay(text) ? text : null;
}

/** Without a year: this year, or next year once the day has passed. */
function nextYearly(m: number, d: number, reference: string): string | null {
  const year = Number(reference.slice(0, 4));
  const day = validDay(year, m, d) ?? validDay(year + 1, m, d);
  if (!day) return null;
  return day < reference ? validDay(year + 1, m, d) : day;
}

function findDay(
  text: string,
  words: Words,
  reference: string,
): { day: string; index: number; number: number | null } | null {
  const months = words.months.map(([w]) => esc(w)).join('|');
  const monthOf = (w: string) => words.months.find(([n]) => n === w.replace(/\.$/, ''))?.[1] ?? 0;
  const rules: [
    RegExp,
    (m: RegExpExecArray) => string | null,
    (m: RegExpExecArray) => number | null,
  ][] = [
    [alone('(\\d{4})-(\\d{2})-(\\d{2})'), (m) => validDay(+m[1]!, +m[2]!, +m[3]!), (m) => +m[3]!],
    [
      alone('(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{4}|\\d{2})'),
      (m) => validDay(m[3]!.length === 2 ? 2000 + +m[3]! : +m[3]!, +m[2]!, +m[1]!),
      (m) => +m[1]!,
    ],
  ];
  if (months) {
    rules.push(
      [
        alone(`(\\d{1,2})(?:er|st|nd|rd|th)?\\s+(${months})\\.?(?:\\s+(\\d{4}))?`),
        (m) =>
          m[3]
            ? validDay(+m[3], monthOf(m[2]!), +m[1]!)
            : nextYearly(monthOf(m[2]!), +m[1]!, reference),
        (m) => +m[1]!,
      ],
      [
        alone(`(${months})\\.?\\s+(\\d{1,2})(?:st|nd|rd|th)?(?:,?\\s+(\\d{4}))?`),
        (m) =>
          m[3]
            ? validDay(+m[3], monthOf(m[1]!), +m[2]!)
            : nextYearly(monthOf(m[1]!), +m[2]!, reference),
        (m) => +m[2]!,
      ],
    );
  }
  rules.push([
    alone('(\\d{1,2})(?:/(\\d{1,2})(?![/.]\\d)|\\.(\\d{1,2})\\.)'),
    (m) => nextYearly(+(m[2] ?? m[3])!, +m[1]!, reference),
    (m) => +m[1]!,
  ]);
  for (const [re, day, number] of rules) {
    const m = re.exec(text);
    if (!m) continue;
    const found = day(m);
    if (found) return { day: found, index: m.index, number: number(m) };
  }
  const relative: [string | null, number][] = [
    [words.afterTomorrow, 2],
    [words.tomorrow, 1],
    [words.today, 0],
  ];
  for (const [w, n] of relative) {
    if (!w) continue;
    const m = alone(esc(w)).exec(text);
    if (m) return { day: addDays(reference, n), index: m.index, number: null };
  }
  for (const [w, d] of words.weekdays) {
    const m = alone(`${esc(w)}\\.?`).exec(text);
    if (m)
      return {
        day: addDays(reference, (d - weekday(reference) + 7) % 7),
        index: m.index,
        number: null,
      };
  }
  return null;
}

type TimeHit = { minutes: number; index: number; end: number };

function findTimes(text: string, words: Words): TimeHit[] {
  const hits: TimeHit[] = [];
  const taken = (i: number, j: number) => hits.some((h) => i < h.end && j > h.index);
  const add = (re: RegExp, minutes: (m: RegExpExecArray) => number | null) => {
    const g = new RegExp(re.source, 'gu');
    for (let m = g.exec(text); m; m = g.exec(text)) {
      const value = minutes(m);
      if (value !== null && !taken(m.index, m.index + m[0].length))
        hits.push({ minutes: value, index: m.index, end: m.index + m[0].length });
    }
  };
  add(alone('(1[0-2]|0?[1-9])(?:[:h]([0-5]\\d))?\\s*([ap])\\.?m\\.?'), (m) => {
    const h = +m[1]! % 12;
    return (m[3] === 'p' ? h + 12 : h) * 60 + +(m[2] ?? 0);
  });
  add(alone('([01]?\\d|2[0-3]):([0-5]\\d)'), (m) => +m[1]! * 60 + +m[2]!);
  add(alone('([01]?\\d|2[0-3])h([0-5]\\d)?'), (m) => +m[1]! * 60 + +(m[2] ?? 0));
  if (words.noon) add(alone(esc(words.noon)), () => 720);
  return hits.sort((a, b) => a.index - b.index);
}

/** A dash, or up to two short words that are not the language's "and" / "or". */
function connector(between: string, words: Words): boolean {
  const t = between.trim();
  if (/^[-–—]$/.test(t) || t === 'a' || t === 'à') return true;
  const parts = t.split(/\s+/);
  if (t === '' || parts.length > 2) return false;
  return parts.every((p) => /^\p{L}{1,7}$/u.test(p) && p !== words.and && p !== words.or);
}

/** The day and times written in a text (in the interface language). */
export function detectDateTime(text: string, lang: string, reference: string): Detected {
  const words = languageWords(lang);
  const plain = plainText(text);
  const found = findDay(plain, words, reference);
  const times = findTimes(plain, words);
  const result: Detected = { day: found?.day ?? null, start: null, end: null, endDay: null };
  const first = times[0];
  if (!first) return result;
  // "de 14 à 15h", "14-15h": the lone number before the first time is the start.
  const before = /(?<![\p{L}\p{N}:])(\d{1,2})(\s*[-–—]\s*|\s+(?:\p{L}{1,7}\s+){1,2})$/u.exec(
    plain.slice(0, first.index),
  );
  if (before) {
    const n = +before[1]!;
    const dash = /[-–—]/.test(before[2]!);
    if (n <= 23 && connector(before[2]!, words) && (dash || n !== found?.number)) {
      result.start = n * 60;
      result.end = first.minutes;
    }
  }
  if (result.start === null) {
    result.start = first.minutes;
    const second = times[1];
    if (
      second &&
      second.minutes > first.minutes &&
      connector(plain.slice(first.end, second.index), words)
    )
      result.end = second.minutes;
    else result.end = first.minutes + 30;
  }
  if (result.end !== null && result.end >= 1440) {
    if (result.day) {
      result.endDay = addDays(result.day, 1);
      result.end -= 1440;
    } else result.end = 1439;
  }
  return result;
}

/** The subject first, then each unquoted body line of four characters or more; a line's day wins. */
export function detectInMessage(
  subject: string,
  body: string,
  lang: string,
  reference: string,
): Detected {
  const fromSubject = detectDateTime(subject, lang, reference);
  if (fromSubject.day) return fromSubject;
  for (const line of body.split(/\r?\n/)) {
    const trimmed = line.trim();
    if (trimmed.startsWith('>') || trimmed.length < 4) continue;
    const found = detectDateTime(trimmed, lang, reference);
    if (found.day)
      return found.start === null
        ? { ...found, start: fromSubject.start, end: fromSubject.end }
        : found;
  }
  return fromSubject;
}

const MEETING_HOSTS: [RegExp, string][] = [
  [/^https:\/\/teams\.(?:microsoft|live)\.com\/(?:l\/meetup-join|meet)\//i, 'Microsoft Teams'],
  [/^https:\/\/(?:[\w-]+\.)?zoom\.us\/(?:j|my|w)\//i, 'Zoom'],
  [/^https:\/\/meet\.google\.com\//i, 'Google Meet'],
  [/^https:\/\/(?:[\w-]+\.)?webex\.com\//i, 'Webex'],
  [/^https:\/\/meet\.jit\.si\//i, 'Jitsi'],
  [/^https:\/\/(?:webconf|visio|webinaire)\.numerique\.gouv\.fr\//i, 'Webconférence de l’État'],
  [/^https:\/\/(?:[\w-]+\.)?whereby\.com\//i, 'Whereby'],
];

/** The first https link of a known video-meeting service, with the service's name. */
export function meetingLink(text: string): { url: string; service: string } | null {
  for (const match of text.matchAll(/https:\/\/[^\s<>"')\]]+/gi)) {
    const url = match[0].replace(/[.,;:!?]+$/, '');
    const known = MEETING_HOSTS.find(([re]) => re.test(url));
    if (known) return { url, service: known[1] };
  }
  return null;
}

export type MessageForEvent = {
  subject: string;
  from: string;
  date: Date | null;
  text: string;
  tags: string[];
};

export const BODY_LIMIT = 8_000;

/** The new event's values from a message. */
export function eventFromMessage(
  message: MessageForEvent,
  lang: string,
  t: (key: string, params?: Record<string, string | number>) => string,
  now: Date,
): {
  summary: string;
  description: string;
  categories: string;
  startDay?: string;
  startTime?: string;
  endDay?: string;
  endTime?: string;
  url?: string;
  location?: string;
} {
  const date = message.date && Number.isFinite(message.date.getTime()) ? message.date : null;
  const reference = dayOf(date ?? now);
  const when = date
    ? new Intl.DateTimeFormat(lang, { dateStyle: 'long', timeStyle: 'short' }).format(date)
    : '';
  const detected = detectInMessage(message.subject, message.text, lang, reference);
  const hm = (m: number) =>
    `${String(Math.floor(m / 60)).padStart(2, '0')}:${String(m % 60).padStart(2, '0')}`;
  const link = meetingLink(message.text);
  return {
    summary: message.subject,
    description: `${t('tasks.fromMessage.description', { from: message.from, date: when })}\n\n${message.text.slice(0, BODY_LIMIT)}`,
    categories: message.tags.join(', '),
    ...(detected.day ? { startDay: detected.day, endDay: detected.endDay ?? detected.day } : {}),
    ...(detected.start !== null ? { startTime: hm(detected.start) } : {}),
    ...(detected.end !== null ? { endTime: hm(detected.end) } : {}),
    ...(link ? { url: link.url, location: link.service } : {}),
  };
}
