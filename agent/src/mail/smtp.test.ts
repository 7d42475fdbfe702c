import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import {
  makeTestCA,
  startSmtpServer,
  type RunningSmtpServer,
  type TestCA,
} from '@voldrane/testkit';
import { MemorySecretStore } from '../stores/secrets.ts';
import {
  createSender,
  buildMessage,
  SendRefusedError,
  verifySmtp,
  withoutBcc,
  type SenderConfig,
} from './smtp-transport.ts';
import { mailErrorKind } from './error-kinds.ts';
import { composedMail, type OutgoingMessage } from './outgoing.ts';
import { parseMessage, readHeaders } from './mime.ts';

let ca: TestCA;
let implicit: RunningSmtpServer;
let starttls: RunningSmtpServer;
const secrets = new MemorySecretStore();
const passwordSecretRef = secrets.set('mot-de-passe-smtp');
const anchors = () => ({ igcSante: [ca.cert] });

before(async () => {
  ca = makeTestCA();
  const cert = ca.issue('smtp', ['IP:127.0.0.1']);
  const common = {
    certFile: cert.certFile,
    keyFile: cert.keyFile,
    users: { 'dr.martin': 'mot-de-passe-smtp' },
  };
  implicit = await startSmtpServer({
    ...common,
    tls: 'implicit',
    refuse: ['inconnu@hopital.fr'],
    size: 5_000_000,
  });
  starttls = await startSmtpServer({ ...common, tls: 'starttls' });
});

after(async () => {
  await implicit?.stop();
  await starttls?.stop();
  ca?.remove();
});

function config(
  server: RunningSmtpServer,
  mode: string,
  extra: Partial<SenderConfig['tls']> = {},
): SenderConfig {
  return {
    endpoints: { smtpHost: '127.0.0.1', smtpPort: server.port },
    tls: { mode, trustAnchors: 'igc-sante', ...extra },
    auth: { username: 'dr.martin', passwordSecretRef },
  };
}

/** What Python's own mail parser reads in a message. */
function pythonReads(raw: Buffer): Record<string, unknown> {
  const script = `
import sys, json, email, base64
from email import policy
m = email.message_from_bytes(sys.stdin.buffer.read(), policy=policy.default)
body = m.get_body(('plain',))
html = m.get_body(('html',))
atts = [{'filename': a.get_filename(), 'type': a.get_content_type(), 'data': base64.b64encode(a.get_payload(decode=True)).decode()} for a in m.iter_attachments()]
print(json.dumps({'subject': m['subject'], 'from': m['from'], 'to': m['to'], 'cc': m['cc'], 'bcc': m['bcc'],
  'messageId': m['message-id'], 'inReplyTo': m['in-reply-to'], 'xPriority': m['x-priority'],
  'sensitivity': m['sensitivity'], 'expires': m['expires'], 'flag': m['x-message-flag'], 'replyBy': m['reply-by'],
  'dnt': m['disposition-notification-to'], 'cda': m['x-mss-codecda'],
  'text': body.get_content() if body else None, 'html': html.get_content() if html else None, 'attachments': atts}))
`;
  return JSON.parse(execFileSync('/usr/bin/python3', ['-c', script], { input: raw }).toString());
}

const PIXEL =
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==';

