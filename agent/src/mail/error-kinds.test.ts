import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  OAuthProviderUnavailableError,
  OAuthProviderUnreachableError,
} from '../oauth/token-endpoint.ts';
import { InvalidTokenRecordError } from '../oauth/token-record.ts';
import { mailErrorKind } from './error-kinds.ts';

test('a failed OAuth renewal is reported by what failed, never as a refused login for the word in its text', () => {
  const cases: [unknown, string][] = [
    [new OAuthProviderUnreachableError(), 'host-unreachable'],
    [new OAuthProviderUnreachableError('ECONNREFUSED'), 'host-unreachable'],
    [new OAuthProviderUnavailableError(503), 'unknown'],
    [new InvalidTokenRecordError(), 'auth-failed'],
    // Outside libraries' errors are still read as before.
    [Object.assign(new Error('Command failed'), { authenticationFailed: true }), 'auth-failed'],
    [new Error('Invalid login: 535 authentication failed'), 'auth-failed'],
  ];
  for (const [error, kind] of cases) assert.equal(mailErrorKind(error), kind, String(error));
});
