// The settings record: one JSON object of sections, each a plain object of
// settings, stored by the agent and read and written whole by the page.

export type SettingsRecord = Record<string, Record<string, unknown>>;

/** The settings a new installation starts with, section by section: a fresh copy on each call. */
export function defaultSettings(): SettingsRecord {
  return {
    appearance: { theme: 'system', density: 'comfortable', textZoom: 100, readingPane: 'right' },
    security: {
      blockRemoteContent: true,
      requireEncryption: false,
      collectRecipients: true,
      undoSendSeconds: 10,
      clickLinksInMessage: true,
    },
    language: { locale: 'fr' },
    notifications: { enabled: true, playSound: true, showPreview: true },
    aiAssistant: { enabled: false },
    readReceipts: { offerOnRequest: false },
    sorting: { senderCategories: {}, groupThreads: false, splitInbox: false },
    junk: { adaptive: true },
    keyboard: { shortcuts: {}, autoAdvance: 'next' },
    reading: { markAsRead: 'immediately', markAsReadDelaySeconds: 5 },
    tags: { custom: [] },
    conversations: { muted: [] },
    search: { saved: [] },
    folders: { favorites: [] },
    storage: { offlineRetentionDays: 0 },
    network: { workOffline: false },
    contacts: {},
    calendar: {},
    tasks: {},
    updates: {},
    health: { crValidation: false },
  };
}
