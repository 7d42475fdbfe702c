/**
 * The scam verdict's texts, in the languages whose expressions the engine
 * reads. Each signal has a label and a detail; {name} stands for one of the
 * signal's parameters.
 */

export interface VerdictTexts {
  levels: {
    arnaque_probable: string;
    suspect: string;
    signal_serveur: string;
    aucun_signal: string;
  };
  /** The score, with {score}. */
  score: string;
  signals: Record<string, [label: string, detail: string]>;
}

const fr: VerdictTexts = {
  levels: {
    arnaque_probable: 'Arnaque probable',
    suspect: 'Suspect',
    signal_serveur: 'Étiqueté indésirable par votre serveur',
    aucun_signal: 'Aucun signal',
  },
  score: 'indice {score} / 100',
  signals: {
    authentification_echec: [
      'Authentification {mecanisme} en échec',
      "le serveur d'envoi n'est pas autorisé pour {domaine}",
    ],
    authentification_echec_marque: [
      "Adresse d'une marque connue mais {mecanisme} en échec",
      "le message affiche {domaine} sans en avoir le droit — l'adresse d'expédition est falsifiée",
    ],
    campagne_multi_expediteurs: [
      'Message identique reçu de plusieurs expéditeurs sans lien',
      '{n} domaines différents pour le même objet — campagne menée depuis des comptes compromis',
    ],
    canal_compromis: [
      "Canal d'émission déclaré compromis",
      '{canal} — canal déclaré compromis du {debut} au {fin} (source : {source})',
    ],
    caracteres_invisibles: [
      'Caractères invisibles insérés au milieu de mots',
      "{n} occurrence(s) — technique d'évasion des filtres anti-spam",
    ],
    etiquette_serveur: [
      'Étiquette anti-pourriel du serveur',
      'le serveur de messagerie a classé ce message comme indésirable',
    ],
    expediteur_absent: ['Expéditeur sans adresse exploitable', 'aucun domaine identifiable'],
    image_nomme_destinataire: [
      'Une image du message nomme le destinataire',
      "lue localement, aucun contenu envoyé à l'extérieur",
    ],
    lien_domaine_homoglyphe: [
      'Domaine à alphabet mixte (lettres se ressemblant)',
      '{hote} — technique visant à imiter visuellement un domaine légitime',
    ],
    lien_infrastructure_signalee: [
      "Lien déjà signalé par d'autres clients",
      "{hotes} — infrastructure déjà repérée dans des messages suspects chez d'autres clients",
    ],
    lien_ip: [
      'Lien pointant vers une adresse IP brute',
      '{hote} — un service légitime utilise un nom de domaine',
    ],
    lien_raccourci: ['Lien masqué par un raccourcisseur', '{hotes} — destination réelle inconnue'],
    lien_site_frauduleux_signale: [
      'Lien vers un site déjà confirmé frauduleux',
      '{hote} — signalé frauduleux par {source}',
    ],
    piece_jointe_dangereuse: [
      'Pièce jointe exécutable',
      "{fichier} — extension à risque d'exécution directe",
    ],
    reply_to_divergent: [
      'La réponse partirait vers un autre domaine',
      'expéditeur {domaine}, réponse vers {reponse}',
    ],
    urgence_et_demande: [
      'Pression temporelle associée à une demande sensible',
      "délai court + demande de paiement ou d'identifiants",
    ],
    usurpation_marque: [
      'Se réclame de « {marque} » depuis un domaine étranger',
      'expéditeur {domaine} — attendu : {attendus}',
    ],
    usurpation_marque_leurre: [
      'Se réclame de « {marque} » depuis un domaine étranger',
      'expéditeur {domaine}, avec de vrais liens vers {attendus} servant de leurre',
    ],
  },
};

