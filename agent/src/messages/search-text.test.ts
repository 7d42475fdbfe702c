import { test } from 'node:test';
import assert from 'node:assert/strict';
import { FolderTree } from '../folders/folder-tree.ts';
import type { Envelope } from '../mail/mailbox-records.ts';
import { SqlCipherDatabase } from '../stores/database.ts';
import { diskStores, offlineSession, testEnvelope, testFolder } from '../testing.ts';
import { searchFolderUnreadCounts, searchMessages } from './search.ts';
import { foldText, foldedHead, SearchTextCache, sortLettingWorkRun } from './search-text.ts';
import { attachBody, storeBodyNow } from '../cache/body-store.ts';

test('folding by table gives what Unicode normalisation gives', () => {
  const reference = (t: string) => t.normalize('NFD').replace(/\p{M}/gu, '').toLowerCase();
  const latin1 = Array.from({ length: 256 }, (_, i) => String.fromCharCode(i)).join('');
  for (const text of [
    latin1,
    'ÉCOLE Ørsted Ærø ß µ ÿ Œuvre',
    'İstanbul ΟΔΟΣ Σίσυφος ǅemal ﬁn',
    'e\u0301cole cafe\u0300 😀 Ⅻ',
    '',
  ])
    assert.equal(foldText(text), reference(text), JSON.stringify(text));
});

test('the sort that lets other work run gives the order of a plain stable sort', async () => {
  // Dates repeat so that the ties show the order is stable; sizes around the sorted runs.
  const byDate = (a: { date: number }, b: { date: number }) => b.date - a.date;
  for (const size of [0, 1, 1_023, 1_024, 1_025, 3_000, 10_000]) {
    const items = Array.from({ length: size }, (_, i) => ({ id: i, date: (i * 7_919) % 97 }));
    const expected = items.slice().sort(byDate);
    assert.deepEqual(await sortLettingWorkRun(items, byDate), expected, `${size} items`);
  }
});

test('the searched head reads every list the cache may hold', () => {
  const lists = [
    JSON.stringify(['Dr "Ali" <a@example.org>', 'b@example.org']),
    JSON.stringify(['Zoé\tZ <z@example.org>', '']),
    '["a@example.org", "b@example.org"]',
    '"c@example.org"',
    '[1, "d@example.org"]',
    '["]',
    'pas du JSON',
  ];
  const reference = (json: string) => {
    try {
      const v: unknown = JSON.parse(json);
      if (Array.isArray(v)) return v.filter((x) => typeof x === 'string');
      return typeof v === 'string' && v ? [v] : [];
    } catch {
      return [];
    }
  };
  for (const list of lists) {
    const row = { subject: 'Sujet', from_json: list, to_json: '[]', cc_json: null, bcc_json: list };
    const expected = foldText(['Sujet', ...reference(list), ...reference(list)].join(' '));
    assert.equal(foldedHead({ ...row, preview: null }), expected, list);
  }
});

function envelope(uid: number, subject: string, extra: Partial<Envelope> = {}): Envelope {
  const date = new Date(Date.UTC(2026, 0, 1) + uid * 60_000).toISOString();
  return testEnvelope(uid, {
    subject,
    from: `Dr ${uid} <dr${uid}@example.org>`,
    date,
    receivedAt: date,
    flags: ['\\Seen'],
    size: 1_000,
    preview: null,
    ...extra,
  });
}

/** An offline session over an encrypted cache on disk, with INBOX and Archives. */
function searchSession() {
  const disk = diskStores('recherche', 'voldrane-search-text-');
  const session = offlineSession('recherche', disk.stores);
  const [inbox, archives] = [testFolder('recherche', 'INBOX'), testFolder('recherche', 'Archives')];
  session.tree = new FolderTree('recherche', [inbox, archives]);
  session.cache.replaceFolders([inbox, archives]);
  const subjects = async (criteria: unknown, limit?: number) =>
    (await searchMessages(session, criteria, limit)).map((m) => m.subject);
  return {
    session,
    inbox,
    archives,
    subjects,
    offlineFile: disk.offlineFile,
    key: disk.key,
    close: async () => {
      await session.close();
      disk.remove();
    },
  };
}

const body = (text: string, type = 'text/plain') =>
  Buffer.from(
    `From: a@example.org\r\nSubject: x\r\nMIME-Version: 1.0\r\nContent-Type: ${type}; charset=utf-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n${text}\r\n`,
  );

