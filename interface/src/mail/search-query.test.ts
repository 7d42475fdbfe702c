import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  normalizeCriteria,
  withThreadLists,
  type SearchCriteria,
} from '@voldrane/contract/search-criteria';
import {
  criteriaToForm,
  EMPTY_SEARCH_FORM,
  formToCriteria,
  parseQuery,
  printCriteria,
} from './search-query.ts';
import type { QueryContext } from './search-query-values.ts';

const CONTEXT: QueryContext = {
  tags: [{ keyword: 'urgent_patient', name: 'Urgent patient', color: 'red' }],
  folders: [
    { id: 'f-inbox', name: 'Boîte de réception', specialUse: '\\Inbox' },
    { id: 'f-sent', name: 'Envoyés', specialUse: '\\Sent' },
    { id: 'f-trash', name: 'Corbeille', specialUse: '\\Trash' },
    { id: 'f-snooze', name: 'Reportés', snoozed: true },
    { id: 'f-cr', name: 'Comptes-rendus_Cardio' },
  ],
  ownAddresses: ['dr.martin@chu.example', 'Cardio@chu.example', 'm@cabinet.fr'],
};

const parse = (q: string) => parseQuery(q, CONTEXT).criteria;

test('operators give their criteria', () => {
  const cases: [string, SearchCriteria][] = [
    [
      'from:a@x.fr subject:"compte rendu" bilan',
      { from: 'a@x.fr', subject: 'compte rendu', text: 'bilan' },
    ],
    ['from:a from:b', { from: 'a' }],
    [
      '-from:a -from:b -mot -"deux mots"',
      { excludeFrom: ['a', 'b'], excludeText: ['mot', 'deux mots'] },
    ],
    [
      'from:me',
      {
        anyOf: [
          [
            { from: 'dr.martin@chu.example' },
            { from: 'cardio@chu.example' },
            { from: 'm@cabinet.fr' },
          ],
        ],
      },
    ],
    ['-from:me', { excludeFrom: ['dr.martin@chu.example', 'cardio@chu.example', 'm@cabinet.fr'] }],
    [
      'participants:x@y.fr',
      { anyOf: [[{ from: 'x@y.fr' }, { to: 'x@y.fr' }, { cc: 'x@y.fr' }, { bcc: 'x@y.fr' }]] },
    ],
    [
      '-recipients:x@y.fr',
      { excludeTo: ['x@y.fr'], excludeCc: ['x@y.fr'], excludeBcc: ['x@y.fr'] },
    ],
    [
      'tag:"urgent patient" -label:$Label1 category:inconnu',
      { tag: 'urgent_patient', excludeTag: ['$label1'], text: 'category:inconnu' },
    ],
    [
      'in:sent -in:trash folder:comptes-rendus-cardio',
      { folderId: 'f-sent', excludeFolderIds: ['f-trash'] },
    ],
    ['in:snoozed', { folderId: 'f-snooze' }],
    ['is:snoozed', { folderId: 'f-snooze' }],
    ['in:F-CR', { folderId: 'f-cr' }],
    ['has:attachment -is:flagged is:starred', { hasAttachments: true, flagged: false }],
    [
      'hasattachments:no isread:yes hasflag:true',
      { hasAttachments: false, seenOnly: true, flagged: true },
    ],
    ['is:unread is:read', { unseenOnly: true }],
    ['-is:unread', { seenOnly: true }],
    [
      'is:answered is:forwarded -is:muted is:pinned has:nouserlabels',
      { answered: true, forwarded: true, muted: false, pinned: true, tagged: false },
    ],
    ['is:important -importance:low', { priority: 'high', excludePriority: ['low'] }],
    ['after:2026/01/02 before:2026-02-01', { dateFrom: '2026-01-02', dateTo: '2026-02-01' }],
    ['on:2026-02-28', { dateFrom: '2026-02-28', dateTo: '2026-03-01' }],
    ['received:2026-01-01..2026-01-31', { dateFrom: '2026-01-01', dateTo: '2026-02-01' }],
    ['received>=2026-03-01', { dateFrom: '2026-03-01' }],
    ['sent:>2026-03-01', { dateFrom: '2026-03-02' }],
    ['received:<=2026-03-01', { dateTo: '2026-03-02' }],
    ['received:today', { receivedWithin: 'today' }],
    ['received:"this week"', { receivedWithin: 'this week' }],
    ['size:1M..2M', { largerThan: 1_048_575, smallerThan: 2_097_153 }],
    ['size>=10k', { largerThan: 10_239 }],
    ['size:0..1K', { smallerThan: 1025 }],
    ['larger:10M smaller:500K', { largerThan: 10_485_760, smallerThan: 512_000 }],
    ['larger:1,5mo', { largerThan: 1_572_864 }],
    ['newer_than:7d older_than:1y', { newerThan: '7d', olderThan: '1y' }],
    [
      'filename:pdf -filename:docx body:tension -body:"x y"',
      { filename: 'pdf', excludeFilename: ['docx'], body: 'tension', excludeBody: ['x y'] },
    ],
    [
      'list:news@x -list:promo deliveredto:me',
      {
        list: 'news@x',
        excludeList: ['promo'],
        anyOf: [
          [
            { deliveredTo: 'dr.martin@chu.example' },
            { deliveredTo: 'cardio@chu.example' },
            { deliveredTo: 'm@cabinet.fr' },
          ],
        ],
      },
    ],
    ['rfc822msgid:<a@b>', { messageId: '<a@b>' }],
    ['from:a OR from:b', { anyOf: [[{ from: 'a' }, { from: 'b' }]] }],
    ['{from:a from:b} x', { text: 'x', anyOf: [[{ from: 'a' }, { from: 'b' }]] }],
    ['-{from:a from:b}', { excludeFrom: ['a', 'b'] }],
    ['(from:a OR to:b)', { anyOf: [[{ from: 'a' }, { to: 'b' }]] }],
    ['-(a OR b)', { excludeText: ['a', 'b'] }],
    ['NOT from:a', { excludeFrom: ['a'] }],
    ['NOT mot', { excludeText: ['mot'] }],
    ['a AND b', { text: 'a b' }],
    ['a OR b AND c', { text: 'AND c', anyOf: [[{ text: 'a' }, { text: 'b' }]] }],
    ['x OR -y', { anyOf: [[{ text: 'x' }, { excludeText: ['y'] }]] }],
  ];
  for (const [query, expected] of cases) assert.deepEqual(parse(query), expected, query);
});