const en: VerdictTexts = {
  levels: {
    arnaque_probable: 'Likely scam',
    suspect: 'Suspicious',
    signal_serveur: 'Flagged as spam by your server',
    aucun_signal: 'No signal',
  },
  score: 'index {score} / 100',
  signals: {
    authentification_echec: [
      '{mecanisme} authentication failed',
      'the sending server is not authorised for {domaine}',
    ],
    authentification_echec_marque: [
      'Address of a known brand, but {mecanisme} failed',
      'the message shows {domaine} without the right to — the sender address is forged',
    ],
    campagne_multi_expediteurs: [
      'Identical message received from unrelated senders',
      '{n} different domains for the same subject — a campaign run from compromised accounts',
    ],
    canal_compromis: [
      'Sending channel declared compromised',
      '{canal} — channel declared compromised from {debut} to {fin} (source: {source})',
    ],
    caracteres_invisibles: [
      'Invisible characters inserted inside words',
      '{n} occurrence(s) — a technique to slip past spam filters',
    ],
    etiquette_serveur: ["Server's spam label", 'your mail server classified this message as spam'],
    expediteur_absent: ['Sender without a usable address', 'no identifiable domain'],
    image_nomme_destinataire: [
      'An image in the message names the recipient',
      'read on this device, nothing sent outside',
    ],
    lien_domaine_homoglyphe: [
      'Domain mixing alphabets (look-alike letters)',
      '{hote} — a technique to imitate a legitimate domain visually',
    ],
    lien_infrastructure_signalee: [
      'Link already reported by other customers',
      '{hotes} — infrastructure already seen in suspicious messages at other customers',
    ],
    lien_ip: ['Link to a raw IP address', '{hote} — a legitimate service uses a domain name'],
    lien_raccourci: ['Link hidden behind a URL shortener', '{hotes} — real destination unknown'],
    lien_site_frauduleux_signale: [
      'Link to a site already confirmed fraudulent',
      '{hote} — reported fraudulent by {source}',
    ],
    piece_jointe_dangereuse: [
      'Executable attachment',
      '{fichier} — an extension that can run directly',
    ],
    reply_to_divergent: [
      'Replies would go to another domain',
      'sender {domaine}, replies to {reponse}',
    ],
    urgence_et_demande: [
      'Time pressure combined with a sensitive request',
      'short deadline + request for payment or credentials',
    ],
    usurpation_marque: [
      'Claims to be “{marque}” from an unrelated domain',
      'sender {domaine} — expected: {attendus}',
    ],
    usurpation_marque_leurre: [
      'Claims to be “{marque}” from an unrelated domain',
      'sender {domaine}, with real links to {attendus} used as a decoy',
    ],
  },
};

const de: VerdictTexts = {
  levels: {
    arnaque_probable: 'Wahrscheinlich Betrug',
    suspect: 'Verdächtig',
    signal_serveur: 'Von Ihrem Server als Spam markiert',
    aucun_signal: 'Kein Hinweis',
  },
  score: 'Index {score} / 100',
  signals: {
    authentification_echec: [
      '{mecanisme}-Authentifizierung fehlgeschlagen',
      'der sendende Server ist für {domaine} nicht berechtigt',
    ],
    authentification_echec_marque: [
      'Adresse einer bekannten Marke, aber {mecanisme} fehlgeschlagen',
      'die Nachricht zeigt {domaine} ohne Berechtigung — die Absenderadresse ist gefälscht',
    ],
    campagne_multi_expediteurs: [
      'Gleiche Nachricht von mehreren unabhängigen Absendern',
      '{n} verschiedene Domains für denselben Betreff — Kampagne über kompromittierte Konten',
    ],
    canal_compromis: [
      'Als kompromittiert gemeldeter Versandkanal',
      '{canal} — kompromittiert vom {debut} bis {fin} (Quelle: {source})',
    ],
    caracteres_invisibles: [
      'Unsichtbare Zeichen mitten in Wörtern',
      '{n} Vorkommen — Technik zur Umgehung von Spamfiltern',
    ],
    etiquette_serveur: [
      'Spam-Kennzeichnung des Servers',
      'Ihr Mailserver hat diese Nachricht als unerwünscht eingestuft',
    ],
    expediteur_absent: ['Absender ohne verwertbare Adresse', 'keine erkennbare Domain'],
    image_nomme_destinataire: [
      'Ein Bild der Nachricht nennt den Empfänger',
      'lokal gelesen, nichts nach außen gesendet',
    ],
    lien_domaine_homoglyphe: [
      'Domain mit gemischten Alphabeten (ähnliche Buchstaben)',
      '{hote} — Technik, um eine echte Domain optisch nachzuahmen',
    ],
    lien_infrastructure_signalee: [
      'Link bereits von anderen Kunden gemeldet',
      '{hotes} — Infrastruktur bereits in verdächtigen Nachrichten anderer Kunden gesehen',
    ],
    lien_ip: [
      'Link auf eine reine IP-Adresse',
      '{hote} — ein seriöser Dienst nutzt einen Domainnamen',
    ],
    lien_raccourci: [
      'Link hinter einem Kurz-URL-Dienst versteckt',
      '{hotes} — tatsächliches Ziel unbekannt',
    ],
    lien_site_frauduleux_signale: [
      'Link auf eine als betrügerisch bestätigte Website',
      '{hote} — von {source} als betrügerisch gemeldet',
    ],
    piece_jointe_dangereuse: ['Ausführbarer Anhang', '{fichier} — direkt ausführbare Dateiendung'],
    reply_to_divergent: [
      'Antworten gingen an eine andere Domain',
      'Absender {domaine}, Antwort an {reponse}',
    ],
    urgence_et_demande: [
      'Zeitdruck zusammen mit einer heiklen Bitte',
      'kurze Frist + Bitte um Zahlung oder Zugangsdaten',
    ],
    usurpation_marque: [
      'Gibt sich als „{marque}“ aus, von fremder Domain',
      'Absender {domaine} — erwartet: {attendus}',
    ],
    usurpation_marque_leurre: [
      'Gibt sich als „{marque}“ aus, von fremder Domain',
      'Absender {domaine}, mit echten Links zu {attendus} als Köder',
    ],
  },
};

