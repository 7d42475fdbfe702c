// The archive page (where archived mail goes, with an example path) and the
// storage page: the offline copy's retention and cleaning, semantic search,
// and the settings backup with its restore.

import { archivePath } from '../mail/message-files.ts';
import { formatSize } from '../mail/sizes.ts';
import { choiceOf, type GeneralServices } from './general-services.ts';
import {
  BACKUP_FILE_TYPES,
  BACKUP_MAX_BYTES,
  SettingsBackupError,
  backupFileName,
  backupFileText,
  backupPassphraseProblem,
  exportSettings,
  restoreSettingsBackup,
} from './backup.ts';
import { button, checkbox, esc, fieldset, form, input, note, select } from './page-markup.ts';
import { readOfflineRetentionDays } from './readers.ts';
import { isObject } from './record.ts';
import type { SettingsService } from './service.ts';
import { textField, ticked, type Json, type PageOps, type SettingsPage } from './settings-page.ts';

type Ops = PageOps<GeneralServices>;

const GRANULARITIES = ['single', 'yearly', 'monthly'] as const;

export function archiveLayoutOf(folders: Json): {
  granularity: (typeof GRANULARITIES)[number];
  keepStructure: boolean;
} {
  const layout = isObject(folders.archive) ? folders.archive : {};
  return {
    granularity: GRANULARITIES.includes(layout.granularity as never)
      ? (layout.granularity as (typeof GRANULARITIES)[number])
      : 'single',
    keepStructure: layout.keepStructure === true,
  };
}

/** The example shown under the form: where a message of a sample folder goes today. */
export function archivePreview(
  layout: ReturnType<typeof archiveLayoutOf>,
  archiveName: string,
  sampleFolder: string,
  today: Date,
): string {
  return archivePath({
    archiveRoot: { path: archiveName, delimiter: '/' },
    date: today,
    sourcePath: `INBOX/${sampleFolder}`,
    inboxPath: 'INBOX',
    existingPaths: [],
    layout,
  }).path;
}

export const archivePage: SettingsPage<GeneralServices> = {
  id: 'archive',
  render(v) {
    const layout = archiveLayoutOf(v.section('folders'));
    const preview = archivePreview(
      layout,
      v.t('inbox.folder.archive'),
      v.t('settings.archive.sampleFolder'),
      v.services.now?.() ?? new Date(),
    );
    return form(
      'settings.archive',
      select(
        'granularity',
        v.t('settings.archive.granularity'),
        layout.granularity,
        GRANULARITIES.map((g) => [g, v.t(`settings.archive.granularity.${g}`)] as const),
      ) +
        checkbox('keepStructure', layout.keepStructure, v.t('settings.archive.keepStructure')) +
        `<p class="settings-note" data-role="archive-preview">${esc(v.t('settings.archive.preview', { path: preview }))}</p>`,
      v.t('settings.save'),
    );
  },
  forms: {
    'settings.archive': (fields, page) => {
      const granularity = choiceOf(fields, 'granularity', GRANULARITIES);
      const current = archiveLayoutOf(page.section('folders'));
      return page.save('archive', {
        folders: {
          archive: {
            granularity: granularity ?? current.granularity,
            keepStructure: ticked(fields, 'keepStructure'),
          },
        },
      });
    },
  },
};

const RETENTIONS = [0, 30, 90, 180, 365] as const;

async function runCleaning(page: Ops): Promise<void> {
  const clean = page.services.cleanOfflineCache;
  if (!clean || page.state('storage').cleaning) return;
  page.setState('storage', { cleaning: true, cleaned: null, cleanFailed: false });
  const keepDays = readOfflineRetentionDays(page.section('storage').offlineRetentionDays);
  try {
    const answer = await clean(keepDays);
    page.setState('storage', {
      cleaning: false,
      cleaned: {
        messages: Number(answer?.messages) || 0,
        freedBytes: Number(answer?.freedBytes) || 0,
      },
    });
  } catch {
    page.setState('storage', { cleaning: false, cleanFailed: true });
  }
}

export type BackupFailure = 'too-short' | 'mismatch' | 'passphrase' | 'format' | 'failed';

/** Restores a picked file: the size is checked before anything reaches the agent. */
export async function restoreFromFile(
  service: Pick<SettingsService, 'restoreSettings'>,
  data: Uint8Array,
  passphrase: string,
): Promise<{ ok: true; settings: Json } | { ok: false; problem: BackupFailure }> {
  if (passphrase === '') return { ok: false, problem: 'passphrase' };
  if (data.length > BACKUP_MAX_BYTES) return { ok: false, problem: 'format' };
  try {
    return {
      ok: true,
      settings: (await restoreSettingsBackup(service as never, data, passphrase)) as Json,
    };
  } catch (error) {
    return { ok: false, problem: error instanceof SettingsBackupError ? error.problem : 'failed' };
  }
}

