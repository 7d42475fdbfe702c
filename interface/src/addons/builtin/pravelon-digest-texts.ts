// The texts of the built-in PRAVELON digest, one table per interface
// language; a language the table lacks falls back to English, then French.

import type { TextTable } from './builtin-kit.ts';

export const PRAVELON_DIGEST_TEXTS: TextTable = {
  fr: {
    noSubject: '(sans objet)',
    messageCount: '{count} message(s)',
    provisioned: "Boîte transmise à l'agent Pravelon de ce poste : {address}.",
    unpaired:
      'Aucun agent Pravelon apparié sur ce poste : votre boîte ne lui a pas été transmise, le digest ci-dessous ne porte que sur les messages déjà chargés ici.',
    failed: "Votre boîte n'a pas pu être transmise à l'agent Pravelon : {reason}",
    provisionedOthers: 'Autres boîtes transmises : {addresses}.',
    failedOther: "Une autre boîte n'a pas pu être transmise : {reason}",
    unknownError: 'erreur inconnue.',
    unreadable: "{count} message(s) n'ont pas pu être relevés et ne figurent pas dans ce digest.",
    omittedSenders:
      '{count} correspondant(s) supplémentaire(s) ne figurent pas dans ce digest : la limite de {max} expéditeurs condensés est atteinte.',
    truncatedBackfill:
      "Ce digest ne porte que sur les {count} message(s) les plus récents du dossier : les plus anciens n'ont pas été relevés.",
    unsaved:
      "Ce digest n'a pas pu être enregistré sur ce poste : il sera recalculé à la prochaine ouverture.",
    summaryEmpty: '{count} message(s) analysé(s), aucun expéditeur condensé.',
    summary: '{senders} expéditeur(s) condensé(s) sur {count} message(s) analysé(s).',
  },
  en: {
    noSubject: '(no subject)',
    messageCount: '{count} message(s)',
    provisioned: "Mailbox handed to this workstation's Pravelon agent: {address}.",
    unpaired:
      'No Pravelon agent is paired on this workstation: your mailbox was not handed to it, and the digest below covers only the messages already loaded here.',
    failed: 'Your mailbox could not be handed to the Pravelon agent: {reason}',
    provisionedOthers: 'Other mailboxes handed over: {addresses}.',
    failedOther: 'Another mailbox could not be handed over: {reason}',
    unknownError: 'unknown error.',
    unreadable: '{count} message(s) could not be read and are not in this digest.',
    omittedSenders:
      '{count} more correspondent(s) are not in this digest: the limit of {max} condensed senders is reached.',
    truncatedBackfill:
      'This digest covers only the {count} most recent message(s) of the folder: older ones were not read.',
    unsaved:
      'This digest could not be saved on this workstation: it will be worked out again next time.',
    summaryEmpty: '{count} message(s) analysed, no sender condensed.',
    summary: '{senders} sender(s) condensed from {count} message(s) analysed.',
  },
  bg: {
    noSubject: '(без тема)',
    messageCount: 'Съобщения: {count}',
    provisioned: 'Кутията е предадена на агента Pravelon на тази работна станция: {address}.',
    unpaired:
      'На тази работна станция няма сдвоен агент Pravelon: кутията ви не му е предадена и обобщението по-долу обхваща само съобщенията, които вече са заредени тук.',
    failed: 'Кутията ви не можа да бъде предадена на агента Pravelon: {reason}',
    provisionedOthers: 'Други предадени кутии: {addresses}.',
    failedOther: 'Друга кутия не можа да бъде предадена: {reason}',
    unknownError: 'неизвестна грешка.',
    unreadable: 'Съобщения, които не можаха да бъдат прочетени и не са в това обобщение: {count}.',
    omittedSenders:
      'Допълнителни кореспонденти, които не са в това обобщение: {count}. Достигнат е лимитът от {max} обобщени податели.',
    truncatedBackfill:
      'Това обобщение обхваща само най-новите съобщения в папката ({count}): по-старите не са прочетени.',
    unsaved:
      'Това обобщение не можа да бъде записано на тази работна станция: то ще бъде изчислено отново при следващото отваряне.',
    summaryEmpty: 'Анализирани съобщения: {count}. Няма обобщен подател.',
    summary: 'Обобщени податели: {senders}, от анализирани съобщения: {count}.',
  },
  hr: {
    noSubject: '(bez predmeta)',
    messageCount: 'Poruke: {count}',
    provisioned: 'Sandučić predan agentu Pravelon na ovoj radnoj stanici: {address}.',
    unpaired:
      'Na ovoj radnoj stanici nije uparen nijedan agent Pravelon: vaš sandučić nije mu predan, a sažetak u nastavku obuhvaća samo poruke koje su ovdje već učitane.',
    failed: 'Vaš sandučić nije bilo moguće predati agentu Pravelon: {reason}',
    provisionedOthers: 'Ostali predani sandučići: {addresses}.',
    failedOther: 'Jedan drugi sandučić nije bilo moguće predati: {reason}',
    unknownError: 'nepoznata pogreška.',
    unreadable: 'Poruke koje nije bilo moguće pročitati i nisu u ovom sažetku: {count}.',
    omittedSenders:
      'Dodatni dopisnici koji nisu u ovom sažetku: {count}. Dosegnuto je ograničenje od {max} sažetih pošiljatelja.',
    truncatedBackfill:
      'Ovaj sažetak obuhvaća samo najnovije poruke mape ({count}): starije nisu pročitane.',
    unsaved:
      'Ovaj sažetak nije bilo moguće spremiti na ovoj radnoj stanici: ponovno će se izračunati pri sljedećem otvaranju.',
    summaryEmpty: 'Analizirane poruke: {count}. Nijedan sažeti pošiljatelj.',
    summary: 'Sažeti pošiljatelji: {senders}, iz analiziranih poruka: {count}.',
  },
  cs: {
    noSubject: '(bez předmětu)',
    messageCount: 'Zprávy: {count}',
    provisioned: 'Schránka předána agentovi Pravelon této pracovní stanice: {address}.',
    unpaired:
      'Na této pracovní stanici není spárován žádný agent Pravelon: vaše schránka mu nebyla předána a níže uvedený přehled zahrnuje jen zprávy, které jsou zde již načteny.',
    failed: 'Vaši schránku se nepodařilo předat agentovi Pravelon: {reason}',
    provisionedOthers: 'Další předané schránky: {addresses}.',
    failedOther: 'Jinou schránku se nepodařilo předat: {reason}',
    unknownError: 'neznámá chyba.',
    unreadable: 'Zprávy, které se nepodařilo načíst a nejsou v tomto přehledu: {count}.',
    omittedSenders:
      'Další korespondenti, kteří nejsou v tomto přehledu: {count}. Bylo dosaženo limitu {max} shrnutých odesílatelů.',
    truncatedBackfill:
      'Tento přehled zahrnuje jen nejnovější zprávy ze složky ({count}): starší nebyly načteny.',
    unsaved:
      'Tento přehled se nepodařilo uložit na této pracovní stanici: při příštím otevření bude sestaven znovu.',
    summaryEmpty: 'Analyzované zprávy: {count}. Žádný shrnutý odesílatel.',
    summary: 'Shrnutí odesílatelé: {senders}, z analyzovaných zpráv: {count}.',
  },
  da: {
    noSubject: '(intet emne)',
    messageCount: 'Meddelelser: {count}',
    provisioned: 'Postkasse overdraget til Pravelon-agenten på denne arbejdsstation: {address}.',
    unpaired:
      'Ingen Pravelon-agent er parret på denne arbejdsstation: din postkasse er ikke overdraget til den, og oversigten nedenfor dækker kun de meddelelser, der allerede er indlæst her.',
    failed: 'Din postkasse kunne ikke overdrages til Pravelon-agenten: {reason}',
    provisionedOthers: 'Andre overdragne postkasser: {addresses}.',
    failedOther: 'En anden postkasse kunne ikke overdrages: {reason}',
    unknownError: 'ukendt fejl.',
    unreadable: 'Meddelelser, der ikke kunne læses og ikke er med i denne oversigt: {count}.',
    omittedSenders:
      'Yderligere korrespondenter, der ikke er med i denne oversigt: {count}. Grænsen på {max} sammenfattede afsendere er nået.',
    truncatedBackfill:
      'Denne oversigt dækker kun mappens nyeste meddelelser ({count}): de ældre er ikke læst.',
    unsaved:
      'Denne oversigt kunne ikke gemmes på denne arbejdsstation: den beregnes igen, næste gang den åbnes.',
    summaryEmpty: 'Analyserede meddelelser: {count}. Ingen afsender sammenfattet.',
    summary: 'Sammenfattede afsendere: {senders}, ud af analyserede meddelelser: {count}.',
  },
  de: {
    noSubject: '(kein Betreff)',
    messageCount: 'Nachrichten: {count}',
    provisioned: 'Postfach an den Pravelon-Agenten dieses Arbeitsplatzes übergeben: {address}.',
    unpaired:
      'Auf diesem Arbeitsplatz ist kein Pravelon-Agent gekoppelt: Ihr Postfach wurde ihm nicht übergeben, und die Zusammenfassung unten umfasst nur die hier bereits geladenen Nachrichten.',
    failed: 'Ihr Postfach konnte nicht an den Pravelon-Agenten übergeben werden: {reason}',
    provisionedOthers: 'Weitere übergebene Postfächer: {addresses}.',
    failedOther: 'Ein weiteres Postfach konnte nicht übergeben werden: {reason}',
    unknownError: 'unbekannter Fehler.',
    unreadable:
      'Nachrichten, die nicht gelesen werden konnten und in dieser Zusammenfassung fehlen: {count}.',
    omittedSenders:
      'Weitere Korrespondenten, die in dieser Zusammenfassung fehlen: {count}. Die Grenze von {max} zusammengefassten Absendern ist erreicht.',
    truncatedBackfill:
      'Diese Zusammenfassung umfasst nur die neuesten Nachrichten des Ordners ({count}): Ältere wurden nicht gelesen.',
    unsaved:
      'Diese Zusammenfassung konnte auf diesem Arbeitsplatz nicht gespeichert werden: Beim nächsten Öffnen wird sie neu berechnet.',
    summaryEmpty: 'Analysierte Nachrichten: {count}. Kein Absender zusammengefasst.',
    summary: 'Zusammengefasste Absender: {senders}, aus analysierten Nachrichten: {count}.',
  },
  el: {
    noSubject: '(χωρίς θέμα)',
    messageCount: 'Μηνύματα: {count}',
    provisioned:
      'Το γραμματοκιβώτιο παραδόθηκε στον πράκτορα Pravelon αυτού του σταθμού εργασίας: {address}.',
    unpaired:
      'Κανένας πράκτορας Pravelon δεν είναι συζευγμένος σε αυτόν τον σταθμό εργασίας: το γραμματοκιβώτιό σας δεν του παραδόθηκε και η παρακάτω σύνοψη καλύπτει μόνο τα μηνύματα που έχουν ήδη φορτωθεί εδώ.',
    failed: 'Δεν ήταν δυνατή η παράδοση του γραμματοκιβωτίου σας στον πράκτορα Pravelon: {reason}',
    provisionedOthers: 'Άλλα γραμματοκιβώτια που παραδόθηκαν: {addresses}.',
    failedOther: 'Δεν ήταν δυνατή η παράδοση ενός άλλου γραμματοκιβωτίου: {reason}',
    unknownError: 'άγνωστο σφάλμα.',
    unreadable:
      'Μηνύματα που δεν ήταν δυνατό να διαβαστούν και δεν περιλαμβάνονται σε αυτή τη σύνοψη: {count}.',
    omittedSenders:
      'Επιπλέον αλληλογράφοι που δεν περιλαμβάνονται σε αυτή τη σύνοψη: {count}. Συμπληρώθηκε το όριο των {max} συνοψισμένων αποστολέων.',
    truncatedBackfill:
      'Αυτή η σύνοψη καλύπτει μόνο τα πιο πρόσφατα μηνύματα του φακέλου ({count}): τα παλαιότερα δεν διαβάστηκαν.',
    unsaved:
      'Δεν ήταν δυνατή η αποθήκευση αυτής της σύνοψης σε αυτόν τον σταθμό εργασίας: θα υπολογιστεί ξανά στο επόμενο άνοιγμα.',
    summaryEmpty: 'Μηνύματα που αναλύθηκαν: {count}. Κανένας αποστολέας δεν συνοψίστηκε.',
    summary: 'Συνοψισμένοι αποστολείς: {senders}, από μηνύματα που αναλύθηκαν: {count}.',
  },
  es: {
    noSubject: '(sin asunto)',
    messageCount: 'Mensajes: {count}',
    provisioned: 'Buzón entregado al agente Pravelon de este equipo: {address}.',
    unpaired:
      'No hay ningún agente Pravelon emparejado en este equipo: su buzón no se le ha entregado y el resumen siguiente solo abarca los mensajes ya cargados aquí.',
    failed: 'No se ha podido entregar su buzón al agente Pravelon: {reason}',
    provisionedOthers: 'Otros buzones entregados: {addresses}.',
    failedOther: 'No se ha podido entregar otro buzón: {reason}',
    unknownError: 'error desconocido.',
    unreadable: 'Mensajes que no se han podido leer y no figuran en este resumen: {count}.',
    omittedSenders:
      'Corresponsales adicionales que no figuran en este resumen: {count}. Se ha alcanzado el límite de {max} remitentes condensados.',
    truncatedBackfill:
      'Este resumen solo abarca los mensajes más recientes de la carpeta ({count}): los más antiguos no se han leído.',
    unsaved:
      'No se ha podido guardar este resumen en este equipo: se volverá a calcular la próxima vez que se abra.',
    summaryEmpty: 'Mensajes analizados: {count}. Ningún remitente condensado.',
    summary: 'Remitentes condensados: {senders}, de mensajes analizados: {count}.',
  },
  et: {
    noSubject: '(teemata)',
    messageCount: 'Kirjad: {count}',
    provisioned: 'Postkast on antud selle tööjaama Pravelon-agendile: {address}.',
    unpaired:
      'Selles tööjaamas pole ühtegi Pravelon-agenti seotud: teie postkasti pole talle antud ja allolev kokkuvõte hõlmab ainult siia juba laaditud kirju.',
    failed: 'Teie postkasti ei õnnestunud Pravelon-agendile anda: {reason}',
    provisionedOthers: 'Teised üle antud postkastid: {addresses}.',
    failedOther: 'Üht teist postkasti ei õnnestunud üle anda: {reason}',
    unknownError: 'tundmatu viga.',
    unreadable: 'Kirjad, mida ei õnnestunud lugeda ja mis selles kokkuvõttes puuduvad: {count}.',
    omittedSenders:
      'Täiendavad kirjavahetajad, kes selles kokkuvõttes puuduvad: {count}. Kokkuvõetud saatjate piir {max} on täis.',
    truncatedBackfill:
      'See kokkuvõte hõlmab ainult kausta uusimaid kirju ({count}): vanemaid ei loetud.',
    unsaved:
      'Seda kokkuvõtet ei õnnestunud selles tööjaamas salvestada: see arvutatakse järgmisel avamisel uuesti.',
    summaryEmpty: 'Analüüsitud kirjad: {count}. Ühtegi saatjat ei võetud kokku.',
    summary: 'Kokkuvõetud saatjad: {senders}, analüüsitud kirjadest: {count}.',
  },
  fi: {
    noSubject: '(ei aihetta)',
    messageCount: 'Viestejä: {count}',
    provisioned: 'Postilaatikko luovutettu tämän työaseman Pravelon-agentille: {address}.',
    unpaired:
      'Tälle työasemalle ei ole yhdistetty Pravelon-agenttia: postilaatikkoasi ei luovutettu sille, ja alla oleva kooste kattaa vain tänne jo ladatut viestit.',
    failed: 'Postilaatikkoasi ei voitu luovuttaa Pravelon-agentille: {reason}',
    provisionedOthers: 'Muut luovutetut postilaatikot: {addresses}.',
    failedOther: 'Toista postilaatikkoa ei voitu luovuttaa: {reason}',
    unknownError: 'tuntematon virhe.',
    unreadable: 'Viestit, joita ei voitu lukea ja jotka puuttuvat tästä koosteesta: {count}.',
    omittedSenders:
      'Muut kirjeenvaihtajat, jotka puuttuvat tästä koosteesta: {count}. Tiivistettyjen lähettäjien raja {max} on saavutettu.',
    truncatedBackfill:
      'Tämä kooste kattaa vain kansion uusimmat viestit ({count}): vanhempia ei luettu.',
    unsaved:
      'Tätä koostetta ei voitu tallentaa tälle työasemalle: se lasketaan uudelleen seuraavalla avauskerralla.',
    summaryEmpty: 'Analysoituja viestejä: {count}. Yhtään lähettäjää ei tiivistetty.',
    summary: 'Tiivistettyjä lähettäjiä: {senders}, analysoiduista viesteistä: {count}.',
  },
  ga: {
    noSubject: '(gan ábhar)',
    messageCount: 'Teachtaireachtaí: {count}',
    provisioned: 'Bosca poist tugtha do ghníomhaire Pravelon an ríomhaire seo: {address}.',
    unpaired:
      'Níl aon ghníomhaire Pravelon péireáilte ar an ríomhaire seo: níor tugadh do bhosca poist dó, agus ní chlúdaíonn an achoimre thíos ach na teachtaireachtaí atá lódáilte anseo cheana.',
    failed: 'Níorbh fhéidir do bhosca poist a thabhairt do ghníomhaire Pravelon: {reason}',
    provisionedOthers: 'Boscaí poist eile a tugadh: {addresses}.',
    failedOther: 'Níorbh fhéidir bosca poist eile a thabhairt: {reason}',
    unknownError: 'earráid anaithnid.',
    unreadable:
      'Teachtaireachtaí nárbh fhéidir a léamh agus nach bhfuil san achoimre seo: {count}.',
    omittedSenders:
      'Comhfhreagraithe breise nach bhfuil san achoimre seo: {count}. Tá an teorainn de {max} seoltóir comhdhlúite sroichte.',
    truncatedBackfill:
      'Ní chlúdaíonn an achoimre seo ach na teachtaireachtaí is déanaí san fhillteán ({count}): níor léadh na cinn níos sine.',
    unsaved:
      'Níorbh fhéidir an achoimre seo a shábháil ar an ríomhaire seo: ríomhfar arís í an chéad uair eile a osclófar í.',
    summaryEmpty: 'Teachtaireachtaí anailísithe: {count}. Níor comhdhlúthaíodh aon seoltóir.',
    summary: 'Seoltóirí comhdhlúite: {senders}, as teachtaireachtaí anailísithe: {count}.',
  },
  hu: {
    noSubject: '(nincs tárgy)',
    messageCount: 'Üzenetek: {count}',
    provisioned: 'A postafiók átadva a munkaállomás Pravelon-ügynökének: {address}.',
    unpaired:
      'Ezen a munkaállomáson nincs párosított Pravelon-ügynök: a postafiókját nem adtuk át neki, és az alábbi összefoglaló csak az itt már betöltött üzeneteket tartalmazza.',
    failed: 'A postafiókját nem sikerült átadni a Pravelon-ügynöknek: {reason}',
    provisionedOthers: 'További átadott postafiókok: {addresses}.',
    failedOther: 'Egy másik postafiókot nem sikerült átadni: {reason}',
    unknownError: 'ismeretlen hiba.',
    unreadable:
      'Nem olvasható üzenetek, amelyek nem szerepelnek ebben az összefoglalóban: {count}.',
    omittedSenders:
      'További levelezőpartnerek, akik nem szerepelnek ebben az összefoglalóban: {count}. Az összesített feladók {max} fős korlátja elérve.',
    truncatedBackfill:
      'Ez az összefoglaló csak a mappa legújabb üzeneteit tartalmazza ({count}): a régebbieket nem olvastuk be.',
    unsaved:
      'Ezt az összefoglalót nem sikerült menteni ezen a munkaállomáson: a következő megnyitáskor újra elkészül.',
    summaryEmpty: 'Elemzett üzenetek: {count}. Egyetlen feladó sincs összesítve.',
    summary: 'Összesített feladók: {senders}, elemzett üzenetekből: {count}.',
  },
  it: {
    noSubject: '(senza oggetto)',
    messageCount: 'Messaggi: {count}',
    provisioned: 'Casella trasmessa all’agente Pravelon di questa postazione: {address}.',
    unpaired:
      'Nessun agente Pravelon è associato a questa postazione: la sua casella non gli è stata trasmessa e il riepilogo qui sotto riguarda solo i messaggi già caricati qui.',
    failed: 'Non è stato possibile trasmettere la sua casella all’agente Pravelon: {reason}',
    provisionedOthers: 'Altre caselle trasmesse: {addresses}.',
    failedOther: 'Non è stato possibile trasmettere un’altra casella: {reason}',
    unknownError: 'errore sconosciuto.',
    unreadable:
      'Messaggi che non è stato possibile leggere e che non figurano in questo riepilogo: {count}.',
    omittedSenders:
      'Corrispondenti aggiuntivi che non figurano in questo riepilogo: {count}. È stato raggiunto il limite di {max} mittenti sintetizzati.',
    truncatedBackfill:
      'Questo riepilogo riguarda solo i messaggi più recenti della cartella ({count}): quelli più vecchi non sono stati letti.',
    unsaved:
      'Non è stato possibile salvare questo riepilogo su questa postazione: sarà ricalcolato alla prossima apertura.',
    summaryEmpty: 'Messaggi analizzati: {count}. Nessun mittente sintetizzato.',
    summary: 'Mittenti sintetizzati: {senders}, su messaggi analizzati: {count}.',
  },
  lt: {
    noSubject: '(be temos)',
    messageCount: 'Laiškai: {count}',
    provisioned: 'Dėžutė perduota šios darbo vietos Pravelon agentui: {address}.',
    unpaired:
      'Šioje darbo vietoje nesusietas joks Pravelon agentas: jūsų dėžutė jam nebuvo perduota, o toliau pateikta suvestinė apima tik čia jau įkeltus laiškus.',
    failed: 'Nepavyko perduoti jūsų dėžutės Pravelon agentui: {reason}',
    provisionedOthers: 'Kitos perduotos dėžutės: {addresses}.',
    failedOther: 'Nepavyko perduoti kitos dėžutės: {reason}',
    unknownError: 'nežinoma klaida.',
    unreadable: 'Laiškai, kurių nepavyko perskaityti ir kurių nėra šioje suvestinėje: {count}.',
    omittedSenders:
      'Papildomi korespondentai, kurių nėra šioje suvestinėje: {count}. Pasiekta {max} apibendrintų siuntėjų riba.',
    truncatedBackfill:
      'Ši suvestinė apima tik naujausius aplanko laiškus ({count}): senesni nebuvo perskaityti.',
    unsaved:
      'Šios suvestinės nepavyko įrašyti šioje darbo vietoje: ji bus apskaičiuota iš naujo kitą kartą ją atvėrus.',
    summaryEmpty: 'Išanalizuoti laiškai: {count}. Neapibendrintas nė vienas siuntėjas.',
    summary: 'Apibendrinti siuntėjai: {senders}, iš išanalizuotų laiškų: {count}.',
  },
  lv: {
    noSubject: '(bez temata)',
    messageCount: 'Vēstules: {count}',
    provisioned: 'Pastkaste nodota šīs darbstacijas Pravelon aģentam: {address}.',
    unpaired:
      'Šajā darbstacijā nav sapārots neviens Pravelon aģents: jūsu pastkaste tam netika nodota, un zemāk redzamais kopsavilkums aptver tikai šeit jau ielādētās vēstules.',
    failed: 'Jūsu pastkasti neizdevās nodot Pravelon aģentam: {reason}',
    provisionedOthers: 'Citas nodotās pastkastes: {addresses}.',
    failedOther: 'Citu pastkasti neizdevās nodot: {reason}',
    unknownError: 'nezināma kļūda.',
    unreadable: 'Vēstules, kuras neizdevās nolasīt un kuru nav šajā kopsavilkumā: {count}.',
    omittedSenders:
      'Papildu korespondenti, kuru nav šajā kopsavilkumā: {count}. Sasniegts {max} apkopoto sūtītāju ierobežojums.',
    truncatedBackfill:
      'Šis kopsavilkums aptver tikai mapes jaunākās vēstules ({count}): vecākās netika nolasītas.',
    unsaved:
      'Šo kopsavilkumu neizdevās saglabāt šajā darbstacijā: tas tiks aprēķināts no jauna nākamajā atvēršanas reizē.',
    summaryEmpty: 'Analizētās vēstules: {count}. Neviens sūtītājs nav apkopots.',
    summary: 'Apkopotie sūtītāji: {senders}, no analizētajām vēstulēm: {count}.',
  },
  mt: {
    noSubject: '(mingħajr suġġett)',
    messageCount: 'Messaġġi: {count}',
    provisioned: 'Il-kaxxa postali ngħatat lill-aġent Pravelon ta’ dan il-kompjuter: {address}.',
    unpaired:
      'L-ebda aġent Pravelon mhu mqabbel ma’ dan il-kompjuter: il-kaxxa postali tiegħek ma ngħatatlux, u s-sommarju hawn taħt ikopri biss il-messaġġi li diġà ttellgħu hawn.',
    failed: 'Il-kaxxa postali tiegħek ma setgħetx tingħata lill-aġent Pravelon: {reason}',
    provisionedOthers: 'Kaxxi postali oħra mogħtija: {addresses}.',
    failedOther: 'Kaxxa postali oħra ma setgħetx tingħata: {reason}',
    unknownError: 'żball mhux magħruf.',
    unreadable: 'Messaġġi li ma setgħux jinqraw u mhumiex f’dan is-sommarju: {count}.',
    omittedSenders:
      'Korrispondenti oħra li mhumiex f’dan is-sommarju: {count}. Intlaħaq il-limitu ta’ {max} mittenti miġbura fil-qosor.',
    truncatedBackfill:
      'Dan is-sommarju jkopri biss l-aktar messaġġi reċenti tal-folder ({count}): dawk eqdem ma nqrawx.',
    unsaved:
      'Dan is-sommarju ma setax jiġi ssejvjat fuq dan il-kompjuter: jerġa’ jinħadem il-darba li jmiss li jinfetaħ.',
    summaryEmpty: 'Messaġġi analizzati: {count}. L-ebda mittent miġbur fil-qosor.',
    summary: 'Mittenti miġbura fil-qosor: {senders}, minn messaġġi analizzati: {count}.',
  },
  nl: {
    noSubject: '(geen onderwerp)',
    messageCount: 'Berichten: {count}',
    provisioned: 'Mailbox overgedragen aan de Pravelon-agent van deze werkplek: {address}.',
    unpaired:
      'Op deze werkplek is geen Pravelon-agent gekoppeld: uw mailbox is er niet aan overgedragen en het overzicht hieronder omvat alleen de berichten die hier al geladen zijn.',
    failed: 'Uw mailbox kon niet aan de Pravelon-agent worden overgedragen: {reason}',
    provisionedOthers: 'Andere overgedragen mailboxen: {addresses}.',
    failedOther: 'Een andere mailbox kon niet worden overgedragen: {reason}',
    unknownError: 'onbekende fout.',
    unreadable: 'Berichten die niet konden worden gelezen en niet in dit overzicht staan: {count}.',
    omittedSenders:
      'Extra correspondenten die niet in dit overzicht staan: {count}. De limiet van {max} samengevatte afzenders is bereikt.',
    truncatedBackfill:
      'Dit overzicht omvat alleen de recentste berichten van de map ({count}): oudere zijn niet gelezen.',
    unsaved:
      'Dit overzicht kon niet op deze werkplek worden opgeslagen: het wordt de volgende keer dat het wordt geopend opnieuw berekend.',
    summaryEmpty: 'Geanalyseerde berichten: {count}. Geen afzender samengevat.',
    summary: 'Samengevatte afzenders: {senders}, uit geanalyseerde berichten: {count}.',
  },
  pl: {
    noSubject: '(bez tematu)',
    messageCount: 'Wiadomości: {count}',
    provisioned: 'Skrzynkę przekazano agentowi Pravelon tej stacji roboczej: {address}.',
    unpaired:
      'Na tej stacji roboczej nie sparowano żadnego agenta Pravelon: skrzynka nie została mu przekazana, a poniższe podsumowanie obejmuje tylko wiadomości już tu wczytane.',
    failed: 'Nie udało się przekazać skrzynki agentowi Pravelon: {reason}',
    provisionedOthers: 'Inne przekazane skrzynki: {addresses}.',
    failedOther: 'Nie udało się przekazać innej skrzynki: {reason}',
    unknownError: 'nieznany błąd.',
    unreadable:
      'Wiadomości, których nie udało się odczytać i których nie ma w tym podsumowaniu: {count}.',
    omittedSenders:
      'Dodatkowi korespondenci, których nie ma w tym podsumowaniu: {count}. Osiągnięto limit {max} streszczonych nadawców.',
    truncatedBackfill:
      'To podsumowanie obejmuje tylko najnowsze wiadomości z folderu ({count}): starszych nie odczytano.',
    unsaved:
      'Nie udało się zapisać tego podsumowania na tej stacji roboczej: zostanie obliczone ponownie przy następnym otwarciu.',
    summaryEmpty: 'Przeanalizowane wiadomości: {count}. Nie streszczono żadnego nadawcy.',
    summary: 'Streszczeni nadawcy: {senders}, z przeanalizowanych wiadomości: {count}.',
  },
  pt: {
    noSubject: '(sem assunto)',
    messageCount: 'Mensagens: {count}',
    provisioned: 'Caixa entregue ao agente Pravelon deste posto: {address}.',
    unpaired:
      'Nenhum agente Pravelon está emparelhado neste posto: a sua caixa não lhe foi entregue e o resumo abaixo abrange apenas as mensagens já carregadas aqui.',
    failed: 'Não foi possível entregar a sua caixa ao agente Pravelon: {reason}',
    provisionedOthers: 'Outras caixas entregues: {addresses}.',
    failedOther: 'Não foi possível entregar outra caixa: {reason}',
    unknownError: 'erro desconhecido.',
    unreadable: 'Mensagens que não foi possível ler e que não constam deste resumo: {count}.',
    omittedSenders:
      'Correspondentes adicionais que não constam deste resumo: {count}. Foi atingido o limite de {max} remetentes condensados.',
    truncatedBackfill:
      'Este resumo abrange apenas as mensagens mais recentes da pasta ({count}): as mais antigas não foram lidas.',
    unsaved:
      'Não foi possível guardar este resumo neste posto: será recalculado na próxima abertura.',
    summaryEmpty: 'Mensagens analisadas: {count}. Nenhum remetente condensado.',
    summary: 'Remetentes condensados: {senders}, de mensagens analisadas: {count}.',
  },
  ro: {
    noSubject: '(fără subiect)',
    messageCount: 'Mesaje: {count}',
    provisioned: 'Căsuță transmisă agentului Pravelon al acestei stații: {address}.',
    unpaired:
      'Niciun agent Pravelon nu este asociat cu această stație: căsuța dumneavoastră nu i-a fost transmisă, iar rezumatul de mai jos cuprinde doar mesajele deja încărcate aici.',
    failed: 'Căsuța dumneavoastră nu a putut fi transmisă agentului Pravelon: {reason}',
    provisionedOthers: 'Alte căsuțe transmise: {addresses}.',
    failedOther: 'O altă căsuță nu a putut fi transmisă: {reason}',
    unknownError: 'eroare necunoscută.',
    unreadable: 'Mesaje care nu au putut fi citite și nu apar în acest rezumat: {count}.',
    omittedSenders:
      'Corespondenți suplimentari care nu apar în acest rezumat: {count}. S-a atins limita de {max} expeditori condensați.',
    truncatedBackfill:
      'Acest rezumat cuprinde doar cele mai recente mesaje din dosar ({count}): cele mai vechi nu au fost citite.',
    unsaved:
      'Acest rezumat nu a putut fi salvat pe această stație: va fi recalculat la următoarea deschidere.',
    summaryEmpty: 'Mesaje analizate: {count}. Niciun expeditor condensat.',
    summary: 'Expeditori condensați: {senders}, din mesaje analizate: {count}.',
  },
  sk: {
    noSubject: '(bez predmetu)',
    messageCount: 'Správy: {count}',
    provisioned: 'Schránka odovzdaná agentovi Pravelon tejto pracovnej stanice: {address}.',
    unpaired:
      'Na tejto pracovnej stanici nie je spárovaný žiadny agent Pravelon: vaša schránka mu nebola odovzdaná a nižšie uvedený prehľad zahŕňa len správy, ktoré sú tu už načítané.',
    failed: 'Vašu schránku sa nepodarilo odovzdať agentovi Pravelon: {reason}',
    provisionedOthers: 'Ďalšie odovzdané schránky: {addresses}.',
    failedOther: 'Inú schránku sa nepodarilo odovzdať: {reason}',
    unknownError: 'neznáma chyba.',
    unreadable: 'Správy, ktoré sa nepodarilo prečítať a nie sú v tomto prehľade: {count}.',
    omittedSenders:
      'Ďalší korešpondenti, ktorí nie sú v tomto prehľade: {count}. Dosiahol sa limit {max} zhrnutých odosielateľov.',
    truncatedBackfill:
      'Tento prehľad zahŕňa len najnovšie správy priečinka ({count}): staršie neboli prečítané.',
    unsaved:
      'Tento prehľad sa nepodarilo uložiť na tejto pracovnej stanici: pri ďalšom otvorení sa zostaví znova.',
    summaryEmpty: 'Analyzované správy: {count}. Žiadny zhrnutý odosielateľ.',
    summary: 'Zhrnutí odosielatelia: {senders}, z analyzovaných správ: {count}.',
  },
  sl: {
    noSubject: '(brez zadeve)',
    messageCount: 'Sporočila: {count}',
    provisioned: 'Predal predan agentu Pravelon te delovne postaje: {address}.',
    unpaired:
      'Na tej delovni postaji ni seznanjen noben agent Pravelon: vaš predal mu ni bil predan, povzetek spodaj pa zajema le sporočila, ki so tu že naložena.',
    failed: 'Vašega predala ni bilo mogoče predati agentu Pravelon: {reason}',
    provisionedOthers: 'Drugi predani predali: {addresses}.',
    failedOther: 'Drugega predala ni bilo mogoče predati: {reason}',
    unknownError: 'neznana napaka.',
    unreadable: 'Sporočila, ki jih ni bilo mogoče prebrati in niso v tem povzetku: {count}.',
    omittedSenders:
      'Dodatni dopisniki, ki niso v tem povzetku: {count}. Dosežena je omejitev {max} povzetih pošiljateljev.',
    truncatedBackfill:
      'Ta povzetek zajema le najnovejša sporočila mape ({count}): starejša niso bila prebrana.',
    unsaved:
      'Tega povzetka ni bilo mogoče shraniti na tej delovni postaji: ob naslednjem odpiranju bo znova izračunan.',
    summaryEmpty: 'Analizirana sporočila: {count}. Noben pošiljatelj ni povzet.',
    summary: 'Povzeti pošiljatelji: {senders}, iz analiziranih sporočil: {count}.',
  },
  sv: {
    noSubject: '(inget ämne)',
    messageCount: 'Meddelanden: {count}',
    provisioned:
      'Postlådan har lämnats över till Pravelon-agenten på den här arbetsstationen: {address}.',
    unpaired:
      'Ingen Pravelon-agent är parkopplad på den här arbetsstationen: din postlåda har inte lämnats över till den, och översikten nedan omfattar bara de meddelanden som redan har lästs in här.',
    failed: 'Din postlåda kunde inte lämnas över till Pravelon-agenten: {reason}',
    provisionedOthers: 'Andra överlämnade postlådor: {addresses}.',
    failedOther: 'En annan postlåda kunde inte lämnas över: {reason}',
    unknownError: 'okänt fel.',
    unreadable: 'Meddelanden som inte kunde läsas och inte finns i den här översikten: {count}.',
    omittedSenders:
      'Ytterligare korrespondenter som inte finns i den här översikten: {count}. Gränsen på {max} sammanfattade avsändare har nåtts.',
    truncatedBackfill:
      'Den här översikten omfattar bara mappens senaste meddelanden ({count}): äldre har inte lästs.',
    unsaved:
      'Den här översikten kunde inte sparas på den här arbetsstationen: den tas fram på nytt nästa gång den öppnas.',
    summaryEmpty: 'Analyserade meddelanden: {count}. Ingen avsändare sammanfattad.',
    summary: 'Sammanfattade avsändare: {senders}, av analyserade meddelanden: {count}.',
  },
  uk: {
    noSubject: '(без теми)',
    messageCount: 'Повідомлення: {count}',
    provisioned: 'Скриньку передано агенту Pravelon цієї робочої станції: {address}.',
    unpaired:
      'На цій робочій станції не сполучено жодного агента Pravelon: вашу скриньку йому не передано, а дайджест нижче охоплює лише повідомлення, уже завантажені тут.',
    failed: 'Не вдалося передати вашу скриньку агенту Pravelon: {reason}',
    provisionedOthers: 'Інші передані скриньки: {addresses}.',
    failedOther: 'Не вдалося передати іншу скриньку: {reason}',
    unknownError: 'невідома помилка.',
    unreadable: 'Повідомлення, які не вдалося прочитати і яких немає в цьому дайджесті: {count}.',
    omittedSenders:
      'Додаткові кореспонденти, яких немає в цьому дайджесті: {count}. Досягнуто ліміту в {max} узагальнених відправників.',
    truncatedBackfill:
      'Цей дайджест охоплює лише найновіші повідомлення папки ({count}): старіші не прочитано.',
    unsaved:
      'Не вдалося зберегти цей дайджест на цій робочій станції: його буде обчислено знову під час наступного відкриття.',
    summaryEmpty: 'Проаналізовані повідомлення: {count}. Жодного відправника не узагальнено.',
    summary: 'Узагальнені відправники: {senders}, з проаналізованих повідомлень: {count}.',
  },
};
