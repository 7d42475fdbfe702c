// The UI library asks for its own "socle." keys; each maps to one of the
// interface's keys so the library speaks the interface's texts.

import { format, type Params } from './catalogues.ts';

const mapped = (prefix: string, target: string, names: readonly string[]) =>
  Object.fromEntries(names.map((name) => [`${prefix}${name}`, `${target}${name}`]));

export const SOCLE_KEY_MAP: Readonly<Record<string, string>> = {
  'socle.notice.close': 'app.ai.dismiss',
  'socle.notice.report': 'diagnostics.report',
  'socle.busy': 'app.busy',
  'socle.busy.generic': 'app.busy.generic',
  ...mapped('socle.diagnostics.', 'diagnostics.', [
    'title',
    'intro',
    'comment',
    'preview',
    'loading',
    'empty',
    'compose',
    'save',
    'close',
    'outcome.noAccount',
    'outcome.saved',
    'outcome.sent',
    'mailSubject',
    'mailBody',
  ]),
  ...mapped('socle.status.', 'app.status.', [
    'label',
    'activity',
    'idle',
    'running',
    'failed',
    'empty',
    'failedTag',
  ]),
  'socle.status.beta': 'app.status.betaDiagnostics',
  'socle.status.beta.report': 'app.status.betaReport',
  'socle.status.beta.title': 'settings.updates.betaDiagnostics',
  'socle.titlebar.label': 'app.titlebar.label',
  ...mapped('socle.window.', 'app.window.', ['minimize', 'maximize', 'close']),
  ...mapped('socle.ai.', 'app.ai.', [
    'mention',
    'mention.provider',
    'mention.kind',
    'mention.kind.provider',
    'draft',
    'proposal',
    'apply',
    'dismiss',
    'failed',
  ]),
  ...mapped('socle.assistant.thinking.', 'app.thinking.', ['1', '2', '3', '4', '5', '6']),
};

/** The library's translator over the interface's text lookup. */
export function socleTranslator(
  lookup: (key: string) => string,
): (key: string, values?: Params) => string {
  return (key, values) => format(lookup(SOCLE_KEY_MAP[key] ?? key), values);
}
