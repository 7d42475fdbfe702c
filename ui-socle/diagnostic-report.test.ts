import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { test } from 'node:test';
import {
  betaGuardReachable,
  betaReportText,
  bindDiagnosticReport,
  buildDiagnosticReport,
  diagnosticFileName,
  type DiagnosticFile,
  type DiagnosticMessage,
} from './diagnostic-report.ts';
import { makeDom, showKey } from './test-dom.ts';

const flush = () => new Promise<void>((resolve) => setTimeout(resolve, 10));
const NOW = new Date('2026-12-14T06:07:00Z');

test('the report file is named after the product and the UTC time, with addresses masked', () => {
  assert.equal(
    diagnosticFileName('Voldrane Messagerie', NOW),
    'voldrane-messagerie-journal-20261214-0607.txt',
  );
  const file = buildDiagnosticReport({
    productName: 'Voldrane',
    version: '1.2.0',
    platform: 'linux',
    locale: 'fr-FR',
    journal: 'envoi à a.b@c.fr échoué',
    now: NOW,
  });
  assert.equal(
    file.text,
    'Voldrane 1.2.0\nSystème : linux\nLangue : fr-FR\nDate : 2026-12-14T06:07:00.000Z\n\nenvoi à <adresse> échoué',
  );
  assert.equal(file.type, 'text/plain;charset=utf-8');
});

test('the beta report keeps the comment and the end of the journal within 8,000 characters', () => {
  const text = betaReportText('Ça plante', `début${'x'.repeat(9_000)}fin`);
  assert.equal(text.length, 8_000);
  assert.ok(text.startsWith('Ça plante\n\n--- journal ---\n'));
  assert.ok(text.endsWith('xfin'));
  assert.equal(betaReportText('', 'j'), '--- journal ---\nj');
});

test('the guard is reachable only when an empty report is refused with 400', async () => {
  const statuses = [400, 404];
  const server = createServer((req, res) => {
    res.statusCode =
      req.url === '/__beta/signaler' && req.method === 'POST' ? (statuses.shift() ?? 500) : 404;
    res.end();
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const address = server.address();
  const origin = `http://127.0.0.1:${typeof address === 'object' && address ? address.port : 0}`;
  try {
    assert.equal(await betaGuardReachable(fetch, origin), true);
    assert.equal(await betaGuardReachable(fetch, origin), false);
    assert.equal(await betaGuardReachable(() => Promise.reject(new Error('down')), origin), false);
  } finally {
    server.close();
  }
});

function setup(
  options: { compose?: (m: DiagnosticMessage) => 'no-account' | void; fetch?: typeof fetch } = {},
) {
  const dom = makeDom(
    '<div id="app"><button data-action="app.diagnostics.open" id="open">Signaler</button></div>',
  );
  const saved: DiagnosticFile[] = [];
  const mails: DiagnosticMessage[] = [];
  bindDiagnosticReport(dom.app, {
    translate: showKey,
    productName: 'Voldrane',
    version: '1.2.0',
    supportAddress: 'support@voldrane.example',
    platform: 'linux',
    locale: 'fr',
    readJournal: async () => 'ligne de a@b.fr',
    save: (file) => void saved.push(file),
    compose: (message) => {
      mails.push(message);
      return options.compose?.(message);
    },
    fetch: options.fetch ?? (async () => new Response(null, { status: 404 })),
    now: () => NOW,
  });
  (dom.document.getElementById('open') as HTMLElement).click();
  const part = (role: string) => dom.app.querySelector(`[data-role="${role}"]`) as HTMLElement;
  return { dom, saved, mails, part };
}

test('the dialog shows the masked journal, saves the file and reports it', async () => {
  const { dom, saved, part } = setup();
  const dialog = dom.app.querySelector('[role="dialog"]');
  assert.equal(dialog?.getAttribute('aria-modal'), 'true');
  assert.equal(part('diagnostics-comment').getAttribute('maxlength'), '2000');
  assert.equal(
    part('diagnostics-compose').textContent,
    'socle.diagnostics.compose{"address":"support@voldrane.example"}',
  );
  await flush();
  assert.equal(part('diagnostics-preview').textContent, 'ligne de <adresse>');
  part('diagnostics-save').click();
  await flush();
  assert.equal(saved[0]?.name, 'voldrane-journal-20261214-0607.txt');
  assert.equal(part('diagnostics-outcome').textContent, 'socle.diagnostics.outcome.saved');
  dom.key(dom.document.body, 'Escape');
  assert.equal(dom.app.querySelector('[role="dialog"]'), null);
});

test('without a guard the report goes by mail; no account shows an alert', async () => {
  const { mails, part } = setup({ compose: () => 'no-account' });
  await flush();
  (part('diagnostics-comment') as HTMLTextAreaElement).value = 'Lenteur';
  part('diagnostics-compose').click();
  await flush();
  assert.equal(mails[0]?.to, 'support@voldrane.example');
  assert.equal(mails[0]?.subject, 'socle.diagnostics.mailSubject{"version":"1.2.0"}');
  assert.equal(
    mails[0]?.body,
    'Lenteur\n\nsocle.diagnostics.mailBody{"file":"voldrane-journal-20261214-0607.txt","version":"1.2.0"}',
  );
  assert.equal(part('diagnostics-outcome').getAttribute('role'), 'alert');
  assert.equal(part('diagnostics-outcome').textContent, 'socle.diagnostics.outcome.noAccount');
});

test('with a guard the report is posted and a 201 shows it sent', async () => {
  const posts: unknown[] = [];
  const fakeFetch = (async (_url: string, init?: RequestInit) => {
    const body = JSON.parse(String(init?.body ?? '{}'));
    if (!body.type) return new Response(null, { status: 400 });
    posts.push(body);
    return new Response(null, { status: 201 });
  }) as typeof fetch;
  const { mails, part } = setup({ fetch: fakeFetch });
  await flush();
  part('diagnostics-compose').click();
  await flush();
  assert.equal(mails.length, 0);
  const post = posts[0] as Record<string, unknown>;
  assert.equal(post.type, 'diagnostic');
  assert.deepEqual([post.erreurs, post.capture], [[], null]);
  assert.match(String(post.texte), /^--- journal ---\nVoldrane 1\.2\.0\n/);
  assert.equal(part('diagnostics-outcome').textContent, 'socle.diagnostics.outcome.sent');
});
