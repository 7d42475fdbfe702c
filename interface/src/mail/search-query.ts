// The search field's query language: parsing a query into criteria, printing
// criteria back into a query, and the search form's conversions.

import {
  isCalendarDate,
  isEmptyCriteria,
  normalizeCriteria,
  type Priority,
  type ReceivedWithin,
  RECEIVED_WITHIN,
  PRIORITIES,
  type SearchCriteria,
} from '@voldrane/contract/search-criteria';
import { BUILT_IN_TAGS, isValidKeyword, type CustomTag } from '@voldrane/contract/tag-keywords';

export interface QueryFolder {
  id: string;
  name: string;
  specialUse?: string | null;
  snoozed?: boolean;
}

export interface QueryContext {
  tags?: readonly CustomTag[];
  folders?: readonly QueryFolder[];
  /** The own addresses that "me" stands for; with `keepMe` the word "me" itself is kept. */
  ownAddresses?: readonly string[];
  keepMe?: boolean;
}

export interface ParsedQuery {
  text: string;
  criteria: SearchCriteria;
}

// ------------------------------------------------------------ values

function fold(text: string): string {
  return text
    .normalize('NFD')
    .replace(/\p{M}/gu, '')
    .replace(/[\s_-]+/g, ' ')
    .trim()
    .toLowerCase();
}

const SPECIAL_FOLDERS: Record<string, string> = {
  inbox: 'inbox',
  sent: 'sent',
  drafts: 'drafts',
  draft: 'drafts',
  trash: 'trash',
  bin: 'trash',
  deleted: 'trash',
  junk: 'junk',
  spam: 'junk',
  archive: 'archive',
  archives: 'archive',
};

export function resolveFolder(value: string, folders: readonly QueryFolder[]): string | null {
  const lower = value.toLowerCase();
  const special = SPECIAL_FOLDERS[lower];
  if (special)
    return (
      folders.find((f) => f.specialUse?.replace(/^\\/, '').toLowerCase() === special)?.id ?? null
    );
  if (lower === 'snoozed') return folders.find((f) => f.snoozed)?.id ?? null;
  const folded = fold(value);
  const byName = folders.find((f) => fold(f.name) === folded);
  if (byName) return byName.id;
  return folders.find((f) => f.id.toLowerCase() === lower)?.id ?? null;
}

export function resolveTag(value: string, tags: readonly CustomTag[]): string | null {
  const all = [...BUILT_IN_TAGS, ...tags];
  const folded = fold(value);
  const byName = all.find((t) => fold(t.name) === folded);
  if (byName) return byName.keyword;
  const byKeyword = all.find((t) => t.keyword.toLowerCase() === value.toLowerCase());
  if (byKeyword) return byKeyword.keyword;
  const lower = value.toLowerCase();
  return lower.startsWith('$') && isValidKeyword(lower) ? lower : null;
}

function readDate(value: string): string | null {
  const m = /^(\d{4})[-/](\d{2})[-/](\d{2})$/.exec(value);
  if (!m) return null;
  const date = `${m[1]}-${m[2]}-${m[3]}`;
  return isCalendarDate(date) ? date : null;
}

export function nextDay(date: string): string {
  const [y, m, d] = date.split('-').map(Number) as [number, number, number];
  return new Date(Date.UTC(y, m - 1, d + 1)).toISOString().slice(0, 10);
}

export function previousDay(date: string): string {
  const [y, m, d] = date.split('-').map(Number) as [number, number, number];
  return new Date(Date.UTC(y, m - 1, d - 1)).toISOString().slice(0, 10);
}

/** A date or a date range: {from, to} with `to` exclusive. */
function readDateRange(value: string): { from?: string; to?: string } | null {
  const range = /^(.+)\.\.(.+)$/.exec(value);
  if (range) {
    const a = readDate(range[1]!);
    const b = readDate(range[2]!);
    if (!a || !b || a > b) return null;
    return { from: a, to: nextDay(b) };
  }
  const m = /^(>=|<=|>|<)?(.+)$/.exec(value)!;
  const d = readDate(m[2]!);
  if (!d) return null;
  switch (m[1]) {
    case '>=':
      return { from: d };
    case '>':
      return { from: nextDay(d) };
    case '<':
      return { to: d };
    case '<=':
      return { to: nextDay(d) };
    default:
      return { from: d, to: nextDay(d) };
  }
}

