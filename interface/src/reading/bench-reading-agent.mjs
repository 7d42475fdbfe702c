// A stand-in for the local agent in the reading benchmark: one inbox with a
// large HTML newsletter and a message carrying a PDF, answered at once in the
// agent's line protocol. The newsletter and the PDF come from files named in
// VOLDRANE_BENCH_HTML and VOLDRANE_BENCH_PDF; settings live in memory.
import { readFileSync } from 'node:fs';
import { createInterface } from 'node:readline';

const write = (object) => process.stdout.write(JSON.stringify(object) + '\n');
const html = readFileSync(process.env.VOLDRANE_BENCH_HTML, 'utf8');
const pdf = readFileSync(process.env.VOLDRANE_BENCH_PDF).toString('base64');
const account = {
  id: 'account_1',
  type: 'imap',
  displayName: 'Banc de lecture',
  email: 'banc@lecture.example',
  endpoints: { imapHost: 'imap.example', imapPort: 993, smtpHost: 'smtp.example', smtpPort: 465 },
  tls: { mode: 'implicit-tls', minVersion: 'TLS1.2', rejectUnauthorized: true },
  auth: { kind: 'password', passwordSecretRef: 'secret-1' },
};
const date = new Date().toISOString();
const summaries = [
  { id: 'news', folder: 'INBOX', from: 'Réseau <lettre@reseau.example>', subject: 'Lettre', date, seen: true },
  { id: 'pdf', folder: 'INBOX', from: 'Labo <labo@analyses.example>', subject: 'Compte rendu', date, seen: true, hasAttachments: true },
];
let settings = { language: { locale: 'fr' } };
// When each message's last getMessage answer was written (wall clock, ms): the page's paint is timed from it.
const answeredAt = {};
const answers = {
  zortakInstallationIssuer: () => ({ etat: 'refuse', motif: 'banc', emetteur: null, fichier: null }),
  listAccountRecords: () => [{ account, identity: {}, includeInUnifiedInbox: true, order: 0 }],
  getSettings: () => settings,
  saveSettings: (params) => (settings = params.settings),
  listFolders: () => [{ id: 'account_1:INBOX', path: 'INBOX', name: 'INBOX', specialUse: 'inbox' }],
  listMessages: () => summaries,
  searchMessages: () => [],
  getMessage: (params) =>
    params.messageId === 'news'
      ? { ...summaries[0], from: [summaries[0].from], html, text: null, attachments: [] }
      : {
          ...summaries[1],
          from: [summaries[1].from],
          text: 'Compte rendu joint.',
          attachments: [{ id: '1', filename: 'compte-rendu.pdf', mimeType: 'application/pdf', size: 1 }],
        },
  getAttachment: () => ({ dataBase64: pdf }),
  benchAnsweredAt: (params) => answeredAt[params.messageId] ?? null,
};

let first = process.env.VOLDRANE_AGENT_KEY_STDIN === '1';
createInterface({ input: process.stdin }).on('line', (line) => {
  if (first) {
    first = false;
    return;
  }
  let request;
  try {
    request = JSON.parse(line);
  } catch {
    return;
  }
  const answer = answers[request.method];
  write({ id: request.id, result: answer ? answer(request.params ?? {}) : null });
  if (request.method === 'getMessage') answeredAt[request.params?.messageId] = Date.now();
});
