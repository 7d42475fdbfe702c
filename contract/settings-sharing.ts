// What of the settings record leaves this device, by the two roads it has:
// the sections the user's other devices receive (the agent's synchronisation)
// and those a backup file carries (written and read by the page). Both leave
// out the members bound to this device.

/** Sections that follow the user by both roads. */
const USER_SECTIONS = [
  'appearance',
  'security',
  'language',
  'notifications',
  'aiAssistant',
  'readReceipts',
  'sorting',
  'junk',
  'keyboard',
  'reading',
  'tags',
  'conversations',
  'search',
  'folders',
  'storage',
  'contacts',
  'calendar',
  'tasks',
] as const;

/**
 * Sections the other devices receive: add-ons travel (without what binds them
 * here, below) while working offline stays the choice of each device.
 */
export const SYNCED_SECTIONS = [...USER_SECTIONS, 'addons'] as const;

/**
 * Sections a backup file carries and gives back: working offline is restored
 * with the rest, add-ons are installed again rather than restored.
 */
export const BACKUP_SECTIONS = [...USER_SECTIONS, 'network'] as const;

/**
 * How a member is bound to this device: its lock, a secret's reference, what
 * was installed or signed in here, or a connection to servers of its own
 * (which another device may have too).
 */
export type DeviceBinding = 'lock' | 'secret' | 'installation' | 'connection';

/** Members bound to this device, never sent to another one nor written into a backup. */
export const DEVICE_MEMBERS: Readonly<Record<string, Readonly<Record<string, DeviceBinding>>>> = {
  security: { appLock: 'lock' },
  aiAssistant: { remote: 'connection', hubTokenSecretRef: 'secret' },
  contacts: { carddav: 'connection', directories: 'connection' },
  calendar: { caldav: 'connection' },
  tasks: { caldav: 'connection' },
  addons: { accounts: 'installation', delivered: 'installation', developerMode: 'installation' },
};

/** The device members of a section bound in one of the given ways. */
export function deviceMembers(section: string, ...bindings: DeviceBinding[]): string[] {
  return Object.entries(DEVICE_MEMBERS[section] ?? {})
    .filter(([, binding]) => bindings.length === 0 || bindings.includes(binding))
    .map(([member]) => member);
}
