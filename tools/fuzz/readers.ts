#!/usr/bin/env -S node
// Seeded fuzzing of the readers that take what strangers send: feeds,
// iCalendar, the XML reader, DAV/EWS answers, clinical documents, vCards,
// MIME, address lists, IMAP, ManageSieve and LDAP answers, message bodies'
// previews and Graph answers, the page's readers of a received body, and
// base64 of several MiB (attachments, sealed records). Run by hand:
//
//   node tools/fuzz/readers.ts <reader|all> <seconds> <seed>
//
// Each input is made from the seed and its number alone, so a finding is
// replayed by its number. The readers run in a worker watched from here: an
// input still running after a second (and two more per MiB of a large
// input) is a hang, the worker is ended and the run goes on with the next
// number. A stack overflow and any engine
// exception (TypeError, RangeError, …) are findings; a reader's own refusal
// (its error classes, a French text) is not. Findings are written under
// /tmp/voldrane-fuzz/<reader>-<seed>/ with the input that made them.

import { mkdirSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { Worker, isMainThread, parentPort, workerData } from 'node:worker_threads';

const ROOT = fileURLToPath(new URL('../../', import.meta.url));
const HANG_MS = 1000;
// Large enough for any cost above linear to show within the hang limit, small enough that linear work stays well under it.
const MAX_INPUT = 64 * 1024;
// One input in LARGE_ONE_IN is grown to mail's real sizes: a cost that only shows past
// some megabytes (a buffer joined again at each piece, a limit missing) shows there.
const LARGE_INPUT = 6 * 2 ** 20;
const LARGE_ONE_IN = 16;
// A large input is given more time, in proportion to its size: linear work stays under it.
const HANG_MS_PER_MIB = 2000;

function hangLimit(length: number): number {
  return HANG_MS + Math.ceil(length / 2 ** 20) * HANG_MS_PER_MIB;
}

/**
 * `maxInput` lets a reader's ordinary inputs be larger than the default (the
 * XML reader takes documents of several MiB), with `hangMs` grown to what
 * linear work on them needs.
 */
type Reader = {
  seeds: string[];
  tokens: string[];
  run: (input: string) => void;
  /** Ordinary inputs grow up to this many characters (the large ones to LARGE_INPUT). */
  maxInput?: number;
  /** A reader fed several MiB: linear work on them takes longer than the small inputs' limit. */
  hangMs?: number;
};

// ------------------------------------------------------------------ inputs

/** mulberry32: a small seeded generator, enough to replay an input from its number. */
function generator(seed: number): () => number {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

function mutate(reader: Reader, seed: number, n: number): string {
  const random = generator(seed * 1_000_003 + n);
  const int = (below: number) => Math.floor(random() * below);
  const pick = <T>(list: readonly T[]): T => list[int(list.length)]!;
  let text = pick(reader.seeds);
  const ordinary = reader.maxInput ?? MAX_INPUT;
  const limit = int(LARGE_ONE_IN) === 0 ? Math.max(LARGE_INPUT, ordinary) : ordinary;
  const rounds = 1 + int(6);
  for (let r = 0; r < rounds && text.length < limit; r++) {
    const at = int(text.length + 1);
    const span = int(Math.min(64, text.length - at) + 1);
    switch (int(7)) {
      case 0:
        text = text.slice(0, at) + pick(reader.tokens) + text.slice(at);
        break;
      case 1:
        text = text.slice(0, at) + pick(reader.tokens) + text.slice(at + span);
        break;
      case 2:
        text = text.slice(0, at) + text.slice(at + span);
        break;
      case 3: {
        // A piece repeated many times: what makes a reader's cost show.
        const piece = random() < 0.5 ? text.slice(at, at + span) || 'x' : pick(reader.tokens);
        const times = limit > ordinary ? limit : 1 << int(limit > MAX_INPUT ? 22 : 15);
        text =
          text.slice(0, at) + piece.repeat(Math.min(times, limit / piece.length)) + text.slice(at);
        break;
      }
      case 4:
        text = text.slice(0, at);
        break;
      case 5: {
        const other = pick(reader.seeds);
        const from = int(other.length);
        text = text.slice(0, at) + other.slice(from, from + int(400)) + text.slice(at);
        break;
      }
      default: {
        const codes = [0, 0x0d, 0x0a, 0x22, 0x27, 0x3c, 0x3e, 0x26, 0xfeff, 0xd800, 0x1f600];
        text = text.slice(0, at) + String.fromCodePoint(pick(codes)) + text.slice(at + 1);
      }
    }
  }
  if (limit > ordinary && text.length < limit / 2) {
    // A large input is large: a piece of it, or a token, repeated up to the size.
    const at = int(text.length + 1);
    const piece = random() < 0.5 ? text.slice(at, at + 1 + int(64)) || 'x' : pick(reader.tokens);
    text = text.slice(0, at) + piece.repeat(Math.ceil(limit / piece.length)) + text.slice(at);
  }
  return text.slice(0, limit);
}

// ----------------------------------------------------------------- readers

function files(folder: string, pattern: RegExp): string[] {
  try {
    return readdirSync(join(ROOT, folder))
      .filter((f) => pattern.test(f))
      .map((f) => readFileSync(join(ROOT, folder, f), 'utf8'));
  } catch {
    return [];
  }
}

async function loadReader(name: string): Promise<Reader> {
  switch (name) {
    case 'feed': {
      const { parseFeedDocument } = await import('../../agent/src/feeds/feed-document.ts');
      const { readOpml } = await import('../../agent/src/feeds/opml.ts');
      return {
        seeds: files('agent/src/feeds/testdata', /\.(xml|opml)$/),
        tokens: [
          '<item>',
          '</item>',
          '<entry ',
          ' a="b"',
          " a='b'",
          '<![CDATA[',
          ']]>',
          '<!--',
          '-->',
          '<!DOCTYPE x [',
          '&amp;',
          '&#',
          '<content type="html">',
          '&lt;a href=',
          '<',
          '/>',
          '"',
          '=',
        ],
        run: (t) => {
          parseFeedDocument(t);
          readOpml(t);
        },
      };
    }
    case 'ical': {
      const { readEvents, readTasks, readNotes } = await import('../../contract/ical/records.ts');
      return {
        seeds: [
          'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VTIMEZONE\r\nTZID:Europe/Paris\r\nBEGIN:STANDARD\r\nDTSTART:19701025T030000\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\nBEGIN:VEVENT\r\nUID:a\r\nDTSTART;TZID=Europe/Paris:20250106T090000\r\nDURATION:PT1H\r\nRRULE:FREQ=WEEKLY;COUNT=6\r\nEXDATE;TZID=Europe/Paris:20250113T090000\r\nSUMMARY:Staff\\, salle 2\r\nATTENDEE;CN="Dr; X";PARTSTAT=ACCEPTED:mailto:a@example.fr\r\nBEGIN:VALARM\r\nTRIGGER:-PT10M\r\nACTION:DISPLAY\r\nEND:VALARM\r\nEND:VEVENT\r\nBEGIN:VTODO\r\nUID:t\r\nDUE;VALUE=DATE:20250110\r\nEND:VTODO\r\nBEGIN:VJOURNAL\r\nUID:j\r\nEND:VJOURNAL\r\nEND:VCALENDAR\r\n',
        ],
        tokens: [
          'BEGIN:VEVENT\r\n',
          'END:VEVENT\r\n',
          'BEGIN:VTIMEZONE\r\n',
          'DURATION:P99999999W\r\n',
          'RRULE:FREQ=SECONDLY;INTERVAL=1\r\n',
          'RRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30\r\n',
          ';TZID=',
          ';X="',
          '\r\n ',
          ':',
          ';',
          ',',
          '\\',
          'DTSTART:99991231T235959Z\r\n',
          'RDATE:20250101,20250102\r\n',
        ],
        run: (t) => {
          readEvents(t, { calendarId: 'c' });
          readTasks(t, { calendarId: 'c' });
          readNotes(t, { calendarId: 'c' });
        },
      };
    }
    case 'xml': {
      // The one XML reader alone, over what each of its callers reads, up to several MiB.
      const { readXml } = await import('../../contract/xml.ts');
      const dav = await loadReader('dav');
      const feed = await loadReader('feed');
      const xdm = await loadReader('xdm');
      return {
        seeds: [...dav.seeds, ...feed.seeds, ...xdm.seeds],
        tokens: [...new Set([...dav.tokens, ...feed.tokens, ...xdm.tokens])],
        maxInput: 4 * 1024 * 1024,
        hangMs: 10_000,
        run: (t) => {
          readXml(t);
          readXml(t, { foldCase: true, maxDepth: 64, maxElements: 100_000 });
        },
      };
    }
    case 'dav': {
      const { parseXml, readMultistatus, textOf } = await import('../../agent/src/dav/xml.ts');
      const { responseMessages } = await import('../../agent/src/mail/ews/ews-soap.ts');
      return {
        seeds: [
          '<?xml version="1.0"?><d:multistatus xmlns:d="DAV:"><d:response><d:href>/cal/</d:href><d:propstat><d:prop><d:displayname>Cabinet</d:displayname><d:resourcetype><d:collection/><c:calendar/></d:resourcetype></d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response></d:multistatus>',
          '<s:Envelope><s:Body><m:GetItemResponse><m:ResponseMessages><m:GetItemResponseMessage ResponseClass="Error"><m:MessageText>non</m:MessageText><m:ResponseCode>ErrorServerBusy</m:ResponseCode><m:MessageXml><t:Value Name="BackOffMilliseconds">30</t:Value></m:MessageXml></m:GetItemResponseMessage></m:ResponseMessages></m:GetItemResponse></s:Body></s:Envelope>',
        ],
        tokens: [
          '<',
          '</',
          '<a>',
          '</b>',
          '<![CDATA[',
          '<!--',
          '<?',
          '<!',
          ' x="',
          "='",
          '>',
          '/>',
          '&#x',
          '<d:response>',
        ],
        run: (t) => {
          const root = parseXml(t);
          textOf(root);
          readMultistatus(t);
          responseMessages(root);
        },
      };
    }
    case 'xdm': {
      const { readCdaHeader, readCdaBody } = await import('../../pravelon-agent/xdm/cda.ts');
      return {
        seeds: files('pravelon-agent/xdm/fixtures', /\.xml$/),
        tokens: [
          '<',
          '</',
          '<component>',
          '<section>',
          '<text>',
          ' code="',
          '=',
          '"',
          "'",
          '<!--',
          '<![CDATA[',
          '<?',
          '&#1',
          '<value xsi:type="PQ" value="4" unit="mg"/>',
        ],
        run: (t) => {
          readCdaHeader(t);
          readCdaBody(t);
        },
      };
    }
    case 'vcard': {
      const page = await import('../../interface/src/contacts/vcard.ts');
      const agent = await import('../../agent/src/contacts/vcard.ts');
      return {
        seeds: [
          'BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Jean Dupont\r\nN:Dupont;Jean;;Dr;\r\nitem1.EMAIL;TYPE=INTERNET,WORK:jean@example.fr\r\nTEL;TYPE=CELL:+33 6 00 00 00 00\r\nADR;TYPE=WORK:;;1 rue X;Paris;;75001;France\r\nNOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:caf=C3=A9=\r\n au lait\r\nCATEGORIES:a,b\\,c\r\nBDAY:1980-02-29\r\nPHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQ\r\nEND:VCARD\r\n',
        ],
        tokens: [
          ';TYPE=work',
          ';cell',
          ';X="',
          '\r\n ',
          '=\r\n',
          ':',
          ',',
          '\\',
          'BEGIN:VCARD\r\n',
          'END:VCARD\r\n',
          'BDAY:99999-99-99\r\n',
          'PHOTO:data:image/png;base64,',
          '"',
        ],
        run: (t) => {
          page.readVCards(t);
          agent.readVCards(t);
        },
      };
    }
    case 'mime': {
      const mime = await import('../../contract/mime/message.ts');
      const { bytesOfText } = await import('../../contract/mime/bytes.ts');
      const { readHeaderBlock } = await import('../../contract/mime/header-block.ts');
      const { parseMailDate } = await import('../../contract/mime/mail-date.ts');
      const { decodeEncodedWords } = await import('../../contract/mime/encoded-words.ts');
      return {
        seeds: [
          // Shapes of other writers: a postmark and a blank-led line before the header, uuencode, stateful encoded words.
          'From x@example.fr Tue May 10 11:28:07 2005\r\n \r\nFrom: Big Bug bb@example.fr\r\nDate: Tue, 10 May 2005 16:21:05 H0500\r\nSubject: =?ISO-2022-JP?B?GyRCP0c7IRsoQg==?= =?ISO-2022-JP?B?GyRCTT1McxsoQg==?=\r\nContent-Type: multipart/mixed; boundary=u\r\nContent-Type: text/plain\r\n\r\n--u\r\nContent-Type: application/zip; name=a.zip\r\nContent-Transfer-Encoding: x-uuencode\r\n\r\nbegin 644 a.zip\r\n%:&5L;&\\\r\n`\r\nend\r\n--u--\r\n',
          'From: "Dr X" <x@example.fr>\r\nTo: a@example.fr, =?utf-8?B?w6k=?= <b@example.fr>\r\nSubject: =?utf-8?Q?caf=C3=A9?=\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary="b1"\r\n\r\n--b1\r\nContent-Type: multipart/alternative; boundary=b2\r\n\r\n--b2\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\ncaf=C3=A9\r\n--b2\r\nContent-Type: text/html\r\n\r\n<p>x</p>\r\n--b2--\r\n--b1\r\nContent-Type: application/pdf; name="a.pdf"\r\nContent-Disposition: attachment; filename*=UTF-8\'\'r%C3%A9sultat.pdf\r\nContent-Transfer-Encoding: base64\r\n\r\nJVBERi0=\r\n--b1--\r\n',
        ],
        tokens: [
          '--b1\r\n',
          '--b2\r\n',
          'Content-Type: multipart/mixed; boundary=b1\r\n',
          '\r\n\r\n',
          '=?utf-8?Q?',
          '?=',
          '=\r\n',
          '; name*0*=',
          ';',
          '"',
          '\r\n ',
          ': ',
          'message/rfc822\r\n',
          'From x@example.fr Tue May 10 11:28:07 2005\r\n',
          ' \r\n',
          'Content-Transfer-Encoding: x-uuencode\r\n',
          'begin 644 a\r\n',
          'M4$L#!``!`@,$!08\r\n',
          'end\r\n',
          '=?iso-2022-jp?B?GyRC',
          '\x1b$B',
          'Date: ',
          ' H0500',
        ],
        // Read as the agent takes a text (UTF-8) and as the page takes one (bytes as characters).
        run: (t) => {
          for (const read of [mime.parseMessage(t), mime.parseMessage(bytesOfText(t))])
            for (const attachment of read.attachments) void attachment.contentBase64;
          const { headers } = readHeaderBlock(bytesOfText(t));
          parseMailDate(headers.get('date'));
          decodeEncodedWords(headers.get('subject') ?? '');
        },
      };
    }
    case 'addresses': {
      const agent = await import('../../agent/src/mail/addresses.ts');
      const page = await import('../../interface/src/mail/addresses.ts');
      return {
        seeds: [
          '"Dupont, Marc (Dr)" <m@example.fr>, =?utf-8?q?L=C3=A9a_Petit=2C_IDE?= <lea@example.fr>; Équipe: a@example.fr (Anne), b@example.fr;, c@example.fr',
          'alice@example.fr <bob@example.net>, Big Bug bb@example.fr, tim@example.fr concierge@example.fr, Mikel Lindsaar, Joe <joe@',
        ],
        tokens: [
          ',',
          ';',
          ':',
          '"',
          '\\',
          '(',
          ')',
          '<',
          '>',
          '@',
          '=?utf-8?q?',
          '?=',
          ' ',
          '\r\n ',
        ],
        run: (t) => {
          agent.addressList(t);
          page.scanAddressList(t);
        },
      };
    }
    case 'imap': {
      const wire = await import('../../agent/src/mail/imap-wire.ts');
      return {
        seeds: [
          '* 1 FETCH (UID 7 FLAGS (\\Seen $Label1) RFC822.SIZE 2048 INTERNALDATE "05-Jan-2026 10:00:00 +0000" ENVELOPE ("Mon, 05 Jan 2026 10:00:00 +0000" "Bilan" (("Dr X" NIL "x" "example.fr")) NIL NIL (("Martin" NIL "martin" "example.org")) NIL NIL NIL "<m@x>") BODYSTRUCTURE (("text" "plain" ("charset" "utf-8") NIL NIL "7bit" 5 1)("application" "pdf" ("name" "a.pdf") NIL NIL "base64" 8) "mixed") BODY[HEADER.FIELDS (SUBJECT)] {15}\r\nSubject: Bilan\r\n BODY[1]<0> {5}\r\nhello)\r\n* 2 EXISTS\r\n',
        ],
        tokens: [
          '(',
          ')',
          ' ',
          '"',
          '\\',
          'NIL',
          '{5}\r\n',
          '~{3}\r\n',
          '\r\n',
          'BODY[1]<0> ',
          '[',
          ']',
          '<',
          '>',
          '{99999999999}',
        ],
        run: (t) => {
          // Cut in pieces whose size comes from the input, as a socket would hand them.
          const bytes = Buffer.from(t, 'latin1');
          const piece = 1 + (bytes.length % 4093);
          const framer = new wire.ResponseFramer();
          for (let i = 0; i < bytes.length; i += piece)
            for (const answer of framer.push(bytes.subarray(i, i + piece))) {
              const read = wire.readFetchAnswer(answer);
              if (read) wire.fetchRecord(read.seq, read.items);
            }
        },
      };
    }
    case 'sieve': {
      const { ResponseLines } = await import('../../agent/src/rules/managesieve-client.ts');
      return {
        seeds: [
          '"IMPLEMENTATION" "Dovecot Pigeonhole"\r\n"SIEVE" "fileinto reject envelope vacation"\r\n"SASL" "PLAIN"\r\nOK "Prêt."\r\n"voldrane" ACTIVE\r\n{21}\r\nrequire ["fileinto"];\r\nNO (QUOTA/MAXSIZE) "a \\"b\\""\r\nOK\r\n',
        ],
        tokens: ['"', '\\', '{', '}', '{3}\r\n', '{1048577}', '(', ')', ' ', '\r', '\n', 'OK\r\n'],
        run: (t) => {
          const bytes = Buffer.from(t, 'utf8');
          const piece = 1 + (bytes.length % 1461);
          const lines = new ResponseLines();
          for (let i = 0; i < bytes.length; i += piece) {
            lines.push(bytes.subarray(i, i + piece));
            while (lines.take());
          }
        },
      };
    }
    case 'ldap': {
      const ber = await import('../../agent/src/ldap/ber.ts');
      const entry = ber.message(
        3,
        ber.element(
          ber.TAG.searchEntry,
          ber.octets('cn=Élodie,dc=test'),
          ber.sequence(
            ber.sequence(ber.octets('mail'), ber.element(0x31, ber.octets('e@example.fr'))),
          ),
        ),
      );
      const done = ber.message(
        3,
        ber.element(ber.TAG.searchDone, ber.enumerated(0), ber.octets(''), ber.octets('')),
      );
      return {
        seeds: [Buffer.concat([entry, done]).toString('latin1')],
        tokens: [
          '\x30',
          '\x84',
          '\x81\xff',
          '\x82\x01\x00',
          '\x04\x00',
          '\x64',
          '\x65',
          '\x0a\x01\x00',
          '\x00',
        ],
        run: (t) => {
          const bytes = Buffer.from(t, 'latin1');
          const piece = 1 + (bytes.length % 1461);
          const reader = new ber.MessageReader();
          for (let i = 0; i < bytes.length; i += piece) {
            reader.push(bytes.subarray(i, i + piece));
            while (reader.next());
          }
        },
      };
    }
    case 'body': {
      const preview = await import('../../agent/src/mail/preview.ts');
      return {
        seeds: [
          '<html><head><title>T</title><style>.pre{display:none} p{color:red}</style></head><body><!-- c --><div class="pre">caché</div><p style="opacity:0">zéro</p><p>Résultats&nbsp;d&#39;analyse <a href="https://x.fr">lien</a><br>suite</p><script>x<1</script></body></html>',
          'Bonjour\u200b\u200c docteur <https://x.fr/a> (www.y.fr) [http://z.fr] =====\n\nmerci\r\n> cité',
        ],
        tokens: [
          '<',
          '>',
          '<style>',
          '</style>',
          '<!--',
          '-->',
          '<title',
          '</title>',
          '{',
          '}',
          '.pre',
          'display:none',
          '<div class="pre">',
          '</div>',
          '<https://',
          '(www.',
          '[http://',
          ')',
          ']',
          '&#',
          '&amp;',
          '\u200b',
          '<br>',
          '"',
          "'",
        ],
        run: (t) => {
          preview.previewFromHtml(t);
          preview.previewFromText(t);
          preview.htmlToText(t);
        },
      };
    }
    case 'base64': {
      const { canonicalBase64Size } = await import('../../contract/base64.ts');
      const mime = await import('../../contract/mime/message.ts');
      const { isSealedRecord } = await import('../../agent/src/sync/sealed-json.ts');
      const line = 'JVBERi0xLjcKJeLjz9MKMSAwIG9iago8PC9UeXBlL0NhdGFsb2cvUGFnZXMgMiAwIFI+PgplbmRv';
      return {
        seeds: [`${line}\r\n`.repeat(40) + 'YmoK\r\n', `${line}\r\n${line.slice(0, 70)}==\r\n`],
        tokens: ['=', '==', '===', '\r\n', '\n', ' ', '\t', '*', '-', '_', 'é', '\u00ff', 'A'],
        hangMs: 10_000,
        // The fuzzed text repeated to some 6 MiB, as an attachment and a sealed record carry it.
        run: (t) => {
          const big = t.repeat(Math.ceil(6_291_456 / Math.max(t.length, 1)));
          canonicalBase64Size(big, true);
          isSealedRecord(
            { version: 1, iv: 'AAAAAAAAAAAAAAAA', content: big },
            Number.MAX_SAFE_INTEGER,
          );
          const [attachment] = mime.parseMessage(
            `Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\nContent-Type: application/pdf\r\nContent-Disposition: attachment\r\nContent-Transfer-Encoding: base64\r\n\r\n${big}\r\n--b--\r\n`,
          ).attachments;
          void attachment?.contentBase64.length;
        },
      };
    }
    case 'graph': {
      const { graphMessage } = await import('../../agent/src/mail/graph/graph-properties.ts');
      const { contactFields } = await import('../../agent/src/mail/graph/migration-readers.ts');
      const { mapGraphEvent } =
        await import('../../agent/src/mail/graph/graph-calendar-mapping.ts');
      const seeds = [
        {
          isRead: true,
          isDraft: false,
          flag: {
            flagStatus: 'flagged',
            dueDateTime: { dateTime: '2025-01-10T00:00:00', timeZone: 'UTC' },
          },
          categories: ['a'],
          from: { emailAddress: { name: 'X', address: 'x@example.fr' } },
          toRecipients: [{ emailAddress: { address: 'a@example.fr' } }],
          internetMessageHeaders: [{ name: 'Message-ID', value: '<m@x>' }],
          singleValueExtendedProperties: [
            { id: 'SystemTime 0x1081', value: '2025-01-01T00:00:00Z' },
          ],
          displayName: 'Jean',
          birthday: '1980-02-29T00:00:00Z',
          emailAddresses: [{ address: 'jean@example.fr' }],
          subject: 'Staff',
          start: { dateTime: '2025-01-06T09:00:00.0000000', timeZone: 'Romance Standard Time' },
          end: { dateTime: '2025-01-06T10:00:00.0000000', timeZone: 'Romance Standard Time' },
          originalStartTimeZone: 'Romance Standard Time',
          recurrence: {
            pattern: { type: 'weekly', interval: 1, daysOfWeek: ['monday'] },
            range: { type: 'numbered', numberOfOccurrences: 6, startDate: '2025-01-06' },
          },
          iCalUId: 'u1',
          id: 'e1',
        },
      ].map((s) => JSON.stringify(s));
      return {
        seeds,
        tokens: [
          'null',
          '42',
          '"x"',
          '{}',
          '[]',
          '-1e309',
          '"2024-13-45T00:00:00Z"',
          '[1,2]',
          '{"a":null}',
          'true',
          '"9999999-01-01"',
        ],
        run: (t) => {
          let value: unknown;
          try {
            value = JSON.parse(t);
          } catch {
            return;
          }
          if (typeof value !== 'object' || value === null) return;
          const record = value as Record<string, unknown>;
          graphMessage(record);
          contactFields(record);
          mapGraphEvent('c', record, { now: new Date('2025-01-01T00:00:00Z') });
        },
      };
    }
    case 'page-body': {
      // Every reader a received body passes through in the page: opening,
      // finding in it, replying, forwarding, translating, printing, checking.
      const text = await import('../../interface/src/mail/text.ts');
      const links = await import('../../interface/src/mail/links.ts');
      const checks = await import('../../interface/src/mail/content-checks.ts');
      const { quietBody } = await import('../../interface/src/mail/remote-content.ts');
      const { quoteForForward, quoteForReply } = await import('../../interface/src/mail/quote.ts');
      const { FRENCH_LOCALE } = await import('../../interface/src/mail/texts.ts');
      const translation = await import('../../interface/src/translation/message-translation.ts');
      const { messagePrintPage } = await import('../../interface/src/reading/print-pages.ts');
      const { buildReadingModel } = await import('../../interface/src/reading/reading-model.ts');
      const { readMessage } = await import('../../interface/src/reading/reading-message.ts');
      const { htmlToComposeText } = await import('../../interface/src/compose/format.ts');
      const { traitsFromText } = await import('../../interface/src/clinical/reports.ts');
      const { extractFacts } =
        await import('../../interface/src/addons/builtin/pravelon-digest.ts');
      const { scamSignals } = await import('../../interface/src/addons/builtin/bristane.ts');
      const { localPhishing, localTriage } =
        await import('../../interface/src/assistant/local-checks.ts');
      const { localSummary, messageText } =
        await import('../../interface/src/assistant/copilot.ts');
      const quoted = {
        from: 'a@example.fr',
        date: '2026-06-02T09:30:00Z',
        subject: 'Bilan',
        to: ['b@example.fr'],
      };
      return {
        seeds: [
          '<html><head><title>t</title><style>.x{display:none}</style></head><body><!-- c --><div class="gmail_quote"><p>Bonjour <b>Dr</b>&nbsp;X, voir <a href="https://a.example/x?utm_source=y">le lien</a> ou <a href="mailto:b@example.fr?subject=s">écrire</a>.</p><img src="https://t.example/p.gif" width="1" height="1"><blockquote type="cite">&gt; avant</blockquote><meta http-equiv="refresh" content="0"><script>x()</script></div></body></html>',
          'Bonjour,\r\nvoir <https://a.example/x> (http://b.example) [https://c.example]\r\nIBAN FR76 3000 6000 0112 3456 7890 189, jean@example.fr\r\n\r\nLe 2 juin, X a écrit :\r\n> ligne\r\n> ligne\r\n',
        ],
        tokens: [
          '<',
          '>',
          '<a ',
          '<a href="',
          '</a>',
          '<style>',
          '<style',
          '</style>',
          '<!--',
          '-->',
          '<script>',
          '<head>',
          '<http://',
          '(https://',
          '[http://',
          '<meta',
          '<br',
          '<div id="divRplyFwdMsg"',
          '<div class="',
          'gmail_quote',
          '<blockquote ',
          'type=cite',
          '"',
          "'",
          '&#',
          '&amp',
          '@',
          'mailto:',
          'https://',
          '\n> ',
          ' ',
          '.',
          '=',
        ],
        // Together these take more than the hang limit on a large body, so each
        // input goes to one of them, chosen by its length: a finding replays.
        run: (t) => {
          const choices = {
            remoteContentAllowed: false,
            offerReadReceipt: true,
            clickableLinks: true,
          };
          const checked = { from: 'a@example.fr', subject: 'Bilan', body: t };
          const steps: (() => unknown)[] = [
            () => text.htmlToText(t),
            () => text.htmlToPlain(t),
            () => text.previewText(t),
            () => links.extractLinks(t),
            () => links.extractMailtoLinks(t),
            () => links.extractTextLinks(t),
            () => links.extractTextAddresses(t),
            () => checks.sensitiveData(t),
            () => checks.splitQuoted({ html: t }),
            () => checks.splitQuoted({ text: t }),
            () => checks.findInHtml(t, 'ab'),
            () => checks.findInText(t, 'ab'),
            () => quietBody(t, { remoteContentAllowed: false, clickableLinks: true }),
            () => quoteForReply({ ...quoted, html: t, text: null }, FRENCH_LOCALE),
            () => quoteForForward({ ...quoted, html: null, text: t }, FRENCH_LOCALE),
            () => translation.examinedText('', t),
            () => {
              const kept = translation.protectHtml(t);
              translation.restoreHtml(kept.html, kept.kept);
            },
            () =>
              messagePrintPage(
                {
                  subject: 'Bilan',
                  from: 'a',
                  to: 'b',
                  date: 'x',
                  html: t,
                  text: t,
                  htmlView: true,
                  attachments: [],
                },
                { t: (key: string) => key, locale: 'fr' },
              ),
            () => buildReadingModel(readMessage({ from: ['a@example.fr'], html: t }), choices),
            () => buildReadingModel(readMessage({ from: ['a@example.fr'], text: t }), choices),
            () => htmlToComposeText(t),
            () => traitsFromText({ html: t }),
            () => extractFacts({ html: t }),
            () => scamSignals({ html: t }),
            () => localTriage(checked, {}),
            () => localPhishing(checked, []),
            () => messageText(checked),
            () => localSummary([checked]),
          ];
          steps[t.length % steps.length]!();
        },
      };
    }
  }
  throw new Error(`Lecteur inconnu : ${name}`);
}

const READERS = [
  'feed',
  'ical',
  'xml',
  'dav',
  'xdm',
  'vcard',
  'mime',
  'addresses',
  'imap',
  'sieve',
  'ldap',
  'body',
  'graph',
  'page-body',
  'base64',
];

/** An engine exception, not a refusal a reader writes itself. */
function unexpected(error: unknown): boolean {
  return (
    !(error instanceof Error) ||
    error instanceof TypeError ||
    error instanceof RangeError ||
    error instanceof ReferenceError ||
    error instanceof SyntaxError
  );
}

// ------------------------------------------------------------------ worker

if (!isMainThread) {
  const { reader: name, seed, from } = workerData as { reader: string; seed: number; from: number };
  const reader = await loadReader(name);
  for (let n = from; ; n++) {
    const input = mutate(reader, seed, n);
    parentPort!.postMessage({ kind: 'start', n, length: input.length });
    const started = performance.now();
    let finding: { kind: string; detail: string } | null = null;
    try {
      reader.run(input);
    } catch (error) {
      if (error instanceof RangeError && /call stack/i.test(error.message))
        finding = { kind: 'stack-overflow', detail: error.message };
      else if (unexpected(error))
        finding = { kind: 'exception', detail: String((error as Error)?.stack ?? error) };
    }
    parentPort!.postMessage({ kind: 'done', n, ms: performance.now() - started, finding });
  }
}

// -------------------------------------------------------------------- main

async function fuzz(name: string, seconds: number, seed: number) {
  const reader = await loadReader(name);
  const out = join('/tmp/voldrane-fuzz', `${name}-${seed}`);
  mkdirSync(out, { recursive: true });
  const deadline = Date.now() + seconds * 1000;
  const findings: string[] = [];
  let runs = 0;
  let slowest = 0;
  let next = 0;
  const record = (kind: string, n: number, detail: string) => {
    const input = mutate(reader, seed, n);
    writeFileSync(join(out, `${kind}-${n}.txt`), input);
    findings.push(
      `${kind} #${n} (${input.length} characters): ${detail.split('\n')[0]!.slice(0, 160)}`,
    );
  };
  while (Date.now() < deadline) {
    await new Promise<void>((resolve) => {
      const worker = new Worker(fileURLToPath(import.meta.url), {
        workerData: { reader: name, seed, from: next },
        resourceLimits: { stackSizeMb: 4 },
      });
      let current = -1;
      let startedAt = 0;
      let allowed = HANG_MS;
      const watch = setInterval(() => {
        const limit = Math.max(reader.hangMs ?? 0, allowed);
        const late = current >= 0 && Date.now() - startedAt > limit;
        if (late) record('hang', current, `over ${limit} ms`);
        if (late || Date.now() >= deadline) {
          clearInterval(watch);
          next = current + 1;
          void worker.terminate().then(() => resolve());
        }
      }, 50);
      worker.on(
        'message',
        (m: {
          kind: string;
          n: number;
          length?: number;
          ms?: number;
          finding?: { kind: string; detail: string } | null;
        }) => {
          if (m.kind === 'start') {
            current = m.n;
            allowed = hangLimit(m.length ?? 0);
            startedAt = Date.now();
            return;
          }
          current = -1;
          runs += 1;
          slowest = Math.max(slowest, m.ms ?? 0);
          if (m.finding) record(m.finding.kind, m.n, m.finding.detail);
        },
      );
      worker.on('error', (error) => {
        clearInterval(watch);
        record('worker-error', current, String(error));
        next = current + 1;
        resolve();
      });
    });
  }
  console.log(
    `${name}: ${runs} inputs in ${seconds} s (seed ${seed}), slowest ${slowest.toFixed(0)} ms, ` +
      `${findings.length} finding(s)${findings.length ? ` written to ${out}` : ''}`,
  );
  for (const f of findings.slice(0, 20)) console.log(`  ${f}`);
  return findings.length;
}

if (isMainThread) {
  const [which = 'all', secondsText = '150', seedText = '1'] = process.argv.slice(2);
  const names = which === 'all' ? READERS : [which];
  if (!names.every((n) => READERS.includes(n))) {
    console.error(`usage: readers.ts <${READERS.join('|')}|all> <seconds> <seed>`);
    process.exit(2);
  }
  let total = 0;
  for (const name of names) total += await fuzz(name, Number(secondsText), Number(seedText));
  process.exit(total ? 1 : 0);
}
