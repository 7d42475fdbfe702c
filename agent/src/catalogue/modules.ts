import type { MethodModule } from './context.ts';
import { accountRecordMethods } from '../methods/account-records.ts';
import { connectionTestMethods } from '../methods/connection-tests.ts';
import { icloudMethods } from '../methods/icloud.ts';
import { secretMethods } from '../methods/secrets.ts';
import { mailSessionMethods } from '../sessions/methods.ts';
import { settingsMethods } from '../settings/methods.ts';
import { updateMethods } from '../update/update-decisions.ts';

/**
 * The modules that fill in the method table, in creation order. A new module
 * of methods is added here.
 */
export const METHOD_MODULES: readonly MethodModule[] = [
  secretMethods,
  accountRecordMethods,
  icloudMethods,
  connectionTestMethods,
  mailSessionMethods,
  updateMethods,
  settingsMethods,
];
