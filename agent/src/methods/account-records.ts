import type { MethodModule } from '../catalogue/context.ts';
import { checkAccountRecord } from '../stores/accounts.ts';
import { requireText } from './params.ts';

/** The stored account records; every change is carried to the user's other devices. */
export const accountRecordMethods: MethodModule = (context, define) => {
  const { stores } = context;
  define('listAccountRecords', () => stores.accounts.listAccountRecords());
  define('saveAccountRecord', (params) => {
    stores.accounts.saveAccountRecord(checkAccountRecord(params.record));
    context.scheduleFullSync();
  });
  define('removeAccountRecord', (params) => {
    const accountId = requireText(params, 'accountId', 'removeAccountRecord');
    stores.accounts.removeAccountRecord(accountId);
    context.hooks.forgetPravelonHandover(accountId);
    context.scheduleFullSync();
  });
};
