// The library shows no text of its own (except the error pages): every text
// comes from the product's translations through these keys.

/** Every text key the library asks the product for, in a fixed order. */
export const SOCLE_KEYS: readonly string[] = [
  'socle.notice.close',
  'socle.notice.report',
  'socle.busy',
  'socle.busy.generic',
  'socle.diagnostics.title',
  'socle.diagnostics.intro',
  'socle.diagnostics.comment',
  'socle.diagnostics.preview',
  'socle.diagnostics.loading',
  'socle.diagnostics.empty',
  'socle.diagnostics.compose',
  'socle.diagnostics.save',
  'socle.diagnostics.close',
  'socle.diagnostics.outcome.noAccount',
  'socle.diagnostics.outcome.saved',
  'socle.diagnostics.outcome.sent',
  'socle.diagnostics.mailSubject',
  'socle.diagnostics.mailBody',
  'socle.status.label',
  'socle.status.activity',
  'socle.status.idle',
  'socle.status.running',
  'socle.status.failed',
  'socle.status.empty',
  'socle.status.failedTag',
  'socle.status.beta',
  'socle.status.beta.report',
  'socle.status.beta.title',
  'socle.titlebar.label',
  'socle.window.minimize',
  'socle.window.maximize',
  'socle.window.close',
  'socle.ai.mention',
  'socle.ai.mention.provider',
  'socle.ai.mention.kind',
  'socle.ai.mention.kind.provider',
  'socle.ai.draft',
  'socle.ai.proposal',
  'socle.ai.apply',
  'socle.ai.dismiss',
  'socle.ai.failed',
  'socle.assistant.thinking.1',
  'socle.assistant.thinking.2',
  'socle.assistant.thinking.3',
  'socle.assistant.thinking.4',
  'socle.assistant.thinking.5',
  'socle.assistant.thinking.6',
];

/** The product's translate function: a key and optional named values. */
export type Translate = (key: string, values?: Record<string, string | number>) => string;

/** Escapes a text for HTML content and attribute values. */
export function escapeHtml(text: string): string {
  return text
    .replaceAll('&', '&amp;')
    .replaceAll('<', '&lt;')
    .replaceAll('>', '&gt;')
    .replaceAll('"', '&quot;')
    .replaceAll("'", '&#39;');
}