test('malformed terms stay in the free text', () => {
  const cases: [string, string][] = [
    ['received:2026-02-30', 'received:2026-02-30'],
    ['-after:2026-01-01', '-after:2026-01-01'],
    ['-size:1M', '-size:1M'],
    ['size:2M..1M', 'size:2M..1M'],
    ['before:demain', 'before:demain'],
    ['newer_than:0d older_than:123456d', 'newer_than:0d older_than:123456d'],
    ['-rfc822msgid:<a@b>', '-rfc822msgid:<a@b>'],
    ['importance:urgent', 'importance:urgent'],
    ['in:nulle-part', 'in:nulle-part'],
    ['(from:a from:b)', '(from:a from:b)'],
    ['{from:a}', '{from:a}'],
    ['{received:today from:a}', '{received:today from:a}'],
    ['from:', 'from:'],
    ['unknown:x', 'unknown:x'],
    ['NOT', 'NOT'],
  ];
  for (const [query, text] of cases) assert.equal(parseQuery(query, CONTEXT).text, text, query);
});

test('parse, print and parse again give the same criteria', () => {
  const queries = [
    'bilan -"deux mots" cc:c@x.fr bcc:d@x.fr -from:e -to:f -cc:g -bcc:h -subject:"pas ça" -in:trash -tag:$label2',
    '-has:attachment -is:flagged is:read is:answered -is:forwarded is:muted -is:pinned has:userlabels',
    'larger:10M smaller:512000 newer_than:7d older_than:2y received:"last month"',
    'filename:pdf -filename:docx body:tension -body:x list:l -list:m deliveredto:z -deliveredto:w rfc822msgid:<i@d>',
    'importance:high -importance:low from:me',
    'from:a subject:"un sujet" in:inbox after:2026-01-01 before:2026-02-01 tag:urgent_patient has:attachment is:flagged is:unread',
    'from:a OR to:b OR x OR -y (subject:s OR tag:$label1) {in:sent has:attachment}',
    'size:0..1K participants:p@x.fr',
  ];
  for (const query of queries) {
    const first = parse(query);
    const printed = printCriteria(first, false);
    assert.deepEqual(parse(printed), first, `${query}\n→ ${printed}`);
  }
  assert.equal(
    printCriteria({ largerThan: 10_485_760, smallerThan: 1000 }, false),
    'larger:10M smaller:1000',
  );
});

