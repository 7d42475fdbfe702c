import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  RELEVE_AU_REPOS,
  classifyReleveError,
  firstReleveDelayMs,
  releveAccountState,
  releveProblem,
  type ReleveStatus,
} from './releve.ts';

const at = (iso: string) => new Date(iso);
const armed = (over: Partial<ReleveStatus>): ReleveStatus => ({
  configured: true,
  intervalMinutes: 15,
  lastAt: null,
  lastStored: 0,
  error: null,
  startedAt: '2026-03-02T08:00:00.000Z',
  ...over,
});

test('the verdict: failures, configuration, switched off, and a fetch that silently stopped', () => {
  const cases: [string, ReleveStatus, string, ReturnType<typeof releveProblem>][] = [
    ['at rest', RELEVE_AU_REPOS, '2026-03-02T12:00:00Z', null],
    [
      'failing',
      armed({ error: 'refusé', cause: 'auth', failingSince: '2026-03-02T09:00:00.000Z' }),
      '2026-03-02T09:10:00Z',
      { code: 'auth', since: '2026-03-02T09:00:00.000Z' },
    ],
    [
      'error without cause',
      armed({ error: 'x', cause: null, failingSince: null }),
      '2026-03-02T08:01:00Z',
      { code: 'unknown', since: null },
    ],
    [
      'error said stale',
      armed({ error: 'x', cause: 'stale' }),
      '2026-03-02T08:01:00Z',
      { code: 'unknown', since: null },
    ],
    [
      'waiting for the host',
      armed({
        intervalMinutes: 0,
        cause: 'not-reprovisioned',
        failingSince: '2026-03-02T08:00:00.000Z',
      }),
      '2026-03-02T08:00:01Z',
      { code: 'not-reprovisioned', since: '2026-03-02T08:00:00.000Z' },
    ],
    [
      'switched off',
      armed({ intervalMinutes: 0 }),
      '2026-03-02T08:01:00Z',
      { code: 'disabled', since: null },
    ],
    ['15 min, 60 min without success', armed({}), '2026-03-02T09:00:00Z', null],
    [
      '15 min, just over 60 min',
      armed({}),
      '2026-03-02T09:00:01Z',
      { code: 'stale', since: '2026-03-02T08:00:00.000Z' },
    ],
    ['30 min, 2 h', armed({ intervalMinutes: 30 }), '2026-03-02T10:00:00Z', null],
    [
      '30 min, over 2 h',
      armed({ intervalMinutes: 30 }),
      '2026-03-02T10:00:01Z',
      { code: 'stale', since: '2026-03-02T08:00:00.000Z' },
    ],
    [
      'last success is the reference',
      armed({ lastAt: '2026-03-02T09:30:00.000Z' }),
      '2026-03-02T10:00:00Z',
      null,
    ],
  ];
  for (const [name, state, now, expected] of cases)
    assert.deepEqual(releveProblem(state, at(now)), expected, name);
  const line = releveAccountState(
    'a1',
    'Cabinet',
    armed({ error: 'serveur : martin@x.fr', cause: 'auth' }),
    at('2026-03-02T08:00:00Z'),
  );
  assert.equal('error' in line, false, 'the health line never carries the raw error');
});

test('the first pass waits at launch only for an account that already has mail', () => {
  assert.equal(firstReleveDelayMs(5, 12), 45_000);
  assert.equal(firstReleveDelayMs(5, 0), 0);
  assert.equal(firstReleveDelayMs(31, 12), 0);
});

test('connection errors are classified in order, with a bounded detail that quotes no address', () => {
  const e = (fields: Record<string, unknown>) =>
    Object.assign(new Error(String(fields['message'] ?? '')), fields);
  const cases: [unknown, string, string?][] = [
    [
      e({
        message: 'Command failed',
        serverResponseCode: 'UNAVAILABLE',
        responseText: 'Account is temporarily unavailable.',
        authenticationFailed: true,
      }),
      'quota',
      'Account is temporarily unavailable.',
    ],
    [
      e({
        message: 'Command failed',
        serverResponseCode: 'OVERQUOTA',
        responseText: 'Quota exceeded',
      }),
      'quota',
    ],
    [e({ message: 'Too many simultaneous connections' }), 'quota'],
    [e({ message: 'rate-limit hit' }), 'quota'],
    [
      e({
        message: 'Command failed',
        serverResponseCode: 'NONEXISTENT',
        responseText: "Mailbox doesn't exist: Archives",
      }),
      'mailbox',
    ],
    [
      e({
        message: 'Command failed',
        authenticationFailed: true,
        responseText: 'Authentication failed for dr.martin@cabinet.fr',
      }),
      'auth',
      'Authentication failed for <adresse>',
    ],
    [e({ message: 'Invalid credentials (Failure)' }), 'auth'],
    [
      e({
        message: 'self-signed certificate in certificate chain',
        code: 'SELF_SIGNED_CERT_IN_CHAIN',
      }),
      'tls',
      'SELF_SIGNED_CERT_IN_CHAIN — self-signed certificate in certificate chain',
    ],
    [
      e({
        message:
          'C0:error:0A00010B:SSL routines:ssl3_get_record:wrong version number:../ssl/record/ssl3_record.c:354:',
      }),
      'tls',
      'SSL routines : wrong version number',
    ],
    [
      e({ message: 'connect ECONNREFUSED 127.0.0.1:1', code: 'ECONNREFUSED' }),
      'network',
      'connect ECONNREFUSED 127.0.0.1:1',
    ],
    [e({ message: 'Socket timeout' }), 'network'],
    [e({ message: 'Étrange' }), 'unknown', 'Étrange'],
    [{}, 'unknown', 'erreur inconnue'],
  ];
  for (const [error, cause, detail] of cases) {
    const got = classifyReleveError(error);
    assert.equal(got.cause, cause, JSON.stringify(error));
    if (detail !== undefined) assert.equal(got.detail, detail);
  }
  const long = classifyReleveError(new Error('x'.repeat(400)));
  assert.equal(long.detail.length, 160);
  assert.ok(long.detail.endsWith('…'));
});
