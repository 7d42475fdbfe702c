// The health producer section: the professional and organisation identity
// with its checks and verification, the situations to choose from, the card
// reader, and which situation each account sends as.

import type { RegistryEntry } from '../accounts/registry.ts';
import {
  CISIS_FACILITY_TYPES,
  CISIS_PRACTICE_SETTINGS,
  CISIS_SPECIALTIES,
  producerProblems,
  type ProducerIdentity,
} from '@voldrane/xdm';
import {
  addSituation,
  cpsErrorCode,
  producerSituations,
  removeSituation,
  useSituation,
  verificationState,
  type CpsErrorCode,
  type HealthProducerSettings,
} from '../clinical/producer.ts';
import { button, esc, fieldset, form, input, note, select } from './page-markup.ts';
import {
  textField,
  type FormFields,
  type Json,
  type PageOps,
  type PageView,
  type SettingsPage,
} from './settings-page.ts';

/** A card reader's refusal, as the shell's text or an error carrying it, as one of the known codes. */
export function cardErrorCode(error: unknown): CpsErrorCode {
  const text = error instanceof Error ? error.message : error;
  return cpsErrorCode(typeof text === 'string' ? text.trim() : text);
}

interface ProducerHost {
  /** The shell's card reader; absent without the shell. */
  readCard?(pin: string | null): Promise<unknown>;
  accounts?: { listAccounts(): RegistryEntry[] } | null;
}

type Organization = ProducerIdentity['organization'];
const PROFESSIONAL_FIELDS = ['idNatPs', 'family', 'given', 'specialtyCode', 'telecom'] as const;
const ORGANIZATION_FIELDS = [
  'idNatSt',
  'name',
  'practiceSettingCode',
  'healthcareFacilityTypeCode',
] as const;
/** Which field each identity problem marks. */
const PROBLEM_FIELDS: Record<string, string> = {
  'idNatPs-invalide': 'idNatPs',
  'specialite-inconnue': 'specialtyCode',
  'nom-absent': 'family',
  'telecom-invalide': 'telecom',
  'idNatSt-invalide': 'idNatSt',
  'structure-sans-nom': 'name',
  'cadre-inconnu': 'practiceSettingCode',
  'secteur-inconnu': 'healthcareFacilityTypeCode',
};

/** A code list as choices sorted by label (a code without label shows as itself). */
export function codeChoices(table: ReadonlyMap<string, { label: string }>): [string, string][] {
  return [...table.entries()]
    .map(([code, value]) => [code, value.label || code] as [string, string])
    .sort((a, b) => a[1].localeCompare(b[1], 'fr'));
}

/** The identity typed in the producer form. */
export function producerFromForm(fields: FormFields): ProducerIdentity {
  const text = (name: string) => textField(fields, name).trim();
  const given = text('given');
  const telecom = text('telecom');
  return {
    professional: {
      idNatPs: text('idNatPs'),
      family: text('family'),
      specialtyCode: text('specialtyCode'),
      ...(given ? { given } : {}),
      ...(telecom ? { telecom } : {}),
    },
    organization: {
      idNatSt: text('idNatSt'),
      name: text('name'),
      practiceSettingCode: text('practiceSettingCode'),
      healthcareFacilityTypeCode: text('healthcareFacilityTypeCode'),
    },
  };
}

const healthOf = (v: PageView<ProducerHost>): HealthProducerSettings =>
  v.section('health') as HealthProducerSettings;

function producerBanner(v: PageView<ProducerHost>, health: HealthProducerSettings): string {
  const identity = health.producer;
  if (!identity) return '';
  const outcome = verificationState(identity, health.producerVerification);
  if (outcome === 'non-verifiee')
    return note(v.t('settings.producer.unverified'), 'info', 'producer-verification');
  const result = health.producerVerification!.result!;
  const checked = new Date(result.checkedAt);
  return (
    note(
      v.t(`settings.producer.check.${outcome}`),
      outcome === 'verifiee' ? 'ok' : 'error',
      'producer-verification',
    ) +
    result.check.divergences
      .map((d) => note(v.t(`settings.producer.divergence.${d}`), 'error'))
      .join('') +
    (Number.isNaN(checked.getTime())
      ? ''
      : note(
          v.t('settings.producer.check.checkedOn', { date: checked.toLocaleDateString(v.locale) }),
        ))
  );
}

