// The Sieve script the agent publishes for an IMAP account: the vacation
// responder, then the rules it can express, with marker comments from which
// the responder and the deployed rules are read back.

import {
  checkVacationResponder,
  DEFAULT_VACATION_RESPONDER,
  type MailRule,
  type RuleAction,
  type RuleCondition,
  type VacationResponder,
} from '@voldrane/contract/mail-rules';
import { isValidKeyword } from '@voldrane/contract/tag-keywords';

export const SIEVE_SCRIPT_NAME = 'voldrane-vacation';
const RULES_MARKER = '# voldrane-rules ';
const VACATION_MARKER = '# voldrane-vacation ';
const HEADER_COMMENT =
  '# Filtres gérés par VOLDRANE — modifier depuis VOLDRANE (Réglages › Règles).';
const UNICODE_COMPARATOR = 'comparator-i;unicode-casemap';

/** Why a rule was left out of a server's filters. */
export type RuleSkipReason =
  | 'incomplete'
  | 'local-only'
  | 'empty-condition'
  | 'unsupported-condition'
  /** A value with accents, and the server cannot compare them (no i;unicode-casemap). */
  | 'unsupported-comparator'
  | 'unsupported-action'
  | 'unsupported-label'
  | 'unknown-folder'
  /** A value holding a character no Sieve string can carry (NUL). */
  | 'invalid-character';

export interface SkippedRule {
  ruleId: string;
  name: string;
  reason: RuleSkipReason;
}

export interface SieveBuild {
  script: string;
  extensions: string[];
  deployed: string[];
  skipped: SkippedRule[];
}

/** A Sieve quoted string: line ends made CRLF, backslash and double quote escaped. */
export function sieveString(text: string): string {
  const normalised = text.replace(/\r\n|\r|\n/g, '\r\n');
  return `"${normalised.replace(/[\\"]/g, (c) => `\\${c}`)}"`;
}

const oneLine = (text: string) => text.replace(/\r\n|\r|\n/g, ' ');

/** The extensions the responder needs: none when off, the date tests only with a window. */
export function responderExtensions(responder: VacationResponder): string[] {
  if (!responder.enabled) return [];
  if (responder.startDate || responder.endDate) return ['vacation', 'date', 'relational'];
  return ['vacation'];
}

/** Text with the NUL characters no Sieve string can carry taken out. */
const withoutNul = (text: string) => text.replace(/\0/g, '');

function responderLines(responder: VacationResponder): string[] {
  if (!responder.enabled) return [];
  const subject = oneLine(withoutNul(responder.subject)).trim();
  const line = `vacation :days ${responder.days}${
    subject ? ` :subject ${sieveString(subject)}` : ''
  } ${sieveString(withoutNul(responder.message))};`;
  const bounds: string[] = [];
  if (responder.startDate)
    bounds.push(`currentdate :value "ge" "date" ${sieveString(responder.startDate)}`);
  if (responder.endDate)
    bounds.push(`currentdate :value "le" "date" ${sieveString(responder.endDate)}`);
  if (!bounds.length) return [line];
  return [`if allof (${bounds.join(', ')}) {`, `  ${line}`, '}'];
}

type Compiled<T> =
  { ok: true; value: T; extensions: string[] } | { ok: false; reason: RuleSkipReason };

const escapeMatches = (value: string) => value.replace(/[\\*?]/g, (c) => `\\${c}`);

function compileCondition(condition: RuleCondition): Compiled<string> {
  if (condition.field === 'smart') return { ok: false, reason: 'local-only' };
  const value = condition.value.trim();
  if (!value) return { ok: false, reason: 'empty-condition' };
  const extensions: string[] = [];
  let comparator = '';
  if (/[^\u0000-\u007f]/.test(value)) {
    comparator = ' :comparator "i;unicode-casemap"';
    extensions.push(UNICODE_COMPARATOR);
  }
  const [matchType, pattern] =
    condition.operator === 'contains'
      ? [':contains', value]
      : condition.operator === 'equals'
        ? [':is', value]
        : condition.operator === 'startsWith'
          ? [':matches', `${escapeMatches(value)}*`]
          : [':matches', `*${escapeMatches(value)}`];
  if (condition.field === 'body') {
    extensions.push('body');
    return {
      ok: true,
      value: `body :text ${matchType}${comparator} ${sieveString(pattern)}`,
      extensions,
    };
  }
  return {
    ok: true,
    value: `header ${matchType}${comparator} ${sieveString(condition.field)} ${sieveString(pattern)}`,
    extensions,
  };
}

function compileActions(
  actions: readonly RuleAction[],
  folderPaths: ReadonlyMap<string, string>,
): Compiled<{ lines: string[]; files: boolean }> {
  const flags: string[] = [];
  let fileinto: string | null = null;
  for (const action of actions) {
    if (action.kind === 'markRead') flags.push('\\Seen');
    else if (action.kind === 'flag') flags.push('\\Flagged');
    else if (action.kind === 'addLabel') {
      if (!isValidKeyword(action.label)) return { ok: false, reason: 'unsupported-label' };
      flags.push(action.label);
    } else if (action.kind === 'move') {
      if (fileinto !== null) continue;
      const path = folderPaths.get(action.destFolderId);
      if (path === undefined) return { ok: false, reason: 'unknown-folder' };
      fileinto = path;
    } else return { ok: false, reason: 'unsupported-action' };
  }
  const extensions: string[] = [];
  const lines = flags.map((flag) => `addflag ${sieveString(flag)};`);
  if (flags.length) extensions.push('imap4flags');
  if (fileinto !== null) {
    lines.push(`fileinto ${sieveString(fileinto)};`);
    extensions.push('fileinto');
  }
  return { ok: true, value: { lines, files: fileinto !== null }, extensions };
}

