// What each term of a search query does to the criteria: operators, words
// and phrases, negations, and groups of alternatives joined by OR.

import {
  type Priority,
  type ReceivedWithin,
  RECEIVED_WITHIN,
  PRIORITIES,
  type SearchCriteria,
} from '@voldrane/contract/search-criteria';
import {
  type QueryContext,
  readDate,
  readDateRange,
  readSize,
  readSizeRange,
  resolveFolder,
  resolveTag,
} from './search-query-values.ts';
import {
  RANGE_OPERATORS,
  type Token,
  isAnyConnective,
  isConnective,
} from './search-query-tokens.ts';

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

export function addTo(c: SearchCriteria, key: ListKey, value: string): void {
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

export interface State {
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
export function operatorEffect(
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
    if (RANGE_OPERATORS.includes(name)) return null;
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
export function alternativeOf(token: Token, context: QueryContext): SearchCriteria | null {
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

export function groupAlternatives(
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

export function negate(token: Token): Token | null {
  if (token.negated) return null;
  return { ...token, negated: true, raw: '-' + token.raw } as Token;
}
