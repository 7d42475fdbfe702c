export const diagnostics = {
  'diagnostics.report': 'Prijavi',
  'diagnostics.title': 'Dijagnostičko izvješće',
  'diagnostics.intro':
    'Ovo izvješće pomaže timu VOLDRANE razumjeti problem. Adrese su u njemu prikrivene.',
  'diagnostics.comment': 'Opišite što se dogodilo (neobavezno)',
  'diagnostics.preview': 'Pregled dnevnika',
  'diagnostics.loading': 'Čitanje dnevnika…',
  'diagnostics.empty': 'Dnevnik je prazan.',
  'diagnostics.compose': 'Pošalji na {address}',
  'diagnostics.save': 'Spremi',
  'diagnostics.close': 'Zatvori',
  'diagnostics.outcome.noAccount': 'Nijedan sandučić trenutačno ne može poslati ovo izvješće.',
  'diagnostics.outcome.saved': 'Izvješće je spremljeno.',
  'diagnostics.outcome.sent': 'Izvješće je spremno za slanje.',
  'diagnostics.mailSubject': 'Dijagnostičko izvješće VOLDRANE {version}',
  'diagnostics.mailBody': 'Dijagnostički dnevnik je priložen ({file}, verzija {version}).',
};