function message(overrides: Partial<OutgoingMessage> = {}): OutgoingMessage {
  return {
    from: 'dr.martin@cabinet.fr',
    fromName: 'Dr Émile Martin',
    to: ['secretariat@hopital.fr'],
    cc: ['Laboratoire Ÿ <labo@hopital.fr>'],
    bcc: ['archive@cabinet.fr'],
    subject: 'Résultats — patient n° 42 ✓',
    body: 'Bonjour,\nci-joint le compte rendu.\n— Dr Martin',
    html: `<p>Bonjour, ci-joint le compte rendu.</p><img src="data:image/png;base64,${PIXEL}">`,
    attachments: [
      {
        filename: 'compte rendu été.pdf',
        mimeType: 'application/pdf',
        contentBase64: Buffer.from('%PDF-1.4 test').toString('base64'),
      },
    ],
    messageId: '<msg_1234@cabinet.fr>',
    inReplyTo: '<orig@hopital.fr>',
    references: ['<orig@hopital.fr>'],
    priority: 'high',
    sensitivity: 'confidential',
    expiry: '2026-06-01T12:00:00Z',
    flagRequest: { action: 'replyToAll', replyBy: '2026-05-01T08:00:00.000Z' },
    requestReadReceipt: true,
    requestDeliveryReceipt: true,
    clinicalDocumentCodes: ['11488-4', 'bad code!', 'CR-BIO'],
    ...overrides,
  };
}

test('a composed message reaches the server over implicit TLS and Python reads it back identically', async () => {
  const sender = createSender(config(implicit, 'implicit-tls'), { secrets, anchors: anchors() });
  const result = await sender.send(message());
  assert.equal(result.messageId, '<msg_1234@cabinet.fr>');
  const [received] = implicit.received().slice(-1);
  assert.ok(received);
  assert.equal(received.login, 'dr.martin');
  assert.deepEqual(received.to.sort(), [
    'archive@cabinet.fr',
    'labo@hopital.fr',
    'secretariat@hopital.fr',
  ]);
  // The test server announces no DSN, so the library leaves the notification out; the mapping asks for it.
  assert.deepEqual(composedMail(message()).dsn, {
    ret: 'HDRS',
    notify: ['SUCCESS', 'FAILURE', 'DELAY'],
  });
  const read = pythonReads(received.raw);
  assert.equal(read.subject, 'Résultats — patient n° 42 ✓');
  assert.equal(read.from, 'Dr Émile Martin <dr.martin@cabinet.fr>');
  assert.equal(read.to, 'secretariat@hopital.fr');
  assert.equal(read.cc, 'Laboratoire Ÿ <labo@hopital.fr>');
  assert.equal(read.bcc, null);
  assert.equal(read.messageId, '<msg_1234@cabinet.fr>');
  assert.equal(read.inReplyTo, '<orig@hopital.fr>');
  assert.equal(read.xPriority, '1 (Highest)');
  assert.equal(read.sensitivity, 'Company-Confidential');
  assert.equal(read.expires, 'Mon, 1 Jun 2026 12:00:00 +0000');
  assert.equal(read.flag, 'Reply to all');
  assert.equal(read.replyBy, 'Fri, 1 May 2026 08:00:00 +0000');
  assert.equal(read.dnt, 'dr.martin@cabinet.fr');
  assert.equal(read.cda, '11488-4, CR-BIO');
  assert.equal(
    (read.text as string).replace(/\r\n/g, '\n').trimEnd(),
    'Bonjour,\nci-joint le compte rendu.\n— Dr Martin',
  );
  assert.match(read.html as string, /<img src="cid:[^"]+">/);
  const attachments = read.attachments as { filename: string; type: string; data: string }[];
  assert.deepEqual(
    attachments.find((a) => a.type === 'application/pdf'),
    {
      filename: 'compte rendu été.pdf',
      type: 'application/pdf',
      data: Buffer.from('%PDF-1.4 test').toString('base64'),
    },
  );
  // The agent's own reader agrees.
  const own = parseMessage(received.raw);
  assert.equal(
    own.text?.replace(/\r\n/g, '\n').trimEnd(),
    'Bonjour,\nci-joint le compte rendu.\n— Dr Martin',
  );
  assert.equal(readHeaders(received.raw).get('x-message-flag'), 'Reply to all');
  assert.equal(
    own.attachments.find((a) => a.mimeType === 'application/pdf')?.filename,
    'compte rendu été.pdf',
  );
});