function compileRule(rule: MailRule, folderPaths: ReadonlyMap<string, string>): Compiled<string[]> {
  if (!rule.conditions.length || !rule.actions.length) return { ok: false, reason: 'incomplete' };
  const tests: string[] = [];
  const extensions: string[] = [];
  for (const condition of rule.conditions) {
    const compiled = compileCondition(condition);
    if (!compiled.ok) return compiled;
    tests.push(compiled.value);
    extensions.push(...compiled.extensions);
  }
  const actions = compileActions(rule.actions, folderPaths);
  if (!actions.ok) return actions;
  extensions.push(...actions.extensions);
  const test =
    tests.length === 1
      ? tests[0]
      : `${rule.match === 'all' ? 'allof' : 'anyof'} (${tests.join(', ')})`;
  const lines = [
    `# ${oneLine(rule.name)}`,
    `if ${test} {`,
    ...actions.value.lines.map((line) => `  ${line}`),
    ...(rule.stopProcessing || actions.value.files ? ['  stop;'] : []),
    '}',
  ];
  return { ok: true, value: lines, extensions };
}

/**
 * The script for a responder and rules (ascending order). With the server's
 * extensions given, a rule needing one the server lacks is skipped rather
 * than failing the whole script.
 */
export function buildSieveScript(
  responder: VacationResponder,
  rules: readonly MailRule[],
  folderPaths: ReadonlyMap<string, string>,
  serverExtensions?: ReadonlySet<string>,
): SieveBuild {
  const extensions = new Set(responderExtensions(responder));
  const deployed: string[] = [];
  const skipped: SkippedRule[] = [];
  const blocks: string[] = [];
  for (const rule of [...rules].filter((r) => r.enabled).sort((a, b) => a.order - b.order)) {
    const compiled = compileRule(rule, folderPaths);
    if (!compiled.ok) {
      skipped.push({ ruleId: rule.id, name: rule.name, reason: compiled.reason });
      continue;
    }
    // One rule the server could not compile would keep every rule and the responder off it.
    if (compiled.value.some((line) => line.includes('\0'))) {
      skipped.push({ ruleId: rule.id, name: rule.name, reason: 'invalid-character' });
      continue;
    }
    const missing = serverExtensions
      ? compiled.extensions.filter((e) => !serverExtensions.has(e))
      : [];
    if (missing.length) {
      const reason = missing.includes(UNICODE_COMPARATOR)
        ? 'unsupported-comparator'
        : 'unsupported-condition';
      skipped.push({ ruleId: rule.id, name: rule.name, reason });
      continue;
    }
    for (const e of compiled.extensions) extensions.add(e);
    deployed.push(rule.id);
    blocks.push(...compiled.value);
  }
  const sorted = [...extensions].sort();
  const { enabled, subject, message, days, startDate, endDate } = responder;
  const marker = {
    v: 1,
    enabled,
    subject: oneLine(subject).trim(),
    message,
    days,
    ...(startDate !== undefined ? { startDate } : {}),
    ...(endDate !== undefined ? { endDate } : {}),
  };
  const lines = [
    HEADER_COMMENT,
    `${RULES_MARKER}${JSON.stringify({ v: 1, ids: deployed })}`,
    `${VACATION_MARKER}${JSON.stringify(marker)}`,
    // Sieve has no empty string list: a script that needs nothing requires nothing.
    ...(sorted.length ? [`require [${sorted.map((e) => `"${e}"`).join(', ')}];`] : []),
    ...responderLines(responder),
    ...blocks,
  ];
  return { script: `${lines.join('\r\n')}\r\n`, extensions: sorted, deployed, skipped };
}

/**
 * The responder a published script carries; the default one when anything is
 * missing or unreadable. It is on only while the script is the active one.
 */
export function readResponder(script: string | null, active: boolean): VacationResponder {
  const line = script?.split(/\r\n|\n/).find((l) => l.startsWith(VACATION_MARKER));
  if (!line) return { ...DEFAULT_VACATION_RESPONDER };
  let parsed: unknown;
  try {
    parsed = JSON.parse(line.slice(VACATION_MARKER.length));
  } catch {
    return { ...DEFAULT_VACATION_RESPONDER };
  }
  if (typeof parsed !== 'object' || parsed === null || (parsed as { v?: unknown }).v !== 1)
    return { ...DEFAULT_VACATION_RESPONDER };
  const { v: _v, ...members } = parsed as Record<string, unknown>;
  const checked = checkVacationResponder({
    ...members,
    enabled: active && (members.enabled ?? true),
  });
  if (!checked || checked.faults.length) return { ...DEFAULT_VACATION_RESPONDER };
  return checked.responder;
}
