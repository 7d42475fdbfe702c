export const help = {
  'help.title': 'Hjælp',
  'help.close': 'Luk hjælpen',
  'help.ask.label': 'Dit spørgsmål om programmet',
  'help.ask.submit': 'Spørg',
  'help.ask.unknown':
    'Det ved jeg ikke: intet i Voldranes dokumentation besvarer spørgsmålet. Her kan du se, hvem du kan spørge.',
  'help.ask.contact': 'Supporten i din institution eller den fulde vejledning (README.md).',
  'help.fallback.pending': 'Intet i den skriftlige hjælp: Hestramo søger i dokumentationen…',
  'help.fallback.unavailable':
    'Hestramo kan ikke nås: kun produktets skriftlige hjælp er blevet brugt.',
  'help.fallback.disabled':
    'Hestramo er ikke slået til: kun produktets skriftlige hjælp er blevet brugt.',
  'help.source': 'Kilde: {source}',
  'help.topics': 'Ofte stillede spørgsmål',
  'help.plan': 'Jeg kan gøre det for dig:',
  'help.mail.q1': 'Hvordan genkender jeg en svigagtig meddelelse?',
  'help.mail.a1':
    'Kontrollér afsenderens reelle adresse, vær varsom med uventede links og vedhæftninger, og brug rapporteringsknappen i læseruden, hvis du er i tvivl.',
  'help.mail.q2': 'Hvordan søger jeg i meddelelser og opretter sorteringsregler?',
  'help.mail.a2':
    'Skriv dine søgeord i listens søgefelt; regler oprettes under Indstillinger > Regler og sorterer modtagne meddelelser i den valgte mappe.',
  'help.mail.q3': 'Hvordan krypterer jeg en meddelelse end-to-end?',
  'help.mail.a3':
    'Denne arbejdsstation hverken signerer eller krypterer beskeder. Når »Kræv kryptering ved afsendelse« er markeret, afvises afsendelsen, og skrivevinduet siger hvorfor.',
  'help.mail.q4': 'Hvordan opretter, omdøber eller sletter jeg en mappe?',
  'help.mail.a4':
    'Under mappelisten opretter »Ny mappe« en mappe; »Flere handlinger« omdøber eller sletter den valgte mappe efter bekræftelse.',
  'help.contacts.q1': 'Hvordan føjer jeg en kontakt til adressebogen?',
  'help.contacts.a1':
    'I panelet Kontakter åbner »Ny kontakt« kortet; fra en meddelelse overtager handlingen »Føj til kontakter« afsenderens navn og adresse.',
  'help.agenda.q1': 'Hvordan opretter jeg en aftale i kalenderen?',
  'help.agenda.a1':
    'Klik på et tidsrum eller på »Ny aftale« i panelet Kalender; en aftale kan også oprettes fra en åben meddelelse.',
  'help.tasks.q1': 'Hvordan holder jeg styr på mine opgaver og deres forfaldsdatoer?',
  'help.tasks.a1':
    'Panelet Opgaver viser dine opgaver; hver opgave kan have en forfaldsdato, en prioritet og en påmindelse. Forsinkede opgaver tælles på ikonet.',
  'help.notes.q1': 'Hvor tager jeg noter?',
  'help.notes.a1':
    'Panelet Noter gemmer dine noter, ordnet efter liste, og synkroniserer dem med dine enheder.',
  'help.feeds.q1': 'Hvordan følger jeg et feed?',
  'help.feeds.a1':
    'Indsæt feedets https-adresse i panelet Feeds, og vælg »Følg«; ulæste artikler tælles på ikonet.',
  'help.settings.q1': 'Hvor indstiller jeg programmet?',
  'help.settings.a1':
    'Tandhjulet nederst i bjælken åbner Indstillinger: udseende, sikkerhed, notifikationer, konti, tastaturgenveje og assistent.',
  'help.settings.q2': 'Hvordan fungerer offlinelagringen?',
  'help.settings.a2':
    'Meddelelserne gemmes krypteret på arbejdsstationen; hvor længe de gemmes offline, indstiller du under Indstillinger > Lagring.',
  'help.settings.q3': 'Hvordan tilføjer jeg en IMAP-postkasse?',
  'help.settings.a3':
    'Indstillinger > Konti > Tilføj: angiv adresse, brugernavn og adgangskode; IMAP- og SMTP-serverne findes, når det er muligt.',
  'help.settings.q4': 'Hvordan flytter jeg min konto til en anden enhed?',
  'help.settings.a4':
    'Tilknyt den nye enhed fra producentkontoen med den viste kode eller QR-koden, og bekræft derefter logon i browseren.',
  'help.lomerand.q1': 'Hvordan migrerer jeg en gammel mailtjeneste?',
  'help.lomerand.a1':
    'Afsnittet Migrering i indstillingerne kopierer meddelelser, kalendere og kontakter fra en gammel postkasse, med en log over hver gennemkørsel.',
  'help.addons.q1': 'Hvordan installerer jeg et modul?',
  'help.addons.a1':
    'Panelet Moduler viser kataloget; hvert signeret modul angiver de tilladelser, det beder om, før det slås til.',
  'help.addons.q2': 'Hvordan fjerner jeg et moduls tilladelser?',
  'help.addons.a2':
    'Fjern en tilladelse i modulets detaljer, eller slå modulet fra; »Tilbagekald alle« fjerner dem alle.',
  'help.validation.q1':
    'Hvordan validerer jeg rapporter modtaget via sikker sundhedsmeddelelsestjeneste?',
  'help.validation.a1':
    'Ventende rapporter vises i panelet Validering med årsagen til, at de venter; validér eller afvis hver enkelt.',
};
