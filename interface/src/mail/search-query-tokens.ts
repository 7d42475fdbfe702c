// A search query cut into terms: operators with their values, quoted phrases,
// bracketed groups and words, each possibly negated; comparisons such as
// "size>1M" read as operators first.

import { readDate, readSize } from './search-query-values.ts';

export type Token =
  | { kind: 'op'; negated: boolean; name: string; value: string; raw: string }
  | { kind: 'phrase'; negated: boolean; value: string; raw: string }
  | { kind: 'group'; negated: boolean; brace: boolean; inner: Token[]; raw: string }
  | { kind: 'word'; negated: boolean; value: string; raw: string };

/** Operators over dates, sizes and ages: a negation does not apply to them. */
export const RANGE_OPERATORS: readonly string[] = [
  'after',
  'newer',
  'before',
  'older',
  'on',
  'received',
  'sent',
  'size',
  'larger',
  'smaller',
  'newer_than',
  'older_than',
];

const OPERATORS = new Set([
  'from',
  'to',
  'cc',
  'bcc',
  'subject',
  'list',
  'deliveredto',
  'participants',
  'recipients',
  'tag',
  'label',
  'category',
  'in',
  'folder',
  'filename',
  'attachment',
  'attachments',
  'attachmentnames',
  'body',
  'rfc822msgid',
  'importance',
  'priority',
  'has',
  'is',
  'hasattachment',
  'hasattachments',
  'isread',
  'read',
  'hasflag',
  'isflagged',
  ...RANGE_OPERATORS,
]);

export function rewriteComparisons(query: string): string {
  return query.replace(
    /(^|\s)(-?)(received|sent|size)(>=|<=|>|<)(\S+)/gi,
    (whole, lead, neg, name, cmp, value) => {
      const ok =
        name.toLowerCase() === 'size' ? readSize(value) !== null : readDate(value) !== null;
      return ok ? `${lead}${neg}${name}:${cmp}${value}` : whole;
    },
  );
}

export function tokenize(query: string): Token[] {
  const tokens: Token[] = [];
  let i = 0;
  while (i < query.length) {
    if (/\s/.test(query[i]!)) {
      i++;
      continue;
    }
    const rest = query.slice(i);
    let m = /^(-?)([A-Za-z0-9_]+):"([^"]*)"/.exec(rest);
    if (m && OPERATORS.has(m[2]!.toLowerCase())) {
      tokens.push({
        kind: 'op',
        negated: m[1] === '-',
        name: m[2]!.toLowerCase(),
        value: m[3]!,
        raw: m[0],
      });
      i += m[0].length;
      continue;
    }
    m = /^(-?)"([^"]*)"/.exec(rest);
    if (m) {
      tokens.push({ kind: 'phrase', negated: m[1] === '-', value: m[2]!, raw: m[0] });
      i += m[0].length;
      continue;
    }
    m = /^(-?)([{(])/.exec(rest);
    if (m) {
      const close = m[2] === '{' ? '}' : ')';
      const end = rest.indexOf(close);
      if (end > 0) {
        const raw = rest.slice(0, end + 1);
        tokens.push({
          kind: 'group',
          negated: m[1] === '-',
          brace: m[2] === '{',
          inner: tokenize(raw.slice(m[0].length, -1)),
          raw,
        });
        i += raw.length;
        continue;
      }
    }
    const run = /^\S+/.exec(rest)![0];
    m = /^(-?)([A-Za-z0-9_]+):(.+)$/.exec(run);
    if (m && OPERATORS.has(m[2]!.toLowerCase())) {
      tokens.push({
        kind: 'op',
        negated: m[1] === '-',
        name: m[2]!.toLowerCase(),
        value: m[3]!,
        raw: run,
      });
    } else if (run.length > 1 && run.startsWith('-') && run !== '-') {
      tokens.push({ kind: 'word', negated: true, value: run.slice(1), raw: run });
    } else tokens.push({ kind: 'word', negated: false, value: run, raw: run });
    i += run.length;
  }
  return tokens;
}

export const isConnective = (t: Token | undefined, word: string) =>
  t?.kind === 'word' && !t.negated && t.value === word;
export const isAnyConnective = (t: Token | undefined) =>
  isConnective(t, 'OR') || isConnective(t, 'AND') || isConnective(t, 'NOT');
