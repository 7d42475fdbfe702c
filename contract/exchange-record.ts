// The anonymous record of an assistant exchange: written by the page after
// each plan's outcome, checked by the agent before it leaves for the AI
// service. Its vocabulary is closed: the kinds of a plan's actions and a few
// fixed words, never the question's text.

/** The kinds a plan's actions take, in the order the planner's instructions list them. */
export const PLAN_ACTION_KINDS = [
  'composeDraft',
  'createEvent',
  'createCalendar',
  'createTask',
  'createSortingRule',
  'createSenderRule',
  'createFolder',
  'renameFolder',
  'deleteFolder',
  'moveSenderMessages',
  'runCommand',
  'createTag',
  'deleteTag',
  'setSenderVip',
  'setFolderFavorite',
  'setRemoteContentSender',
  'setShortcut',
  'createSignature',
  'deleteSignature',
  'setAccountIdentity',
  'saveSearch',
  'deleteSearch',
  'createQuickStep',
  'deleteQuickStep',
  'openSettings',
  'setSetting',
  'addonTool',
] as const;

export type ExchangeSource = 'local' | 'distant';
export type ExchangeIssue = 'plan' | 'aucun-plan' | 'refus' | 'erreur';

export interface ExchangeRecord {
  v: 1;
  /** "AAAA-MM-JJ". */
  jour: string;
  /** Two lower-case letters, or "und". */
  langue: string;
  source: ExchangeSource;
  issue: ExchangeIssue;
  actions: string[];
  executees: string[];
  longueurQuestion: number;
}

/** The longest question length a record tells; longer ones are told as this. */
export const MAX_QUESTION_LENGTH = 2_000;
/** Bounds a received record's lists well above a plan's few actions. */
const MAX_LISTED_KINDS = 104;

const SOURCES: readonly string[] = ['local', 'distant'] satisfies ExchangeSource[];
const ISSUES: readonly string[] = [
  'plan',
  'aucun-plan',
  'refus',
  'erreur',
] satisfies ExchangeIssue[];
const MEMBERS = [
  'actions',
  'executees',
  'issue',
  'jour',
  'langue',
  'longueurQuestion',
  'source',
  'v',
].join(',');

/** A kind as the record writes it: composeDraft is compose-draft. */
const recordKind = (kind: string): string => kind.replace(/[A-Z]/g, (c) => `-${c.toLowerCase()}`);

// An add-on's tool is named by the add-on, outside the vocabulary.
const RECORDED = new Set<string>(PLAN_ACTION_KINDS.filter((k) => k !== 'addonTool'));
const RECORDED_NAMES = new Set([...RECORDED].map(recordKind));

/** The record of a plan's outcome: only the vocabulary's kinds and the question's length. */
export function exchangeRecord(
  input: {
    question: string;
    source: ExchangeSource;
    issue: ExchangeIssue;
    planned: readonly string[];
    executed: readonly string[];
  },
  language: string,
  today: string,
): ExchangeRecord {
  const known = (kinds: readonly string[]) => kinds.filter((k) => RECORDED.has(k)).map(recordKind);
  return {
    v: 1,
    jour: today,
    langue: /^[a-z]{2}/i.exec(language)?.[0]?.toLowerCase() ?? 'und',
    source: input.source,
    issue: input.issue,
    actions: known(input.planned),
    executees: known(input.executed),
    longueurQuestion: Math.min(MAX_QUESTION_LENGTH, input.question.length),
  };
}

/** Whether a value is a record exactly as the closed vocabulary allows: these members and no other. */
export function isExchangeRecord(value: unknown): value is ExchangeRecord {
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return false;
  const v = value as Record<string, unknown>;
  const kinds = (list: unknown) =>
    Array.isArray(list) &&
    list.length <= MAX_LISTED_KINDS &&
    list.every((k) => typeof k === 'string' && RECORDED_NAMES.has(k));
  return (
    Object.keys(v).sort().join(',') === MEMBERS &&
    v.v === 1 &&
    typeof v.jour === 'string' &&
    /^\d{4}-\d{2}-\d{2}$/.test(v.jour) &&
    typeof v.langue === 'string' &&
    /^(?:[a-z]{2}|und)$/.test(v.langue) &&
    SOURCES.includes(v.source as string) &&
    ISSUES.includes(v.issue as string) &&
    kinds(v.actions) &&
    kinds(v.executees) &&
    Number.isInteger(v.longueurQuestion) &&
    (v.longueurQuestion as number) >= 0 &&
    (v.longueurQuestion as number) <= MAX_QUESTION_LENGTH
  );
}
