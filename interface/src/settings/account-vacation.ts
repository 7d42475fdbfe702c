// An account's vacation responder: read from the mail server on demand, its
// form with what the server cannot keep left out, and its checks.

import {
  DEFAULT_VACATION_RESPONDER,
  checkVacationResponder,
  type VacationResponder,
} from '@voldrane/contract/mail-rules';
import type { RegistryEntry } from '../accounts/registry.ts';
import type { AccountServices } from './account-services.ts';
import { button, checkbox, esc, form, input, note } from './page-markup.ts';
import {
  textField,
  ticked,
  type DataOf,
  type FormFields,
  type PageOps,
  type PageView,
} from './settings-page.ts';

type View = PageView<AccountServices>;
type Ops = PageOps<AccountServices>;

export function vacationPart(v: View, entry: RegistryEntry): string {
  if (!v.services.vacation)
    return note(v.t('settings.accounts.vacation.unavailable'), 'info', 'vacation-unavailable');
  const state = v.state('accounts');
  const vacation = state.vacation as
    | {
        accountId: string;
        status: string;
        responder?: VacationResponder;
        unsupported?: string[];
        reason?: string;
        invalid?: string[];
      }
    | undefined;
  const mine = vacation?.accountId === entry.account.id ? vacation : undefined;
  if (!mine?.responder) {
    const failed = mine?.status === 'failed';
    return (
      (failed
        ? note(
            v.t(`settings.accounts.vacation.error.${mine?.reason ?? 'failed'}`),
            'error',
            'vacation-error',
          )
        : '') +
      button(
        'settings.account.vacation.load',
        v.t(failed ? 'settings.accounts.vacation.retry' : 'settings.accounts.vacation.open'),
        ` data-account-id="${esc(entry.account.id)}"${mine?.status === 'loading' ? ' disabled' : ''}`,
      )
    );
  }
  const r = mine.responder;
  const unsupported = mine.unsupported ?? [];
  return (
    form(
      'settings.account.vacation',
      `<input type="hidden" name="accountId" value="${esc(entry.account.id)}">` +
        checkbox('enabled', r.enabled, v.t('settings.accounts.vacation.enabled')) +
        input(
          'startDate',
          v.t('settings.accounts.vacation.startDate'),
          r.startDate ?? '',
          ' type="date"',
        ) +
        input(
          'endDate',
          v.t('settings.accounts.vacation.endDate'),
          r.endDate ?? '',
          ' type="date"',
        ) +
        (unsupported.includes('subject')
          ? ''
          : input(
              'subject',
              v.t('settings.accounts.vacation.subject'),
              r.subject,
              ' maxlength="200"',
            )) +
        `<label class="settings-field"><span>${esc(v.t('settings.accounts.vacation.message'))}</span><textarea name="message" rows="4">${esc(r.message)}</textarea></label>` +
        (unsupported.includes('days')
          ? ''
          : input(
              'days',
              v.t('settings.accounts.vacation.days'),
              r.days,
              ' type="number" min="1" max="30"',
            )),
      v.t('settings.save'),
    ) +
    (mine.invalid ?? [])
      .map((f) => note(v.t(`settings.accounts.vacation.invalid.${f}`), 'error'))
      .join('') +
    (mine.status === 'saving' ? note(v.t('settings.accounts.vacation.saving')) : '') +
    (mine.status === 'saved'
      ? note(v.t('settings.accounts.vacation.saved'), 'ok', 'vacation-saved')
      : '') +
    (mine.status === 'failed'
      ? note(
          v.t(`settings.accounts.vacation.error.${mine.reason ?? 'failed'}`),
          'error',
          'vacation-error',
        )
      : '')
  );
}

export const VACATION_FORMS: Record<string, (fields: FormFields, page: Ops) => unknown> = {
  'settings.account.vacation': async (fields, page) => {
    const accountId = textField(fields, 'accountId');
    const current = page.state('accounts').vacation as
      { responder?: VacationResponder; unsupported?: string[] } | undefined;
    const base = current?.responder ?? DEFAULT_VACATION_RESPONDER;
    const daysText = textField(fields, 'days');
    const candidate: VacationResponder = {
      enabled: ticked(fields, 'enabled'),
      subject:
        fields.get('subject') === null ? base.subject : textField(fields, 'subject').slice(0, 200),
      message: textField(fields, 'message'),
      days:
        fields.get('days') === null
          ? base.days
          : /^\d+$/.test(daysText.trim())
            ? Number(daysText)
            : NaN,
    };
    const start = textField(fields, 'startDate');
    const end = textField(fields, 'endDate');
    if (start) candidate.startDate = start;
    if (end) candidate.endDate = end;
    const checked = checkVacationResponder(candidate);
    const keep = { accountId, responder: candidate, unsupported: current?.unsupported ?? [] };
    if (!checked || checked.faults.length) {
      page.setState('accounts', {
        vacation: { ...keep, status: 'invalid', invalid: checked?.faults ?? ['message'] },
      });
      return;
    }
    page.setState('accounts', { vacation: { ...keep, status: 'saving' } });
    const answer = await page.services
      .vacation!.set(accountId, checked.responder)
      .catch(() => ({ ok: false as const, reason: 'failed' }));
    page.setState('accounts', {
      vacation: answer.ok
        ? { ...keep, status: 'saved' }
        : { ...keep, status: 'failed', reason: answer.reason },
    });
  },
};

export const VACATION_ACTIONS: Record<string, (data: DataOf, page: Ops) => unknown> = {
  'settings.account.vacation.load': async (data, page) => {
    const accountId = data('data-account-id') ?? '';
    if (!page.services.vacation) return;
    page.setState('accounts', { vacation: { accountId, status: 'loading' } });
    const answer = await page.services.vacation
      .get(accountId)
      .catch(() => ({ ok: false as const, reason: 'failed' }));
    page.setState('accounts', {
      vacation: answer.ok
        ? {
            accountId,
            status: 'loaded',
            responder: answer.responder,
            unsupported: answer.unsupported ?? [],
          }
        : { accountId, status: 'failed', reason: answer.reason },
    });
  },
};
