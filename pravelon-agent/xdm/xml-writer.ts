// Values written into produced XML. Every value taken from a message passes
// through escapeXml, which is what makes the plain tag scan of
// checkWellFormed sufficient.

// XML 1.0 forbids these control characters even when escaped; the two
// non-characters and unpaired surrogates would make a parser reject the
// document just the same.
const ILLEGAL_XML_CHARS =
  /[\x00-\x08\x0B\x0C\x0E-\x1F\uFFFE\uFFFF]|[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g;

const ESCAPES: Record<string, string> = {
  '&': '&amp;',
  '<': '&lt;',
  '>': '&gt;',
  '"': '&quot;',
  "'": '&apos;',
};

/** Removes characters XML cannot carry, then escapes markup characters. */
export function escapeXml(value: string): string {
  return value.replace(ILLEGAL_XML_CHARS, '').replace(/[&<>"']/g, (c) => ESCAPES[c] as string);
}

const ISO_TIME =
  /^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:\.\d+)?)?(Z|[+-]\d{2}:?\d{2})?)?$/;

/**
 * ISO date or date-time to HL7: "2026-10-16" → "20261016" (a date alone
 * never gets an invented midnight); "2026-10-16T09:05:00.123Z" →
 * "20261016090500+0000". The empty text when unreadable.
 */
export function hl7Time(iso: string): string {
  const m = ISO_TIME.exec(iso.trim());
  if (!m) return '';
  const [, year, month, day, hours, minutes, seconds, zone] = m;
  if (Number(month) < 1 || Number(month) > 12 || Number(day) < 1 || Number(day) > 31) return '';
  const date = `${year}${month}${day}`;
  if (hours === undefined) return date;
  if (Number(hours) > 23 || Number(minutes) > 59 || Number(seconds ?? 0) > 60) return '';
  const offset = zone === undefined ? '' : zone === 'Z' ? '+0000' : zone.replace(':', '');
  return `${date}${hours}${minutes}${seconds ?? '00'}${offset}`;
}

export type Attributes = ReadonlyArray<readonly [name: string, value: string | undefined]>;

function attributes(attrs: Attributes): string {
  let out = '';
  for (const [name, value] of attrs) {
    // An empty attribute is left out rather than written empty.
    if (value === undefined || value === '') continue;
    out += ` ${name}="${escapeXml(value)}"`;
  }
  return out;
}

/**
 * Writes an indented XML document line by line, two spaces per level. Texts
 * and attribute values are escaped here, so callers pass raw values.
 */
export function createXmlWriter(declaration = true): {
  open: (name: string, attrs?: Attributes) => void;
  close: (name: string) => void;
  leaf: (name: string, attrs?: Attributes, text?: string) => void;
  text: () => string;
} {
  const lines: string[] = declaration ? ['<?xml version="1.0" encoding="UTF-8"?>'] : [];
  let depth = 0;
  const indent = (): string => '  '.repeat(depth);
  return {
    open(name, attrs = []) {
      lines.push(`${indent()}<${name}${attributes(attrs)}>`);
      depth++;
    },
    close(name) {
      depth--;
      lines.push(`${indent()}</${name}>`);
    },
    leaf(name, attrs = [], text) {
      const body = text === undefined || text === '' ? '/>' : `>${escapeXml(text)}</${name}>`;
      lines.push(`${indent()}<${name}${attributes(attrs)}${body}`);
    },
    text: () => lines.join('\n') + '\n',
  };
}
