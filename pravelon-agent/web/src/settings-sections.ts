/**
 * The settings sheet's sections about the practice: what sorting learned,
 * the practitioners, the paired workstations and the installation's facts.
 * They are read together when the sheet opens and redrawn after each change.
 */

import { api } from './api.ts';
import { el } from './dom.ts';
import { t } from './i18n.ts';
import { sessionHeaders } from './page-session.ts';

export interface KindRuleRow {
  readonly id: string;
  readonly scope: 'message' | 'sender' | 'domain';
  readonly key: string;
  readonly kind: string;
  readonly source: 'user' | 'learned';
  readonly sender?: string;
  readonly decidedAt: string;
}
export interface PractitionerRow {
  readonly id: string;
  readonly label: string;
}
export interface WorkstationRow {
  readonly name: string;
  readonly expiresAt?: string;
}
export interface AccountRow {
  readonly id: string;
  readonly address: string;
  readonly ownerId?: string | null;
}

export interface PracticeFacts {
  readonly rules: readonly KindRuleRow[];
  readonly practitioners: readonly PractitionerRow[];
  /** Null when the front serves no list (no site listener): the section is not drawn. */
  readonly workstations: readonly WorkstationRow[] | null;
  readonly encryptedAtRest: boolean | null;
}

export interface SectionsHost {
  readonly act: (run: () => Promise<void>) => Promise<void>;
  readonly toast: (text: string) => void;
  readonly formatDate: (iso: string) => string;
  /** Reads the facts again and redraws the sheet. */
  readonly reload: () => Promise<void>;
}

/** The workstations as the front lists them; any failure hides the section. */
async function workstations(): Promise<readonly WorkstationRow[] | null> {
  try {
    const res = await fetch('/api/site/postes', {
      credentials: 'same-origin',
      headers: sessionHeaders(),
    });
    if (!res.ok) return null;
    const body = (await res.json()) as { postes?: unknown };
    return Array.isArray(body.postes)
      ? (body.postes as WorkstationRow[]).filter((p) => typeof p?.name === 'string')
      : null;
  } catch {
    return null;
  }
}

export async function readPracticeFacts(account: string | null): Promise<PracticeFacts> {
  const [rules, practitioners, posts, health] = await Promise.all([
    account
      ? api<KindRuleRow[]>(`kind-rules?account=${encodeURIComponent(account)}`).catch(() => [])
      : Promise.resolve([]),
    api<PractitionerRow[]>('practitioners').catch(() => []),
    workstations(),
    api<{ encryptedAtRest?: boolean }>('health').catch(() => null),
  ]);
  return {
    rules,
    practitioners,
    workstations: posts,
    encryptedAtRest: typeof health?.encryptedAtRest === 'boolean' ? health.encryptedAtRest : null,
  };
}

const kindName = (kind: string) => {
  const label = t(`kindLabels.${kind}`);
  return label === `kindLabels.${kind}` ? kind : label;
};

export function learnedSection(facts: PracticeFacts, host: SectionsHost): HTMLElement {
  const section = el(
    'section',
    { id: 'settings-learned' },
    el('h3', {}, t('settings.learnedHead')),
  );
  if (facts.rules.length === 0) {
    section.append(el('p', { class: 'hint' }, t('settings.learnedNone')));
    return section;
  }
  const list = el('ul', { class: 'settings-list' });
  for (const rule of facts.rules) {
    const forget = el('button', { type: 'button', class: 'quiet-button' }, t('settings.forget'));
    forget.addEventListener('click', () =>
      host.act(async () => {
        await api('forget-kind-rule', { method: 'POST', body: { id: rule.id } });
        host.toast(t('settings.forgotten'));
        await host.reload();
      }),
    );
    list.append(
      el(
        'li',
        {},
        el(
          'span',
          {},
          el('strong', {}, kindName(rule.kind)),
          ' — ',
          t(`settings.ruleScope.${rule.scope}`),
          ' ',
          el('span', { class: 'mono' }, rule.sender ?? rule.key),
          el(
            'span',
            { class: 'hint' },
            ` · ${t(`settings.ruleSource.${rule.source}`)} · ${host.formatDate(rule.decidedAt)}`,
          ),
        ),
        ' ',
        forget,
      ),
    );
  }
  section.append(list);
  return section;
}

