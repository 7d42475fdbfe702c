// The migration section of the settings: the campaigns with their last
// passes and their buttons, and the form that starts a new one. It draws the
// campaign controller's model and hands its buttons to the controller.

import type { CampaignController, CampaignView, LastAction } from './migration-campaigns.ts';
import { button, esc, fieldset, form, note, select } from './page-markup.ts';
import { textField, type PageView, type SettingsPage, type T } from './settings-page.ts';

export interface MigrationServices {
  /** The campaigns, when the agent is there. */
  migration?: CampaignController | null;
}

type View = PageView<MigrationServices>;

function when(iso: string | null, locale: string): string {
  if (!iso) return '';
  const date = new Date(iso);
  return Number.isNaN(date.getTime())
    ? ''
    : date.toLocaleString(locale, { dateStyle: 'short', timeStyle: 'short' });
}

function noticeText(action: LastAction, t: T): string {
  if (action.kind !== 'error') return t(`lomerand.notice.${action.kind}`);
  if (action.errorName === 'SameAccount') return t('lomerand.error.sameAccount');
  return t('lomerand.notice.error', { name: action.errorName ?? 'Error' });
}

function campaignCard(c: CampaignView, v: View, label: (id: string) => string): string {
  const { t } = v;
  const lines = [
    c.lastCycleAt ? t('lomerand.campaign.lastCycle', { at: when(c.lastCycleAt, v.locale) }) : '',
    c.cycling
      ? t('lomerand.campaign.cycling')
      : c.running && c.intervalMinutes !== null
        ? t('lomerand.campaign.schedule', {
            minutes: c.intervalMinutes,
            at: when(c.nextCycleAt, v.locale),
          })
        : '',
  ].filter((l) => l !== '');
  const rows = c.volets
    .map(
      (p) =>
        `<tr data-volet="${esc(p.volet)}"><th scope="row">${esc(t(`lomerand.volet.${p.volet}`))}</th>` +
        `<td data-status="${esc(p.status)}">${esc(t(`lomerand.status.${p.status}`))}</td>` +
        [p.copied, p.updated, p.failed, p.notCopied, p.copiedTotal]
          .map((n) => `<td>${esc(n.toLocaleString(v.locale))}</td>`)
          .join('') +
        '</tr>',
    )
    .join('');
  const columns = ['part', 'status', 'new', 'updated', 'failed', 'notCopyable', 'total']
    .map((k) => `<th scope="col">${esc(t(`lomerand.table.${k}`))}</th>`)
    .join('');
  const id = ` data-campaign-id="${esc(c.campaignId)}"`;
  const buttons = c.running
    ? button(
        'lomerand.runNow',
        t('lomerand.action.runNow'),
        `${id}${c.cycling ? ' disabled' : ''}`,
      ) + button('lomerand.stop', t('lomerand.action.stop'), id)
    : button('lomerand.resume', t('lomerand.action.resume'), id);
  return (
    `<li class="lomerand-campaign" data-role="lomerand-campaign"${id} data-health="${esc(c.health)}">` +
    `<div class="lomerand-head"><strong>${esc(`${label(c.sourceAccountId)} → ${label(c.targetAccountId)}`)}</strong>` +
    `<span class="lomerand-badge" data-running="${c.running}">${esc(t(c.running ? 'lomerand.campaign.running' : 'lomerand.campaign.stopped'))}</span>` +
    `<span class="lomerand-health" data-health="${esc(c.health)}">${esc(t(`lomerand.health.${c.health}`))}</span></div>` +
    lines.map((l) => `<p class="settings-note">${esc(l)}</p>`).join('') +
    (c.lastErrorName
      ? note(t('lomerand.campaign.lastError', { name: c.lastErrorName }), 'error')
      : '') +
    (c.resumeErrorName
      ? note(
          t('lomerand.campaign.resumeError', { name: c.resumeErrorName }),
          'error',
          'lomerand-resume-error',
        )
      : '') +
    (c.calendarOrContactsSkipped
      ? note(t('lomerand.campaign.skipped'), 'info', 'lomerand-skipped')
      : '') +
    `<table class="lomerand-table"><thead><tr>${columns}</tr></thead><tbody>${rows}</tbody></table>` +
    `<div class="settings-actions">${buttons}</div></li>`
  );
}

export const MIGRATION_PAGE: SettingsPage<MigrationServices> = {
  id: 'migration',
  shown: (v) => Boolean(v.services.migration),
  render(v) {
    const { t } = v;
    const state = v.services.migration!.getModel();
    const labels = new Map(state.accounts.map((a) => [a.id, a.label]));
    const label = (id: string) => labels.get(id) ?? id;
    const campaigns = state.model.campaigns;
    const list = campaigns.length
      ? `<ul class="lomerand-campaigns">${campaigns.map((c) => campaignCard(c, v, label)).join('')}</ul>`
      : `<p class="settings-note" data-role="lomerand-empty">${esc(t('lomerand.campaigns.empty'))}</p>`;
    const choices = state.accounts.map((a) => [a.id, a.label] as const);
    const start =
      state.accounts.length < 2
        ? `<p class="settings-note" data-role="lomerand-needs-two">${esc(t('lomerand.start.needsTwoAccounts'))}</p>` +
          button('settings.section', t('lomerand.start.openAccounts'), ' data-section="accounts"')
        : form(
            'lomerand.start',
            `<div class="settings-row">` +
              select('source', t('lomerand.start.source'), choices[0]![0], choices) +
              select('target', t('lomerand.start.target'), choices[1]![0], choices) +
              `</div>`,
            t('lomerand.start.submit'),
          );
    return (
      `<h3 class="lomerand-title">${esc(t('lomerand.title'))}</h3>` +
      `<p class="settings-note">${esc(t('lomerand.intro'))}</p>` +
      (state.lastAction
        ? note(
            noticeText(state.lastAction, t),
            state.lastAction.kind === 'error' ? 'error' : 'ok',
            'lomerand-notice',
          )
        : '') +
      fieldset(
        t('lomerand.campaigns.title'),
        list +
          (campaigns.length
            ? `<div class="settings-actions">${button('lomerand.refresh', t('lomerand.action.refresh'))}</div>`
            : ''),
      ) +
      fieldset(t('lomerand.start.title'), start) +
      `<p class="settings-note">${esc(t('lomerand.filesLater'))}</p>`
    );
  },
  forms: {
    'lomerand.start': (fields, page) =>
      page.services.migration?.actions['lomerand.start']({
        source: textField(fields, 'source'),
        target: textField(fields, 'target'),
      }),
  },
  actions: {
    'lomerand.resume': (data, page) =>
      page.services.migration?.actions['lomerand.resume'](data('data-campaign-id') ?? ''),
    'lomerand.runNow': (data, page) =>
      page.services.migration?.actions['lomerand.runNow'](data('data-campaign-id') ?? ''),
    'lomerand.stop': (data, page) =>
      page.services.migration?.actions['lomerand.stop'](data('data-campaign-id') ?? ''),
    'lomerand.refresh': (_data, page) => page.services.migration?.actions['lomerand.refresh'](),
  },
  load: (page) => page.services.migration?.load(),
};
