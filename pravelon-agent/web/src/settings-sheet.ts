/** The settings sheet: declarations, preferences, the practice's sections and erasure. */

import { api } from './api.ts';
import { byId, el } from './dom.ts';
import { act, formatDate, toast } from './feedback.ts';
import { renderReleve } from './fetch-status.ts';
import { t } from './i18n.ts';
import { renderFolders, renderTabs } from './navigation.ts';
import { applySettings } from './page-host.ts';
import { flow, state, type Settings } from './page-state.ts';
import { closeSheet, holdReturn } from './sheet.ts';
import {
  installationSection,
  learnedSection,
  practitionersSection,
  readPracticeFacts,
  workstationsSection,
  type PracticeFacts,
} from './settings-sections.ts';

interface SettingRow {
  readonly accountId?: string;
  readonly key: string;
  readonly setAt: string;
}
interface FullSettings extends Settings {
  readonly posed: readonly SettingRow[];
  readonly effective: Settings['effective'] & {
    readonly clientStatus: string;
    readonly summaryConsent: boolean;
    readonly groupBy: string;
    readonly maxPoints: number;
  };
}

/** The display languages offered, each by its own name. */
const LANGUAGES: Readonly<Record<string, string>> = { fr: 'Français', en: 'English' };

/** What the sheet shows of the practice, read with the settings. */
let practiceFacts: PracticeFacts | null = null;

export async function openSettings(): Promise<void> {
  const account = state.accountId;
  const [settings, facts] = await Promise.all([
    api<FullSettings>(`settings${account ? `?account=${encodeURIComponent(account)}` : ''}`),
    readPracticeFacts(account),
  ]);
  practiceFacts = facts;
  holdReturn();
  drawSettings(settings);
  const sheet = byId('sheet');
  sheet.hidden = false;
  sheet.querySelector<HTMLElement>('input, select, button')?.focus();
}

/** Saves one setting: the installation's own for the status and the domains, else the account's. */
async function saveSetting(key: string, value: string): Promise<void> {
  const installation = key === 'clientStatus' || key === 'domains';
  if (installation) {
    await api('settings', { method: 'POST', body: { key, value } });
    // No older per-account value may override the installation's.
    for (const a of state.accounts)
      await api('settings', { method: 'POST', body: { key, value: null, account: a.id } });
  } else {
    await api('settings', {
      method: 'POST',
      body: { key, value, ...(state.accountId ? { account: state.accountId } : {}) },
    });
  }
  const fresh = await api<FullSettings>(
    `settings${state.accountId ? `?account=${encodeURIComponent(state.accountId)}` : ''}`,
  );
  applySettings(fresh);
  renderTabs();
  renderReleve();
  renderFolders();
  void flow.renderView(false);
  drawSettings(fresh);
}

