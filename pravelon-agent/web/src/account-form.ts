/** No account yet: the add form standalone (or the reason it cannot show), and the repair form. */

import { ApiError, api } from './api.ts';
import { byId, el } from './dom.ts';
import { act } from './feedback.ts';
import { problemAlert } from './fetch-problem.ts';
import { t } from './i18n.ts';
import { flow, state } from './page-state.ts';

export function renderNoAccount(): void {
  byId('rows').replaceChildren();
  byId('rows').removeAttribute('aria-busy');
  delete byId('rows').dataset['shows'];
  const reader = byId('reader');
  if (reader.querySelector('form.account-add')) return;
  const alert = problemAlert();
  if (state.framed || state.setup) {
    reader.replaceChildren(alert ?? el('p', { class: 'empty' }, t('empty.noAccount')));
    return;
  }
  reader.replaceChildren(accountForm());
}

const FIELD_FOR: Readonly<Record<string, string>> = {
  auth: 'pass',
  'mot-de-passe-requis': 'pass',
  'mailiz-psc': 'token',
  'adresse-illisible': 'address',
  misconfigured: 'address',
  network: 'host',
  tls: 'port',
  mailbox: 'mailbox',
};

export interface AddTyped {
  operator: string;
  address: string;
  host: string;
  port: string;
  secure: string;
  mailbox: string;
}