function producerForm(v: PageView<ProducerHost>, health: HealthProducerSettings): string {
  const state = v.state('producer');
  const typed = (state.typed as ProducerIdentity | undefined) ?? health.producer;
  const problems = (state.problems as string[] | undefined) ?? [];
  const marked = new Set(problems.map((p) => PROBLEM_FIELDS[p]));
  const value = (group: 'professional' | 'organization', name: string) =>
    String((typed?.[group] as Record<string, unknown> | undefined)?.[name] ?? '');
  const field = (group: 'professional' | 'organization', name: string) =>
    input(
      name,
      v.t(`settings.producer.field.${name}`),
      value(group, name),
      marked.has(name) ? ' aria-invalid="true"' : '',
    );
  const list = (
    group: 'professional' | 'organization',
    name: string,
    table: ReadonlyMap<string, { label: string }>,
  ) =>
    `<label class="settings-field"><span>${esc(v.t(`settings.producer.field.${name}`))}</span><select name="${name}"${marked.has(name) ? ' aria-invalid="true"' : ''}>` +
    `<option value="">—</option>` +
    codeChoices(table)
      .map(
        ([code, label]) =>
          `<option value="${esc(code)}"${value(group, name) === code ? ' selected' : ''}>${esc(label)}</option>`,
      )
      .join('') +
    `</select></label>`;
  return (
    `<form data-form="settings.producer" class="settings-form" novalidate>` +
    fieldset(
      v.t('settings.producer.professional'),
      field('professional', 'idNatPs') +
        field('professional', 'family') +
        field('professional', 'given') +
        list('professional', 'specialtyCode', CISIS_SPECIALTIES) +
        field('professional', 'telecom'),
    ) +
    fieldset(
      v.t('settings.producer.organization'),
      field('organization', 'idNatSt') +
        field('organization', 'name') +
        list('organization', 'practiceSettingCode', CISIS_PRACTICE_SETTINGS) +
        list('organization', 'healthcareFacilityTypeCode', CISIS_FACILITY_TYPES),
    ) +
    (problems.length
      ? `<ul class="settings-list" role="alert" data-role="producer-problems">` +
        problems.map((p) => `<li>${esc(v.t(`settings.producer.problem.${p}`))}</li>`).join('') +
        `</ul>`
      : '') +
    `<div class="settings-actions">` +
    (health.producer
      ? `<button type="submit" name="intent" value="addSituation">${esc(v.t('settings.producer.addSituation'))}</button>` +
        button('settings.producer.clear', v.t('settings.producer.clear'), ' class="vd-danger"')
      : '') +
    `<button type="submit" name="intent" value="save" class="vd-primary">${esc(v.t('settings.save'))}</button>` +
    `</div></form>`
  );
}

function situationsBlock(v: PageView<ProducerHost>, health: HealthProducerSettings): string {
  if (!health.producer) return '';
  const situations = producerSituations(health);
  const current = health.producer.organization.idNatSt;
  const mailboxes = (v.services.accounts?.listAccounts() ?? []).filter(
    (e) => e.account.type === 'mssante',
  );
  const byAccount = health.producerSituationByAccount ?? {};
  return fieldset(
    v.t('settings.producer.situations'),
    `<ul class="settings-list" data-role="producer-situations">` +
      situations
        .map(
          (o: Organization) =>
            `<li><span>${esc(o.name)} <small>${esc(o.idNatSt)}</small></span>` +
            (o.idNatSt === current
              ? ` <span class="settings-badge">${esc(v.t('settings.producer.defaultBadge'))}</span>`
              : button(
                  'settings.producer.defaultSituation',
                  v.t('settings.producer.makeDefault'),
                  ` data-id="${esc(o.idNatSt)}"`,
                ) +
                button(
                  'settings.producer.removeSituation',
                  v.t('settings.remove'),
                  ` data-id="${esc(o.idNatSt)}"`,
                )) +
            `</li>`,
        )
        .join('') +
      `</ul>` +
      (situations.length > 1 && mailboxes.length
        ? `<form data-form="settings.producer.accountSituation" class="settings-form">` +
          mailboxes
            .map(({ account }) =>
              select(
                `account.${account.id}`,
                account.displayName,
                byAccount[account.id] ?? '',
                [['', v.t('settings.producer.defaultChoice')] as [string, string]].concat(
                  situations.map((o) => [o.idNatSt, o.name] as [string, string]),
                ),
              ),
            )
            .join('') +
          `<div class="settings-actions"><button type="submit">${esc(v.t('settings.save'))}</button></div></form>`
        : ''),
  );
}

