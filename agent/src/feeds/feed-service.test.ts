import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { tempDir } from '@voldrane/testkit';
import { MemoryFeedStore, type FeedEntry } from '../stores/feeds.ts';
import { createFeedService, mergeEntries, normaliseFeedUrl } from './feed-service.ts';
import type { ParsedEntry } from './feed-document.ts';

const NOT_HTTPS =
  "L'adresse d'un flux doit être une URL https:// (aucun transport en clair : le réseau traversé saurait ce que vous lisez).";
const CREDENTIALS =
  "L'adresse ne doit pas porter d'identifiants (ils fuiraient dans les journaux et les redirections).";

test('feed addresses are normalised to https or refused, with the reason the page names', () => {
  const refused = (message: string, reason: string) => ({ message, reason });
  const cases: [string, string | { message: string; reason: string }][] = [
    ['  https://Blog.Example.ORG  ', 'https://blog.example.org/'],
    ['feed://news.example.com/rss?x=1', 'https://news.example.com/rss?x=1'],
    ['feed:https://news.example.com/Atom', 'https://news.example.com/Atom'],
    ['https://[::1]:8443/f', 'https://[::1]:8443/f'],
    ['http://news.example.com/rss', refused(NOT_HTTPS, 'not-https')],
    ['https://news.example.com/a b', refused(NOT_HTTPS, 'not-https')],
    ['ftp://x', refused(NOT_HTTPS, 'not-https')],
    ['https://user:pw@news.example.com/', refused(CREDENTIALS, 'credentials')],
  ];
  for (const [given, expected] of cases) {
    if (typeof expected === 'string') assert.equal(normaliseFeedUrl(given), expected, given);
    else
      assert.throws(() => normaliseFeedUrl(given), {
        name: 'InvalidFeedUrlError',
        errorKind: 'feed-address-refused',
        message: expected.message,
        errorDetails: { reason: expected.reason },
      });
  }
});

const item = (n: number): ParsedEntry => ({
  id: `e${n}`,
  title: `Entrée ${n}`,
  publishedAt: new Date(Date.UTC(2026, 0, 1) + n * 60_000).toISOString(),
  enclosures: [],
  categories: [],
});

test('retention keeps every flagged entry, then unread ones, then the newest', () => {
  const now = new Date('2026-02-01T00:00:00Z');
  const first = mergeEntries(
    [],
    Array.from({ length: 250 }, (_, n) => item(n)),
    'f',
    1000,
    now,
  );
  assert.equal(first.added, 250);
  // All read; the 30 oldest flagged.
  const stored: FeedEntry[] = first.entries.map((e) => ({
    ...e,
    unread: false,
    flagged: Number(String(e.id).slice(1)) < 30,
  }));
  const next = mergeEntries(stored, [], 'f', 200, now);
  assert.equal(next.entries.length, 200);
  assert.equal(next.purged, 50);
  assert.equal(next.entries.filter((e) => e.flagged).length, 30);
  // Newest first; the kept read entries are the 170 newest.
  assert.equal(next.entries[0]!.id, 'e249');
  assert.ok(next.entries.slice(0, 170).every((e) => Number(String(e.id).slice(1)) >= 80));

  // Unread entries outlive the retention, and a changed item keeps its state.
  const unread = mergeEntries(first.entries, [{ ...item(3), title: 'Corrigée' }], 'f', 10, now);
  assert.equal(unread.entries.length, 250);
  assert.equal(unread.updated, 1);
  const changed = unread.entries.find((e) => e.id === 'e3')!;
  assert.equal(changed.title, 'Corrigée');
  assert.equal(changed.fetchedAt, now.toISOString());
  assert.equal(changed.unread, true);
});

const opmlFixture = readFileSync(
  fileURLToPath(new URL('./testdata/nested.opml', import.meta.url)),
  'utf8',
);

test('OPML import follows folders, refuses clear addresses, and exports back with the same nesting', () => {
  const service = createFeedService({
    store: new MemoryFeedStore(),
    now: () => new Date('2026-03-01T10:00:00Z'),
  });
  const imported = service.importOpml(opmlFixture);
  assert.deepEqual(imported, { added: 3, skipped: 1, rejected: ['http://plain.example.com/rss'] });
  const feeds = service.list();
  assert.deepEqual(
    feeds.map((f) => [f.url, f.title, f.folder, f.homeUrl]),
    [
      [
        'https://cardio.example.org/rss',
        'Bulletin',
        'Médecine / Cardiologie',
        'https://cardio.example.org/',
      ],
      ['https://pv.example.net/atom.xml', 'Pharmacovigilance', 'Médecine', undefined],
      ['https://root.example.com/feed', 'Racine', undefined, undefined],
    ],
  );
  service.add({ url: 'https://x.example/?a=1&b=<2>', title: `L'"écho"` });
  const exported = service.exportOpml();
  assert.equal(
    exported,
    [
      '<?xml version="1.0" encoding="UTF-8"?>',
      '<opml version="2.0">',
      '  <head>',
      '    <title>Voldrane</title>',
      '    <dateCreated>2026-03-01T10:00:00.000Z</dateCreated>',
      '  </head>',
      '  <body>',
      '    <outline text="Médecine">',
      '      <outline text="Cardiologie">',
      '        <outline text="Bulletin" type="rss" xmlUrl="https://cardio.example.org/rss" htmlUrl="https://cardio.example.org/"/>',
      '      </outline>',
      '      <outline text="Pharmacovigilance" type="rss" xmlUrl="https://pv.example.net/atom.xml"/>',
      '    </outline>',
      '    <outline text="Racine" type="rss" xmlUrl="https://root.example.com/feed"/>',
      '    <outline text="L&apos;&quot;écho&quot;" type="rss" xmlUrl="https://x.example/?a=1&amp;b=&lt;2&gt;"/>',
      '  </body>',
      '</opml>',
      '',
    ].join('\n'),
  );
  const dir = tempDir();
  try {
    const file = join(dir.path, 'export.opml');
    writeFileSync(file, exported);
    execFileSync('xmllint', ['--noout', file]);
  } finally {
    dir.remove();
  }
  const again = createFeedService({ store: new MemoryFeedStore() });
  assert.deepEqual(again.importOpml(exported), { added: 4, skipped: 0, rejected: [] });
  assert.deepEqual(
    again.list().map((f) => [f.url, f.title, f.folder]),
    service.list().map((f) => [f.url, f.title, f.folder]),
  );
  assert.throws(() => again.importOpml('<rss/>'), {
    name: 'InvalidOpmlError',
    message: "Ce fichier n'est pas une liste d'abonnements OPML.",
  });
  assert.throws(() => again.importOpml('<opml><head/></opml>'), {
    message: "La liste OPML n'a pas de corps (`body`) — fichier illisible.",
  });
});
