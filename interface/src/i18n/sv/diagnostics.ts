export const diagnostics = {
  'diagnostics.report': 'Rapportera',
  'diagnostics.title': 'Diagnostikrapport',
  'diagnostics.intro':
    'Rapporten hjälper VOLDRANE-teamet att förstå ett problem. Adresser i den är maskerade.',
  'diagnostics.comment': 'Beskriv vad som hände (valfritt)',
  'diagnostics.preview': 'Förhandsvisning av loggen',
  'diagnostics.loading': 'Läser loggen…',
  'diagnostics.empty': 'Loggen är tom.',
  'diagnostics.compose': 'Skicka till {address}',
  'diagnostics.save': 'Spara',
  'diagnostics.close': 'Stäng',
  'diagnostics.outcome.noAccount': 'Ingen postlåda kan skicka rapporten just nu.',
  'diagnostics.outcome.saved': 'Rapporten har sparats.',
  'diagnostics.outcome.sent': 'Rapporten är klar att skicka.',
  'diagnostics.mailSubject': 'VOLDRANE-diagnostikrapport {version}',
  'diagnostics.mailBody': 'Diagnostikloggen är bifogad ({file}, version {version}).',
};
