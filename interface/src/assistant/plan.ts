// The plan the assistant proposes: a summary and one to five actions in a
// closed vocabulary, each checked field by field. A plan with one invalid
// action is no plan. Each action also has a nature: "preparer" actions are
// the user's to do (they leave the workstation and cannot be undone), the
// others the assistant may run once the user presses "Faire".

import { commandNature, parseUiCommand } from '../commands/catalogue.ts';
import { TAG_COLORS } from '@voldrane/contract/tag-keywords';
import { SECTION_IDS } from '../settings/sections.ts';

export type Json = Record<string, unknown>;
export type PlanAction = Json & { kind: string };
export interface Plan {
  summary: string;
  actions: PlanAction[];
}
export type ActionNature = 'preparer' | 'executer';

export const SORTING_CATEGORIES = [
  'invoice',
  'important',
  'newsletters',
  'promotions',
  'social',
  'updates',
  'transactions',
] as const;
export { TAG_COLORS };
/** Settings sections a plan may open: the settings screen's own. */
export const SETTINGS_SECTIONS = SECTION_IDS;
export const QUICK_STEP_KINDS = [
  'markRead',
  'markUnread',
  'flag',
  'unflag',
  'pin',
  'unpin',
  'clearTags',
  'archive',
  'createTask',
  'move',
] as const;
export const LANGUAGE_CODES = [
  'fr',
  'en',
  'de',
  'es',
  'it',
  'nl',
  'pt',
  'pl',
  'sv',
  'da',
  'fi',
  'nb',
  'cs',
  'sk',
  'sl',
  'hr',
  'hu',
  'ro',
  'bg',
  'el',
  'et',
  'lv',
  'lt',
  'ga',
  'mt',
] as const;

const BOOL = ['true', 'false'];
/** The settings a plan may change, with their values; `safe` is the value a change away from asks the user. */
export const PLAN_SETTINGS: Readonly<Record<string, { values: readonly string[]; safe?: string }>> =
  {
    'appearance.theme': { values: ['light', 'dark', 'system'] },
    'appearance.density': { values: ['compact', 'comfortable', 'spacious'] },
    'appearance.textZoom': { values: ['80', '90', '100', '110', '125', '150', '175', '200'] },
    'appearance.readingPane': { values: ['right', 'bottom'] },
    'appearance.previewLines': { values: ['0', '1', '2'] },
    'appearance.darkMessageBodies': { values: BOOL },
    'appearance.senderImages': { values: BOOL },
    'security.blockRemoteContent': { values: BOOL, safe: 'true' },
    'security.requireEncryption': { values: BOOL, safe: 'true' },
    'security.plainTextOnly': { values: BOOL, safe: 'true' },
    'security.warnExternalRecipients': { values: BOOL, safe: 'true' },
    'security.firstContactTip': { values: BOOL, safe: 'true' },
    'security.clickLinksInMessage': { values: BOOL, safe: 'false' },
    'security.attachmentReminder': { values: BOOL },
    'security.collectRecipients': { values: BOOL },
    'security.undoSendSeconds': { values: ['0', '5', '10', '20', '30'] },
    'language.locale': { values: LANGUAGE_CODES },
    'language.spellCheck': { values: BOOL },
    'notifications.enabled': { values: BOOL },
    'notifications.playSound': { values: BOOL },
    'notifications.vipOnly': { values: BOOL },
    'notifications.unreadBadge': { values: BOOL },
    'notifications.showPreview': { values: BOOL, safe: 'false' },
    'readReceipts.offerOnRequest': { values: BOOL, safe: 'false' },
    'aiAssistant.enabled': { values: BOOL, safe: 'false' },
    'aiAssistant.captureExchanges': { values: BOOL, safe: 'false' },
    'sorting.groupThreads': { values: BOOL },
    'sorting.splitInbox': { values: BOOL },
    'sorting.groupByDate': { values: BOOL },
    'sorting.screener': { values: BOOL },
    'junk.adaptive': { values: BOOL },
    'keyboard.autoAdvance': { values: ['next', 'previous', 'off'] },
    'reading.markAsRead': { values: ['immediately', 'delay', 'never'] },
    'reading.markAsReadDelaySeconds': {
      values: Array.from({ length: 120 }, (_, i) => String(i + 1)),
    },
    'conversations.cleanupDestination': { values: ['trash', 'archive'] },
    'network.workOffline': { values: BOOL },
    'storage.offlineRetentionDays': { values: ['0', '30', '90', '180', '365'] },
    'contacts.sort': { values: ['displayName', 'givenName', 'familyName'] },
    'calendar.weekStart': { values: ['1', '0', '6'] },
    'calendar.showBirthdays': { values: BOOL },
    'tasks.sort': { values: ['due', 'priority', 'title'] },
    'tasks.filter': { values: ['open', 'current', 'all'] },
    'updates.channel': { values: ['stable', 'beta'] },
    'updates.autoInstall': { values: BOOL },
  };