export function accountForm(
  typed: AddTyped = {
    operator: 'standard',
    address: '',
    host: '',
    port: '',
    secure: '',
    mailbox: '',
  },
  failure?: ApiError,
  repair?: string,
): HTMLElement {
  const field = (name: string, label: string, input: HTMLElement, hint?: string) =>
    el(
      'div',
      { class: 'field' },
      el('label', { for: `add-${name}` }, label),
      input,
      hint ? el('p', { class: 'hint', id: `add-${name}-hint` }, hint) : null,
    );
  const mailiz = typed.operator === 'mailiz';
  const operator = el(
    'select',
    { id: 'add-operator', name: 'operator' },
    el('option', { value: 'standard', selected: !mailiz }, t('accountAdd.operatorStandard')),
    el('option', { value: 'mailiz', selected: mailiz }, t('accountAdd.operatorMailiz')),
  );
  const address = el('input', {
    id: 'add-address',
    name: 'address',
    type: 'email',
    required: true,
    autocomplete: 'username',
    value: typed.address,
  });
  const pass = el('input', {
    id: 'add-pass',
    name: 'pass',
    type: 'password',
    required: !mailiz,
    autocomplete: 'current-password',
  });
  const token = el('input', {
    id: 'add-token',
    name: 'token',
    type: 'password',
    required: mailiz,
    autocomplete: 'off',
  });
  const host = el('input', {
    id: 'add-host',
    name: 'host',
    placeholder: t(mailiz ? 'accountAdd.hostPlaceholderMailiz' : 'accountAdd.hostPlaceholder'),
    value: typed.host,
  });
  const port = el('input', {
    id: 'add-port',
    name: 'port',
    type: 'number',
    min: '1',
    max: '65535',
    placeholder: '993',
    value: typed.port,
  });
  const secure = el(
    'select',
    { id: 'add-secure', name: 'secure' },
    el('option', { value: '', selected: typed.secure === '' }, t('accountAdd.secureAuto')),
    el('option', { value: 'yes', selected: typed.secure === 'yes' }, t('accountAdd.secureYes')),
    el('option', { value: 'no', selected: typed.secure === 'no' }, t('accountAdd.secureNo')),
  );
  const mailbox = el('input', {
    id: 'add-mailbox',
    name: 'mailbox',
    placeholder: 'INBOX',
    value: typed.mailbox,
  });
  const passField = field(
    'pass',
    t('accountAdd.passwordLabel'),
    pass,
    t('accountAdd.passwordHint'),
  );
  const tokenField = field('token', t('accountAdd.tokenLabel'), token, t('accountAdd.tokenHint'));
  passField.hidden = mailiz;
  tokenField.hidden = !mailiz;
  const advanced = el(
    'details',
    { class: 'advanced' },
    el('summary', {}, t('accountAdd.advanced')),
    field('host', t('accountAdd.hostLabel'), host),
    field('port', t('accountAdd.portLabel'), port),
    field('secure', t('accountAdd.secureLabel'), secure),
    field('mailbox', t('accountAdd.mailboxLabel'), mailbox),
  );
  operator.addEventListener('change', () => {
    const isMailiz = operator.value === 'mailiz';
    passField.hidden = isMailiz;
    tokenField.hidden = !isMailiz;
    pass.required = !isMailiz;
    token.required = isMailiz;
    host.placeholder = t(
      isMailiz ? 'accountAdd.hostPlaceholderMailiz' : 'accountAdd.hostPlaceholder',
    );
  });
  const form = el(
    'form',
    { class: 'account-add', novalidate: true },
    el('h1', {}, repair ? t('accountAdd.repairTitle', { address: repair }) : t('accountAdd.title')),
    el('p', { class: 'lead' }, t('accountAdd.body')),
    field('operator', t('accountAdd.operatorLabel'), operator),
    field('address', t('accountAdd.addressLabel'), address),
    passField,
    tokenField,
    advanced,
    el(
      'div',
      { class: 'actions' },
      el('button', { type: 'submit', class: 'primary' }, t('accountAdd.submit')),
      repair
        ? el(
            'button',
            { type: 'button', class: 'quiet-button', id: 'add-cancel' },
            t('accountAdd.cancel'),
          )
        : null,
    ),
  );
  form.querySelector('#add-cancel')?.addEventListener('click', () => void flow.renderView(true));
  if (failure) {
    const alert = addFailureAlert(failure);
    form.insertBefore(alert, form.querySelector('.actions'));
    const concerned =
      FIELD_FOR[failure.cause ?? failure.code] ??
      (failure.code === 'connexion-boite' ? null : null);
    const target = concerned
      ? form.querySelector<HTMLInputElement>(
          `#add-${concerned === 'pass' && mailiz ? 'token' : concerned}`,
        )
      : null;
    if (target) {
      if (target.closest('details')) advanced.open = true;
      target.setAttribute('aria-invalid', 'true');
      target.setAttribute('aria-describedby', 'add-alert');
      queueMicrotask(() => target.focus());
    }
  }
  form.addEventListener('submit', (event) => {
    event.preventDefault();
    const now: AddTyped = {
      operator: operator.value,
      address: address.value.trim(),
      host: host.value.trim(),
      port: port.value.trim(),
      secure: secure.value,
      mailbox: mailbox.value.trim(),
    };
    const isMailiz = now.operator === 'mailiz';
    const body: Record<string, unknown> = {
      address: now.address,
      ...(isMailiz ? { operator: 'mailiz', token: token.value } : { pass: pass.value }),
      ...(now.host ? { host: now.host } : {}),
      ...(now.port ? { port: Number(now.port) } : {}),
      ...(now.secure ? { secure: now.secure === 'yes' } : {}),
      ...(now.mailbox ? { mailbox: now.mailbox } : {}),
    };
    const button = form.querySelector<HTMLButtonElement>('button[type=submit]')!;
    button.disabled = true;
    void act(async () => {
      try {
        await api('account/add', { method: 'POST', body });
      } catch (error) {
        if (!(error instanceof ApiError)) throw error;
        form.replaceWith(accountForm(now, error, repair));
        return;
      }
      await flow.boot();
    }).finally(() => (button.disabled = false));
  });
  return form;
}

function addFailureAlert(failure: ApiError): HTMLElement {
  let title: string;
  let text: string;
  if (failure.cause) {
    title = t(`releve.problem.${failure.cause}.title`);
    text = t(`releve.problem.${failure.cause}.action`);
  } else if (failure.code !== 'inconnu') {
    title = t('accountAdd.failedTitle');
    text = failure.message;
  } else {
    title = t('releve.problem.unknown.title');
    text = t('releve.problem.unknown.action');
  }
  return el(
    'div',
    { class: 'notice notice-warn', role: 'alert', id: 'add-alert' },
    el('strong', {}, title),
    el('p', {}, text),
    failure.detail
      ? el(
          'p',
          { class: 'muted' },
          t('releve.serverAnswer', { detail: failure.detail.slice(0, 160) }),
        )
      : null,
  );
}
