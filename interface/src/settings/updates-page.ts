// The updates page: the channel, the status of the last check and who
// installs, and the beta diagnostics upload.

import { choiceOf, type GeneralServices } from './general-services.ts';
import { button, checkbox, esc, form, note, select } from './page-markup.ts';
import { readUpdateChannel } from './readers.ts';
import { ticked, type Json, type SettingsPage } from './settings-page.ts';

export function updateStatusKey(view: Json, checked: boolean): string | null {
  if (view.configured !== true) {
    if (view.unconfiguredReason === 'no-key') return 'settings.updates.unconfigured.key';
    if (view.unconfiguredReason === 'bad-key') return 'settings.updates.unconfigured.badKey';
    return 'settings.updates.unconfigured';
  }
  if (view.managedBy === 'flatpak') return 'settings.updates.managed.flatpak';
  if (view.managedBy === 'apt' || view.managedBy === 'rpm')
    return 'settings.updates.managed.system';
  switch (view.status) {
    case 'ready':
      return 'settings.updates.status.ready';
    case 'checking':
      return 'settings.updates.status.checking';
    case 'error':
      return 'settings.updates.status.error';
    case 'failed':
      return 'settings.updates.status.failed';
    case 'available':
      return 'settings.updates.status.available';
    default:
      return checked ? 'settings.updates.status.upToDate' : null;
  }
}

/** What the page says of the last diagnostics upload: only its failures, and only in beta. */
export function betaUploadKey(channel: string, status: string | null): string | null {
  if (channel !== 'beta') return null;
  if (status === 'failed') return 'settings.updates.betaUpload.failed';
  if (status === 'not-signed-in') return 'settings.updates.betaUpload.notSignedIn';
  return null;
}

export const updatesPage: SettingsPage<GeneralServices> = {
  id: 'updates',
  shown: (v) => Boolean(v.services.updates),
  render(v) {
    const controller = v.services.updates!;
    const view = controller.settingsView();
    const u = v.section('updates');
    const managed = typeof view.managedBy === 'string';
    // Packages that cannot be verified are never installed, so installing them unasked is not
    // offered either.
    const automatic = !managed && view.configured === true;
    const key = updateStatusKey(view, v.state('updates').checked === true);
    const ready = view.status === 'ready';
    const refusal = v.services.updateExitRefusal?.() ?? '';
    const upload = betaUploadKey(
      readUpdateChannel(u.channel),
      v.services.betaUploadStatus?.() ?? null,
    );
    return (
      `<p data-role="current-version">${esc(v.t('settings.updates.currentVersion', { version: String(view.currentVersion) }))}</p>` +
      form(
        'settings.updates',
        select(
          'channel',
          v.t('settings.updates.channel'),
          readUpdateChannel(u.channel),
          (['stable', 'beta'] as const).map(
            (c) => [c, v.t(`settings.updates.channel.${c}`)] as const,
          ),
        ) +
          (!automatic
            ? ''
            : checkbox(
                'autoInstall',
                u.autoInstall !== false,
                v.t('settings.updates.autoInstall'),
              )) +
          `<p class="settings-note">${esc(v.t('settings.updates.betaDiagnostics'))}</p>`,
        v.t('settings.save'),
      ) +
      (upload ? note(v.t(upload), 'error', 'beta-upload-status') : '') +
      `<div class="settings-row" data-role="update-status">` +
      (key
        ? note(
            v.t(key, { version: String(view.availableVersion ?? '') }),
            view.status === 'error' ? 'error' : 'info',
            'update-status-text',
          )
        : '') +
      (managed || view.configured !== true
        ? ''
        : ready
          ? button(
              'settings.updates.install',
              v.t('settings.updates.install'),
              ' class="vd-primary"',
            )
          : button(
              'settings.updates.check',
              v.t('settings.updates.check'),
              view.status === 'checking' ? ' disabled' : '',
            )) +
      `</div>` +
      (refusal ? note(refusal, 'info', 'update-refusal') : '') +
      `<p class="settings-note">${esc(v.t('settings.updates.privacy'))}</p>` +
      (v.services.openFeedback ? button('app.feedback.open', v.t('app.feedback.open')) : '')
    );
  },
  load(page) {
    page.services.updates?.subscribe(() => page.setState('updates', { at: Date.now() }));
  },
  forms: {
    'settings.updates': (fields, page) => {
      const patch: Json = {};
      const channel = choiceOf(fields, 'channel', ['stable', 'beta'] as const);
      if (channel) patch.channel = channel;
      const view = page.services.updates?.settingsView();
      if (view && typeof view.managedBy !== 'string' && view.configured === true)
        patch.autoInstall = ticked(fields, 'autoInstall');
      return page.save('updates', { updates: patch });
    },
  },
  actions: {
    'settings.updates.check': async (_data, page) => {
      await page.services.updates?.check();
      page.setState('updates', { checked: true });
    },
    'settings.updates.install': (_data, page) => page.services.updates?.install(),
    'app.feedback.open': (_data, page) => page.services.openFeedback?.(),
  },
};