const CONTROL = /[\u0000-\u001f\u007f]/;
const DAY = /^\d{4}-\d{2}-\d{2}$/;
const TIME = /^([01]\d|2[0-3]):[0-5]\d$/;
const COMMAND_ID = /^[A-Za-z][A-Za-z0-9_.:-]{0,80}$/;
const SHORTCUT_COMMAND = /^[A-Za-z][A-Za-z0-9_.-]{0,80}$/;
const DOMAIN = /^[a-z0-9](?:[a-z0-9-]*[a-z0-9])?(?:\.[a-z0-9](?:[a-z0-9-]*[a-z0-9])?)+$/;
const ADDRESS = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;
const INPUT_NAME = /^[A-Za-z][A-Za-z0-9_]{0,39}$/;

class Invalid extends Error {}
const fail = (): never => {
  throw new Invalid();
};

/** A trimmed text of at most `max` characters; empty counts as missing. */
function text(value: unknown, max: number, required = true): string | undefined {
  if (value === undefined || value === null) return required ? fail() : undefined;
  if (typeof value !== 'string') return fail();
  const trimmed = value.trim();
  if (trimmed === '') return required ? fail() : undefined;
  return trimmed.length > max ? fail() : trimmed;
}
const folderName = (value: unknown, max = 120): string => {
  const name = text(value, max)!;
  return /[/\\]/.test(name) || CONTROL.test(name) ? fail() : name;
};
const bool = (value: unknown): boolean =>
  value === true || value === 'true' ? true : value === false || value === 'false' ? false : fail();
const oneOf = <T extends string>(value: unknown, list: readonly T[]): T =>
  typeof value === 'string' && (list as readonly string[]).includes(value.trim())
    ? (value.trim() as T)
    : fail();
function sender(value: unknown): string {
  const s = text(value, 254)!.toLowerCase();
  if (s.startsWith('@')) return DOMAIN.test(s.slice(1)) ? s : fail();
  return ADDRESS.test(s) ? s : fail();
}
const address = (value: unknown): string => {
  const s = text(value, 254)!;
  return ADDRESS.test(s) ? s : fail();
};
const texts = (value: unknown, min: number, max: number, each: number): string[] => {
  if (!Array.isArray(value) || value.length < min || value.length > max) return fail();
  return value.map((v) => text(v, each)!);
};
function optional<T>(value: unknown, read: (v: unknown) => T): T | undefined {
  if (value === undefined || value === null) return undefined;
  if (typeof value === 'string' && value.trim() === '') return undefined;
  return read(value);
}
const settingValue = (setting: string, value: unknown): string => {
  const entry = PLAN_SETTINGS[setting] ?? fail();
  const raw = typeof value === 'boolean' || typeof value === 'number' ? String(value) : value;
  return oneOf(raw, entry!.values);
};
const compact = (action: Json): PlanAction => {
  for (const key of Object.keys(action)) if (action[key] === undefined) delete action[key];
  return action as PlanAction;
};

