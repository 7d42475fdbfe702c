export const update = {
  'update.dismiss': 'Ausblenden',
  'update.unsupported.message':
    'Diese Version von VOLDRANE erhält keine Sicherheitskorrekturen mehr. Das Update wird sich selbst installieren; Ihre E-Mails bleiben zugänglich.',
  'update.exitRefused.banner':
    'Das Update {version} ließ sich beim Beenden von VOLDRANE nicht installieren (Versuche: {count}). Siehe {where}.',
  'update.exitRefused.settings':
    'Am {date} konnte das Update {version} beim Beenden nicht installiert werden (Fehlversuche in Folge: {count}): {cause}.',
  'update.exitRefused.cause.refused': 'der lokale Dienst hat um Aufschub gebeten',
  'update.exitRefused.cause.malformed': 'die Antwort des lokalen Dienstes war unlesbar',
  'update.exitRefused.cause.unreachable': 'der lokale Dienst hat nicht rechtzeitig geantwortet',
};