test('word searches follow every write to the cache, newest first', async () => {
  const s = searchSession();
  try {
    const { cache } = s.session;
    cache.storeEnvelopes(s.inbox.id, [
      envelope(1, 'Bilan Cardiologie', { preview: 'Échographie normale' }),
      envelope(2, 'Ordonnance'),
      envelope(3, 'Résultats', { cc: ['Hélène <h@example.org>'] }),
    ]);
    cache.storeEnvelopes(s.archives.id, [envelope(4, 'Bilan ancien')]);
    assert.deepEqual(await s.subjects({ text: 'bilan' }), ['Bilan ancien', 'Bilan Cardiologie']);
    assert.deepEqual(await s.subjects({ text: 'echographie CARDIO' }), ['Bilan Cardiologie']);
    assert.deepEqual(await s.subjects({ text: 'helene' }), ['Résultats']);
    assert.deepEqual(await s.subjects({ text: 'bilan', folderId: s.inbox.id }), [
      'Bilan Cardiologie',
    ]);

    // A new arrival, a replaced envelope, a removal, a body, a dropped folder.
    cache.storeEnvelopes(s.inbox.id, [envelope(5, 'Bilan de sortie')]);
    cache.storeEnvelopes(s.inbox.id, [envelope(2, 'Bilan ordonnance')]);
    assert.deepEqual(await s.subjects({ text: 'bilan' }), [
      'Bilan de sortie',
      'Bilan ancien',
      'Bilan ordonnance',
      'Bilan Cardiologie',
    ]);
    cache.removeUids(s.inbox.id, [5]);
    attachBody(
      cache.db,
      `${s.inbox.id}:2`,
      storeBodyNow(cache.db, body('Tension artérielle élevée.')),
    );
    assert.deepEqual(await s.subjects({ body: 'arterielle' }), ['Bilan ordonnance']);
    assert.deepEqual(await s.subjects({ text: 'bilan' }, 2), ['Bilan ancien', 'Bilan ordonnance']);
    cache.forgetFolder(s.archives.id);
    assert.deepEqual(await s.subjects({ text: 'bilan' }), [
      'Bilan ordonnance',
      'Bilan Cardiologie',
    ]);

    // Another connection to the same file writes without the triggers seeing it.
    const other = new SqlCipherDatabase(s.offlineFile, s.key, 'test');
    other.run(`UPDATE messages SET subject = 'Compte rendu relu' WHERE id = ?`, `${s.inbox.id}:1`);
    other.close();
    assert.deepEqual(await s.subjects({ text: 'relu' }), ['Compte rendu relu']);
    assert.deepEqual(await s.subjects({ text: 'bilan' }), ['Bilan ordonnance']);
  } finally {
    await s.close();
  }
});

