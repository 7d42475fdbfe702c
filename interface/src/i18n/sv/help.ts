export const help = {
  'help.title': 'Hjälp',
  'help.close': 'Stäng hjälpen',
  'help.ask.label': 'Din fråga om programmet',
  'help.ask.submit': 'Fråga',
  'help.ask.unknown':
    'Det vet jag inte: ingenting i dokumentationen för Voldrane besvarar frågan. Här ser du vem du kan fråga.',
  'help.ask.contact': 'Supporten i din verksamhet, eller den fullständiga handboken (README.md).',
  'help.fallback.pending': 'Ingenting i den skrivna hjälpen: Hestramo söker i dokumentationen…',
  'help.fallback.unavailable':
    'Hestramo går inte att nå: endast produktens skrivna hjälp har använts.',
  'help.fallback.disabled':
    'Hestramo är inte aktiverat: endast produktens skrivna hjälp har använts.',
  'help.source': 'Källa: {source}',
  'help.topics': 'Vanliga frågor',
  'help.plan': 'Jag kan göra det åt dig:',
  'help.mail.q1': 'Hur känner jag igen ett bedrägligt meddelande?',
  'help.mail.a1':
    'Kontrollera avsändarens verkliga adress, var försiktig med oväntade länkar och bilagor och använd rapporteringsknappen i läsfönstret om du är osäker.',
  'help.mail.q2': 'Hur söker jag meddelanden och skapar sorteringsregler?',
  'help.mail.a2':
    'Skriv dina sökord i listans sökfält; regler skapas under Inställningar > Regler och sorterar inkommande meddelanden till den valda mappen.',
  'help.mail.q3': 'Hur krypterar jag ett meddelande från början till slut?',
  'help.mail.a3':
    'Den här arbetsstationen varken signerar eller krypterar meddelanden. När ”Kräv kryptering vid utskick” är markerat nekas sändningen och skrivfönstret säger varför.',
  'help.mail.q4': 'Hur skapar, byter namn på eller raderar jag en mapp?',
  'help.mail.a4':
    'Under mapplistan skapar ”Ny mapp” en mapp; ”Fler åtgärder” byter namn på eller raderar den markerade mappen efter bekräftelse.',
  'help.contacts.q1': 'Hur lägger jag till en kontakt i adressboken?',
  'help.contacts.a1':
    'I panelen Kontakter öppnar ”Ny kontakt” kortet; från ett meddelande hämtar åtgärden ”Lägg till i kontakter” avsändarens namn och adress.',
  'help.agenda.q1': 'Hur skapar jag en händelse i kalendern?',
  'help.agenda.a1':
    'Klicka på en tidslucka eller på ”Ny händelse” i panelen Kalender; en händelse kan också skapas från ett öppet meddelande.',
  'help.tasks.q1': 'Hur följer jag mina uppgifter och deras förfallodatum?',
  'help.tasks.a1':
    'Panelen Uppgifter listar dina uppgifter; var och en kan ha ett förfallodatum, en prioritet och en påminnelse. Försenade uppgifter räknas på ikonen.',
  'help.notes.q1': 'Var antecknar jag?',
  'help.notes.a1':
    'Panelen Anteckningar sparar dina anteckningar, ordnade efter lista, och synkroniserar dem med dina enheter.',
  'help.feeds.q1': 'Hur följer jag ett flöde?',
  'help.feeds.a1':
    'Klistra in flödets https-adress i panelen Flöden och välj ”Följ”; olästa artiklar räknas på ikonen.',
  'help.settings.q1': 'Var ställer jag in programmet?',
  'help.settings.a1':
    'Kugghjulet längst ned i listen öppnar Inställningar: utseende, säkerhet, aviseringar, konton, kortkommandon och assistent.',
  'help.settings.q2': 'Hur fungerar offlinelagringen?',
  'help.settings.a2':
    'Meddelandena sparas krypterade på arbetsstationen; hur länge de sparas offline ställer du in under Inställningar > Lagring.',
  'help.settings.q3': 'Hur lägger jag till en IMAP-postlåda?',
  'help.settings.a3':
    'Inställningar > Konton > Lägg till: ange adress, användarnamn och lösenord; IMAP- och SMTP-servrarna hittas när det är möjligt.',
  'help.settings.q4': 'Hur flyttar jag mitt konto till en annan enhet?',
  'help.settings.a4':
    'Koppla den nya enheten från tillverkarkontot med den visade koden eller QR-koden och bekräfta sedan inloggningen i webbläsaren.',
  'help.lomerand.q1': 'Hur migrerar jag en gammal e-posttjänst?',
  'help.lomerand.a1':
    'Avsnittet Migrering i inställningarna kopierar meddelanden, kalendrar och kontakter från en gammal postlåda, med en logg över varje omgång.',
  'help.addons.q1': 'Hur installerar jag en modul?',
  'help.addons.a1':
    'Panelen Moduler visar katalogen; varje signerad modul anger vilka behörigheter den begär innan den aktiveras.',
  'help.addons.q2': 'Hur drar jag in en moduls behörigheter?',
  'help.addons.a2':
    'Dra in en behörighet eller inaktivera modulen i dess detaljer; ”Återkalla alla” drar in samtliga.',
  'help.validation.q1':
    'Hur validerar jag utlåtanden som tagits emot via säker vårdmeddelandetjänst?',
  'help.validation.a1':
    'Väntande utlåtanden visas i panelen Validering, med orsaken till att de väntar; validera eller avvisa vart och ett.',
};
