export const help = {
  'help.title': 'Help',
  'help.close': 'Help sluiten',
  'help.ask.label': 'Uw vraag over de toepassing',
  'help.ask.submit': 'Vragen',
  'help.ask.unknown':
    'Dat weet ik niet: niets in de documentatie van Voldrane beantwoordt deze vraag. Hier ziet u aan wie u het kunt vragen.',
  'help.ask.contact':
    'De ondersteuning van uw instelling, of de volledige handleiding (README.md).',
  'help.fallback.pending': 'Niets in de geschreven help: Hestramo doorzoekt de documentatie…',
  'help.fallback.unavailable':
    'Hestramo is onbereikbaar: alleen de geschreven help van het product is geraadpleegd.',
  'help.fallback.disabled':
    'Hestramo is niet ingeschakeld: alleen de geschreven help van het product is geraadpleegd.',
  'help.source': 'Bron: {source}',
  'help.topics': 'Veelgestelde vragen',
  'help.plan': 'Ik kan het voor u doen:',
  'help.mail.q1': 'Hoe herken ik een frauduleus bericht?',
  'help.mail.a1':
    'Controleer het werkelijke adres van de afzender, wees op uw hoede voor onverwachte links en bijlagen, en gebruik bij twijfel de meldknop in het leesvenster.',
  'help.mail.q2': 'Hoe zoek ik berichten en maak ik sorteerregels?',
  'help.mail.a2':
    'Typ uw zoekwoorden in het zoekveld van de lijst; regels maakt u via Instellingen > Regels en die bergen ontvangen berichten op in de gekozen map.',
  'help.mail.q3': 'Hoe versleutel ik een bericht end-to-end?',
  'help.mail.a3':
    'Deze werkplek ondertekent noch versleutelt berichten. Met ‘Versleuteling bij verzenden verplichten’ aangevinkt wordt verzenden geweigerd en zegt het opstelvenster waarom.',
  'help.mail.q4': 'Hoe maak, hernoem of verwijder ik een map?',
  'help.mail.a4':
    'Onder de mappenlijst maakt “Nieuwe map” er een; met “Meer acties” hernoemt of verwijdert u de geselecteerde map, na bevestiging.',
  'help.contacts.q1': 'Hoe voeg ik een contactpersoon toe aan het adresboek?',
  'help.contacts.a1':
    'In het paneel Contactpersonen opent “Nieuwe contactpersoon” de kaart; vanuit een bericht neemt de actie “Toevoegen aan contactpersonen” de naam en het adres van de afzender over.',
  'help.agenda.q1': 'Hoe maak ik een afspraak in de agenda?',
  'help.agenda.a1':
    'Klik in het paneel Agenda op een tijdvak of op “Nieuwe afspraak”; een afspraak kan ook vanuit een geopend bericht worden gemaakt.',
  'help.tasks.q1': 'Hoe houd ik mijn taken en de vervaldatums bij?',
  'help.tasks.a1':
    'Het paneel Taken toont uw taken; elke taak kan een vervaldatum, een prioriteit en een herinnering hebben. Te late taken worden geteld op het pictogram.',
  'help.notes.q1': 'Waar maak ik notities?',
  'help.notes.a1':
    'Het paneel Notities bewaart uw notities, geordend per lijst, en synchroniseert ze met uw apparaten.',
  'help.feeds.q1': 'Hoe volg ik een feed?',
  'help.feeds.a1':
    'Plak in het paneel Feeds het https-adres van de feed en kies “Volgen”; ongelezen artikelen worden geteld op het pictogram.',
  'help.settings.q1': 'Waar stel ik de toepassing in?',
  'help.settings.a1':
    'Het tandwiel onder in de balk opent de Instellingen: weergave, beveiliging, meldingen, accounts, sneltoetsen en assistent.',
  'help.settings.q2': 'Hoe werkt de offline opslag?',
  'help.settings.a2':
    'Berichten worden versleuteld op de werkplek bewaard; hoe lang ze offline bewaard blijven, stelt u in via Instellingen > Opslag.',
  'help.settings.q3': 'Hoe voeg ik een IMAP-mailbox toe?',
  'help.settings.a3':
    'Instellingen > Accounts > Toevoegen: voer het adres, de gebruikersnaam en het wachtwoord in; de IMAP- en SMTP-servers worden waar mogelijk gevonden.',
  'help.settings.q4': 'Hoe zet ik mijn account over naar een ander apparaat?',
  'help.settings.a4':
    'Koppel vanuit het fabrikantaccount het nieuwe apparaat met de getoonde code of de QR-code en bevestig daarna de aanmelding in de browser.',
  'help.lomerand.q1': 'Hoe migreer ik een oude maildienst?',
  'help.lomerand.a1':
    'Het onderdeel Migratie in de instellingen kopieert berichten, agenda’s en contactpersonen uit een oude mailbox, met een logboek van elke doorgang.',
  'help.addons.q1': 'Hoe installeer ik een module?',
  'help.addons.a1':
    'Het paneel Modules toont de catalogus; elke ondertekende module vermeldt de gevraagde machtigingen voordat ze wordt ingeschakeld.',
  'help.addons.q2': 'Hoe trek ik de machtigingen van een module in?',
  'help.addons.a2':
    'Trek in de details van de module een machtiging in of schakel de module uit; “Alles intrekken” trekt ze allemaal in.',
  'help.validation.q1':
    'Hoe valideer ik verslagen die via beveiligde zorgberichtgeving zijn ontvangen?',
  'help.validation.a1':
    'Wachtende verslagen verschijnen in het paneel Validatie, met de reden waarom ze wachten; valideer of wijs ze een voor een af.',
};