export function readSize(value: string): number | null {
  const m = /^(\d+(?:[.,]\d+)?)([kmg])?[bo]?$/i.exec(value);
  if (!m) return null;
  const unit = (m[2] ?? '').toLowerCase();
  const factor = unit === 'k' ? 1024 : unit === 'm' ? 1024 ** 2 : unit === 'g' ? 1024 ** 3 : 1;
  const n = Math.round(Number(m[1]!.replace(',', '.')) * factor);
  return Number.isSafeInteger(n) ? n : null;
}

function readSizeRange(value: string): { larger?: number; smaller?: number } | null {
  const range = /^(.+)\.\.(.+)$/.exec(value);
  if (range) {
    const a = readSize(range[1]!);
    const b = readSize(range[2]!);
    if (a === null || b === null || a > b) return null;
    return { ...(a > 0 ? { larger: a - 1 } : {}), smaller: b + 1 };
  }
  const m = /^(>=|<=|>|<)?(.+)$/.exec(value)!;
  const n = readSize(m[2]!);
  if (n === null) return null;
  switch (m[1]) {
    case '>=':
      return n > 0 ? { larger: n - 1 } : {};
    case '<':
      return { smaller: n };
    case '<=':
      return { smaller: n + 1 };
    default:
      return { larger: n };
  }
}

export function printSize(bytes: number): string {
  for (const [unit, factor] of [
    ['G', 1024 ** 3],
    ['M', 1024 ** 2],
    ['K', 1024],
  ] as const) {
    if (bytes > 0 && bytes % factor === 0) return `${bytes / factor}${unit}`;
  }
  return String(bytes);
}

// ------------------------------------------------------------ tokens

type Token =
  | { kind: 'op'; negated: boolean; name: string; value: string; raw: string }
  | { kind: 'phrase'; negated: boolean; value: string; raw: string }
  | { kind: 'group'; negated: boolean; brace: boolean; inner: Token[]; raw: string }
  | { kind: 'word'; negated: boolean; value: string; raw: string };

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
]);

function rewriteComparisons(query: string): string {
  return query.replace(
    /(^|\s)(-?)(received|sent|size)(>=|<=|>|<)(\S+)/gi,
    (whole, lead, neg, name, cmp, value) => {
      const ok =
        name.toLowerCase() === 'size' ? readSize(value) !== null : readDate(value) !== null;
      return ok ? `${lead}${neg}${name}:${cmp}${value}` : whole;
    },
  );
}