const es: VerdictTexts = {
  levels: {
    arnaque_probable: 'Estafa probable',
    suspect: 'Sospechoso',
    signal_serveur: 'Marcado como correo no deseado por su servidor',
    aucun_signal: 'Ninguna señal',
  },
  score: 'índice {score} / 100',
  signals: {
    authentification_echec: [
      'Autenticación {mecanisme} fallida',
      'el servidor de envío no está autorizado para {domaine}',
    ],
    authentification_echec_marque: [
      'Dirección de una marca conocida, pero {mecanisme} fallido',
      'el mensaje muestra {domaine} sin tener derecho — la dirección del remitente está falsificada',
    ],
    campagne_multi_expediteurs: [
      'Mensaje idéntico recibido de varios remitentes sin relación',
      '{n} dominios distintos para el mismo asunto — campaña desde cuentas comprometidas',
    ],
    canal_compromis: [
      'Canal de envío declarado comprometido',
      '{canal} — comprometido del {debut} al {fin} (fuente: {source})',
    ],
    caracteres_invisibles: [
      'Caracteres invisibles dentro de palabras',
      '{n} caso(s) — técnica para eludir los filtros antispam',
    ],
    etiquette_serveur: [
      'Etiqueta antispam del servidor',
      'su servidor de correo clasificó este mensaje como no deseado',
    ],
    expediteur_absent: ['Remitente sin dirección utilizable', 'ningún dominio identificable'],
    image_nomme_destinataire: [
      'Una imagen del mensaje nombra al destinatario',
      'leída en este equipo, nada enviado al exterior',
    ],
    lien_domaine_homoglyphe: [
      'Dominio con alfabetos mezclados (letras parecidas)',
      '{hote} — técnica para imitar visualmente un dominio legítimo',
    ],
    lien_infrastructure_signalee: [
      'Enlace ya señalado por otros clientes',
      '{hotes} — infraestructura ya vista en mensajes sospechosos de otros clientes',
    ],
    lien_ip: [
      'Enlace a una dirección IP sin nombre',
      '{hote} — un servicio legítimo usa un nombre de dominio',
    ],
    lien_raccourci: ['Enlace oculto tras un acortador', '{hotes} — destino real desconocido'],
    lien_site_frauduleux_signale: [
      'Enlace a un sitio ya confirmado como fraudulento',
      '{hote} — señalado como fraudulento por {source}',
    ],
    piece_jointe_dangereuse: [
      'Adjunto ejecutable',
      '{fichier} — extensión que puede ejecutarse directamente',
    ],
    reply_to_divergent: [
      'La respuesta iría a otro dominio',
      'remitente {domaine}, respuesta a {reponse}',
    ],
    urgence_et_demande: [
      'Presión de tiempo unida a una petición sensible',
      'plazo corto + petición de pago o de credenciales',
    ],
    usurpation_marque: [
      'Dice ser «{marque}» desde un dominio ajeno',
      'remitente {domaine} — esperado: {attendus}',
    ],
    usurpation_marque_leurre: [
      'Dice ser «{marque}» desde un dominio ajeno',
      'remitente {domaine}, con enlaces reales a {attendus} como señuelo',
    ],
  },
};

const it: VerdictTexts = {
  levels: {
    arnaque_probable: 'Probabile truffa',
    suspect: 'Sospetto',
    signal_serveur: 'Contrassegnato come spam dal tuo server',
    aucun_signal: 'Nessun segnale',
  },
  score: 'indice {score} / 100',
  signals: {
    authentification_echec: [
      'Autenticazione {mecanisme} non riuscita',
      'il server di invio non è autorizzato per {domaine}',
    ],
    authentification_echec_marque: [
      'Indirizzo di un marchio noto, ma {mecanisme} non riuscito',
      'il messaggio mostra {domaine} senza averne diritto — l’indirizzo del mittente è falsificato',
    ],
    campagne_multi_expediteurs: [
      'Messaggio identico ricevuto da più mittenti non collegati',
      '{n} domini diversi per lo stesso oggetto — campagna da account compromessi',
    ],
    canal_compromis: [
      'Canale di invio dichiarato compromesso',
      '{canal} — compromesso dal {debut} al {fin} (fonte: {source})',
    ],
    caracteres_invisibles: [
      'Caratteri invisibili inseriti nelle parole',
      '{n} occorrenza/e — tecnica per eludere i filtri antispam',
    ],
    etiquette_serveur: [
      'Etichetta antispam del server',
      'il tuo server di posta ha classificato questo messaggio come indesiderato',
    ],
    expediteur_absent: ['Mittente senza indirizzo utilizzabile', 'nessun dominio riconoscibile'],
    image_nomme_destinataire: [
      'Un’immagine del messaggio nomina il destinatario',
      'letta su questo dispositivo, nulla inviato all’esterno',
    ],
    lien_domaine_homoglyphe: [
      'Dominio con alfabeti misti (lettere simili)',
      '{hote} — tecnica per imitare visivamente un dominio legittimo',
    ],
    lien_infrastructure_signalee: [
      'Link già segnalato da altri clienti',
      '{hotes} — infrastruttura già vista in messaggi sospetti di altri clienti',
    ],
    lien_ip: [
      'Link verso un indirizzo IP nudo',
      '{hote} — un servizio legittimo usa un nome di dominio',
    ],
    lien_raccourci: [
      'Link nascosto da un accorciatore',
      '{hotes} — destinazione reale sconosciuta',
    ],
    lien_site_frauduleux_signale: [
      'Link verso un sito già confermato fraudolento',
      '{hote} — segnalato come fraudolento da {source}',
    ],
    piece_jointe_dangereuse: [
      'Allegato eseguibile',
      '{fichier} — estensione eseguibile direttamente',
    ],
    reply_to_divergent: [
      'La risposta andrebbe a un altro dominio',
      'mittente {domaine}, risposta a {reponse}',
    ],
    urgence_et_demande: [
      'Pressione sui tempi insieme a una richiesta sensibile',
      'scadenza breve + richiesta di pagamento o di credenziali',
    ],
    usurpation_marque: [
      'Si presenta come «{marque}» da un dominio estraneo',
      'mittente {domaine} — atteso: {attendus}',
    ],
    usurpation_marque_leurre: [
      'Si presenta come «{marque}» da un dominio estraneo',
      'mittente {domaine}, con veri link a {attendus} usati come esca',
    ],
  },
};

