import assert from 'node:assert/strict';
import { test } from 'node:test';
import { readScamMessage } from './message-reading.ts';

test('the sender and reply address are read by the address scanner the readers share', () => {
  const cases: [from: string, replyTo: string, name: string, address: string, reply: string][] = [
    // A comment after the address.
    [
      '"Banque" <alerte@banque.example> (service client)',
      'Support <aide@ailleurs.example> (24h/24)',
      'Banque',
      'alerte@banque.example',
      'aide@ailleurs.example',
    ],
    // A group.
    [
      'Service: alerte@banque.example;',
      'Retour: a@x.example, b@y.example;',
      '',
      'alerte@banque.example',
      'a@x.example',
    ],
    // Two mailboxes: the first is the sender.
    ['Anne <a@x.example>, Marc <m@y.example>', 'm@y.example', 'Anne', 'a@x.example', 'm@y.example'],
    // An encoded name holding a comma stays one name.
    ['=?utf-8?q?Dupont=2C_Marc?= <m@x.example>', '', 'Dupont, Marc', 'm@x.example', ''],
    // A name written as an address is not the address.
    [
      'alerte@banque.example <voleur@ailleurs.example>',
      '',
      'alerte@banque.example',
      'voleur@ailleurs.example',
      '',
    ],
  ];
  for (const [from, replyTo, name, address, reply] of cases) {
    const raw = Buffer.from(
      `From: ${from}\r\n${replyTo ? `Reply-To: ${replyTo}\r\n` : ''}Subject: s\r\n\r\nbody\r\n`,
    );
    const read = readScamMessage(raw);
    assert.deepEqual([read.fromName, read.fromAddress, read.replyTo], [name, address, reply], from);
  }
});
