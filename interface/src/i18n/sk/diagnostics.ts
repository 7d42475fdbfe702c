export const diagnostics = {
  'diagnostics.report': 'Nahlásiť',
  'diagnostics.title': 'Diagnostická správa',
  'diagnostics.intro':
    'Táto správa pomáha tímu VOLDRANE pochopiť problém. Adresy sú v nej maskované.',
  'diagnostics.comment': 'Opíšte, čo sa stalo (voliteľné)',
  'diagnostics.preview': 'Náhľad denníka',
  'diagnostics.loading': 'Čítanie denníka…',
  'diagnostics.empty': 'Denník je prázdny.',
  'diagnostics.compose': 'Odoslať na {address}',
  'diagnostics.save': 'Uložiť',
  'diagnostics.close': 'Zavrieť',
  'diagnostics.outcome.noAccount': 'Žiadna schránka nemôže túto správu momentálne odoslať.',
  'diagnostics.outcome.saved': 'Diagnostická správa uložená.',
  'diagnostics.outcome.sent': 'Diagnostická správa je pripravená na odoslanie.',
  'diagnostics.mailSubject': 'Diagnostická správa VOLDRANE {version}',
  'diagnostics.mailBody': 'Diagnostický denník je priložený ({file}, verzia {version}).',
};
