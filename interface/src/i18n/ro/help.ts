export const help = {
  'help.title': 'Ajutor',
  'help.close': 'Închide ajutorul',
  'help.ask.label': 'Întrebarea dumneavoastră despre aplicație',
  'help.ask.submit': 'Întreabă',
  'help.ask.unknown':
    'Nu știu: nimic din documentația Voldrane nu răspunde la această întrebare. Iată pe cine puteți întreba.',
  'help.ask.contact': 'Asistența unității dumneavoastră sau ghidul complet (README.md).',
  'help.fallback.pending': 'Nimic în ajutorul scris: Hestramo caută în documentație…',
  'help.fallback.unavailable':
    'Hestramo nu poate fi contactat: a fost consultat doar ajutorul scris al produsului.',
  'help.fallback.disabled':
    'Hestramo nu este activat: a fost consultat doar ajutorul scris al produsului.',
  'help.source': 'Sursă: {source}',
  'help.topics': 'Întrebări frecvente',
  'help.plan': 'Pot face asta în locul dumneavoastră:',
  'help.mail.q1': 'Cum recunosc un mesaj fraudulos?',
  'help.mail.a1':
    'Verificați adresa reală a expeditorului, fiți precaut cu linkurile și atașamentele neașteptate și, în caz de îndoială, folosiți butonul de raportare din panoul de citire.',
  'help.mail.q2': 'Cum caut mesaje și creez reguli de sortare?',
  'help.mail.a2':
    'Tastați cuvintele în câmpul de căutare al listei; regulile se creează în Setări > Reguli și mută mesajele primite în dosarul ales.',
  'help.mail.q3': 'Cum criptez un mesaj de la un capăt la altul?',
  'help.mail.a3':
    'Această stație de lucru nu semnează și nu criptează mesaje. Când „Impune criptarea la trimitere” este bifat, trimiterea este refuzată, iar fereastra de redactare spune de ce.',
  'help.mail.q4': 'Cum creez, redenumesc sau șterg un dosar?',
  'help.mail.a4':
    'Sub lista de dosare, „Dosar nou” creează unul; „Mai multe acțiuni” permite redenumirea sau ștergerea dosarului selectat, după confirmare.',
  'help.contacts.q1': 'Cum adaug un contact în agenda de adrese?',
  'help.contacts.a1':
    'În panoul Contacte, „Contact nou” deschide fișa; dintr-un mesaj, acțiunea „Adaugă la contacte” preia numele și adresa expeditorului.',
  'help.agenda.q1': 'Cum creez o programare în calendar?',
  'help.agenda.a1':
    'În panoul Calendar, faceți clic pe un interval orar sau pe „Eveniment nou”; o programare poate fi creată și dintr-un mesaj deschis.',
  'help.tasks.q1': 'Cum îmi urmăresc sarcinile și termenele acestora?',
  'help.tasks.a1':
    'Panoul Sarcini vă listează sarcinile; fiecare poate avea un termen, o prioritate și un memento. Sarcinile întârziate sunt numărate pe pictogramă.',
  'help.notes.q1': 'Unde pot lua notițe?',
  'help.notes.a1':
    'Panoul Note vă păstrează notele, ordonate pe liste, și le sincronizează cu dispozitivele dumneavoastră.',
  'help.feeds.q1': 'Cum urmăresc un flux de știri?',
  'help.feeds.a1':
    'În panoul Fluxuri, lipiți adresa https a fluxului și alegeți „Urmărește”; articolele necitite sunt numărate pe pictogramă.',
  'help.settings.q1': 'Unde se configurează aplicația?',
  'help.settings.a1':
    'Rotița din partea de jos a barei laterale deschide Setările: aspect, securitate, notificări, conturi, comenzi rapide de la tastatură și asistent.',
  'help.settings.q2': 'Cum funcționează stocarea offline?',
  'help.settings.a2':
    'Mesajele sunt păstrate criptat pe stație; durata de păstrare offline se setează în Setări > Stocare.',
  'help.settings.q3': 'Cum adaug o căsuță IMAP?',
  'help.settings.a3':
    'Setări > Conturi > Adaugă: introduceți adresa, numele de utilizator și parola; serverele IMAP și SMTP sunt găsite atunci când este posibil.',
  'help.settings.q4': 'Cum îmi transfer contul pe alt dispozitiv?',
  'help.settings.a4':
    'Din contul producătorului, legați noul dispozitiv cu codul afișat sau cu codul QR, apoi confirmați conectarea în browser.',
  'help.lomerand.q1': 'Cum migrez o căsuță de e-mail veche?',
  'help.lomerand.a1':
    'Secțiunea Migrare din setări copiază mesaje, calendare și contacte dintr-o căsuță veche, cu un jurnal pentru fiecare trecere.',
  'help.addons.q1': 'Cum instalez o extensie?',
  'help.addons.a1':
    'Panoul Extensii prezintă catalogul; fiecare extensie semnată indică permisiunile solicitate înainte de activare.',
  'help.addons.q2': 'Cum retrag permisiunile unei extensii?',
  'help.addons.a2':
    'În detaliile extensiei, retrageți o permisiune sau dezactivați-o; „Revocă tot” le retrage pe toate.',
  'help.validation.q1':
    'Cum validez rapoartele medicale primite prin mesageria securizată de sănătate?',
  'help.validation.a1':
    'Rapoartele în așteptare apar în panoul Validare, cu motivul așteptării; validați sau respingeți fiecare raport.',
};