test('form and criteria', () => {
  const context = { ...CONTEXT, keepMe: true };
  const criteria = formToCriteria(
    {
      ...EMPTY_SEARCH_FORM,
      text: 'before:2026-01-10 is:read cc:x',
      from: 'me',
      dateTo: '2026-01-20',
      unseenOnly: true,
      tag: '$label3',
    },
    context,
  );
  assert.deepEqual(criteria, {
    from: 'me',
    cc: 'x',
    dateTo: '2026-01-21',
    unseenOnly: true,
    tag: '$label3',
  });
  const form = criteriaToForm(criteria);
  assert.deepEqual(form, {
    ...EMPTY_SEARCH_FORM,
    text: 'cc:x',
    from: 'me',
    dateTo: '2026-01-20',
    unseenOnly: true,
    tag: '$label3',
  });
  // the agent's copy expands "me"
  const forAgent = formToCriteria({ ...EMPTY_SEARCH_FORM, from: 'me' }, CONTEXT);
  assert.equal(forAgent.anyOf?.[0]?.length, 3);
  assert.deepEqual(formToCriteria(EMPTY_SEARCH_FORM, CONTEXT), {});
});

test('criteria normalisation and thread lists', () => {
  assert.deepEqual(
    normalizeCriteria({
      text: '  ',
      from: 'a',
      dateFrom: '2026-02-30',
      largerThan: -1,
      smallerThan: 1.5,
      excludeText: 'single',
      excludeFrom: ['x', 'x', '', 3],
      excludeTag: ['ok', 'junk', '$label9'],
      priority: 'urgent',
      newerThan: '100000d',
      receivedWithin: 'last week',
      hasAttachments: 'yes',
      unknown: 1,
      mutedMessageIds: ['<a@b>', 'bad', '<c d>'],
      anyOf: [[{}, { from: 'b', anyOf: [] }], [], [{ to: 'c' }]],
    }),
    {
      from: 'a',
      excludeText: ['single'],
      excludeFrom: ['x'],
      excludeTag: ['ok'],
      receivedWithin: 'last week',
      mutedMessageIds: ['<a@b>'],
      anyOf: [[{ from: 'b' }], [{ to: 'c' }]],
    },
  );
  const many = normalizeCriteria({
    excludeText: Array.from({ length: 30 }, (_v, i) => `w${i}`),
    anyOf: Array.from({ length: 12 }, () => [{ from: 'a' }]),
  });
  assert.equal(many.excludeText?.length, 20);
  assert.equal(many.anyOf?.length, 10);
  assert.deepEqual(withThreadLists({ from: 'a' }, ['<m@x>'], ['<p@x>']), { from: 'a' });
  assert.deepEqual(
    withThreadLists({ anyOf: [[{ muted: true }, { from: 'a' }]] }, ['<m@x>', 'bad'], ['<p@x>']),
    {
      anyOf: [[{ muted: true }, { from: 'a' }]],
      mutedMessageIds: ['<m@x>'],
    },
  );
});