const nl: VerdictTexts = {
  levels: {
    arnaque_probable: 'Waarschijnlijk oplichting',
    suspect: 'Verdacht',
    signal_serveur: 'Door uw server als spam gemarkeerd',
    aucun_signal: 'Geen signaal',
  },
  score: 'index {score} / 100',
  signals: {
    authentification_echec: [
      '{mecanisme}-authenticatie mislukt',
      'de verzendende server is niet gemachtigd voor {domaine}',
    ],
    authentification_echec_marque: [
      'Adres van een bekend merk, maar {mecanisme} mislukt',
      'het bericht toont {domaine} zonder daartoe gerechtigd te zijn — het afzenderadres is vervalst',
    ],
    campagne_multi_expediteurs: [
      'Zelfde bericht van meerdere losstaande afzenders',
      '{n} verschillende domeinen voor hetzelfde onderwerp — campagne via gehackte accounts',
    ],
    canal_compromis: [
      'Verzendkanaal gemeld als gecompromitteerd',
      '{canal} — gecompromitteerd van {debut} tot {fin} (bron: {source})',
    ],
    caracteres_invisibles: [
      'Onzichtbare tekens midden in woorden',
      '{n} keer — techniek om spamfilters te omzeilen',
    ],
    etiquette_serveur: [
      'Spamlabel van de server',
      'uw mailserver heeft dit bericht als ongewenst aangemerkt',
    ],
    expediteur_absent: ['Afzender zonder bruikbaar adres', 'geen herkenbaar domein'],
    image_nomme_destinataire: [
      'Een afbeelding in het bericht noemt de ontvanger',
      'lokaal gelezen, niets naar buiten verstuurd',
    ],
    lien_domaine_homoglyphe: [
      'Domein met gemengde alfabetten (gelijkende letters)',
      '{hote} — techniek om een echt domein visueel na te bootsen',
    ],
    lien_infrastructure_signalee: [
      'Link al door andere klanten gemeld',
      '{hotes} — infrastructuur al gezien in verdachte berichten bij andere klanten',
    ],
    lien_ip: [
      'Link naar een kaal IP-adres',
      '{hote} — een betrouwbare dienst gebruikt een domeinnaam',
    ],
    lien_raccourci: [
      'Link verborgen achter een linkverkorter',
      '{hotes} — werkelijke bestemming onbekend',
    ],
    lien_site_frauduleux_signale: [
      'Link naar een site die als frauduleus is bevestigd',
      '{hote} — als frauduleus gemeld door {source}',
    ],
    piece_jointe_dangereuse: [
      'Uitvoerbare bijlage',
      '{fichier} — extensie die direct kan worden uitgevoerd',
    ],
    reply_to_divergent: [
      'Antwoorden zouden naar een ander domein gaan',
      'afzender {domaine}, antwoord naar {reponse}',
    ],
    urgence_et_demande: [
      'Tijdsdruk samen met een gevoelig verzoek',
      'korte termijn + verzoek om betaling of inloggegevens',
    ],
    usurpation_marque: [
      'Doet zich voor als “{marque}” vanaf een vreemd domein',
      'afzender {domaine} — verwacht: {attendus}',
    ],
    usurpation_marque_leurre: [
      'Doet zich voor als “{marque}” vanaf een vreemd domein',
      'afzender {domaine}, met echte links naar {attendus} als lokaas',
    ],
  },
};