export const storagePage: SettingsPage<GeneralServices> = {
  id: 'storage',
  shown: (v) => Boolean(v.services.cleanOfflineCache || v.services.saveFile),
  render(v) {
    const s = v.section('storage');
    const state = v.state('storage');
    const semantic = v.section('search').semantic;
    const cleaned = state.cleaned as { messages: number; freedBytes: number } | null | undefined;
    const retention = v.services.cleanOfflineCache
      ? form(
          'settings.storage',
          select(
            'offlineRetentionDays',
            v.t('settings.storage.retention'),
            readOfflineRetentionDays(s.offlineRetentionDays),
            RETENTIONS.map(
              (d) =>
                [
                  d,
                  d === 0
                    ? v.t('settings.storage.retention.all')
                    : v.t('settings.storage.retention.days', { days: d }),
                ] as const,
            ),
          ),
          v.t('settings.save'),
          button(
            'settings.storage.clean',
            v.t('settings.storage.clean'),
            state.cleaning ? ' disabled' : '',
          ),
        ) +
        (cleaned
          ? note(
              v.t('settings.storage.cleaned', {
                count: cleaned.messages,
                size: formatSize(cleaned.freedBytes, v.locale, v.t),
              }),
              'ok',
              'storage-cleaned',
            )
          : '') +
        (state.cleanFailed ? note(v.t('settings.storage.cleanFailed'), 'error') : '')
      : '';
    const search = form(
      'settings.semanticSearch',
      select(
        'semantic',
        v.t('settings.storage.semantic'),
        semantic === true ? 'on' : semantic === false ? 'off' : 'auto',
        (['auto', 'on', 'off'] as const).map(
          (c) => [c, v.t(`settings.storage.semantic.${c}`)] as const,
        ),
      ),
      v.t('settings.save'),
    );
    const backup = v.services.saveFile
      ? fieldset(
          v.t('settings.backup.title'),
          `<p class="settings-note">${esc(v.t('settings.backup.hint'))}</p>` +
            form(
              'settings.backup.export',
              input(
                'passphrase',
                v.t('settings.backup.passphrase'),
                '',
                ' type="password" autocomplete="new-password"',
              ) +
                input(
                  'confirmation',
                  v.t('settings.backup.confirmation'),
                  '',
                  ' type="password" autocomplete="new-password"',
                ),
              v.t('settings.backup.export'),
            ) +
            (v.services.pickFile
              ? form(
                  'settings.backup.restore',
                  input(
                    'passphrase',
                    v.t('settings.backup.passphrase'),
                    '',
                    ' type="password" autocomplete="off"',
                  ),
                  v.t('settings.backup.restore'),
                )
              : '') +
            (state.backupBusy ? note(v.t('settings.backup.working')) : '') +
            (state.exported
              ? note(
                  v.t('settings.backup.exported', { file: String(state.exported) }),
                  'ok',
                  'backup-result',
                )
              : '') +
            (state.restored ? note(v.t('settings.backup.restored'), 'ok', 'backup-result') : '') +
            (state.backupFailed
              ? note(
                  v.t(`settings.backup.failed.${String(state.backupFailed)}`),
                  'error',
                  'backup-result',
                )
              : ''),
        )
      : '';
    return retention + search + backup;
  },
  forms: {
    'settings.storage': async (fields, page) => {
      const days = choiceOf(fields, 'offlineRetentionDays', RETENTIONS);
      if (days === undefined) return;
      if (await page.save('storage', { storage: { offlineRetentionDays: days } }))
        await runCleaning(page);
    },
    'settings.semanticSearch': (fields, page) => {
      const choice = choiceOf(fields, 'semantic', ['auto', 'on', 'off'] as const);
      if (!choice) return;
      return page.save('storage', {
        search: { semantic: choice === 'auto' ? undefined : choice === 'on' },
      });
    },
    'settings.backup.export': async (fields, page) => {
      const clear = { exported: null, restored: false, backupFailed: null };
      const passphrase = textField(fields, 'passphrase');
      const problem = backupPassphraseProblem(passphrase, textField(fields, 'confirmation'));
      if (problem) return page.setState('storage', { ...clear, backupFailed: problem });
      page.setState('storage', { ...clear, backupBusy: true });
      try {
        const fresh = (await page.services.settings.getSettings()) as Json;
        const backup = await exportSettings(fresh, passphrase);
        const name = backupFileName(backup.createdAt);
        await page.services.saveFile!(name, new TextEncoder().encode(backupFileText(backup)));
        page.setState('storage', { backupBusy: false, exported: name });
      } catch {
        page.setState('storage', { backupBusy: false, backupFailed: 'failed' });
      }
    },
    'settings.backup.restore': async (fields, page) => {
      const clear = { exported: null, restored: false, backupFailed: null };
      const passphrase = textField(fields, 'passphrase');
      if (passphrase === '')
        return page.setState('storage', { ...clear, backupFailed: 'passphrase' });
      const file = await page.services.pickFile!(BACKUP_FILE_TYPES).catch(() => null);
      if (!file) return;
      page.setState('storage', { ...clear, backupBusy: true });
      const outcome = await restoreFromFile(page.services.settings, file.data, passphrase);
      if (!outcome.ok)
        return page.setState('storage', { backupBusy: false, backupFailed: outcome.problem });
      page.adopt(outcome.settings);
      page.setState('storage', { backupBusy: false, restored: true });
      page.markSaved('storage');
    },
  },
  actions: {
    'settings.storage.clean': (_data, page) => runCleaning(page),
  },
};
