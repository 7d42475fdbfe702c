// The security page: remote content, links, warnings and reminders, the undo
// delay of sending, the scam-report key, the organisation's notice, trusted
// remote-content senders, the application lock and the adaptive junk filter.

import { EMPTY_JUNK_MODEL, readJunkModel } from '../mail/junk-filter.ts';
import {
  lockCodeProblem,
  removeLockCode,
  setLockCode,
  type LockChangeProblem,
} from './app-lock.ts';
import { button, checkbox, esc, fieldset, form, input, note, select } from './page-markup.ts';
import { IDLE_CHOICES, idleMinutesOf, isObject } from './record.ts';
import type { SettingsService } from './service.ts';
import { foldForSearch } from './sections.ts';
import {
  textField,
  ticked,
  type FormFields,
  type Json,
  type PageOps,
  type PageView,
  type SettingsPage,
} from './settings-page.ts';

export interface SecurityServices {
  settings: SettingsService;
  /** Locks the application now (the lock layer). */
  lockNow?(): void;
}

type View = PageView<SecurityServices>;
type Ops = PageOps<SecurityServices>;

export const UNDO_SEND_CHOICES = [0, 5, 10, 20, 30] as const;
export const MAX_KEYWORDS = 50;
export const MAX_KEYWORD_LENGTH = 60;
const REPORT_KEY = /^[A-Za-z0-9_-]{16,128}$/;

/** Boxes of the form, with whether each is on when the record says nothing. */
const BOXES: readonly (readonly [key: string, byDefault: boolean])[] = [
  ['blockRemoteContent', true],
  ['plainTextOnly', false],
  ['clickLinksInMessage', true],
  ['warnExternalRecipients', false],
  ['attachmentReminder', true],
  ['firstContactTip', true],
  ['requireEncryption', false],
  ['collectRecipients', true],
];

/**
 * The reminder keywords of a text area: one a line (commas separate too),
 * trimmed with inner blanks collapsed, at most 60 characters, the first of
 * those equal without regard to case and accents kept, at most 50.
 */
export function parseAttachmentKeywords(text: string): string[] {
  const kept: string[] = [];
  const seen = new Set<string>();
  for (const raw of text.split(/[\n,]+/)) {
    const keyword = raw.trim().replace(/\s+/g, ' ');
    if (!keyword || [...keyword].length > MAX_KEYWORD_LENGTH) continue;
    const folded = foldForSearch(keyword);
    if (seen.has(folded)) continue;
    seen.add(folded);
    kept.push(keyword);
    if (kept.length === MAX_KEYWORDS) break;
  }
  return kept;
}

/**
 * The security section's patch from the form. The report key is a personal
 * credential: it is never drawn back into the page, so an empty field keeps
 * the stored one, the remove box clears it, and only a valid key replaces it.
 */
export function securityPatch(fields: FormFields): Json {
  const patch: Json = {};
  for (const [key] of BOXES) patch[key] = ticked(fields, key);
  patch.attachmentReminderKeywords = parseAttachmentKeywords(
    textField(fields, 'attachmentReminderKeywords'),
  );
  const undo = Number(textField(fields, 'undoSendSeconds'));
  if ((UNDO_SEND_CHOICES as readonly number[]).includes(undo)) patch.undoSendSeconds = undo;
  const key = textField(fields, 'bristaneReportKey').trim();
  if (ticked(fields, 'removeReportKey')) patch.bristaneReportKey = undefined;
  else if (REPORT_KEY.test(key)) patch.bristaneReportKey = key;
  return { security: patch };
}

const boxOn = (section: Json, key: string, byDefault: boolean): boolean =>
  byDefault ? section[key] !== false : section[key] === true;

function organisationNotice(v: View): string {
  const state = v.model.policy?.state;
  if (!isObject(state) || !isObject(state.policy)) return '';
  const lastRead =
    typeof state.issuedAt === 'string' && !Number.isNaN(Date.parse(state.issuedAt))
      ? new Date(state.issuedAt).toLocaleString(v.locale)
      : '';
  return (
    `<div class="settings-notice" data-role="organization-notice">` +
    note(v.t('settings.security.organization.managed')) +
    (lastRead ? note(v.t('settings.security.organization.lastRead', { date: lastRead })) : '') +
    (state.lastFailure === 'unreachable'
      ? note(v.t('settings.security.organization.unreachable'), 'error')
      : '') +
    `</div>`
  );
}