const pt: VerdictTexts = {
  levels: {
    arnaque_probable: 'Burla provável',
    suspect: 'Suspeito',
    signal_serveur: 'Marcado como spam pelo seu servidor',
    aucun_signal: 'Nenhum sinal',
  },
  score: 'índice {score} / 100',
  signals: {
    authentification_echec: [
      'Autenticação {mecanisme} falhou',
      'o servidor de envio não está autorizado para {domaine}',
    ],
    authentification_echec_marque: [
      'Endereço de uma marca conhecida, mas {mecanisme} falhou',
      'a mensagem mostra {domaine} sem ter esse direito — o endereço do remetente é falso',
    ],
    campagne_multi_expediteurs: [
      'Mensagem idêntica recebida de vários remetentes sem ligação',
      '{n} domínios diferentes para o mesmo assunto — campanha a partir de contas comprometidas',
    ],
    canal_compromis: [
      'Canal de envio declarado comprometido',
      '{canal} — comprometido de {debut} a {fin} (fonte: {source})',
    ],
    caracteres_invisibles: [
      'Caracteres invisíveis no meio de palavras',
      '{n} ocorrência(s) — técnica para contornar os filtros antispam',
    ],
    etiquette_serveur: [
      'Etiqueta antispam do servidor',
      'o seu servidor de correio classificou esta mensagem como indesejada',
    ],
    expediteur_absent: ['Remetente sem endereço utilizável', 'nenhum domínio identificável'],
    image_nomme_destinataire: [
      'Uma imagem da mensagem nomeia o destinatário',
      'lida neste dispositivo, nada enviado para fora',
    ],
    lien_domaine_homoglyphe: [
      'Domínio com alfabetos misturados (letras parecidas)',
      '{hote} — técnica para imitar visualmente um domínio legítimo',
    ],
    lien_infrastructure_signalee: [
      'Ligação já assinalada por outros clientes',
      '{hotes} — infraestrutura já vista em mensagens suspeitas de outros clientes',
    ],
    lien_ip: [
      'Ligação para um endereço IP sem nome',
      '{hote} — um serviço legítimo usa um nome de domínio',
    ],
    lien_raccourci: ['Ligação escondida por um encurtador', '{hotes} — destino real desconhecido'],
    lien_site_frauduleux_signale: [
      'Ligação para um site já confirmado como fraudulento',
      '{hote} — assinalado como fraudulento por {source}',
    ],
    piece_jointe_dangereuse: [
      'Anexo executável',
      '{fichier} — extensão que pode ser executada diretamente',
    ],
    reply_to_divergent: [
      'A resposta iria para outro domínio',
      'remetente {domaine}, resposta para {reponse}',
    ],
    urgence_et_demande: [
      'Pressão de tempo com um pedido sensível',
      'prazo curto + pedido de pagamento ou de credenciais',
    ],
    usurpation_marque: [
      'Diz ser «{marque}» a partir de um domínio alheio',
      'remetente {domaine} — esperado: {attendus}',
    ],
    usurpation_marque_leurre: [
      'Diz ser «{marque}» a partir de um domínio alheio',
      'remetente {domaine}, com ligações verdadeiras para {attendus} como isco',
    ],
  },
};

const sv: VerdictTexts = {
  levels: {
    arnaque_probable: 'Troligen bedrägeri',
    suspect: 'Misstänkt',
    signal_serveur: 'Märkt som skräppost av din server',
    aucun_signal: 'Inga tecken',
  },
  score: 'index {score} / 100',
  signals: {
    authentification_echec: [
      '{mecanisme}-autentisering misslyckades',
      'den sändande servern är inte behörig för {domaine}',
    ],
    authentification_echec_marque: [
      'Adress till ett känt varumärke, men {mecanisme} misslyckades',
      'meddelandet visar {domaine} utan behörighet — avsändaradressen är förfalskad',
    ],
    campagne_multi_expediteurs: [
      'Samma meddelande från flera orelaterade avsändare',
      '{n} olika domäner för samma ämne — kampanj från kapade konton',
    ],
    canal_compromis: [
      'Sändningskanal anmäld som komprometterad',
      '{canal} — komprometterad från {debut} till {fin} (källa: {source})',
    ],
    caracteres_invisibles: [
      'Osynliga tecken mitt i ord',
      '{n} förekomst(er) — teknik för att ta sig förbi skräppostfilter',
    ],
    etiquette_serveur: [
      'Serverns skräppostmärkning',
      'din e-postserver har klassat meddelandet som oönskat',
    ],
    expediteur_absent: ['Avsändare utan användbar adress', 'ingen identifierbar domän'],
    image_nomme_destinataire: [
      'En bild i meddelandet nämner mottagaren',
      'läst på enheten, inget skickat utåt',
    ],
    lien_domaine_homoglyphe: [
      'Domän med blandade alfabet (likartade bokstäver)',
      '{hote} — teknik för att visuellt efterlikna en äkta domän',
    ],
    lien_infrastructure_signalee: [
      'Länk som redan anmälts av andra kunder',
      '{hotes} — infrastruktur som redan setts i misstänkta meddelanden hos andra kunder',
    ],
    lien_ip: ['Länk till en ren IP-adress', '{hote} — en seriös tjänst använder ett domännamn'],
    lien_raccourci: ['Länk dold bakom en länkförkortare', '{hotes} — verklig destination okänd'],
    lien_site_frauduleux_signale: [
      'Länk till en webbplats bekräftad som bedräglig',
      '{hote} — anmäld som bedräglig av {source}',
    ],
    piece_jointe_dangereuse: ['Körbar bilaga', '{fichier} — filändelse som kan köras direkt'],
    reply_to_divergent: [
      'Svar skulle gå till en annan domän',
      'avsändare {domaine}, svar till {reponse}',
    ],
    urgence_et_demande: [
      'Tidspress kombinerad med en känslig begäran',
      'kort frist + begäran om betalning eller inloggningsuppgifter',
    ],
    usurpation_marque: [
      'Utger sig för att vara ”{marque}” från en främmande domän',
      'avsändare {domaine} — väntat: {attendus}',
    ],
    usurpation_marque_leurre: [
      'Utger sig för att vara ”{marque}” från en främmande domän',
      'avsändare {domaine}, med äkta länkar till {attendus} som lockbete',
    ],
  },
};