test('searches through the folded texts keep the criteria, alternatives, exclusions and order of the full test', async () => {
  const s = searchSession();
  try {
    const { cache } = s.session;
    // Three messages at the same minute: ties go by id, descending.
    const at = '2026-02-01T10:00:00.000Z';
    cache.storeEnvelopes(s.inbox.id, [
      envelope(7, 'Suivi A', { date: at, flags: [] }),
      envelope(8, 'Suivi B', { date: at }),
      envelope(9, 'Suivi C', { date: at, flags: [] }),
      envelope(10, 'Radiographie', { preview: 'Suivi du genou' }),
      envelope(11, 'Pièce jointe', { preview: 'aperçu suivi' }),
    ]);
    // A body with neither text nor HTML: its preview is searched.
    attachBody(
      cache.db,
      `${s.inbox.id}:11`,
      storeBodyNow(cache.db, body('AAEC', 'application/octet-stream')),
    );
    // The first search, answered from the newest messages, reads the texts for the next ones.
    assert.deepEqual(await s.subjects({ text: 'SUIVI' }, 2), ['Suivi C', 'Suivi B']);
    assert.deepEqual(await s.subjects({ text: 'suivi' }), [
      'Suivi C',
      'Suivi B',
      'Suivi A',
      'Pièce jointe',
      'Radiographie',
    ]);
    assert.deepEqual(await s.subjects({ text: 'suivi', unseenOnly: true }), ['Suivi C', 'Suivi A']);
    assert.deepEqual(await s.subjects({ text: 'suivi', excludeText: 'genou' }, 4), [
      'Suivi C',
      'Suivi B',
      'Suivi A',
      'Pièce jointe',
    ]);
    assert.deepEqual(
      await s.subjects({
        anyOf: [[{ text: 'genou' }, { text: 'suivi', from: 'dr8@' }]],
      }),
      ['Suivi B', 'Radiographie'],
    );
    assert.deepEqual(
      await searchFolderUnreadCounts(s.session, [
        { id: 'suivis', criteria: { text: 'suivi' } },
        { id: 'aucun', criteria: { text: 'introuvable' } },
      ]),
      { suivis: 2 },
    );
    // Senders, recipients and subjects in ASCII are first looked for in the
    // folded texts; the full test folds them the same way.
    cache.storeEnvelopes(s.archives.id, [
      envelope(20, 'Kelvin', { from: '\u212Aelvin <k@example.org>' }),
      envelope(21, 'Inci', { from: '\u0130nci <i@example.org>', to: ['Zoé <z@example.org>'] }),
    ]);
    for (const [criteria, expected] of [
      [{ from: ' KELVIN ' }, ['Kelvin']],
      [{ from: 'inci' }, ['Inci']],
      [{ from: 'i@example' }, ['Inci']],
      [{ to: 'zoé', from: 'example.org' }, ['Inci']],
      [{ from: 'DR8@', unseenOnly: false }, ['Suivi B']],
      [{ subject: 'suivi', seenOnly: true }, ['Suivi B']],
      [{ anyOf: [[{ subject: 'kelvin' }, { from: 'dr10@' }]] }, ['Kelvin', 'Radiographie']],
    ] as const)
      assert.deepEqual(await s.subjects(criteria), expected, JSON.stringify(criteria));

    // A folder that left the tree is not searched.
    s.session.tree = new FolderTree('recherche', [s.archives]);
    assert.deepEqual(await s.subjects({ text: 'suivi' }), []);
  } finally {
    await s.close();
  }
});

test('the word index follows replacements and removals across many rows, newest first', async () => {
  const s = searchSession();
  try {
    const { cache } = s.session;
    const at = '2026-03-01T08:00:00.000Z';
    const batch = (word: (uid: number) => string) =>
      Array.from({ length: 1_200 }, (_, i) =>
        // Three rows share the newest date: their order goes by id, descending.
        envelope(i + 1, `Compte rendu ${word(i + 1)}`, i >= 1_197 ? { date: at } : {}),
      );
    cache.storeEnvelopes(
      s.inbox.id,
      batch((uid) => (uid % 400 === 0 ? 'scintigraphie' : 'bilan')),
    );
    assert.deepEqual(await s.subjects({ text: 'scintigraphie' }), [
      'Compte rendu scintigraphie',
      'Compte rendu scintigraphie',
      'Compte rendu scintigraphie',
    ]);
    // Every row replaced twice: what the old subjects held no longer answers.
    for (const word of ['ancien', 'holter']) {
      cache.storeEnvelopes(
        s.inbox.id,
        batch((uid) => (uid >= 1_198 ? `${word} ${uid}` : word)),
      );
      assert.deepEqual(await s.subjects({ text: 'scintigraphie' }), []);
    }
    assert.deepEqual(await s.subjects({ text: 'ancien' }), []);
    assert.deepEqual(await s.subjects({ text: 'holter 1' }, 3), [
      'Compte rendu holter 1200',
      'Compte rendu holter 1199',
      'Compte rendu holter 1198',
    ]);
    assert.deepEqual(await s.subjects({ from: 'dr1199@' }), ['Compte rendu holter 1199']);
    cache.removeUids(s.inbox.id, [1_199]);
    assert.deepEqual(await s.subjects({ from: 'dr1199@' }), []);
    assert.equal((await s.subjects({ text: 'holter' })).length, 1_199);
    // A search under way keeps the list it walks while a row arrives and another search runs.
    const texts = SearchTextCache.of(cache.db);
    const held = await texts.entries();
    texts.hold(held);
    const late = { date: '2026-04-01T08:00:00.000Z' };
    cache.storeEnvelopes(s.inbox.id, [envelope(5_000, 'Compte rendu holter tardif', late)]);
    const next = await s.subjects({ text: 'holter' });
    assert.equal(next.length, 1_200);
    assert.equal(next[0], 'Compte rendu holter tardif');
    assert.equal(held.length, 1_199);
    texts.release(held);
    // Released, the list goes on following the writes.
    cache.storeEnvelopes(s.inbox.id, [envelope(5_001, 'Compte rendu holter relu', late)]);
    assert.equal((await s.subjects({ text: 'holter' })).length, 1_201);
  } finally {
    await s.close();
  }
});

