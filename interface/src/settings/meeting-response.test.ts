// Asking for and withdrawing Exchange meeting responses: what the sign-in is
// asked, which token the account keeps, and which secrets are deleted.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import { oauthAccount } from '../accounts/other-flows.ts';
import type { Account } from '../accounts/records.ts';
import {
  canAnswerMeetings,
  requestMeetingResponse,
  withdrawMeetingResponse,
  type MeetingResponsePorts,
} from './meeting-response.ts';

const RETURN_PAGE = { title: 'Connexion', message: 'Vous pouvez fermer cette page.' };

function ports(signedInAs: string | Error) {
  const deleted: string[] = [];
  const replaced: Account[] = [];
  const asked: Record<string, unknown>[] = [];
  const port: MeetingResponsePorts = {
    signIn: async (params) => {
      asked.push(params);
      if (signedInAs instanceof Error) throw signedInAs;
      return { tokenSecretRef: 'nouveau', email: signedInAs };
    },
    drop: async (ref) => {
      if (ref === 'perime') throw new Error('jeton illisible');
      return { tokenSecretRef: 'sans-agenda' };
    },
    replace: async (account) => void replaced.push(account),
    deleteSecret: async (ref) => void deleted.push(ref),
  };
  return { port, deleted, replaced, asked };
}

const graph = (shared?: string, meetingResponse = false) =>
  oauthAccount(
    'microsoft',
    { email: 'jeanne@chu.example', tokenSecretRef: 'ancien' },
    {
      purpose: shared ? 'exchange-shared' : 'exchange',
      ...(shared ? { sharedMailbox: shared } : {}),
      ...(meetingResponse ? { meetingResponse } : {}),
    },
  );

test('only a Microsoft mailbox read through Graph can answer in the calendar', () => {
  assert.equal(canAnswerMeetings(graph()), true);
  assert.equal(
    canAnswerMeetings(oauthAccount('microsoft', { email: 'a@b.fr', tokenSecretRef: 't' })),
    false,
  );
  assert.equal(
    canAnswerMeetings(oauthAccount('google', { email: 'a@gmail.com', tokenSecretRef: 't' })),
    false,
  );
});

test('asking: the same address replaces the token and deletes the old one; another address or a failure keeps everything', async () => {
  const cases: [string, string | Error, string | null, string[], boolean][] = [
    ['same address, any case', 'Jeanne@CHU.example', null, ['ancien'], true],
    ['another account', 'paul@chu.example', 'wrongAccount', ['nouveau'], false],
    ['sign-in failed', new Error('refus'), 'failed', [], false],
  ];
  for (const [name, who, state, deleted, replaced] of cases) {
    const p = ports(who);
    const account = graph();
    assert.ok(canAnswerMeetings(account));
    assert.equal(await requestMeetingResponse(account, RETURN_PAGE, p.port), state, name);
    assert.deepEqual(p.deleted, deleted, name);
    assert.equal(p.replaced.length, replaced ? 1 : 0, name);
    if (replaced) {
      const saved = p.replaced[0]!;
      assert.equal(saved.type === 'imap' && saved.meetingResponse, true);
      assert.equal((saved.auth as { tokenSecretRef: string }).tokenSecretRef, 'nouveau');
    }
  }
  // The sign-in keeps the current token's grants, for the delegate of a shared mailbox too.
  const p = ports('jeanne@chu.example');
  const shared = graph('secretariat@chu.example');
  assert.ok(canAnswerMeetings(shared));
  await requestMeetingResponse(shared, RETURN_PAGE, p.port);
  assert.deepEqual(p.asked[0], {
    provider: 'microsoft',
    purpose: 'exchange-shared',
    meetingResponse: true,
    keepScopesOf: 'ancien',
    loginHint: 'jeanne@chu.example',
    returnPage: RETURN_PAGE,
  });
});

test('withdrawing: the token without the grant replaces the old one; a failure keeps the account', async () => {
  const p = ports('jeanne@chu.example');
  const account = graph(undefined, true);
  assert.ok(canAnswerMeetings(account));
  assert.equal(await withdrawMeetingResponse(account, p.port), null);
  assert.deepEqual(p.deleted, ['ancien']);
  const saved = p.replaced[0]!;
  assert.equal(saved.type === 'imap' && saved.meetingResponse, undefined);
  assert.equal((saved.auth as { tokenSecretRef: string }).tokenSecretRef, 'sans-agenda');

  const failing = ports('jeanne@chu.example');
  const stale = { ...account, auth: { ...account.auth, tokenSecretRef: 'perime' } };
  assert.equal(await withdrawMeetingResponse(stale, failing.port), 'withdrawFailed');
  assert.deepEqual([failing.deleted, failing.replaced], [[], []]);
});
