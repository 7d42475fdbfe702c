export const diagnostics = {
  'diagnostics.report': 'Prijavi',
  'diagnostics.title': 'Diagnostično poročilo',
  'diagnostics.intro':
    'To poročilo pomaga ekipi VOLDRANE razumeti težavo. Naslovi v njem so zakriti.',
  'diagnostics.comment': 'Opišite, kaj se je zgodilo (neobvezno)',
  'diagnostics.preview': 'Predogled dnevnika',
  'diagnostics.loading': 'Branje dnevnika …',
  'diagnostics.empty': 'Dnevnik je prazen.',
  'diagnostics.compose': 'Pošlji na {address}',
  'diagnostics.save': 'Shrani',
  'diagnostics.close': 'Zapri',
  'diagnostics.outcome.noAccount': 'Noben predal trenutno ne more poslati tega poročila.',
  'diagnostics.outcome.saved': 'Poročilo je shranjeno.',
  'diagnostics.outcome.sent': 'Poročilo je pripravljeno za pošiljanje.',
  'diagnostics.mailSubject': 'Diagnostično poročilo VOLDRANE {version}',
  'diagnostics.mailBody': 'Diagnostični dnevnik je priložen ({file}, različica {version}).',
};
