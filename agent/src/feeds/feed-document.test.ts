import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { costGrowth, skipUnlessPresent } from '@voldrane/testkit';
import {
  contentId,
  fnv1a32,
  parseFeedDocument,
  parseFeedDate,
  type ParsedEntry,
} from './feed-document.ts';
import { cleanHtml } from './html-clean.ts';
import { readXml, XmlParseError } from './feed-xml.ts';

const fixture = (name: string) => fileURLToPath(new URL(`./testdata/${name}`, import.meta.url));
const parse = (name: string) => parseFeedDocument(readFileSync(fixture(name), 'utf8'));

const FEEDPARSER = `
import json, sys, calendar, feedparser
d = feedparser.parse(sys.argv[1])
out = []
for e in d.entries:
    t = e.get('published_parsed') or e.get('updated_parsed')
    out.append({
        'title': e.get('title'),
        'link': e.get('link'),
        'id': e.get('id'),
        'date': calendar.timegm(t) if t else None,
        'enclosures': [[x.get('href'), x.get('type'), x.get('length')] for x in e.get('enclosures', [])],
    })
print(json.dumps({'title': d.feed.get('title'), 'link': d.feed.get('link'), 'entries': out}))
`;

function feedparserMissing(): string | false {
  try {
    execFileSync('/usr/bin/python3', ['-c', 'import feedparser'], { stdio: 'ignore' });
    return false;
  } catch {
    return 'no python3-feedparser: install deps/apt-feeds-directory.txt';
  }
}

const plain = (text: string | null | undefined) =>
  (text ?? '')
    .replace(/<[^>]*>/g, ' ')
    .replace(/\s+/g, ' ')
    .trim();

test(
  'RSS 2.0, Atom and RDF read as an independent parser reads them',
  {
    skip: skipUnlessPresent([feedparserMissing()]),
  },
  () => {
    for (const name of ['rss2.xml', 'atom.xml', 'rdf.xml']) {
      const ours = parse(name);
      const theirs = JSON.parse(
        execFileSync('/usr/bin/python3', ['-c', FEEDPARSER, fixture(name)], { encoding: 'utf8' }),
      );
      assert.equal(ours.title, plain(theirs.title), name);
      assert.equal(ours.homeUrl, theirs.link, name);
      assert.equal(ours.entries.length, theirs.entries.length, name);
      ours.entries.forEach((entry: ParsedEntry, i: number) => {
        const other = theirs.entries[i];
        const where = `${name} #${i}`;
        assert.equal(entry.title ?? '', plain(other.title), where);
        assert.equal(entry.link, other.link ?? undefined, where);
        if (!entry.id.startsWith('sha0:')) assert.equal(entry.id, other.id ?? other.link, where);
        const seconds = entry.publishedAt ? Math.floor(Date.parse(entry.publishedAt) / 1000) : null;
        assert.equal(seconds, other.date, where);
        assert.deepEqual(
          entry.enclosures.map((e) => [
            e.url,
            e.type ?? null,
            e.bytes === undefined ? null : String(e.bytes),
          ]),
          other.enclosures.map((e: (string | null)[]) => [e[0], e[1] ?? null, e[2] || null]),
          where,
        );
      });
    }
  },
);

test('entries carry authors, categories, guid rules and a stable content id', () => {
  const rss = parse('rss2.xml').entries;
  assert.equal(rss[0]!.author, 'Dr Émilie Roux');
  assert.deepEqual(rss[0]!.categories, ['Hypertension', 'Recommandations']);
  // A guid that is not a permalink never becomes the link.
  assert.equal(rss[2]!.link, undefined);
  assert.equal(rss[2]!.id, 'tag:cardio.example.org,2026:no-link');
  assert.match(rss[3]!.id, /^sha0:[0-9a-f]{8}$/);
  assert.equal(rss[3]!.id, parse('rss2.xml').entries[3]!.id);
  assert.equal(rss[3]!.id, contentId('Anonyme', '', 'Aucun identifiant ni lien.'));
  const atom = parse('atom.xml').entries;
  assert.equal(atom[0]!.author, 'Agence');
  assert.equal(atom[0]!.publishedAt, '2026-03-01T07:15:30.250Z');
  assert.deepEqual(atom[0]!.categories, ['rappel']);
  assert.deepEqual(parse('rdf.xml').entries[0]!.categories, ['Vaccination']);
});

