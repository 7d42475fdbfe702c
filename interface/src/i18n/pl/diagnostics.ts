export const diagnostics = {
  'diagnostics.report': 'Zgłoś',
  'diagnostics.title': 'Raport diagnostyczny',
  'diagnostics.intro':
    'Ten raport pomaga zespołowi VOLDRANE zrozumieć problem. Adresy są w nim zamaskowane.',
  'diagnostics.comment': 'Opis zdarzenia (opcjonalnie)',
  'diagnostics.preview': 'Podgląd dziennika',
  'diagnostics.loading': 'Odczytywanie dziennika…',
  'diagnostics.empty': 'Dziennik jest pusty.',
  'diagnostics.compose': 'Wyślij do {address}',
  'diagnostics.save': 'Zapisz',
  'diagnostics.close': 'Zamknij',
  'diagnostics.outcome.noAccount': 'Żadna skrzynka nie może teraz wysłać tego raportu.',
  'diagnostics.outcome.saved': 'Raport zapisany.',
  'diagnostics.outcome.sent': 'Raport gotowy do wysłania.',
  'diagnostics.mailSubject': 'Raport diagnostyczny VOLDRANE {version}',
  'diagnostics.mailBody': 'Dziennik diagnostyczny jest załączony ({file}, wersja {version}).',
};