test('many changed rows are read again a slice at a time: other calls are answered meanwhile', async () => {
  const s = searchSession();
  try {
    const { cache } = s.session;
    const rows = (word: string) =>
      Array.from({ length: 12_000 }, (_, i) => envelope(i + 1, `Compte rendu ${word} ${i}`));
    cache.storeEnvelopes(s.inbox.id, rows('bilan'));
    assert.equal((await s.subjects({ text: 'bilan' }, 3)).length, 3);
    // A resynchronisation's worth of rows changed at once.
    cache.storeEnvelopes(s.inbox.id, rows('holter'));
    let longest = 0;
    let reading = true;
    const ticking = (async () => {
      let last = performance.now();
      while (reading) {
        await new Promise((resolve) => setImmediate(resolve));
        longest = Math.max(longest, performance.now() - last);
        last = performance.now();
      }
    })();
    const started = performance.now();
    await SearchTextCache.of(cache.db).entries();
    const whole = performance.now() - started;
    reading = false;
    await ticking;
    console.log(`relu en ${whole.toFixed(0)} ms, boucle tenue au plus ${longest.toFixed(0)} ms`);
    assert.deepEqual(await s.subjects({ text: 'holter' }, 2), [
      'Compte rendu holter 11999',
      'Compte rendu holter 11998',
    ]);
    assert.deepEqual(await s.subjects({ text: 'bilan' }), []);
    assert.ok(
      longest < whole / 5,
      `boucle tenue ${longest.toFixed(0)} ms sur ${whole.toFixed(0)} ms`,
    );
  } finally {
    await s.close();
  }
});

test('subject and sender searches: case, accents and parts of words, before and after the texts are read', async () => {
  const s = searchSession();
  try {
    const { cache } = s.session;
    cache.storeEnvelopes(s.inbox.id, [
      envelope(1, 'Échographie du genou', { from: 'Dr Hélène Côté <helene.cote@example.org>' }),
      envelope(2, 'ECHOGRAPHIE abdominale', { from: 'DR MARC DURAND <M.Durand@Example.org>' }),
      envelope(3, 'Radiographie', { from: 'Secrétariat <secretariat@example.org>' }),
      envelope(4, 'Bilan sanguin', { from: 'laboratoire@example.org' }),
      envelope(5, 'Dossier ΣΊΣΥΦΟΣ 12', { from: 'İnci Öz <inci@example.org>' }),
    ]);
    // Subject and sender are matched without case or accents, as words are,
    // anywhere in the text.
    const both = ['ECHOGRAPHIE abdominale', 'Échographie du genou'];
    const cases: [Record<string, unknown>, string[]][] = [
      [{ subject: 'écho' }, both],
      [{ subject: 'ÉCHO' }, both],
      [{ subject: 'echo' }, both],
      [{ subject: 'graphie' }, ['Radiographie', ...both]],
      [{ subject: 'phie du gen' }, ['Échographie du genou']],
      [{ subject: '  bilan  ' }, ['Bilan sanguin']],
      [{ subject: 'introuvable' }, []],
      [{ subject: 'échographie abdominale' }, ['ECHOGRAPHIE abdominale']],
      [{ subject: 'Échographie DU' }, ['Échographie du genou']],
      [{ subject: 'σίσυφος 12' }, ['Dossier ΣΊΣΥΦΟΣ 12']],
      [{ subject: 'σισυφος' }, ['Dossier ΣΊΣΥΦΟΣ 12']],
      [{ from: 'İnci öz' }, ['Dossier ΣΊΣΥΦΟΣ 12']],
      [{ from: 'inci oz' }, ['Dossier ΣΊΣΥΦΟΣ 12']],
      [{ from: 'hélène' }, ['Échographie du genou']],
      [{ from: 'helene' }, ['Échographie du genou']],
      [{ from: 'HELENE.COTE@' }, ['Échographie du genou']],
      [{ from: 'cote' }, ['Échographie du genou']],
      [{ from: 'côté' }, ['Échographie du genou']],
      [{ from: 'm.durand@example' }, ['ECHOGRAPHIE abdominale']],
      [{ from: 'secretariat' }, ['Radiographie']],
      [{ from: 'secrétariat' }, ['Radiographie']],
      [{ from: 'labo', subject: 'bilan' }, ['Bilan sanguin']],
      [{ from: 'labo', subject: 'radio' }, []],
      [
        { from: 'example.org' },
        [
          'Dossier ΣΊΣΥΦΟΣ 12',
          'Bilan sanguin',
          'Radiographie',
          'ECHOGRAPHIE abdominale',
          'Échographie du genou',
        ],
      ],
    ];
    const run = async (when: string, limit?: number) => {
      for (const [criteria, expected] of cases)
        assert.deepEqual(
          await s.subjects(criteria, limit),
          expected,
          `${when} ${JSON.stringify(criteria)}`,
        );
    };
    // First from the store's pages, then through the folded texts and their index.
    await run('before the texts', 10);
    await SearchTextCache.of(cache.db).entries();
    await run('through the texts');
    // Bodies stored since the texts were read are not read for these searches,
    // and change none of their answers.
    for (const uid of [1, 2, 3, 4, 5])
      attachBody(cache.db, `${s.inbox.id}:${uid}`, storeBodyNow(cache.db, body('Examen normal.')));
    await run('with bodies not read yet');
  } finally {
    await s.close();
  }
});

