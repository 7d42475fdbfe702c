// A refusal the page decides itself (a list full, a sender without an
// address): a code its screens show through the catalogue, never a sentence
// read back. The French text stays the error's message, for the logs.

export type PageRefusalCode =
  | 'pinnedFull'
  | 'noMessageId'
  | 'noConversationId'
  | 'dueInvalid'
  | 'trashMissing'
  | 'snoozeNoMessageId'
  | 'snoozeAlready'
  | 'vipFull'
  | 'screenerFull'
  | 'noAddressDecision'
  | 'noAddressCategory'
  | 'noAddressVip';

/** The catalogue key of each refusal's text; `{max}` where a list is full. */
export const PAGE_REFUSAL_KEYS: Readonly<Record<PageRefusalCode, string>> = {
  pinnedFull: 'readingPane.error.pinnedFull',
  noMessageId: 'messageList.error.noMessageId',
  noConversationId: 'readingPane.error.noConversationId',
  dueInvalid: 'readingPane.error.dueInvalid',
  trashMissing: 'readingPane.error.trashMissing',
  snoozeNoMessageId: 'readingPane.error.snoozeNoMessageId',
  snoozeAlready: 'readingPane.error.snoozeAlready',
  vipFull: 'readingPane.error.vipFull',
  screenerFull: 'readingPane.error.screenerFull',
  noAddressDecision: 'readingPane.error.noAddressDecision',
  noAddressCategory: 'readingPane.error.noAddressCategory',
  noAddressVip: 'readingPane.error.noAddressVip',
};

export class PageRefusal extends Error {
  override name = 'PageRefusal';
  readonly code: PageRefusalCode;
  readonly params: Readonly<Record<string, string>>;
  constructor(code: PageRefusalCode, text: string, params: Readonly<Record<string, string>> = {}) {
    super(text);
    this.code = code;
    this.params = params;
  }
}

/** A catalogue text with its {name}s filled, whether or not the translator fills them. */
export function catalogueText(
  t: (key: string, params?: Record<string, string>) => string,
  key: string,
  params: Readonly<Record<string, string>> = {},
): string {
  return t(key, { ...params }).replace(/\{(\w+)\}/g, (whole, name: string) =>
    Object.hasOwn(params, name) ? params[name]! : whole,
  );
}

/** The text of a page refusal in the interface's language. */
export function pageRefusalText(
  refusal: PageRefusal,
  t: (key: string, params?: Record<string, string>) => string,
): string {
  return catalogueText(t, PAGE_REFUSAL_KEYS[refusal.code], refusal.params);
}
