import assert from 'node:assert/strict';
import { test } from 'node:test';
import { decodeEncodedWords } from './encoded-words.ts';
import { contentTypeOf, parameterText, parseHeaderValue } from './parameters.ts';

test('encoded words decode as mail programs expect', () => {
  const cases: [string, string][] = [
    ['=?utf-8?q?R=C3=A9sul?= =?utf-8?b?dGF0cw==?= ok', 'Résultats ok'],
    // Neighbours of different charsets, each decoded in its own.
    ['=?utf-8?b?w6k=?= =?iso-8859-1?q?=E9?=', 'éé'],
    ['=?ISO-8859-1?Q?a_b?=', 'a b'],
    // A character split across two words of one charset survives.
    ['=?utf-8?q?=C3?= =?utf-8?q?=A9?=', 'é'],
    ['=?utf-8?B?w6==?= =?utf-8?B?qQ==?=', 'é'],
    // The language RFC 2231 allows after the charset.
    ['=?UTF-8*fr?Q?caf=C3=A9?=', 'café'],
    ['Re: =?utf-8?q?D=C3=A9j=C3=A0?= vu', 'Re: Déjà vu'],
    // A stateful charset: each word ends in its initial mode and is decoded alone.
    ['=?ISO-2022-JP?B?GyRCP0c7IRsoQg==?= =?ISO-2022-JP?B?GyRCTT1McxsoQg==?=', '診察予約'],
    ['=?iso-2022-jp?B?GyRCP0c7IRsoQg==?=\r\n =?iso-2022-jp?B?GyRCTT1McxsoQg==?= !', '診察予約 !'],
    ['no words here', 'no words here'],
  ];
  for (const [input, expected] of cases) assert.equal(decodeEncodedWords(input), expected, input);
});

test('header values: type, quoted parameters, RFC 2231 names and encoded words', () => {
  const type = parseHeaderValue(
    'Application/PDF; Name="a;b.pdf"; filename*0*=utf-8\'fr\'compte%20; filename*1*=rendu%C3%A9.pdf',
  );
  assert.equal(type.value, 'application/pdf');
  assert.equal(type.params.name, 'a;b.pdf');
  const cases: [params: Record<string, string>, name: string, expected: string | undefined][] = [
    [type.params, 'filename', 'compte rendué.pdf'],
    [
      { 'filename*0*': "iso-8859-1''r%E9sum", 'filename*1': 'e final.pdf' },
      'filename',
      'résume final.pdf',
    ],
    [{ 'filename*': "iso-8859-1''%E9t%E9.txt" }, 'filename', 'été.txt'],
    [{ 'filename*': "utf-8'fr'caf%C3%A9.pdf" }, 'filename', 'café.pdf'],
    [{ filename: '=?utf-8?q?r=C3=A9sum=C3=A9.pdf?=' }, 'filename', 'résumé.pdf'],
    [{ 'boundary*': "ansi-x3.4-1968''limite-1" }, 'boundary', 'limite-1'],
    [{ name: 'x' }, 'filename', undefined],
  ];
  for (const [params, name, expected] of cases)
    assert.equal(parameterText(params, name), expected, JSON.stringify(params));
});

test('content types take the defaults of RFC 2045 and 2046', () => {
  const cases: [field: string | undefined, fallback: string | undefined, type: string][] = [
    [undefined, undefined, 'text/plain'],
    ['text; charset=us-ascii', undefined, 'text/plain'],
    ['TEXT/HTML', undefined, 'text/html'],
    [undefined, 'message/rfc822', 'message/rfc822'],
    ['application', undefined, 'text/plain'],
  ];
  for (const [field, fallback, type] of cases)
    assert.equal(contentTypeOf(field, fallback).value, type, String(field));
  assert.equal(contentTypeOf('text; charset=us-ascii').params.charset, 'us-ascii');
});
