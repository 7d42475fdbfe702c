// The sections of the settings screen: their page order, their navigation
// groups, and the navigation search (accents and case ignored).

export const SECTION_GROUPS = ['account', 'write', 'display', 'practice', 'advanced'] as const;
export type SectionGroup = (typeof SECTION_GROUPS)[number];

export const SECTION_IDS = [
  'calwend',
  'accounts',
  'signatures',
  'producer',
  'appearance',
  'security',
  'rules',
  'sorting',
  'keyboard',
  'language',
  'notifications',
  'addons',
  'aiAssistant',
  'readReceipts',
  'archive',
  'storage',
  'updates',
  'migration',
] as const;
export type SectionId = (typeof SECTION_IDS)[number];

/** Each group's sections, in the order the navigation lists them. */
export const NAVIGATION: Readonly<Record<SectionGroup, readonly SectionId[]>> = {
  account: ['calwend', 'accounts', 'security'],
  write: ['signatures', 'rules', 'sorting', 'notifications', 'readReceipts'],
  display: ['appearance', 'language', 'keyboard'],
  practice: ['producer', 'addons', 'aiAssistant'],
  advanced: ['archive', 'storage', 'updates', 'migration'],
};

export function isSectionId(value: unknown): value is SectionId {
  return (SECTION_IDS as readonly unknown[]).includes(value);
}

/** The navigation label's text key ("aiAssistant" is labelled "settings.nav.ai"). */
export function navLabelKey(id: SectionId): string {
  return `settings.nav.${id === 'aiAssistant' ? 'ai' : id}`;
}

/** Lower case without diacritics: "Réglages" and "reglages" compare equal. */
export function foldForSearch(text: string): string {
  return text.normalize('NFD').replace(/\p{M}/gu, '').toLowerCase();
}

export interface NavGroup {
  group: SectionGroup;
  sections: SectionId[];
}

/**
 * The navigation for a query: shown sections whose label holds the query,
 * kept in their groups, empty groups dropped.
 */
export function navigation(
  shown: readonly SectionId[],
  query: string,
  label: (id: SectionId) => string,
): NavGroup[] {
  const wanted = foldForSearch(query.trim());
  const groups: NavGroup[] = [];
  for (const group of SECTION_GROUPS) {
    const sections = NAVIGATION[group].filter(
      (id) => shown.includes(id) && (!wanted || foldForSearch(label(id)).includes(wanted)),
    );
    if (sections.length) groups.push({ group, sections });
  }
  return groups;
}