const da: VerdictTexts = {
  levels: {
    arnaque_probable: 'Sandsynligvis svindel',
    suspect: 'Mistænkelig',
    signal_serveur: 'Markeret som spam af din server',
    aucun_signal: 'Ingen tegn',
  },
  score: 'indeks {score} / 100',
  signals: {
    authentification_echec: [
      '{mecanisme}-godkendelse mislykkedes',
      'den afsendende server er ikke autoriseret til {domaine}',
    ],
    authentification_echec_marque: [
      'Adresse fra et kendt mærke, men {mecanisme} mislykkedes',
      'meddelelsen viser {domaine} uden ret til det — afsenderadressen er forfalsket',
    ],
    campagne_multi_expediteurs: [
      'Samme meddelelse fra flere uafhængige afsendere',
      '{n} forskellige domæner for samme emne — kampagne fra kaprede konti',
    ],
    canal_compromis: [
      'Afsendelseskanal meldt kompromitteret',
      '{canal} — kompromitteret fra {debut} til {fin} (kilde: {source})',
    ],
    caracteres_invisibles: [
      'Usynlige tegn midt i ord',
      '{n} forekomst(er) — teknik til at snyde spamfiltre',
    ],
    etiquette_serveur: [
      'Serverens spammærkning',
      'din mailserver har klassificeret meddelelsen som uønsket',
    ],
    expediteur_absent: ['Afsender uden brugbar adresse', 'intet genkendeligt domæne'],
    image_nomme_destinataire: [
      'Et billede i meddelelsen nævner modtageren',
      'læst på enheden, intet sendt ud',
    ],
    lien_domaine_homoglyphe: [
      'Domæne med blandede alfabeter (ens bogstaver)',
      '{hote} — teknik til visuelt at efterligne et ægte domæne',
    ],
    lien_infrastructure_signalee: [
      'Link allerede anmeldt af andre kunder',
      '{hotes} — infrastruktur allerede set i mistænkelige meddelelser hos andre kunder',
    ],
    lien_ip: ['Link til en rå IP-adresse', '{hote} — en seriøs tjeneste bruger et domænenavn'],
    lien_raccourci: ['Link skjult bag en linkforkorter', '{hotes} — reel destination ukendt'],
    lien_site_frauduleux_signale: [
      'Link til et websted bekræftet som svigagtigt',
      '{hote} — anmeldt som svigagtigt af {source}',
    ],
    piece_jointe_dangereuse: [
      'Eksekverbar vedhæftet fil',
      '{fichier} — filtype der kan køres direkte',
    ],
    reply_to_divergent: [
      'Svar ville gå til et andet domæne',
      'afsender {domaine}, svar til {reponse}',
    ],
    urgence_et_demande: [
      'Tidspres kombineret med en følsom anmodning',
      'kort frist + anmodning om betaling eller loginoplysninger',
    ],
    usurpation_marque: [
      'Udgiver sig for at være »{marque}« fra et fremmed domæne',
      'afsender {domaine} — forventet: {attendus}',
    ],
    usurpation_marque_leurre: [
      'Udgiver sig for at være »{marque}« fra et fremmed domæne',
      'afsender {domaine}, med ægte links til {attendus} som lokkemad',
    ],
  },
};

