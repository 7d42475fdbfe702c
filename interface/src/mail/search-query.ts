// The search field's query language: parsing a query into criteria, printing
// criteria back into a query, and the search form's conversions.

import {
  isCalendarDate,
  isEmptyCriteria,
  normalizeCriteria,
  type SearchCriteria,
} from '@voldrane/contract/search-criteria';
import { isValidKeyword } from '@voldrane/contract/tag-keywords';
import {
  addTo,
  alternativeOf,
  groupAlternatives,
  negate,
  operatorEffect,
  type State,
} from './search-query-terms.ts';
import {
  isAnyConnective,
  isConnective,
  tokenize,
  rewriteComparisons,
  type Token,
} from './search-query-tokens.ts';
import { nextDay, previousDay, printSize, type QueryContext } from './search-query-values.ts';

export interface ParsedQuery {
  text: string;
  criteria: SearchCriteria;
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