/** One action checked and cleaned, or null when it is invalid. */
export function validateAction(raw: unknown): PlanAction | null {
  if (typeof raw !== 'object' || raw === null || Array.isArray(raw)) return null;
  const a = raw as Json;
  try {
    switch (a.kind) {
      case 'composeDraft':
        return compact({
          kind: 'composeDraft',
          to: texts(a.to, 1, 20, 200),
          subject: text(a.subject, 200, false) ?? '',
          body: text(a.body, 20_000, false) ?? '',
          from: text(a.from, 200, false),
        });
      case 'createEvent':
        return compact({
          kind: 'createEvent',
          title: text(a.title, 200),
          attendees: a.attendees === undefined ? [] : texts(a.attendees, 0, 20, 200),
          startDay: optional(a.startDay, (v) =>
            DAY.test(String(v).trim()) ? String(v).trim() : fail(),
          ),
          startTime: optional(a.startTime, (v) =>
            TIME.test(String(v).trim()) ? String(v).trim() : fail(),
          ),
        });
      case 'createCalendar':
        return { kind: 'createCalendar', name: text(a.name, 120)! };
      case 'createTask':
        return compact({
          kind: 'createTask',
          title: text(a.title, 200),
          dueDay: optional(a.dueDay, (v) =>
            DAY.test(String(v).trim()) ? String(v).trim() : fail(),
          ),
        });
      case 'createSortingRule':
        return {
          kind: 'createSortingRule',
          category: oneOf(a.category, SORTING_CATEGORIES),
          folder: text(a.folder, 200)!,
        };
      case 'createSenderRule':
        return { kind: 'createSenderRule', sender: sender(a.sender), folder: text(a.folder, 200)! };
      case 'createFolder':
        return { kind: 'createFolder', name: folderName(a.name) };
      case 'renameFolder':
        return { kind: 'renameFolder', from: folderName(a.from), to: folderName(a.to) };
      case 'deleteFolder':
        return { kind: 'deleteFolder', name: folderName(a.name) };
      case 'moveSenderMessages':
        return {
          kind: 'moveSenderMessages',
          sender: sender(a.sender),
          folder: folderName(a.folder),
        };
      case 'runCommand': {
        const command = text(a.command, 400)!;
        const ok = command.startsWith('ui:')
          ? parseUiCommand(command) !== null
          : COMMAND_ID.test(command);
        if (!ok) return null;
        return compact({ kind: 'runCommand', command, title: text(a.title, 120, false) });
      }
      case 'createTag': {
        const name = text(a.name, 32)!;
        if (CONTROL.test(name)) return null;
        return {
          kind: 'createTag',
          name,
          color: a.color === undefined || a.color === '' ? 'blue' : oneOf(a.color, TAG_COLORS),
        };
      }
      case 'deleteTag':
        return { kind: 'deleteTag', name: text(a.name, 32)! };
      case 'setSenderVip':
        return { kind: 'setSenderVip', sender: address(a.sender), vip: bool(a.vip) };
      case 'setFolderFavorite':
        return { kind: 'setFolderFavorite', name: text(a.name, 120)!, favorite: bool(a.favorite) };
      case 'setRemoteContentSender':
        return {
          kind: 'setRemoteContentSender',
          sender: address(a.sender),
          trusted: bool(a.trusted),
        };
      case 'setShortcut': {
        const command = text(a.command, 81)!;
        if (!SHORTCUT_COMMAND.test(command)) return null;
        let shortcut: string | null;
        if (a.shortcut === null) shortcut = null;
        else if (typeof a.shortcut === 'string' && a.shortcut.trim().length <= 30)
          shortcut = a.shortcut.trim().toLowerCase();
        else return null;
        return { kind: 'setShortcut', command, shortcut };
      }
      case 'createSignature': {
        if (typeof a.text !== 'string') return null;
        const body = a.text.replace(/[ \t]+$/gm, '').replace(/\s+$/, '');
        if (
          body.trim() === '' ||
          body.length > 2000 ||
          /[\u0000-\u0008\u000b-\u001f\u007f]/.test(body)
        )
          return null;
        return compact({
          kind: 'createSignature',
          text: body,
          name: text(a.name, 60, false),
          accounts: a.accounts === undefined ? [] : texts(a.accounts, 0, 10, 80),
        });
      }
      case 'deleteSignature':
        return { kind: 'deleteSignature', name: text(a.name, 60)! };
      case 'setAccountIdentity': {
        const fromName = text(a.fromName, 120, false);
        let replyTo: string | null | undefined;
        if (a.replyTo === null) replyTo = null;
        else {
          replyTo = text(a.replyTo, 254, false);
          if (replyTo !== undefined && (replyTo.startsWith('@') || !ADDRESS.test(replyTo)))
            return null;
        }
        if (fromName === undefined && replyTo === undefined) return null;
        return compact({
          kind: 'setAccountIdentity',
          account: text(a.account, 80),
          fromName,
          replyTo,
        });
      }
      case 'saveSearch': {
        if (typeof a.criteria !== 'object' || a.criteria === null) return null;
        const given = a.criteria as Json;
        const allowed = ['text', 'from', 'to', 'subject', 'body'];
        if (Object.keys(given).some((k) => !allowed.includes(k))) return null;
        const criteria: Record<string, string> = {};
        for (const key of allowed) {
          const value = text(given[key], 200, false);
          if (value !== undefined) criteria[key] = value;
        }
        if (Object.keys(criteria).length === 0) return null;
        return {
          kind: 'saveSearch',
          name: text(a.name, 60)!,
          criteria,
          pinned: a.pinned === undefined ? false : bool(a.pinned),
        };
      }
      case 'deleteSearch':
        return { kind: 'deleteSearch', name: text(a.name, 60)! };
      case 'createQuickStep': {
        if (!Array.isArray(a.steps) || a.steps.length < 1 || a.steps.length > 6) return null;
        const steps = a.steps.map((s: unknown) => {
          const step = (s ?? {}) as Json;
          const kind = oneOf(step.kind, QUICK_STEP_KINDS);
          return kind === 'move' ? { kind, folder: text(step.folder, 120)! } : { kind };
        });
        return compact({
          kind: 'createQuickStep',
          name: text(a.name, 60),
          account: text(a.account, 80, false),
          steps,
        });
      }
      case 'deleteQuickStep':
        return { kind: 'deleteQuickStep', name: text(a.name, 60)! };
      case 'openSettings':
        return { kind: 'openSettings', section: oneOf(a.section, SETTINGS_SECTIONS) };
      case 'setSetting': {
        const setting = text(a.setting, 80)!;
        return { kind: 'setSetting', setting, value: settingValue(setting, a.value) };
      }
      case 'addonTool': {
        const tool = text(a.tool, 200)!;
        if (!/^[^/\s]+\/[^/\s]+$/.test(tool)) return null;
        const input = (a.input ?? {}) as Json;
        if (typeof input !== 'object' || Array.isArray(input)) return null;
        const entries = Object.entries(input);
        if (entries.length > 20) return null;
        const clean: Record<string, string> = {};
        for (const [name, value] of entries) {
          if (!INPUT_NAME.test(name) || typeof value !== 'string' || value.length > 2000)
            return null;
          clean[name] = value;
        }
        return { kind: 'addonTool', tool, input: clean };
      }
      default:
        return null;
    }
  } catch (error) {
    if (error instanceof Invalid) return null;
    throw error;
  }
}