function securityForm(v: View): string {
  const s = v.section('security');
  const locked = (key: string) =>
    v.isLocked(`security.${key}`)
      ? { disabled: true, note: v.t('settings.security.organization.locked') }
      : {};
  const keywords = Array.isArray(s.attachmentReminderKeywords)
    ? (s.attachmentReminderKeywords as unknown[]).filter((k) => typeof k === 'string').join('\n')
    : '';
  const undo = (UNDO_SEND_CHOICES as readonly unknown[]).includes(s.undoSendSeconds)
    ? s.undoSendSeconds
    : 10;
  const hasKey = typeof s.bristaneReportKey === 'string' && s.bristaneReportKey !== '';
  return form(
    'settings.security',
    BOXES.map(([key, byDefault]) =>
      checkbox(key, boxOn(s, key, byDefault), v.t(`settings.security.${key}`), locked(key)),
    ).join('') +
      `<label class="settings-field"><span>${esc(v.t('settings.security.attachmentReminderKeywords'))}</span>` +
      `<textarea name="attachmentReminderKeywords" rows="4">${esc(keywords)}</textarea></label>` +
      select(
        'undoSendSeconds',
        v.t('settings.security.undoSendSeconds'),
        undo,
        UNDO_SEND_CHOICES.map((n) => [
          n,
          n === 0
            ? v.t('settings.security.undoSend.off')
            : v.t('settings.security.undoSend.seconds', { n }),
        ]),
      ) +
      // The key is never written into the page: the field starts empty.
      input(
        'bristaneReportKey',
        v.t('settings.security.bristaneReportKey'),
        '',
        ` type="password" autocomplete="off" placeholder="${esc(v.t(hasKey ? 'settings.security.bristaneReportKey.kept' : 'settings.security.bristaneReportKey.none'))}"`,
      ) +
      (hasKey
        ? checkbox('removeReportKey', false, v.t('settings.security.bristaneReportKey.remove'))
        : ''),
    v.t('settings.save'),
  );
}

function trustedSenders(v: View): string {
  const list = Array.isArray(v.section('security').remoteContentSenders)
    ? (v.section('security').remoteContentSenders as unknown[])
        .filter((a): a is string => typeof a === 'string')
        .sort((a, b) => a.localeCompare(b))
    : [];
  return fieldset(
    v.t('settings.security.remoteSenders'),
    list.length
      ? `<ul class="settings-list" data-role="remote-senders">` +
          list
            .map(
              (address) =>
                `<li><span>${esc(address)}</span> ` +
                button(
                  'settings.security.remoteSender.remove',
                  v.t('settings.remove'),
                  ` data-address="${esc(address)}"`,
                ) +
                `</li>`,
            )
            .join('') +
          `</ul>`
      : note(v.t('settings.security.remoteSenders.empty')),
  );
}

function appLockBlock(v: View): string {
  const lock = v.section('security').appLock;
  const on = isObject(lock) && isObject(lock.verifier);
  const state = v.state('appLock');
  const required = v.model.policy?.appLockRequired === true;
  const error =
    typeof state.error === 'string'
      ? note(v.t(`settings.security.appLock.error.${state.error}`), 'error', 'app-lock-error')
      : '';
  const delays = IDLE_CHOICES.map(
    (n) => [n, v.t('settings.security.appLock.minutes', { n })] as const,
  );
  const codeField = (name: string, key: string) =>
    input(name, v.t(key), '', ' type="password" autocomplete="new-password"');
  if (!on)
    return fieldset(
      v.t('settings.security.appLock'),
      (required ? note(v.t('settings.security.appLock.organizationRequired')) : '') +
        form(
          'settings.appLock.enable',
          codeField('code', 'settings.security.appLock.code') +
            codeField('confirmation', 'settings.security.appLock.confirmation') +
            select('idleMinutes', v.t('settings.security.appLock.delay'), 5, delays),
          v.t('settings.security.appLock.enable'),
        ) +
        error,
    );
  return fieldset(
    v.t('settings.security.appLock'),
    note(v.t('settings.security.appLock.active'), 'ok') +
      form(
        'settings.appLock.delay',
        select('idleMinutes', v.t('settings.security.appLock.delay'), idleMinutesOf(lock), delays),
        v.t('settings.save'),
        button('settings.appLock.lockNow', v.t('settings.security.appLock.lockNow')),
      ) +
      `<details><summary>${esc(v.t('settings.security.appLock.change'))}</summary>` +
      form(
        'settings.appLock.change',
        codeField('current', 'settings.security.appLock.current') +
          codeField('code', 'settings.security.appLock.code') +
          codeField('confirmation', 'settings.security.appLock.confirmation'),
        v.t('settings.security.appLock.change'),
      ) +
      `</details>` +
      (required
        ? note(v.t('settings.security.appLock.organizationRequired'))
        : `<details><summary>${esc(v.t('settings.security.appLock.disable'))}</summary>` +
          form(
            'settings.appLock.disable',
            codeField('current', 'settings.security.appLock.current'),
            v.t('settings.security.appLock.disable'),
          ) +
          `</details>`) +
      error,
  );
}

