export const diagnostics = {
  'diagnostics.report': 'Ilmoita',
  'diagnostics.title': 'Vianmääritysraportti',
  'diagnostics.intro':
    'Raportti auttaa VOLDRANE-tiimiä ymmärtämään ongelman. Siinä olevat osoitteet on peitetty.',
  'diagnostics.comment': 'Kuvaile, mitä tapahtui (valinnainen)',
  'diagnostics.preview': 'Lokin esikatselu',
  'diagnostics.loading': 'Luetaan lokia…',
  'diagnostics.empty': 'Loki on tyhjä.',
  'diagnostics.compose': 'Lähetä osoitteeseen {address}',
  'diagnostics.save': 'Tallenna',
  'diagnostics.close': 'Sulje',
  'diagnostics.outcome.noAccount': 'Mikään postilaatikko ei voi lähettää raporttia juuri nyt.',
  'diagnostics.outcome.saved': 'Raportti tallennettu.',
  'diagnostics.outcome.sent': 'Raportti on valmis lähetettäväksi.',
  'diagnostics.mailSubject': 'VOLDRANE-vianmääritysraportti {version}',
  'diagnostics.mailBody': 'Vianmääritysloki on liitteenä ({file}, versio {version}).',
};
