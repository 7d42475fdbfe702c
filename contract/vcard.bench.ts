// Reading a card whose note is a quoted-printable value of a few MiB (a
// 2.1 export with a long text or an embedded document). Run by hand:
//   node contract/vcard.bench.ts [MiB]
import { recordFigure } from '../tools/testkit/bench-figures.ts';
import { readVCardText, type CharsetDecoder } from './vcard.ts';

const MIB = Number(process.argv[2] ?? 4);
const decode: CharsetDecoder = (bytes, charset) => new TextDecoder(charset).decode(bytes);
const unit = 'Pr=C3=A9f=C3=A8re la messagerie s=C3=A9curis=C3=A9e. ';
const value = unit.repeat(Math.round((MIB * 1_048_576) / unit.length));
const text = `BEGIN:VCARD\r\nVERSION:2.1\r\nFN:A\r\nNOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:${value}\r\nEND:VCARD\r\n`;

const times: number[] = [];
for (let run = 0; run < 5; run++) {
  const started = performance.now();
  const [card] = readVCardText(text, decode);
  times.push(performance.now() - started);
  if (!card?.lines.at(-1)?.value.startsWith('Préfère')) throw new Error('value not decoded');
}
const median = [...times].sort((a, b) => a - b)[2]!;
console.log(`${MIB} MiB quoted-printable value: ${median.toFixed(0)} ms (median of 5)`);
recordFigure({ key: `vcard.quotedPrintable.${MIB}MiB`, value: median, unit: 'ms' });