function drawSettings(settings: FullSettings): void {
  // A redraw keeps the control in hand by its id.
  const focused = document.activeElement?.closest('#sheet') ? document.activeElement.id : '';
  byId('sheet-title').textContent = t('settings.title');
  const e = settings.effective;
  const declared = (key: string) => {
    const row = settings.posed.find((r) => r.key === key);
    return el(
      'p',
      { class: 'hint' },
      row ? t('settings.declaredOn', { date: formatDate(row.setAt) }) : t('settings.neverDeclared'),
    );
  };
  const field = (id: string, label: string, control: HTMLElement, hint?: HTMLElement) =>
    el('div', { class: 'field' }, el('label', { for: id }, label), control, hint ?? null);
  const change = (
    control: HTMLInputElement | HTMLSelectElement,
    key: string,
    value: () => string,
  ) => control.addEventListener('change', () => void act(() => saveSetting(key, value())));

  const status = el('fieldset', { class: 'choices' }, el('legend', {}, t('settings.clientStatus')));
  for (const value of ['standard', 'sensitive', 'isolated']) {
    const input = el('input', {
      type: 'radio',
      name: 'clientStatus',
      id: `status-${value}`,
      value,
      checked: !e.undeclared && e.clientStatus === value,
    });
    change(input, 'clientStatus', () => value);
    status.append(
      el('label', { for: `status-${value}` }, input, ' ', t(`settings.status.${value}`)),
    );
  }
  status.append(declared('clientStatus'));
  const sante = el('input', {
    type: 'checkbox',
    id: 'domain-sante',
    checked: e.domains.includes('sante'),
  });
  change(sante, 'domains', () => (sante.checked ? 'sante' : ''));
  const consent = el('input', {
    type: 'checkbox',
    id: 'summary-consent',
    checked: e.summaryConsent,
  });
  change(consent, 'summaryConsent', () => String(consent.checked));

  const group = el('select', { id: 'set-group' });
  for (const value of ['entity', 'sender', 'thread'])
    group.append(
      el('option', { value, selected: e.groupBy === value }, t(`settings.groupBy.${value}`)),
    );
  change(group, 'groupBy', () => group.value);
  const points = el('input', {
    type: 'number',
    id: 'set-points',
    min: '3',
    max: '50',
    value: String(e.maxPoints),
  });
  change(points, 'maxPoints', () => String(Math.min(50, Math.max(3, Number(points.value) || 10))));
  const language = el('select', { id: 'set-language' });
  for (const [code, name] of Object.entries(LANGUAGES))
    language.append(
      el(
        'option',
        { value: code, lang: code, selected: document.documentElement.lang === code },
        name,
      ),
    );
  change(language, 'displayLanguage', () => language.value);
  const theme = el('select', { id: 'set-theme' });
  for (const value of ['auto', 'light', 'dark'])
    theme.append(
      el('option', { value, selected: e.theme === value }, t(`settings.theme.${value}`)),
    );
  change(theme, 'theme', () => theme.value);

  // Erasure: the button waits for the account's address, typed exactly.
  const erasure = el(
    'section',
    {},
    el('h3', {}, t('settings.erasureHead')),
    el('p', { class: 'hint' }, t('settings.erasureNote')),
  );
  for (const a of state.accounts) {
    const id = `erase-${a.id}`;
    const typed = el('input', { type: 'text', id, autocomplete: 'off', spellcheck: 'false' });
    const button = el(
      'button',
      { type: 'button', class: 'discreet', disabled: true },
      t('settings.erase'),
    );
    typed.addEventListener('input', () => (button.disabled = typed.value !== a.address));
    button.addEventListener(
      'click',
      () =>
        void act(async () => {
          const done = await api<{ purged: number }>('purge-account', {
            method: 'POST',
            body: { account: a.id },
          });
          toast(t('settings.erased', { n: done.purged }));
          closeSheet();
          window.location.reload();
        }),
    );
    erasure.append(field(id, t('settings.eraseLabel', { address: a.address }), typed), button);
  }

  const close = el(
    'button',
    { type: 'button', class: 'quiet-button sheet-close' },
    t('settings.close'),
  );
  close.addEventListener('click', closeSheet);
  const sectionsHost = {
    act,
    toast: (text: string) => toast(text),
    formatDate: (iso: string) => formatDate(iso),
    reload: async () => {
      practiceFacts = await readPracticeFacts(state.accountId);
      drawSettings(settings);
    },
  };
  const facts = practiceFacts;
  byId('sheet-body').replaceChildren(
    el(
      'section',
      {},
      el('h3', {}, t('settings.declarationsHead')),
      el('p', { class: 'hint' }, t('settings.declarationsNote')),
      status,
      el(
        'div',
        { class: 'field' },
        el('label', { for: 'domain-sante' }, sante, ' ', t('settings.domainSante')),
        declared('domains'),
      ),
      el(
        'div',
        { class: 'field' },
        el('label', { for: 'summary-consent' }, consent, ' ', t('settings.summaryConsent')),
        declared('summaryConsent'),
      ),
    ),
    el(
      'section',
      {},
      el('h3', {}, t('settings.preferencesHead')),
      field('set-group', t('settings.groupByLabel'), group),
      field('set-points', t('settings.maxPoints'), points),
      field('set-language', t('settings.language'), language),
      field('set-theme', t('settings.themeLabel'), theme),
    ),
    ...(facts
      ? [
          learnedSection(facts, sectionsHost),
          practitionersSection(facts, sectionsHost),
          workstationsSection(facts, sectionsHost),
        ].filter((s): s is HTMLElement => s !== null)
      : []),
    erasure,
    ...(facts ? [installationSection(facts, state.accounts)] : []),
    close,
  );
  if (focused) document.getElementById(focused)?.focus();
}