test('the copy kept in Sent is the message that went out, byte for byte, its blind copies shown', async () => {
  const sender = createSender(config(implicit, 'implicit-tls'), { secrets, anchors: anchors() });
  // Past one 64 KiB piece, with a line that starts with a dot for the server to unstuff.
  const large = Buffer.alloc(200_000, 'compte rendu\n.suite\n').toString('base64');
  const result = await sender.send(
    message({
      body: 'Bonjour,\n.point en début de ligne\n— Dr Martin',
      attachments: [{ filename: 'cr.txt', mimeType: 'text/plain', contentBase64: large }],
    }),
  );
  const [received] = implicit.received().slice(-1);
  assert.ok(received && result.sentCopy);
  assert.equal(readHeaders(result.sentCopy).get('bcc'), 'archive@cabinet.fr');
  assert.equal(readHeaders(received.raw).get('bcc'), undefined);
  const kept = Buffer.concat(withoutBcc(result.sentCopy));
  assert.ok(
    kept.equals(received.raw),
    `the copy differs from the message received from byte ${[...kept].findIndex((b, i) => b !== received.raw[i])}`,
  );
  assert.equal(
    (pythonReads(received.raw).attachments as { data: string }[]).find((a) => a.data === large)
      ?.data.length,
    large.length,
  );
});

test('the header of blind copies is left out wherever it stands, folded or not', () => {
  const body = '\r\n\r\nBcc: dans le corps\r\n';
  for (const [head, kept] of [
    ['From: a@b.fr\r\nBcc: c@d.fr\r\nTo: e@f.fr', 'From: a@b.fr\r\nTo: e@f.fr'],
    ['Bcc: c@d.fr,\r\n g@h.fr\r\nTo: e@f.fr', 'To: e@f.fr'],
    ['From: a@b.fr\r\nBCC: c@d.fr,\r\n\tg@h.fr', 'From: a@b.fr'],
    ['From: a@b.fr\r\nX-Bcc-Note: reste', 'From: a@b.fr\r\nX-Bcc-Note: reste'],
  ])
    assert.equal(Buffer.concat(withoutBcc(Buffer.from(head + body))).toString(), kept + body, head);
});

test('one refused recipient out of three: nothing is sent and the refusal names it', async () => {
  const before = implicit.received().length;
  const sender = createSender(config(implicit, 'implicit-tls'), { secrets, anchors: anchors() });
  await assert.rejects(
    sender.send(
      message({ to: ['a@hopital.fr', 'inconnu@hopital.fr'], cc: ['b@hopital.fr'], bcc: [] }),
    ),
    {
      name: 'RecipientsRefusedError',
      message: 'RecipientsRefused: inconnu@hopital.fr',
      code: 'EENVELOPE',
      errorKind: 'send-refused',
      errorDetails: {
        code: 550,
        status: '5.1.1',
        step: 'recipient',
        recipients: 'inconnu@hopital.fr',
      },
    },
  );
  assert.equal(implicit.received().length, before);
});

test('a refusal by the server carries its kind and reply code to the page, whatever the step', async () => {
  const deps = { secrets, anchors: anchors() };
  const cases = [
    {
      name: 'its only recipient refused',
      cfg: config(implicit, 'implicit-tls'),
      mail: message({ to: ['inconnu@hopital.fr'], cc: [], bcc: [] }),
      details: { code: 550, status: '5.1.1', step: 'recipient', recipients: 'inconnu@hopital.fr' },
    },
    {
      name: 'larger than the size the server announces',
      cfg: config(implicit, 'implicit-tls'),
      mail: message({
        attachments: [
          {
            filename: 'imagerie.bin',
            mimeType: 'application/octet-stream',
            contentBase64: Buffer.alloc(4_000_000, 7).toString('base64'),
          },
        ],
      }),
      details: { code: 552, step: 'message' },
    },
  ];
  for (const c of cases) {
    const error = await createSender(c.cfg, deps)
      .send(c.mail)
      .then(
        () => null,
        (e: unknown) => e,
      );
    assert.ok(error instanceof SendRefusedError, `${c.name}: ${String(error)}`);
    assert.equal(error.errorKind, 'send-refused', c.name);
    assert.deepEqual(error.errorDetails, c.details, c.name);
    assert.equal(mailErrorKind(error), 'unknown', `${c.name}: not a login nor a connection fault`);
  }
});