test('previews are read from the store for the messages the index cannot set aside, page by page', async () => {
  const s = searchSession();
  try {
    const { cache } = s.session;
    // More rows than one page of candidates; every 50th preview holds "+" and "holter".
    const rows = (round: string) =>
      Array.from({ length: 450 }, (_, i) =>
        envelope(i + 1, `Compte rendu ${i + 1}`, {
          preview:
            i % 50 === 0 ? `Holter ${round} n°${i + 1} + contrôle` : `Suivi ${round} ${i + 1}`,
          ...(i % 2 ? { flags: [] } : {}),
        }),
      );
    cache.storeEnvelopes(s.inbox.id, rows('premier'));
    await SearchTextCache.of(cache.db).entries();
    const holters = (round: string) =>
      [401, 351, 301, 251, 201, 151, 101, 51, 1].map((n) => `Holter ${round} n°${n} + contrôle`);
    const previews = async (criteria: unknown, limit?: number) =>
      (await searchMessages(s.session, criteria, limit)).map((m) => m.snippet);
    const run = async (round: string, stale: string) => {
      const cases: [Record<string, unknown>, string[], number?][] = [
        // Narrowed by the index: only its candidates' previews are read.
        [{ text: `holter ${round}` }, holters(round)],
        [{ text: `holter ${stale}` }, []],
        [{ body: 'controle' }, holters(round), 3],
        // Nothing the index can look for: every message's preview is read, by pages.
        [{ text: '+' }, holters(round)],
        [{ text: '+', excludeText: 'n°401' }, holters(round).slice(1)],
        // Criteria the texts do not narrow: exclusions on the previews of the store's own pages.
        [{ seenOnly: true, excludeText: 'suivi' }, holters(round)],
        [
          { unseenOnly: true, excludeBody: 'holter' },
          [`Suivi ${round} 450`, `Suivi ${round} 448`],
          2,
        ],
      ];
      for (const [criteria, expected, limit] of cases)
        assert.deepEqual(
          await previews(criteria, limit),
          limit ? expected.slice(0, limit) : expected,
          `${round} ${JSON.stringify(criteria)}`,
        );
    };
    await run('premier', 'second');
    // Every row replaced three times: the index is made again from the store's previews.
    for (const round of ['deuxieme', 'troisieme', 'second'])
      cache.storeEnvelopes(s.inbox.id, rows(round));
    await run('second', 'premier');
    // A preview written in place is searched as it now stands.
    cache.db.run(
      `UPDATE messages SET preview = 'Holter second n°2 + contrôle' WHERE id = ?`,
      `${s.inbox.id}:2`,
    );
    assert.deepEqual((await previews({ text: '+' })).slice(-2), [
      'Holter second n°2 + contrôle',
      'Holter second n°1 + contrôle',
    ]);
  } finally {
    await s.close();
  }
});
