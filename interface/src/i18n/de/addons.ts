export const addons = {
  'addons.permission.mail.subscribe.label': 'Über neue Nachrichten benachrichtigt werden',
  'addons.permission.mail.read.label': 'Ihre Nachrichten lesen',
  'addons.permission.mail.send.label': 'Nachrichten senden',
  'addons.permission.mail.write.label': 'Ihre Nachrichten ändern',
  'addons.permission.ui.panel.label': 'Einen Bereich in der Anwendung anzeigen',
  'addons.permission.storage.private.label': 'Private Daten speichern',
  'addons.permission.net.fetch.label': 'Die angegebenen Domains kontaktieren',
  'addons.permission.account.provision.label':
    'Ihre Postfach-Zugangsdaten einem lokalen Agenten übergeben',
  'addons.permission.account.provision.read.label':
    'Ihre Postfach-Zugangsdaten lesen, einschließlich Passwort',
  'addons.permission.ai.assist.label': 'Eine Anfrage an Hestramo weiterleiten',
  'addons.permission.copilot.provide.label': 'Vorschläge zum Sortieren und Verfassen liefern',
  'addons.permission.assistant.tools.label': 'Dem Assistenten Werkzeuge bereitstellen',
  'addons.panel.awaitingPermissions':
    '{name} wartet noch auf Ihre Zustimmung für: {permissions}. Sie können sie unter Einstellungen › Module erteilen.',
  'addons.panel.installFailed':
    '{name} konnte nicht starten. Sie können es unter Einstellungen › Module deaktivieren oder deinstallieren.',
  'addons.panels.title': 'Module',
  'addons.panels.empty':
    'Noch kein Modul zeigt einen Bereich an. Module werden unter Einstellungen › Module installiert und freigegeben.',
  'addons.panels.by': 'Modul {name}',
  'app.addons.loading': '{name} wird geladen …',
  'app.addons.appUnreachable':
    '{name} antwortet derzeit nicht: Hier ist die Zusammenfassung dieses Arbeitsplatzes. Neuer Versuch in wenigen Sekunden.',
  'app.addons.portTaken':
    '{name} kann nicht angezeigt werden: Ein anderes Programm belegt seinen Port auf diesem Computer. Ihm wird nichts gezeigt oder übermittelt; hier ist die Zusammenfassung dieses Arbeitsplatzes.',
  'app.addons.back': 'Zurück zu {name}',
  'app.addons.entries': 'Einträge der Module',
};