function junkBlock(v: View): string {
  const junk = v.section('junk');
  const model = readJunkModel(junk.model);
  const learnt = model.junkMessages + model.hamMessages;
  const usable = model.junkMessages > 0 && model.hamMessages > 0;
  return fieldset(
    v.t('settings.security.junk'),
    form(
      'settings.junk',
      checkbox('adaptive', junk.adaptive !== false, v.t('settings.security.junk.adaptive')),
      v.t('settings.save'),
      learnt ? button('settings.junk.forget', v.t('settings.security.junk.forget')) : '',
    ) +
      note(
        usable
          ? v.t('settings.security.junk.learned', {
              junk: model.junkMessages,
              ham: model.hamMessages,
            })
          : v.t('settings.security.junk.learning'),
        'info',
        'junk-counts',
      ),
  );
}

/** One lock operation at a time; a problem shows its text, success shows "saved". */
async function lockOperation(
  page: Ops,
  work: () => Promise<LockChangeProblem | null>,
): Promise<void> {
  if (page.state('appLock').busy) return;
  page.setState('appLock', { busy: true, error: null });
  let problem: LockChangeProblem | null;
  try {
    problem = await work();
  } catch {
    page.setState('appLock', { busy: false });
    page.markFailed('security');
    return;
  }
  page.setState('appLock', { busy: false, error: problem });
  if (problem) return;
  try {
    page.adopt((await page.services.settings.getSettings()) as Json);
  } catch {
    // The next read shows it.
  }
  page.markSaved('security');
}

const idleOf = (fields: FormFields): number | undefined => {
  const n = Number(textField(fields, 'idleMinutes'));
  return (IDLE_CHOICES as readonly number[]).includes(n) ? n : undefined;
};

export const securityPage: SettingsPage<SecurityServices> = {
  id: 'security',
  render: (v) =>
    organisationNotice(v) + securityForm(v) + trustedSenders(v) + appLockBlock(v) + junkBlock(v),
  forms: {
    'settings.security': (fields, page) => page.save('security', securityPatch(fields)),
    'settings.appLock.enable': (fields, page) =>
      lockOperation(page, () => {
        const idle = idleOf(fields);
        return setLockCode(page.services.settings, {
          code: textField(fields, 'code').normalize('NFC'),
          confirmation: textField(fields, 'confirmation').normalize('NFC'),
          ...(idle ? { idleMinutes: idle } : {}),
        });
      }),
    'settings.appLock.delay': async (fields, page) => {
      const idle = idleOf(fields);
      if (!idle) return;
      await page.saveFromFresh('security', (fresh) => {
        const security = isObject(fresh.security) ? fresh.security : {};
        const lock = security.appLock;
        return isObject(lock) ? { security: { appLock: { ...lock, idleMinutes: idle } } } : null;
      });
    },
    'settings.appLock.change': (fields, page) =>
      lockOperation(page, async () => {
        const code = textField(fields, 'code').normalize('NFC');
        const confirmation = textField(fields, 'confirmation').normalize('NFC');
        const problem = lockCodeProblem(code, confirmation);
        if (problem) return problem;
        return setLockCode(page.services.settings, {
          current: textField(fields, 'current').normalize('NFC'),
          code,
          confirmation,
        });
      }),
    'settings.appLock.disable': (fields, page) =>
      lockOperation(page, () =>
        removeLockCode(page.services.settings, textField(fields, 'current').normalize('NFC')),
      ),
    'settings.junk': (fields, page) =>
      page.save('security', { junk: { adaptive: ticked(fields, 'adaptive') } }),
  },
  actions: {
    'settings.security.remoteSender.remove': (data, page) => {
      const address = (data('data-address') ?? '').toLowerCase();
      return page.saveFromFresh('security', (fresh) => {
        const security = isObject(fresh.security) ? fresh.security : {};
        const list = Array.isArray(security.remoteContentSenders)
          ? (security.remoteContentSenders as unknown[]).filter((a) => typeof a === 'string')
          : [];
        const kept = list.filter((a) => (a as string).toLowerCase() !== address);
        if (kept.length === list.length) {
          page.setState('security', { remoteSender: 'missing' });
          return null;
        }
        return { security: { remoteContentSenders: kept } };
      });
    },
    'settings.appLock.lockNow': (_data, page) => page.services.lockNow?.(),
    'settings.junk.forget': (_data, page) =>
      page.save('security', { junk: { model: { ...EMPTY_JUNK_MODEL } } }),
  },
};