test('FNV-1a 32 matches its published test vectors', () => {
  const vectors: [string, number][] = [
    ['', 0x811c9dc5],
    ['a', 0xe40c292c],
    ['foobar', 0xbf9cf968],
  ];
  for (const [text, hash] of vectors) assert.equal(fnv1a32(text), hash, text);
});

test('feed content keeps no active content', () => {
  const html = parse('rss2.xml').entries[0]!.contentHtml!;
  for (const banned of [
    /script/i,
    /onclick/i,
    /onerror/i,
    /javascript/i,
    /iframe/i,
    /style=/i,
    /data:/i,
    /<svg/i,
    /alert\(/,
  ]) {
    assert.doesNotMatch(html, banned);
  }
  assert.match(html, /<a href="https:\/\/cardio\.example\.org\/pdf">lien<\/a>/);
  const xhtml = parse('atom.xml').entries[0]!.contentHtml!;
  assert.equal(
    xhtml,
    '<p>Lot <a href="https://pv.example.net/lots">X-12</a> &amp; <a>autre</a><img></p>',
  );
  const cases: [string, string][] = [
    ['<a href="mailto:dr@cabinet.fr">écrire</a>', '<a href="mailto:dr@cabinet.fr">écrire</a>'],
    ['<a href=" java\tscript:alert(1)">x</a>', '<a>x</a>'],
    ['<a href="&#x6A;avascript:x">x</a>', '<a>x</a>'],
    ['<img src="http://a.example/i.png" onload=x>', '<img src="http://a.example/i.png">'],
    ['<style>p{}</style><object data=x></object><embed src=x><form><input></form>ok', 'ok'],
    ['1 < 2 & 3 > 2', '1 &lt; 2 &amp; 3 &gt; 2'],
    ['<p title="a&quot;b">t</p>', '<p title="a&quot;b">t</p>'],
  ];
  for (const [given, expected] of cases) assert.equal(cleanHtml(given), expected, given);
});

test('dates in ISO and mail forms', () => {
  const cases: [string, string | undefined][] = [
    ['2026-03-01T09:15:30+02:00', '2026-03-01T07:15:30.000Z'],
    ['2026-03-01 09:15', '2026-03-01T09:15:00.000Z'],
    ['2026-03-01T09:15:30-0130', '2026-03-01T10:45:30.000Z'],
    ['2026-01-16', '2026-01-16T00:00:00.000Z'],
    ['Tue, 10 Mar 2026 08:30:00 +0100', '2026-03-10T07:30:00.000Z'],
    ['10 March 99 23:59 PDT', '1999-03-11T06:59:00.000Z'],
    ['1 Jan 69 00:00 UT', '2069-01-01T00:00:00.000Z'],
    ['2026-02-29T10:00:00Z', undefined],
    ['31 Apr 2026 10:00 GMT', undefined],
    ['2026-03-01T24:00:00Z', undefined],
    ['Tue, 10 Mar 2026 08:30:00 XYZ', undefined],
    ['hier', undefined],
  ];
  for (const [text, iso] of cases) assert.equal(parseFeedDate(text), iso, text);
});

test('the XML reader tolerates sloppy markup and bounds depth and size', () => {
  const root = readXml(
    '<?xml version="1.0"?><!-- x --><Root A="1" a="2"><b>un &amp; &AMP; &#233; &#xD800; &nbsp;<c></b><d/></root><other/>',
  )!;
  assert.equal(root.name, 'root');
  assert.equal(root.attrs['a'], '1');
  const b = root.content[0] as { content: unknown[] };
  assert.equal(b.content[0], 'un & & é \uFFFD &nbsp;');
  assert.equal(root.content.length, 2);
  assert.throws(() => readXml(`${'<a>'.repeat(65)}`), {
    name: 'XmlParseError',
    message: 'Document XML trop imbriqué (plus de 64 niveaux) — refusé.',
  });
  assert.throws(() => readXml(`<r>${'<i/>'.repeat(100_000)}</r>`), {
    message: 'Document XML trop volumineux (plus de 100000 éléments) — refusé.',
  });
  assert.ok(new XmlParseError('x') instanceof Error);
  assert.throws(() => parseFeedDocument('<html><body/></html>'), {
    message: 'Format inconnu (`html`) — seuls RSS 2.0, Atom 1.0 et RDF/RSS 1.0 sont lus.',
  });
  assert.throws(() => parseFeedDocument('<rss version="2.0"></rss>'), {
    message: "Le document RSS n'a pas de canal (`channel`) — flux illisible.",
  });
  assert.throws(() => parseFeedDocument('pas de balise'), {
    message: "La réponse n'est pas un document XML — ce n'est pas un flux de syndication.",
  });
});

test('the XML reader reads a start tag in one pass, whatever its attributes', () => {
  // An unterminated tag whose quoted values could also be read unquoted.
  const unterminated = (n: number) => `<rss${' a="b"'.repeat(n)} /`;
  assert.equal(readXml(unterminated(3)), null);
  const growth = costGrowth(readXml, unterminated, 5, 4);
  assert.ok(growth < 2.5, `20 attributes cost ×${growth.toFixed(1)} the time of 4 × 5`);
  // Values as sloppy feeds write them still read as before.
  const root = readXml(`<a x='1' y = "2" z=3/ w="4>" v="5"c=6 u=a"b sel k="l"/>`)!;
  assert.deepEqual(
    { ...root.attrs },
    {
      x: '1',
      y: '2',
      z: '3/',
      w: '4>',
      v: '5',
      c: '6',
      u: 'a"b',
      sel: '',
      k: 'l',
    },
  );
  assert.equal(root.content.length, 0);
});

test('a title of unclosed tags costs the feed reader time linear in its length', () => {
  // The shape a seeded fuzz run found: a title that never closes, full of "<".
  const feed = (unit: string) => (n: number) =>
    `<?xml version="1.0"?><rss><channel><title>${unit.repeat(Math.ceil(n / unit.length))}`;
  const read = (text: string) => {
    try {
      parseFeedDocument(text);
    } catch {
      // refused as unreadable: what is timed is the reading
    }
  };
  for (const unit of ['<', '</lfr/']) {
    const growth = costGrowth(read, feed(unit), 4096);
    assert.ok(growth < 3, `${JSON.stringify(unit)}: ×${growth.toFixed(1)}`);
  }
});

test('the HTML cleaner costs time linear in the content, and stops at the stored size', () => {
  const repeat = (unit: string) => (n: number) => unit.repeat(Math.ceil(n / unit.length));
  const cases: [string, (n: number) => string][] = [
    ['unterminated tags', repeat('<b ')],
    ['unterminated tags with quotes', repeat('<a "<a ')],
    ['unclosed quotes', repeat(`<p title='`)],
    ['many small tags', repeat('<b>x</b>')],
  ];
  const slow: string[] = [];
  for (const [name, make] of cases) {
    const growth = costGrowth((html: string) => cleanHtml(html), make, 2000);
    if (growth > 4 && costGrowth((html: string) => cleanHtml(html), make, 2000) > 4)
      slow.push(`${name}: ×${growth.toFixed(1)}`);
  }
  assert.deepEqual(slow, []);
  // The stored size bounds the work: 32 times the content costs what it does at the
  // start (linear work would give about 1).
  const long = repeat('<p>un mot</p>')(3_200_000);
  const growth = costGrowth(
    (n: number) => cleanHtml(long.slice(0, n), 65_536),
    (n) => n,
    100_000,
    32,
  );
  assert.ok(growth < 0.5, `32 times the content cost ×${growth.toFixed(2)}`);
  assert.equal(cleanHtml(long, 100), cleanHtml(long.slice(0, 200)).slice(0, 100));
});
