export const diagnostics = {
  'diagnostics.report': 'Signaler',
  'diagnostics.title': 'Rapport de diagnostic',
  'diagnostics.intro':
    "Ce rapport aide l'équipe VOLDRANE à comprendre un problème. Les adresses y sont masquées.",
  'diagnostics.comment': "Décrivez ce qui s'est passé (facultatif)",
  'diagnostics.preview': 'Aperçu du journal',
  'diagnostics.loading': 'Lecture du journal…',
  'diagnostics.empty': 'Le journal est vide.',
  'diagnostics.compose': 'Envoyer à {address}',
  'diagnostics.save': 'Enregistrer',
  'diagnostics.close': 'Fermer',
  'diagnostics.outcome.noAccount': 'Aucune boîte ne peut envoyer ce rapport pour le moment.',
  'diagnostics.outcome.saved': 'Rapport enregistré.',
  'diagnostics.outcome.sent': 'Rapport prêt à être envoyé.',
  'diagnostics.mailSubject': 'Rapport de diagnostic VOLDRANE {version}',
  'diagnostics.mailBody': 'Le journal de diagnostic est joint ({file}, version {version}).',
};