const pl: VerdictTexts = {
  levels: {
    arnaque_probable: 'Prawdopodobne oszustwo',
    suspect: 'Podejrzana',
    signal_serveur: 'Oznaczona jako spam przez serwer',
    aucun_signal: 'Brak sygnałów',
  },
  score: 'wskaźnik {score} / 100',
  signals: {
    authentification_echec: [
      'Uwierzytelnianie {mecanisme} nieudane',
      'serwer nadawczy nie jest upoważniony dla {domaine}',
    ],
    authentification_echec_marque: [
      'Adres znanej marki, ale {mecanisme} nieudane',
      'wiadomość podaje {domaine} bez uprawnień — adres nadawcy jest sfałszowany',
    ],
    campagne_multi_expediteurs: [
      'Identyczna wiadomość od wielu niepowiązanych nadawców',
      '{n} różnych domen dla tego samego tematu — kampania z przejętych kont',
    ],
    canal_compromis: [
      'Kanał wysyłki zgłoszony jako przejęty',
      '{canal} — przejęty od {debut} do {fin} (źródło: {source})',
    ],
    caracteres_invisibles: [
      'Niewidoczne znaki wewnątrz słów',
      '{n} wystąpień — technika omijania filtrów antyspamowych',
    ],
    etiquette_serveur: [
      'Oznaczenie antyspamowe serwera',
      'serwer poczty uznał tę wiadomość za niechcianą',
    ],
    expediteur_absent: ['Nadawca bez użytecznego adresu', 'brak rozpoznawalnej domeny'],
    image_nomme_destinataire: [
      'Obraz w wiadomości wymienia odbiorcę',
      'odczytany na tym urządzeniu, nic nie wysłano na zewnątrz',
    ],
    lien_domaine_homoglyphe: [
      'Domena z mieszanymi alfabetami (podobne litery)',
      '{hote} — technika wizualnego podszywania się pod prawdziwą domenę',
    ],
    lien_infrastructure_signalee: [
      'Link już zgłoszony przez innych klientów',
      '{hotes} — infrastruktura widziana już w podejrzanych wiadomościach u innych klientów',
    ],
    lien_ip: ['Link do surowego adresu IP', '{hote} — rzetelna usługa używa nazwy domeny'],
    lien_raccourci: ['Link ukryty za skracaczem adresów', '{hotes} — rzeczywisty cel nieznany'],
    lien_site_frauduleux_signale: [
      'Link do witryny potwierdzonej jako oszukańcza',
      '{hote} — zgłoszona jako oszukańcza przez {source}',
    ],
    piece_jointe_dangereuse: [
      'Załącznik wykonywalny',
      '{fichier} — rozszerzenie uruchamiane bezpośrednio',
    ],
    reply_to_divergent: [
      'Odpowiedź trafiłaby do innej domeny',
      'nadawca {domaine}, odpowiedź do {reponse}',
    ],
    urgence_et_demande: [
      'Presja czasu połączona z wrażliwą prośbą',
      'krótki termin + prośba o płatność lub dane logowania',
    ],
    usurpation_marque: [
      'Podaje się za „{marque}” z obcej domeny',
      'nadawca {domaine} — oczekiwano: {attendus}',
    ],
    usurpation_marque_leurre: [
      'Podaje się za „{marque}” z obcej domeny',
      'nadawca {domaine}, z prawdziwymi linkami do {attendus} jako przynętą',
    ],
  },
};

const cs: VerdictTexts = {
  levels: {
    arnaque_probable: 'Pravděpodobný podvod',
    suspect: 'Podezřelé',
    signal_serveur: 'Označeno serverem jako spam',
    aucun_signal: 'Žádný signál',
  },
  score: 'index {score} / 100',
  signals: {
    authentification_echec: [
      'Ověření {mecanisme} selhalo',
      'odesílající server není oprávněn pro {domaine}',
    ],
    authentification_echec_marque: [
      'Adresa známé značky, ale {mecanisme} selhalo',
      'zpráva uvádí {domaine} bez oprávnění — adresa odesílatele je padělaná',
    ],
    campagne_multi_expediteurs: [
      'Stejná zpráva od více nesouvisejících odesílatelů',
      '{n} různých domén pro stejný předmět — kampaň z napadených účtů',
    ],
    canal_compromis: [
      'Odesílací kanál nahlášený jako napadený',
      '{canal} — napadený od {debut} do {fin} (zdroj: {source})',
    ],
    caracteres_invisibles: [
      'Neviditelné znaky uvnitř slov',
      '{n} výskyt(ů) — technika k obejití spamových filtrů',
    ],
    etiquette_serveur: [
      'Antispamové označení serveru',
      'váš poštovní server označil tuto zprávu jako nevyžádanou',
    ],
    expediteur_absent: ['Odesílatel bez použitelné adresy', 'žádná rozpoznatelná doména'],
    image_nomme_destinataire: [
      'Obrázek ve zprávě jmenuje příjemce',
      'přečteno v zařízení, nic neodesláno ven',
    ],
    lien_domaine_homoglyphe: [
      'Doména se smíšenými abecedami (podobná písmena)',
      '{hote} — technika vizuálního napodobení pravé domény',
    ],
    lien_infrastructure_signalee: [
      'Odkaz již nahlášený jinými zákazníky',
      '{hotes} — infrastruktura již viděná v podezřelých zprávách jiných zákazníků',
    ],
    lien_ip: ['Odkaz na holou IP adresu', '{hote} — seriózní služba používá doménové jméno'],
    lien_raccourci: ['Odkaz skrytý za zkracovačem', '{hotes} — skutečný cíl neznámý'],
    lien_site_frauduleux_signale: [
      'Odkaz na web potvrzený jako podvodný',
      '{hote} — nahlášeno jako podvodné zdrojem {source}',
    ],
    piece_jointe_dangereuse: [
      'Spustitelná příloha',
      '{fichier} — přípona, kterou lze přímo spustit',
    ],
    reply_to_divergent: [
      'Odpověď by šla do jiné domény',
      'odesílatel {domaine}, odpověď na {reponse}',
    ],
    urgence_et_demande: [
      'Časový tlak spojený s citlivou žádostí',
      'krátká lhůta + žádost o platbu nebo přihlašovací údaje',
    ],
    usurpation_marque: [
      'Vydává se za „{marque}“ z cizí domény',
      'odesílatel {domaine} — očekáváno: {attendus}',
    ],
    usurpation_marque_leurre: [
      'Vydává se za „{marque}“ z cizí domény',
      'odesílatel {domaine}, se skutečnými odkazy na {attendus} jako návnadou',
    ],
  },
};