function tokenize(query: string): Token[] {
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

const isConnective = (t: Token | undefined, word: string) =>
  t?.kind === 'word' && !t.negated && t.value === word;
const isAnyConnective = (t: Token | undefined) =>
  isConnective(t, 'OR') || isConnective(t, 'AND') || isConnective(t, 'NOT');

// ------------------------------------------------------------ applying terms

interface Effect {
  /** Applies the term; false when it cannot be read (it then stays text). */
  apply: (c: SearchCriteria) => boolean;
}

const TEXT_MEMBER: Record<
  string,
  'from' | 'to' | 'cc' | 'bcc' | 'subject' | 'list' | 'deliveredTo' | 'body' | 'filename'
> = {
  from: 'from',
  to: 'to',
  cc: 'cc',
  bcc: 'bcc',
  subject: 'subject',
  list: 'list',
  deliveredto: 'deliveredTo',
  body: 'body',
  filename: 'filename',
  attachment: 'filename',
  attachments: 'filename',
  attachmentnames: 'filename',
};
const EXCLUDE_OF = {
  from: 'excludeFrom',
  to: 'excludeTo',
  cc: 'excludeCc',
  bcc: 'excludeBcc',
  subject: 'excludeSubject',
  list: 'excludeList',
  deliveredTo: 'excludeDeliveredTo',
  body: 'excludeBody',
  filename: 'excludeFilename',
} as const;
type ListKey =
  | (typeof EXCLUDE_OF)[keyof typeof EXCLUDE_OF]
  | 'excludeText'
  | 'excludeFolderIds'
  | 'excludeTag'
  | 'excludePriority';

function addTo(c: SearchCriteria, key: ListKey, value: string): void {
  const record = c as Record<string, string[] | undefined>;
  const list = record[key] ?? [];
  if (!list.includes(value)) list.push(value);
  record[key] = list;
}

function setFirst<K extends keyof SearchCriteria>(
  c: SearchCriteria,
  key: K,
  value: SearchCriteria[K],
): void {
  if (c[key] === undefined) c[key] = value;
}

interface State {
  readSeen: boolean;
  groups: SearchCriteria[][];
}

function ownValues(context: QueryContext): string[] {
  if (context.keepMe) return ['me'];
  return [
    ...new Set((context.ownAddresses ?? []).map((a) => a.trim().toLowerCase()).filter((a) => a)),
  ];
}

/** The effect of an operator term, or null when the term is not read as an operator. */
function operatorEffect(
  token: Extract<Token, { kind: 'op' }>,
  context: QueryContext,
  state: State,
): Effect | null {
  const { name, negated } = token;
  const value = token.value.trim();
  if (!value) return null;
  const lower = value.toLowerCase();
  const member = TEXT_MEMBER[name];
  if (member && !(lower === 'me' && ['from', 'to', 'cc', 'bcc', 'deliveredTo'].includes(member))) {
    return {
      apply: (c) => {
        if (negated) addTo(c, EXCLUDE_OF[member], value);
        else setFirst(c, member, value);
        return true;
      },
    };
  }
  if (member) {
    return {
      apply: (c) => {
        const own = ownValues(context);
        if (!own.length) return false;
        if (negated) own.forEach((a) => addTo(c, EXCLUDE_OF[member], a));
        else if (own.length === 1) setFirst(c, member, own[0]);
        else state.groups.push(own.map((a) => ({ [member]: a })));
        return true;
      },
    };
  }
  if (name === 'participants' || name === 'recipients') {
    const members =
      name === 'participants'
        ? (['from', 'to', 'cc', 'bcc'] as const)
        : (['to', 'cc', 'bcc'] as const);
    return {
      apply: (c) => {
        const values = lower === 'me' ? ownValues(context) : [value];
        if (!values.length) return false;
        if (negated) for (const m of members) values.forEach((v) => addTo(c, EXCLUDE_OF[m], v));
        else state.groups.push(members.flatMap((m) => values.map((v) => ({ [m]: v }))));
        return true;
      },
    };
  }
  if (name === 'tag' || name === 'label' || name === 'category') {
    return {
      apply: (c) => {
        const keyword = resolveTag(value, context.tags ?? []);
        if (!keyword) return false;
        if (negated) addTo(c, 'excludeTag', keyword);
        else setFirst(c, 'tag', keyword);
        return true;
      },
    };
  }
  if (name === 'in' || name === 'folder' || (name === 'is' && lower === 'snoozed')) {
    const folderName = name === 'is' ? 'snoozed' : value;
    return {
      apply: (c) => {
        const id = resolveFolder(folderName, context.folders ?? []);
        if (!id) return false;
        if (negated) addTo(c, 'excludeFolderIds', id);
        else setFirst(c, 'folderId', id);
        return true;
      },
    };
  }
  if (name === 'rfc822msgid') {
    return negated ? null : { apply: (c) => (setFirst(c, 'messageId', value), true) };
  }
  if (name === 'importance' || name === 'priority' || (name === 'is' && lower === 'important')) {
    const priority = (name === 'is' ? 'high' : lower) as Priority;
    if (!PRIORITIES.includes(priority)) return null;
    return {
      apply: (c) => {
        if (negated) addTo(c, 'excludePriority', priority);
        else setFirst(c, 'priority', priority);
        return true;
      },
    };
  }
  const flag = (
    key: 'hasAttachments' | 'flagged' | 'answered' | 'forwarded' | 'muted' | 'pinned' | 'tagged',
    on: boolean,
  ): Effect => ({
    apply: (c) => (setFirst(c, key, negated ? !on : on), true),
  });
  const readState = (unread: boolean): Effect => ({
    apply: (c) => {
      if (!state.readSeen) {
        state.readSeen = true;
        if (unread !== negated) c.unseenOnly = true;
        else c.seenOnly = true;
      }
      return true;
    },
  });
  if (name === 'has') {
    if (lower === 'attachment' || lower === 'attachments') return flag('hasAttachments', true);
    if (lower === 'userlabels') return flag('tagged', true);
    if (lower === 'nouserlabels') return flag('tagged', false);
    return null;
  }
  if (name === 'is') {
    switch (lower) {
      case 'unread':
        return readState(true);
      case 'read':
        return readState(false);
      case 'flagged':
      case 'starred':
        return flag('flagged', true);
      case 'answered':
      case 'replied':
        return flag('answered', true);
      case 'forwarded':
        return flag('forwarded', true);
      case 'muted':
        return flag('muted', true);
      case 'pinned':
        return flag('pinned', true);
      default:
        return null;
    }
  }
  if (
    ['hasattachment', 'hasattachments', 'isread', 'read', 'hasflag', 'isflagged'].includes(name)
  ) {
    const yes = lower === 'yes' || lower === 'true';
    const no = lower === 'no' || lower === 'false';
    if (!yes && !no) return null;
    if (name === 'isread' || name === 'read') return readState(no);
    const effect = flag(name.startsWith('hasattach') ? 'hasAttachments' : 'flagged', yes);
    return effect;
  }
  if (negated) {
    // dates, sizes and ages are not accepted under a negation
    if (
      [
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
      ].includes(name)
    )
      return null;
  }
  if (name === 'after' || name === 'newer' || name === 'before' || name === 'older') {
    const date = readDate(value);
    if (!date) return null;
    const key = name === 'after' || name === 'newer' ? 'dateFrom' : 'dateTo';
    return { apply: (c) => (setFirst(c, key, date), true) };
  }
  if (name === 'on' || name === 'received' || name === 'sent') {
    if (name !== 'on' && RECEIVED_WITHIN.includes(lower as ReceivedWithin)) {
      return { apply: (c) => (setFirst(c, 'receivedWithin', lower as ReceivedWithin), true) };
    }
    const range = readDateRange(value);
    if (!range) return null;
    return {
      apply: (c) => {
        if (range.from) setFirst(c, 'dateFrom', range.from);
        if (range.to) setFirst(c, 'dateTo', range.to);
        return true;
      },
    };
  }
  if (name === 'size') {
    const range = readSizeRange(value);
    if (!range) return null;
    return {
      apply: (c) => {
        if (range.larger !== undefined) setFirst(c, 'largerThan', range.larger);
        if (range.smaller !== undefined) setFirst(c, 'smallerThan', range.smaller);
        return true;
      },
    };
  }
  if (name === 'larger' || name === 'smaller') {
    const n = readSize(value);
    if (n === null) return null;
    return {
      apply: (c) => (setFirst(c, name === 'larger' ? 'largerThan' : 'smallerThan', n), true),
    };
  }
  if (name === 'newer_than' || name === 'older_than') {
    if (!/^[1-9][0-9]{0,4}[dwmy]$/.test(lower)) return null;
    return {
      apply: (c) => (setFirst(c, name === 'newer_than' ? 'newerThan' : 'olderThan', lower), true),
    };
  }
  return null;
}

/** The single condition an alternative term yields, or null when it is not a simple term. */
function alternativeOf(token: Token, context: QueryContext): SearchCriteria | null {
  if (token.kind === 'word')
    return token.negated ? { excludeText: [token.value] } : { text: token.value };
  if (token.kind !== 'op') return null;
  if (['on', 'received', 'sent', 'size'].includes(token.name)) return null;
  const state: State = { readSeen: false, groups: [] };
  const effect = operatorEffect(token, context, state);
  if (!effect) return null;
  const c: SearchCriteria = {};
  if (!effect.apply(c) || state.groups.length) return null;
  const keys = Object.keys(c);
  if (keys.length !== 1) return null;
  const v = (c as Record<string, unknown>)[keys[0]!];
  if (Array.isArray(v) && v.length !== 1) return null;
  return c;
}

function groupAlternatives(
  token: Extract<Token, { kind: 'group' }>,
  context: QueryContext,
): Token[] | null {
  let members: Token[];
  if (token.brace) members = token.inner.filter((t) => !isConnective(t, 'OR'));
  else {
    const inner = token.inner;
    if (inner.length % 2 === 0) return null;
    for (let k = 1; k < inner.length; k += 2) if (!isConnective(inner[k], 'OR')) return null;
    members = inner.filter((_t, k) => k % 2 === 0);
  }
  if (members.length < 2) return null;
  for (const m of members) {
    if (isAnyConnective(m)) return null;
    if (m.kind === 'word') continue;
    if (m.kind === 'op' && !m.negated && alternativeOf(m, context)) continue;
    return null;
  }
  return members;
}

function negate(token: Token): Token | null {
  if (token.negated) return null;
  return { ...token, negated: true, raw: '-' + token.raw } as Token;
}

// ------------------------------------------------------------ parsing

export function parseQuery(query: string, context: QueryContext = {}): ParsedQuery {
  let tokens = tokenize(rewriteComparisons(query));
  const state: State = { readSeen: false, groups: [] };
  const criteria: SearchCriteria = {};

  // NOT before a term negates it, when the negated form is valid
  const afterNot: Token[] = [];
  for (let k = 0; k < tokens.length; k++) {
    const t = tokens[k]!;
    const next = tokens[k + 1];
    if (isConnective(t, 'NOT') && next && !isAnyConnective(next) && !next.negated) {
      const negated = negate(next);
      const valid =
        negated &&
        (negated.kind === 'word' ||
          negated.kind === 'phrase' ||
          (negated.kind === 'group' &&
            groupAlternatives({ ...negated, negated: false }, context) !== null) ||
          (negated.kind === 'op' &&
            operatorEffect(negated, context, { readSeen: false, groups: [] }) !== null));
      if (valid) {
        afterNot.push(negated);
        k++;
        continue;
      }
    }
    afterNot.push(t);
  }
  // AND between two terms is dropped unless an OR touches the pair
  tokens = afterNot.filter((t, k, all) => {
    if (!isConnective(t, 'AND')) return true;
    const before = all[k - 1];
    const after = all[k + 1];
    if (!before || !after || isAnyConnective(before) || isAnyConnective(after)) return true;
    return isConnective(all[k - 2], 'OR') || isConnective(all[k + 2], 'OR');
  });

  // OR chains of simple terms
  const chainGroups: SearchCriteria[][] = [];
  const rest: Token[] = [];
  for (let k = 0; k < tokens.length; k++) {
    const t = tokens[k]!;
    if (!isAnyConnective(t) && isConnective(tokens[k + 1], 'OR')) {
      const chain: Token[] = [t];
      let j = k;
      while (
        isConnective(tokens[j + 1], 'OR') &&
        tokens[j + 2] &&
        !isAnyConnective(tokens[j + 2])
      ) {
        chain.push(tokens[j + 2]!);
        j += 2;
      }
      const alternatives = chain.map((c) => alternativeOf(c, context));
      if (chain.length >= 2 && alternatives.every((a) => a !== null)) {
        chainGroups.push(alternatives as SearchCriteria[]);
        k = j;
        continue;
      }
    }
    rest.push(t);
  }

  const free: string[] = [];
  for (const t of rest) {
    if (t.kind === 'group') {
      const members = groupAlternatives({ ...t, negated: false }, context);
      if (!members) {
        free.push(t.raw);
        continue;
      }
      if (!t.negated) {
        chainGroups.push(members.map((m) => alternativeOf(m, context)!));
        continue;
      }
      // -{a b}: none of them
      const negatedMembers = members.map((m) => negate(m));
      if (
        negatedMembers.some((m) => !m || (m.kind === 'op' && !operatorEffect(m, context, state)))
      ) {
        free.push(t.raw);
        continue;
      }
      for (const m of negatedMembers as Token[]) {
        if (m.kind === 'word') addTo(criteria, 'excludeText', m.value);
        else if (m.kind === 'op') operatorEffect(m, context, state)!.apply(criteria);
      }
      continue;
    }
    if (t.kind === 'op') {
      const effect = operatorEffect(t, context, state);
      if (effect && effect.apply(criteria)) continue;
      free.push(t.raw);
      continue;
    }
    if (t.negated) {
      addTo(criteria, 'excludeText', t.value);
      continue;
    }
    free.push(t.raw);
  }
  const text = free.join(' ').replace(/\s+/g, ' ').trim();
  if (text) criteria.text = text;
  const groups = [...state.groups, ...chainGroups];
  if (groups.length) criteria.anyOf = groups;
  return { text, criteria: normalizeCriteria(criteria) };
}

// ------------------------------------------------------------ printing

function quote(value: string): string {
  return /\s/.test(value) ? `"${value}"` : value;
}

function excludedWord(word: string): string {
  return /[\s:"'()[\]{}]/.test(word) || word.startsWith('-') ? `-"${word}"` : `-${word}`;
}

function printAlternative(a: SearchCriteria): string {
  const parts: string[] = [];
  if (a.text) parts.push(a.text);
  for (const w of a.excludeText ?? []) parts.push(excludedWord(w));
  const rest = { ...a };
  delete rest.text;
  delete rest.excludeText;
  delete rest.from;
  delete rest.to;
  delete rest.subject;
  delete rest.folderId;
  delete rest.dateFrom;
  delete rest.dateTo;
  delete rest.tag;
  delete rest.hasAttachments;
  delete rest.flagged;
  delete rest.unseenOnly;
  const other = printCriteria(rest, false);
  if (other) parts.push(other);
  if (a.from) parts.push(`from:${quote(a.from)}`);
  if (a.to) parts.push(`to:${quote(a.to)}`);
  if (a.subject) parts.push(`subject:${quote(a.subject)}`);
  if (a.folderId) parts.push(`in:${quote(a.folderId)}`);
  if (a.dateFrom) parts.push(`after:${a.dateFrom}`);
  if (a.dateTo) parts.push(`before:${a.dateTo}`);
  if (a.tag) parts.push(`tag:${quote(a.tag)}`);
  if (a.hasAttachments !== undefined)
    parts.push(a.hasAttachments ? 'has:attachment' : '-has:attachment');
  if (a.flagged !== undefined) parts.push(a.flagged ? 'is:flagged' : '-is:flagged');
  if (a.unseenOnly) parts.push('is:unread');
  return parts.join(' ');
}

/**
 * Prints criteria as a query. With `formFields` the members the search form
 * shows in its own fields are left out (they go to the form); without it
 * everything is printed, the inverse of `parseQuery`.
 */
export function printCriteria(criteria: SearchCriteria, formFields = true): string {
  const c = criteria;
  const parts: string[] = [];
  const list = (name: string, values: readonly string[] | undefined, negated: boolean) => {
    for (const v of values ?? []) parts.push(`${negated ? '-' : ''}${name}:${quote(v)}`);
  };
  if (c.text) parts.push(c.text);
  for (const w of c.excludeText ?? []) parts.push(excludedWord(w));
  if (!formFields) {
    if (c.from) parts.push(`from:${quote(c.from)}`);
    if (c.to) parts.push(`to:${quote(c.to)}`);
    if (c.subject) parts.push(`subject:${quote(c.subject)}`);
    if (c.folderId) parts.push(`in:${quote(c.folderId)}`);
    if (c.dateFrom) parts.push(`after:${c.dateFrom}`);
    if (c.dateTo) parts.push(`before:${c.dateTo}`);
    if (c.tag) parts.push(`tag:${quote(c.tag)}`);
    if (c.hasAttachments) parts.push('has:attachment');
    if (c.flagged) parts.push('is:flagged');
    if (c.unseenOnly) parts.push('is:unread');
  }
  if (c.cc) parts.push(`cc:${quote(c.cc)}`);
  if (c.bcc) parts.push(`bcc:${quote(c.bcc)}`);
  list('from', c.excludeFrom, true);
  list('to', c.excludeTo, true);
  list('cc', c.excludeCc, true);
  list('bcc', c.excludeBcc, true);
  list('subject', c.excludeSubject, true);
  list('in', c.excludeFolderIds, true);
  list('tag', c.excludeTag, true);
  if (c.hasAttachments === false) parts.push('-has:attachment');
  if (c.flagged === false) parts.push('-is:flagged');
  if (c.seenOnly) parts.push('is:read');
  if (c.unseenOnly === false && !c.seenOnly) parts.push('-is:unread');
  for (const key of ['answered', 'forwarded', 'muted', 'pinned'] as const) {
    if (c[key] !== undefined) parts.push(`${c[key] ? '' : '-'}is:${key}`);
  }
  if (c.tagged !== undefined) parts.push(c.tagged ? 'has:userlabels' : 'has:nouserlabels');
  if (c.largerThan !== undefined) parts.push(`larger:${printSize(c.largerThan)}`);
  if (c.smallerThan !== undefined) parts.push(`smaller:${printSize(c.smallerThan)}`);
  if (c.newerThan) parts.push(`newer_than:${c.newerThan}`);
  if (c.olderThan) parts.push(`older_than:${c.olderThan}`);
  if (c.receivedWithin) parts.push(`received:${quote(c.receivedWithin)}`);
  if (c.filename) parts.push(`filename:${quote(c.filename)}`);
  list('filename', c.excludeFilename, true);
  if (c.body) parts.push(`body:${quote(c.body)}`);
  list('body', c.excludeBody, true);
  if (c.list) parts.push(`list:${quote(c.list)}`);
  list('list', c.excludeList, true);
  if (c.deliveredTo) parts.push(`deliveredto:${quote(c.deliveredTo)}`);
  list('deliveredto', c.excludeDeliveredTo, true);
  if (c.messageId) parts.push(`rfc822msgid:${quote(c.messageId)}`);
  if (c.priority) parts.push(`importance:${c.priority}`);
  list('importance', c.excludePriority, true);
  for (const group of c.anyOf ?? []) parts.push(group.map(printAlternative).join(' OR '));
  return parts.join(' ');
}

// ------------------------------------------------------------ the form

export interface SearchForm {
  text: string;
  from: string;
  to: string;
  subject: string;
  folderId: string;
  dateFrom: string;
  dateTo: string;
  tag: string;
  hasAttachments: boolean;
  flagged: boolean;
  unseenOnly: boolean;
}

export const EMPTY_SEARCH_FORM: SearchForm = {
  text: '',
  from: '',
  to: '',
  subject: '',
  folderId: '',
  dateFrom: '',
  dateTo: '',
  tag: '',
  hasAttachments: false,
  flagged: false,
  unseenOnly: false,
};

export function formToCriteria(form: SearchForm, context: QueryContext = {}): SearchCriteria {
  let text = form.text;
  const fields = { ...form };
  for (const key of ['from', 'to'] as const) {
    if (fields[key].trim().toLowerCase() === 'me') {
      text = `${text} ${key}:me`;
      fields[key] = '';
    }
  }
  const { criteria } = parseQuery(text, context);
  for (const key of ['from', 'to', 'subject', 'folderId'] as const) {
    const v = fields[key].trim();
    if (v) criteria[key] = v;
  }
  if (isCalendarDate(fields.dateFrom.trim())) criteria.dateFrom = fields.dateFrom.trim();
  if (isCalendarDate(fields.dateTo.trim())) criteria.dateTo = nextDay(fields.dateTo.trim());
  if (fields.hasAttachments) criteria.hasAttachments = true;
  if (fields.flagged) criteria.flagged = true;
  if (fields.unseenOnly) {
    criteria.unseenOnly = true;
    delete criteria.seenOnly;
  }
  if (fields.tag && isValidKeyword(fields.tag)) criteria.tag = fields.tag;
  return normalizeCriteria(criteria);
}

export function criteriaToForm(criteria: SearchCriteria): SearchForm {
  const form: SearchForm = { ...EMPTY_SEARCH_FORM };
  const rest: SearchCriteria = { ...criteria };
  for (const key of ['from', 'to', 'subject', 'folderId', 'dateFrom', 'tag'] as const) {
    if (criteria[key]) form[key] = criteria[key]!;
    delete rest[key];
  }
  if (criteria.dateTo) form.dateTo = previousDay(criteria.dateTo);
  delete rest.dateTo;
  for (const key of ['hasAttachments', 'flagged', 'unseenOnly'] as const) {
    if (criteria[key] === true) {
      form[key] = true;
      delete rest[key];
    }
  }
  form.text = printCriteria(rest, true);
  return form;
}

export { isEmptyCriteria };
