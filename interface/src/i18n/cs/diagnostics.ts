export const diagnostics = {
  'diagnostics.report': 'Nahlásit',
  'diagnostics.title': 'Diagnostická zpráva',
  'diagnostics.intro':
    'Tato zpráva pomáhá týmu VOLDRANE porozumět problému. Adresy jsou v ní maskovány.',
  'diagnostics.comment': 'Popište, co se stalo (volitelné)',
  'diagnostics.preview': 'Náhled protokolu',
  'diagnostics.loading': 'Čtení protokolu…',
  'diagnostics.empty': 'Protokol je prázdný.',
  'diagnostics.compose': 'Odeslat na {address}',
  'diagnostics.save': 'Uložit',
  'diagnostics.close': 'Zavřít',
  'diagnostics.outcome.noAccount': 'Žádná schránka nemůže tuto zprávu momentálně odeslat.',
  'diagnostics.outcome.saved': 'Diagnostická zpráva uložena.',
  'diagnostics.outcome.sent': 'Diagnostická zpráva je připravena k odeslání.',
  'diagnostics.mailSubject': 'Diagnostická zpráva VOLDRANE {version}',
  'diagnostics.mailBody': 'Diagnostický protokol je přiložen ({file}, verze {version}).',
};