const ro: VerdictTexts = {
  levels: {
    arnaque_probable: 'Probabil înșelătorie',
    suspect: 'Suspect',
    signal_serveur: 'Marcat ca spam de serverul dvs.',
    aucun_signal: 'Niciun semnal',
  },
  score: 'indice {score} / 100',
  signals: {
    authentification_echec: [
      'Autentificare {mecanisme} eșuată',
      'serverul de trimitere nu este autorizat pentru {domaine}',
    ],
    authentification_echec_marque: [
      'Adresa unei mărci cunoscute, dar {mecanisme} eșuat',
      'mesajul afișează {domaine} fără drept — adresa expeditorului este falsificată',
    ],
    campagne_multi_expediteurs: [
      'Mesaj identic primit de la mai mulți expeditori fără legătură',
      '{n} domenii diferite pentru același subiect — campanie din conturi compromise',
    ],
    canal_compromis: [
      'Canal de trimitere declarat compromis',
      '{canal} — compromis între {debut} și {fin} (sursă: {source})',
    ],
    caracteres_invisibles: [
      'Caractere invizibile în interiorul cuvintelor',
      '{n} apariție(i) — tehnică de ocolire a filtrelor antispam',
    ],
    etiquette_serveur: [
      'Eticheta antispam a serverului',
      'serverul de e-mail a clasificat acest mesaj ca nedorit',
    ],
    expediteur_absent: ['Expeditor fără adresă utilizabilă', 'niciun domeniu identificabil'],
    image_nomme_destinataire: [
      'O imagine din mesaj numește destinatarul',
      'citită pe acest dispozitiv, nimic trimis în afară',
    ],
    lien_domaine_homoglyphe: [
      'Domeniu cu alfabete amestecate (litere asemănătoare)',
      '{hote} — tehnică de imitare vizuală a unui domeniu legitim',
    ],
    lien_infrastructure_signalee: [
      'Link deja semnalat de alți clienți',
      '{hotes} — infrastructură deja văzută în mesaje suspecte la alți clienți',
    ],
    lien_ip: [
      'Link către o adresă IP brută',
      '{hote} — un serviciu legitim folosește un nume de domeniu',
    ],
    lien_raccourci: ['Link ascuns de un scurtător', '{hotes} — destinație reală necunoscută'],
    lien_site_frauduleux_signale: [
      'Link către un site confirmat fraudulos',
      '{hote} — semnalat ca fraudulos de {source}',
    ],
    piece_jointe_dangereuse: [
      'Atașament executabil',
      '{fichier} — extensie care se poate executa direct',
    ],
    reply_to_divergent: [
      'Răspunsul ar merge către alt domeniu',
      'expeditor {domaine}, răspuns către {reponse}',
    ],
    urgence_et_demande: [
      'Presiune de timp împreună cu o cerere sensibilă',
      'termen scurt + cerere de plată sau de date de autentificare',
    ],
    usurpation_marque: [
      'Pretinde că este „{marque}” de pe un domeniu străin',
      'expeditor {domaine} — așteptat: {attendus}',
    ],
    usurpation_marque_leurre: [
      'Pretinde că este „{marque}” de pe un domeniu străin',
      'expeditor {domaine}, cu linkuri reale către {attendus} folosite ca momeală',
    ],
  },
};

export const VERDICT_TEXTS: Record<string, VerdictTexts> = {
  cs,
  da,
  de,
  en,
  es,
  fr,
  it,
  nl,
  pl,
  pt,
  ro,
  sv,
};

/** The texts of a locale's language ("fr-FR" → French), English when it has none. */
export function verdictTexts(locale: unknown): VerdictTexts {
  const language = String(locale ?? '')
    .split(/[-_]/)[0]!
    .toLowerCase();
  return VERDICT_TEXTS[language] ?? en;
}

/** Fills {name} placeholders; lists are joined by ", ", unknown placeholders stay as written. */
export function fillPlaceholders(text: string, params: Record<string, unknown>): string {
  return text.replace(/\{([a-z_]+)\}/g, (whole, name: string) => {
    if (!(name in params)) return whole;
    const value = params[name];
    return Array.isArray(value) ? value.join(', ') : String(value);
  });
}
