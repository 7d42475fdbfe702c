// An Exchange Web Services stand-in for the tests: an https server on
// loopback (certificate from a test CA) that answers the SOAP operations the
// agent's EWS client sends and runs the server side of NTLMv2, checking the
// client's messages with its own code. It imports nothing from the agent, and
// it proves only that the agent speaks what the protocol asks, not that a
// real Exchange server would agree.
import { randomBytes, X509Certificate } from 'node:crypto';
import { createServer, type Server } from 'node:https';
import type { Socket } from 'node:net';
import { folderOperation } from './ews-folder-operations.ts';
import { itemOperation } from './ews-item-operations.ts';
import { mailboxOperation } from './ews-mailbox-operations.ts';
import { challengeFor, checkAuthenticate, type NtlmExchange } from './ews-ntlm.ts';
import type { EwsServerOptions, NtlmCheck, RunningEwsServer } from './ews-records.ts';
import { answer, refused } from './ews-soap.ts';
import { createEwsStore, type EwsStore } from './ews-store.ts';
import { makeTestCA } from './tls.ts';

export type {
  EwsServerOptions,
  EwsTestFolder,
  EwsTestItem,
  EwsTestUser,
  NtlmCheck,
  RunningEwsServer,
} from './ews-records.ts';

const OPERATIONS = [folderOperation, itemOperation, mailboxOperation];

function handle(store: EwsStore, op: string, body: string): string {
  for (const operation of OPERATIONS) {
    const text = operation(store, op, body);
    if (text !== null) return text;
  }
  return answer(op, [
    refused(op, 'ErrorInvalidRequest', `Opération ${op} inconnue du serveur de test.`),
  ]);
}

export async function startEwsServer(options: EwsServerOptions): Promise<RunningEwsServer> {
  const ca = makeTestCA('Voldrane EWS Test CA');
  const digest = options.digest ?? 'sha256';
  const issued = ca.issue(
    '127.0.0.1',
    ['IP:127.0.0.1', 'DNS:localhost'],
    digest === 'sha256' ? {} : { digest },
  );
  const certificate = new X509Certificate(issued.cert).raw;
  const store = createEwsStore(options);
  const operations: string[] = [];
  const headers: RunningEwsServer['headers'] = [];
  const ntlm: NtlmCheck[] = [];
  const busy = new Map<string, { count: number; backOff?: number }>();
  const unavailable = new Map<string, number>();
  // NTLM state per connection: the negotiate message and the challenge sent on it.
  const exchanges = new WeakMap<Socket, NtlmExchange>();

  const server: Server = createServer(
    { key: issued.key, cert: issued.cert },
    (request, response) => {
      const chunks: Buffer[] = [];
      request.on('data', (c: Buffer) => chunks.push(c));
      request.on('end', () => {
        const socket = request.socket;
        const auth = String(request.headers.authorization ?? '');
        const deny = (extra: Record<string, string> = {}) =>
          response
            .writeHead(401, {
              'www-authenticate': 'Negotiate, NTLM',
              'content-length': '0',
              ...extra,
            })
            .end();
        if ((options.auth ?? 'ntlm') === 'ntlm') {
          const [scheme, token] = auth.split(' ');
          if (scheme === 'NTLM' || scheme === 'Negotiate') {
            const message = Buffer.from(token ?? '', 'base64');
            const type = message.length >= 12 ? message.readUInt32LE(8) : 0;
            if (type === 1) {
              const serverChallenge = randomBytes(8);
              const challenge = challengeFor(serverChallenge);
              exchanges.set(socket, { negotiate: message, challenge, serverChallenge });
              response
                .writeHead(401, {
                  'www-authenticate': `${scheme} ${challenge.toString('base64')}`,
                  'content-length': '0',
                })
                .end();
              return;
            }
            const state = exchanges.get(socket);
            if (type === 3 && state) {
              exchanges.delete(socket);
              const check = checkAuthenticate(message, state, {
                user: options.user,
                digest,
                certificate,
              });
              ntlm.push(check);
              if (!check.ntProofOk || !check.micOk || !check.bindingOk) return deny();
            } else return deny();
          } else return deny();
        } else {
          const expected = `Basic ${Buffer.from(`${options.user.login}:${options.user.password}`).toString('base64')}`;
          if (auth !== expected) return deny({ 'www-authenticate': 'Basic realm="ews"' });
        }
        const body = Buffer.concat(chunks).toString('utf8');
        const op = /soapaction/i.test(Object.keys(request.headers).join(' '))
          ? String(request.headers.soapaction).replace(/^"|"$/g, '').split('/').pop()!
          : '';
        operations.push(op);
        headers.push({ ...request.headers });
        const down = unavailable.get(op) ?? 0;
        if (down > 0) {
          unavailable.set(op, down - 1);
          response.writeHead(503, { 'content-length': '0' }).end();
          return;
        }
        const slow = busy.get(op);
        let text: string;
        if (slow && slow.count > 0) {
          slow.count--;
          const detail =
            slow.backOff === undefined
              ? ''
              : `<m:MessageXml><t:Value Name="BackOffMilliseconds">${slow.backOff}</t:Value></m:MessageXml>`;
          text = answer(op, [
            `<m:${op}ResponseMessage ResponseClass="Error"><m:MessageText>Le serveur est occupé.</m:MessageText><m:ResponseCode>ErrorServerBusy</m:ResponseCode>${detail}</m:${op}ResponseMessage>`,
          ]);
        } else text = handle(store, op, body);
        const out = Buffer.from(text, 'utf8');
        response
          .writeHead(200, {
            'content-type': 'text/xml; charset=utf-8',
            'content-length': String(out.length),
          })
          .end(out);
      });
    },
  );
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const address = server.address();
  const port = typeof address === 'object' && address ? address.port : 0;
  return {
    url: `https://127.0.0.1:${port}/EWS/Exchange.asmx`,
    port,
    ca,
    folders: store.folders,
    items: store.items,
    operations,
    headers,
    ntlm,
    sent: store.sent,
    oof: store.oof,
    mailTips: store.mailTips,
    get categoryList() {
      return store.categoryList;
    },
    set categoryList(xml: string | null) {
      store.categoryList = xml;
    },
    meetingAnswers: store.meetingAnswers,
    inboxRules: store.inboxRules,
    addItem: store.addItem,
    busy: (op, count, backOff) =>
      busy.set(op, backOff === undefined ? { count } : { count, backOff }),
    unavailable: (op, count) => unavailable.set(op, count),
    expireSyncStates: () => {
      store.epoch++;
    },
    conflictOnce: (id) => store.conflicts.add(id),
    close: async () => {
      server.closeAllConnections();
      await new Promise<void>((resolve) => server.close(() => resolve()));
      ca.remove();
    },
  };
}