test('STARTTLS on any port with mode starttls; raw messages go out byte for byte', async () => {
  const raw = Buffer.concat([
    Buffer.from(
      'From: dr.martin@cabinet.fr\r\nTo: a@hopital.fr\r\nSubject: brut\r\nContent-Type: text/plain; charset=iso-8859-1\r\n\r\n',
    ),
    Buffer.from([0xe9, 0x74, 0xe9, 0x0d, 0x0a]),
  ]);
  const sender = createSender(config(starttls, 'starttls'), { secrets, anchors: anchors() });
  await sender.send({ ...message(), raw, to: ['a@hopital.fr'], cc: [], bcc: ['copie@cabinet.fr'] });
  const [received] = starttls.received().slice(-1);
  assert.deepEqual(received?.to, ['a@hopital.fr', 'copie@cabinet.fr']);
  assert.ok(received?.raw.subarray(0, raw.length - 2).equals(raw.subarray(0, raw.length - 2)));
  assert.equal(parseMessage(received!.raw).text, 'été\r\n');
});

test('failures are reported with their kind', async (t) => {
  const deps = { secrets, anchors: anchors() };
  const cases: [string, SenderConfig, Record<string, unknown>, string][] = [
    [
      'untrusted certificate',
      config(implicit, 'implicit-tls', { trustAnchors: undefined }),
      {},
      'tls-certificate-untrusted',
    ],
    [
      'bad password',
      {
        ...config(implicit, 'implicit-tls'),
        auth: { username: 'dr.martin', passwordSecretRef: secrets.set('faux') },
      },
      {},
      'auth-failed',
    ],
    [
      'closed port',
      { ...config(implicit, 'implicit-tls'), endpoints: { smtpHost: '127.0.0.1', smtpPort: 1 } },
      {},
      'host-unreachable',
    ],
  ];
  for (const [name, cfg, , kind] of cases) {
    await t.test(name, async () => {
      const error = await verifySmtp(cfg, deps).then(
        () => null,
        (e: unknown) => e,
      );
      assert.equal(mailErrorKind(error), kind, String(error));
    });
  }
  assert.equal(
    await createSender(config(implicit, 'implicit-tls'), deps).maxMessageSize(),
    5_000_000,
  );
});

test('a sent copy is built for ordinary servers only', async () => {
  const deps = { secrets, anchors: anchors() };
  const gmail = createSender(
    {
      ...config(implicit, 'implicit-tls'),
      endpoints: { smtpHost: 'smtp.gmail.com', smtpPort: 465 },
    },
    deps,
  );
  assert.equal(gmail.buildSentCopy, undefined);
  const copy = await buildMessage(message());
  assert.equal(readHeaders(copy).get('message-id'), '<msg_1234@cabinet.fr>');
  assert.equal(readHeaders(copy).get('bcc'), 'archive@cabinet.fr');
});

test('a token login the server does not offer is reported as such', async () => {
  const sender = createSender(
    {
      ...config(implicit, 'implicit-tls'),
      auth: { username: 'dr.martin', tokenSecretRef: 'jeton-1' },
    },
    { secrets, anchors: anchors(), tokens: async () => 'jeton-acces' },
  );
  const error = await sender.send(message()).then(
    () => null,
    (e: unknown) => e,
  );
  assert.equal((error as Error).name, 'TokenLoginNotOfferedError');
  assert.equal(mailErrorKind(error), 'token-not-offered');
});