export const producerPage: SettingsPage<ProducerHost> = {
  id: 'producer',
  // The health professional stays one whatever the interface's language.
  shown: () => true,
  render(v) {
    const state = v.state('producer');
    const health = healthOf(v);
    return (
      producerBanner(v, health) +
      (v.services.readCard
        ? fieldset(
            v.t('settings.producer.cps.title'),
            button(
              'settings.producer.readCps',
              v.t('settings.producer.cps.read'),
              state.reading ? ' disabled' : '',
            ) +
              `<details><summary>${esc(v.t('settings.producer.cps.withPin'))}</summary>` +
              form(
                'settings.producer.readCpsWithPin',
                input(
                  'pin',
                  v.t('settings.producer.cps.pin'),
                  '',
                  ' type="password" inputmode="numeric" maxlength="8" autocomplete="off"',
                ) + note(v.t('settings.producer.cps.pin.warning')),
                v.t('settings.producer.cps.read'),
              ) +
              `</details>` +
              (typeof state.cardError === 'string'
                ? note(v.t(`settings.producer.cps.error.${state.cardError}`), 'error', 'card-error')
                : '') +
              (state.cardRead ? note(v.t('settings.producer.cps.done'), 'ok', 'card-read') : ''),
          )
        : '') +
      producerForm(v, health) +
      situationsBlock(v, health)
    );
  },
  forms: {
    'settings.producer': async (fields, page) => {
      const identity = producerFromForm(fields);
      const problems = producerProblems(identity);
      if (problems.length) {
        page.setState('producer', { typed: identity, problems });
        return;
      }
      if (textField(fields, 'intent') === 'addSituation') {
        const outcome = addSituation(healthOf(page), identity.organization);
        if ('problems' in outcome) {
          page.setState('producer', { typed: identity, problems: outcome.problems });
          return;
        }
        page.setState('producer', { typed: undefined, problems: [] });
        return page.save('producer', { health: outcome.patch as Json });
      }
      page.setState('producer', { typed: undefined, problems: [] });
      return page.save('producer', { health: { producer: identity } });
    },
    'settings.producer.readCpsWithPin': (fields, page) => {
      const pin = textField(fields, 'pin');
      if (!/^\d{1,8}$/.test(pin)) {
        page.setState('producer', { cardError: 'code-faux', cardRead: false });
        return;
      }
      return readCard(page, pin);
    },
    'settings.producer.accountSituation': (fields, page) => {
      const byAccount: Record<string, string> = {};
      for (const { account } of page.services.accounts?.listAccounts() ?? []) {
        const chosen = textField(fields, `account.${account.id}`);
        if (chosen) byAccount[account.id] = chosen;
      }
      return page.save('producer', { health: { producerSituationByAccount: byAccount } });
    },
  },
  actions: {
    'settings.producer.readCps': (_data, page) => readCard(page, null),
    'settings.producer.defaultSituation': (data, page) =>
      page.saveFromFresh('producer', (fresh) => {
        const patch = useSituation(
          (fresh.health ?? {}) as HealthProducerSettings,
          data('data-id') ?? '',
        );
        return Object.keys(patch).length ? { health: patch as Json } : null;
      }),
    'settings.producer.removeSituation': (data, page) =>
      page.saveFromFresh('producer', (fresh) => {
        const patch = removeSituation(
          (fresh.health ?? {}) as HealthProducerSettings,
          data('data-id') ?? '',
        );
        return Object.keys(patch).length ? { health: patch as Json } : null;
      }),
    // Removes the identity and its verification; situations go with it.
    'settings.producer.clear': (_data, page) =>
      page.save('producer', {
        health: {
          producer: undefined,
          producerVerification: undefined,
          producerSituations: undefined,
          producerSituationByAccount: undefined,
        },
      }),
  },
};

async function readCard(page: PageOps<ProducerHost>, pin: string | null): Promise<void> {
  if (!page.services.readCard || page.state('producer').reading) return;
  page.setState('producer', { reading: true, cardError: null, cardRead: false });
  try {
    await page.services.readCard(pin);
    page.setState('producer', { reading: false, cardRead: true });
  } catch (error) {
    // The PIN never travels further than the reader: only the code is kept.
    page.setState('producer', { reading: false, cardError: cardErrorCode(error) });
  }
}