/**
 * A plan, or null. `{summary: "", actions: []}` is the "no action" answer and
 * comes back as such; anything else must hold a summary and 1 to 5 valid actions.
 */
export function validatePlan(raw: unknown): Plan | null {
  if (typeof raw !== 'object' || raw === null) return null;
  const value = raw as Json;
  const summary = typeof value.summary === 'string' ? value.summary.trim() : null;
  if (summary === null || !Array.isArray(value.actions)) return null;
  if (summary === '' && value.actions.length === 0) return { summary: '', actions: [] };
  if (summary === '' || summary.length > 400) return null;
  if (value.actions.length < 1 || value.actions.length > 5) return null;
  const actions: PlanAction[] = [];
  for (const item of value.actions) {
    const action = validateAction(item);
    if (!action) return null;
    actions.push(action);
  }
  return { summary, actions };
}

/** Whether a plan is the "no action" answer. */
export const isNoAction = (plan: Plan): boolean => plan.actions.length === 0;

export function actionNature(action: PlanAction): ActionNature {
  switch (action.kind) {
    case 'runCommand':
      return commandNature(String(action.command));
    case 'setRemoteContentSender':
      return action.trusted === true ? 'preparer' : 'executer';
    case 'setSetting': {
      const safe = PLAN_SETTINGS[String(action.setting)]?.safe;
      return safe !== undefined && String(action.value) !== safe ? 'preparer' : 'executer';
    }
    default:
      return 'executer';
  }
}

/**
 * Actions that remove or rename what the user keeps: they run only after a
 * second confirmation that names what goes.
 */
export function needsConfirmation(action: PlanAction): boolean {
  if (action.kind === 'deleteFolder' || action.kind === 'renameFolder') return true;
  if (action.kind.startsWith('delete')) return true;
  if (action.kind === 'moveSenderMessages') {
    const folder = String(action.folder).toLowerCase();
    return folder === 'trash' || folder === 'junk';
  }
  return false;
}

/** The model's text read as JSON: a fenced block when there is one, else first "{" to last "}". */
export function extractJson(output: string): unknown {
  const fenced = /```(?:json)?\s*\n?([\s\S]*?)```/i.exec(output);
  const body = fenced ? fenced[1]! : output;
  const start = body.indexOf('{');
  const end = body.lastIndexOf('}');
  if (start < 0 || end < start) throw new Error(NO_JSON);
  return JSON.parse(body.slice(start, end + 1));
}
export const NO_JSON =
  'Réponse Hestramo invalide : aucun objet JSON trouvé dans la sortie du modèle.';

/** A plan read from the model's text (first "{" to last "}"); any failure is no plan. */
export function planFromOutput(output: string): Plan | null {
  const start = output.indexOf('{');
  const end = output.lastIndexOf('}');
  if (start < 0 || end < start) return null;
  try {
    return validatePlan(JSON.parse(output.slice(start, end + 1)));
  } catch {
    return null;
  }
}

/** Whether a text begins like a JSON plan (optionally in a code fence). */
export const looksLikePlan = (output: string): boolean => /^\s*(```(?:json)?\s*)?\{/i.test(output);
