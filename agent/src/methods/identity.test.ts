import { test } from 'node:test';
import assert from 'node:assert/strict';
import { methodGroups } from '../testing.ts';
import { identityMethods } from './identity.ts';
import type { SettingsHooks } from './services.ts';

test('the policy refresh answers signed-out until an identity session is plugged in', async () => {
  const hooks: SettingsHooks = {};
  const { call } = methodGroups([identityMethods], hooks);
  assert.deepEqual(await call('organizationPolicyRefresh'), { ran: false, reason: 'signed-out' });
  assert.equal(typeof hooks.refreshOrganizationPolicy, 'function');
  hooks.policyKeys = [];
  assert.deepEqual(await hooks.refreshOrganizationPolicy!(), {
    ran: false,
    reason: 'no-trusted-key',
  });
});
