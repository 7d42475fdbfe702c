import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  checkServerUrl,
  forgetAccount,
  secretRefsIn,
  type CalDavAccount,
} from './caldav-accounts.ts';

test('server addresses: https only, no credentials in them', () => {
  const cases: [string, unknown][] = [
    ['https://dav.example.test/', { url: 'https://dav.example.test/' }],
    ['  https://dav.example.test/u/ ', { url: 'https://dav.example.test/u/' }],
    ['http://dav.example.test/', { error: 'serverInvalid' }],
    ['webcal://dav.example.test/', { error: 'serverInvalid' }],
    ['pas une adresse', { error: 'serverInvalid' }],
    ['https://moi:secret@dav.example.test/', { error: 'credentialsInUrl' }],
  ];
  for (const [text, answer] of cases) assert.deepEqual(checkServerUrl(text), answer, text);
});

test('forgetting deletes the secret unless another account holds it', async () => {
  const account = (url: string, ref: string): CalDavAccount => ({
    serverUrl: 'https://s/',
    calendarUrl: url,
    calendarId: url,
    displayName: url,
    credentialsSecretRef: ref,
    lastSyncAt: null,
  });
  const removed: string[] = [];
  const secrets = { set: async () => 'x', remove: async (ref: string) => void removed.push(ref) };
  const accounts = [account('a', 'r1'), account('b', 'r1'), account('c', 'r2'), account('d', 'r3')];
  let rest = await forgetAccount(secrets, accounts, 'a');
  rest = await forgetAccount(secrets, rest, 'c');
  rest = await forgetAccount(
    secrets,
    rest,
    'd',
    secretRefsIn([{ account: { auth: { passwordSecretRef: 'r3' } } }]),
  );
  assert.deepEqual(
    rest.map((a) => a.calendarUrl),
    ['b'],
  );
  assert.deepEqual(removed, ['r2']);
});
