// The display pages: appearance (theme, density, reading pane, preview lines,
// text size) and the interface language.

import { LANGUAGES, isLanguageCode } from '../i18n/languages.ts';
import { choiceOf, type GeneralServices } from './general-services.ts';
import { checkbox, form, select } from './page-markup.ts';
import { TEXT_ZOOMS, readDensity, readPreviewLines, readTextZoom } from './readers.ts';
import {
  textField,
  ticked,
  type FormFields,
  type Json,
  type SettingsPage,
} from './settings-page.ts';

const THEMES = ['light', 'dark', 'system'] as const;
const DENSITIES = ['compact', 'comfortable', 'spacious'] as const;
const PANES = ['right', 'bottom'] as const;

export function appearancePatch(fields: FormFields): Json {
  const patch: Json = {
    senderImages: ticked(fields, 'senderImages'),
    darkMessageBodies: ticked(fields, 'darkMessageBodies'),
  };
  const theme = choiceOf(fields, 'theme', THEMES);
  if (theme) patch.theme = theme;
  const density = choiceOf(fields, 'density', DENSITIES);
  if (density) patch.density = density;
  const pane = choiceOf(fields, 'readingPane', PANES);
  if (pane) patch.readingPane = pane;
  const lines = choiceOf(fields, 'previewLines', [0, 1, 2]);
  if (lines !== undefined) patch.previewLines = lines;
  const zoom = choiceOf(fields, 'textZoom', TEXT_ZOOMS);
  if (zoom !== undefined) patch.textZoom = zoom;
  return { appearance: patch };
}

export const appearancePage: SettingsPage<GeneralServices> = {
  id: 'appearance',
  render(v) {
    const a = v.section('appearance');
    const theme = THEMES.includes(a.theme as never) ? a.theme : 'system';
    return form(
      'settings.appearance',
      select('theme', v.t('settings.appearance.theme'), theme, [
        ['light', v.t('settings.appearance.theme.light')],
        ['dark', v.t('settings.appearance.theme.dark')],
        ['system', v.t('settings.appearance.theme.system')],
      ]) +
        select(
          'density',
          v.t('settings.appearance.density'),
          readDensity(a.density),
          DENSITIES.map((d) => [d, v.t(`settings.appearance.density.${d}`)] as const),
        ) +
        select(
          'readingPane',
          v.t('settings.appearance.readingPane'),
          a.readingPane === 'bottom' ? 'bottom' : 'right',
          PANES.map((p) => [p, v.t(`settings.appearance.readingPane.${p}`)] as const),
        ) +
        select(
          'previewLines',
          v.t('settings.appearance.previewLines'),
          readPreviewLines(a.previewLines),
          [0, 1, 2].map((n) => [n, v.t(`settings.appearance.previewLines.${n}`)] as const),
        ) +
        select(
          'textZoom',
          v.t('settings.appearance.textZoom'),
          readTextZoom(a.textZoom),
          TEXT_ZOOMS.map((z) => [z, `${z} %`] as const),
        ) +
        checkbox(
          'senderImages',
          a.senderImages !== false,
          v.t('settings.appearance.senderImages'),
        ) +
        checkbox(
          'darkMessageBodies',
          a.darkMessageBodies !== false,
          v.t('settings.appearance.darkMessageBodies'),
        ),
      v.t('settings.save'),
    );
  },
  forms: {
    'settings.appearance': (fields, page) => page.save('appearance', appearancePatch(fields)),
  },
};

export function languagePatch(fields: FormFields): Json {
  const patch: Json = { spellCheck: ticked(fields, 'spellCheck') };
  const locale = textField(fields, 'locale');
  if (isLanguageCode(locale)) patch.locale = locale;
  const spelling = textField(fields, 'spellCheckLocale');
  if (spelling === '') patch.spellCheckLocale = undefined;
  else if (isLanguageCode(spelling)) patch.spellCheckLocale = spelling;
  return { language: patch };
}

export const languagePage: SettingsPage<GeneralServices> = {
  id: 'language',
  render(v) {
    const l = v.section('language');
    const spell = l.spellCheck !== false;
    const natives = LANGUAGES.map(([code, name]) => [code, name] as const);
    return form(
      'settings.language',
      select(
        'locale',
        v.t('settings.language.locale'),
        isLanguageCode(l.locale) ? l.locale : 'fr',
        natives,
      ) +
        checkbox('spellCheck', spell, v.t('settings.language.spellCheck')) +
        select(
          'spellCheckLocale',
          v.t('settings.language.spellCheckLocale'),
          isLanguageCode(l.spellCheckLocale) ? l.spellCheckLocale : '',
          [['', v.t('settings.language.spellCheckLocale.sameAsApp')], ...natives],
          { disabled: !spell },
        ),
      v.t('settings.save'),
    );
  },
  forms: {
    'settings.language': (fields, page) => page.save('language', languagePatch(fields)),
  },
};