export function practitionersSection(facts: PracticeFacts, host: SectionsHost): HTMLElement {
  const input = el('input', {
    type: 'text',
    id: 'practitioner-new',
    autocomplete: 'off',
    maxlength: '120',
  });
  const add = el(
    'button',
    { type: 'submit', class: 'quiet-button' },
    t('settings.practitionerAdd'),
  );
  const form = el(
    'form',
    { class: 'field inline-field' },
    el('label', { for: input.id }, t('settings.practitionerLabel')),
    input,
    add,
  );
  // A submit covers both the button and Enter in the field.
  form.addEventListener('submit', (event) => {
    event.preventDefault();
    const label = input.value.trim();
    if (label === '') return;
    void host.act(async () => {
      await api('practitioners', { method: 'POST', body: { label } });
      host.toast(t('settings.practitionerAdded', { name: label }));
      await host.reload();
      document.getElementById('practitioner-new')?.focus();
    });
  });
  return el(
    'section',
    { id: 'settings-practitioners' },
    el('h3', {}, t('settings.practitionersHead')),
    facts.practitioners.length === 0
      ? el('p', { class: 'hint' }, t('settings.practitionersNone'))
      : el(
          'ul',
          { class: 'settings-list' },
          ...facts.practitioners.map((p) => el('li', {}, p.label)),
        ),
    form,
  );
}

export function workstationsSection(facts: PracticeFacts, host: SectionsHost): HTMLElement | null {
  if (facts.workstations === null) return null;
  const section = el(
    'section',
    { id: 'settings-workstations' },
    el('h3', {}, t('settings.workstationsHead')),
  );
  if (facts.workstations.length === 0) {
    section.append(el('p', { class: 'hint' }, t('settings.workstationsNone')));
    return section;
  }
  const list = el('ul', { class: 'settings-list' });
  for (const post of facts.workstations) {
    const revoke = el('button', { type: 'button', class: 'discreet' }, t('settings.revoke'));
    revoke.addEventListener('click', () =>
      host.act(async () => {
        const res = await fetch(`/api/site/postes/${encodeURIComponent(post.name)}`, {
          method: 'DELETE',
          credentials: 'same-origin',
          headers: sessionHeaders(),
        });
        if (!res.ok) throw new Error(t('settings.revokeFailed', { name: post.name }));
        host.toast(t('settings.revoked', { name: post.name }));
        await host.reload();
      }),
    );
    list.append(
      el(
        'li',
        {},
        el('strong', {}, post.name),
        el(
          'span',
          { class: 'hint' },
          ' · ',
          post.expiresAt
            ? t('settings.validUntil', { date: host.formatDate(post.expiresAt) })
            : t('settings.noExpiry'),
        ),
        ' ',
        revoke,
      ),
    );
  }
  section.append(list);
  return section;
}

export function installationSection(
  facts: PracticeFacts,
  accounts: readonly AccountRow[],
): HTMLElement {
  const name = (id: string | null | undefined) =>
    facts.practitioners.find((p) => p.id === id)?.label ?? t('settings.noPractitioner');
  return el(
    'section',
    { id: 'settings-installation' },
    el('h3', {}, t('settings.installationHead')),
    facts.encryptedAtRest === null
      ? null
      : el(
          'p',
          {},
          t(facts.encryptedAtRest ? 'settings.storeEncrypted' : 'settings.storeUnencrypted'),
        ),
    el(
      'ul',
      { class: 'settings-list' },
      ...accounts.map((a) =>
        el('li', {}, el('span', { class: 'mono' }, a.address), ` — ${name(a.ownerId)}`),
      ),
    ),
  );
}
