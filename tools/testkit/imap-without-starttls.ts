/**
 * An IMAP server as someone on the path makes of a real one: STARTTLS left
 * out of its capabilities and refused when asked, any login accepted. It
 * keeps everything its clients send, to show what left in clear.
 */

import { createServer, type AddressInfo, type Socket } from 'node:net';

export interface ImapWithoutStartTls {
  readonly port: number;
  /** Everything received so far, every connection together. */
  received(): string;
  /** Whether the secret was sent, as it stands or inside a base64 word (SASL PLAIN, XOAUTH2). */
  carries(secret: string): boolean;
  close(): Promise<void>;
}

const CAPABILITIES = 'IMAP4rev1 AUTH=PLAIN AUTH=LOGIN SASL-IR';

/** The answer to one command line; `more` when the client is to send a continuation. */
function answer(line: string): { reply: string; more?: boolean; end?: boolean } {
  const [tag = '*', command = ''] = line.split(' ');
  switch (command.toUpperCase()) {
    case 'CAPABILITY':
      return { reply: `* CAPABILITY ${CAPABILITIES}\r\n${tag} OK fait\r\n` };
    case 'STARTTLS':
      return { reply: `${tag} BAD commande inconnue\r\n` };
    case 'AUTHENTICATE':
      // Without an initial response the client sends its credentials on the next line.
      return line.split(' ').length > 3
        ? { reply: `${tag} OK connecté\r\n` }
        : { reply: '+ \r\n', more: true };
    case 'LOGOUT':
      return { reply: `* BYE au revoir\r\n${tag} OK fait\r\n`, end: true };
    default:
      return { reply: `${tag} OK fait\r\n` };
  }
}

export async function startImapWithoutStartTls(): Promise<ImapWithoutStartTls> {
  let received = '';
  const sockets = new Set<Socket>();
  const server = createServer((socket) => {
    sockets.add(socket);
    socket.on('error', () => undefined);
    socket.on('close', () => sockets.delete(socket));
    socket.write(`* OK [CAPABILITY ${CAPABILITIES}] prêt\r\n`);
    let pending = '';
    let continuation: string | null = null;
    socket.on('data', (chunk: Buffer) => {
      const text = chunk.toString('latin1');
      received += text;
      pending += text;
      for (let end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
        const line = pending.slice(0, end).replace(/\r$/, '');
        pending = pending.slice(end + 1);
        if (continuation !== null) {
          socket.write(`${continuation} OK connecté\r\n`);
          continuation = null;
          continue;
        }
        const { reply, more, end: last } = answer(line);
        socket.write(reply);
        if (more) continuation = line.split(' ')[0] ?? '*';
        if (last) socket.end();
      }
    });
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    port: (server.address() as AddressInfo).port,
    received: () => received,
    carries(secret) {
      if (received.includes(secret)) return true;
      return (received.match(/[A-Za-z0-9+/]{8,}={0,2}/g) ?? []).some((word) =>
        Buffer.from(word, 'base64').toString('latin1').includes(secret),
      );
    },
    close: () =>
      new Promise<void>((resolve) => {
        for (const socket of sockets) socket.destroy();
        server.close(() => resolve());
      }),
  };
}
