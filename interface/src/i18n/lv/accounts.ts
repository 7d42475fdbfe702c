export const accounts = {
  'agent.error.internal': 'Lokālajā pasta pakalpojumā radās kļūda.',
  'agent.error.stopped': 'Lokālais pasta pakalpojums ir apturēts.',
  'agent.error.unavailable': 'Lokālais pasta pakalpojums netika palaists.',
  'agent.error.writeFailed': 'Lokālais pasta pakalpojums vairs nepieņem pieprasījumus.',
  'agent.error.timeout': 'Lokālais pasta pakalpojums neatbildēja laikā.',
  'agent.error.unknownMethod': 'Lokālais pasta pakalpojums nepiedāvā šo funkciju.',
  'agent.error.requestTooLong': 'Pieprasījums ir pārāk liels: pielikumi ir pārāk smagi.',
  'agent.error.notProvisionable': 'Šo kontu nevar nodot PRAVELON: tā iestatījumi ir nepilnīgi.',
  'agent.error.folderNotFound': 'Šīs mapes serverī vairs nav: tā tur ir dzēsta vai pārdēvēta.',
  'agent.error.localFolderNotFound':
    'Šīs mapes vairs nav šajā datorā glabātajā kopijā. Mēģiniet vēlreiz pēc nākamās sinhronizācijas.',
  'agent.error.sourceUnavailableOffline':
    'Šī ziņojuma avots netiek glabāts šajā datorā, un to nevar iegūt bezsaistē.',
  'agent.error.bodyUnavailableOffline':
    'Šī ziņojuma saturs netiek glabāts šajā datorā, un to nevar iegūt bezsaistē: pielikumu nevar atvērt.',
  'agent.error.attachmentNotFound': 'Šo pielikumu ziņojumā nevar atrast.',
  'agent.error.connectionLost':
    'Savienojums ar pasta serveri darbības laikā pārtrūka, un to neizdevās atjaunot. Mēģiniet vēlreiz pēc brīža.',
  'agent.error.serverSlow':
    'Pasta serveris atbild pārāk lēni: darbība tika pārtraukta. Mēģiniet vēlreiz vēlāk.',
  'agent.error.serverAnswerTooLarge':
    'Pasta serveris nosūtīja pārāk lielu atbildi, ko nevar nolasīt: darbība tika pārtraukta.',
  'agent.error.accountOffline':
    'Pasta serveris nav sasniedzams: pieejams ir tikai šajā datorā jau saglabātais pasts.',
  'agent.error.oauthProviderUnreachable':
    'Pieteikšanās pakalpojuma sniedzējs nav sasniedzams. Pārbaudiet tīkla savienojumu un mēģiniet vēlreiz.',
  'agent.error.oauthProviderUnavailable':
    'Pieteikšanās pakalpojuma sniedzējs pašlaik nav pieejams. Mēģiniet vēlāk.',
  'agent.error.oauthRecordInvalid':
    'Šai pastkastei saglabāto pieteikšanos vairs nevar izmantot: pievienojiet pastkasti vēlreiz.',
  'agent.error.diskFull':
    'Disks ir pilns: atbrīvojiet vietu diskā (iztukšojiet atkritni, izdzēsiet lielus failus), pēc tam mēģiniet vēlreiz.',
  'agent.error.keyringLocked':
    'Nav saglabāts: atslēgu saišķis ir bloķēts. Atbloķējiet sistēmas atslēgu saišķi un joslā izvēlieties “Mēģināt vēlreiz”; līdz tam nekas netiek saglabāts.',
  'agent.error.storesShut':
    'Nav saglabāts: jūsu saglabātie dati paliek slēgti, jo paroļu krātuve ir bojāta (skatiet joslu).',
  'agent.error.localPortTaken':
    'Citai programmai pieder lokālais ports, ko izmanto šī papildinājuma pakalpojums: tai nekas netika nosūtīts.',
  'accounts.localAgent.unavailable':
    'Lokālais pasta pakalpojums nav startējis: jūsu īstās pastkastes nav pieejamas un nekas netiek nosūtīts. Restartējiet VOLDRANE; ja ziņojums atkārtojas, jāpārbauda instalācija.',
  'accounts.refused.notice':
    'Serveris noraidīja paroli: {accounts}. Ievadiet jauno, lai atkal saņemtu un sūtītu pastu.',
  'accounts.refused.action': 'Ievadīt jauno paroli',
  'accounts.offline.nextTry': 'Nākamais automātiskais mēģinājums plkst. {time}.',
  'accounts.offline.notice':
    'Bezsaistē: {accounts}. Jau sinhronizētās vēstules joprojām var lasīt; jūsu sūtījumi un darbības tiks izpildīti, tiklīdz savienojums automātiski atjaunosies.',
  'accounts.mailto.noMailbox':
    'Gaida mailto: saite: vispirms pievienojiet pastkastīti, tad ziņojums atvērsies.',
  'accounts.mailto.editorBusy':
    'Saite mailto: gaida: tās ziņojums atvērsies, tiklīdz rakstītais ziņojums būs nosūtīts vai aizvērts.',
  'accounts.keyStore.file':
    'Šajā datorā neatbild neviena sistēmas atslēgu glabātava (Secret Service pakalpojums): atslēga, kas šifrē jūsu datus, tiek glabāta failā, ko varat lasīt tikai jūs. Instalējiet gnome-keyring (vai citu Secret Service pakalpojumu, piemēram, KeePassXC) un restartējiet VOLDRANE: atslēga tiks pārvietota tur, un fails tiks izdzēsts.',
  'accounts.keyStore.memory':
    'Neatbild neviena sistēmas atslēgu glabātava (Secret Service pakalpojums), un jūsu saglabāto datu atslēga nav atrasta: nekas no tā, ko darāt tagad, netiks saglabāts pēc aizvēršanas. Instalējiet vai startējiet gnome-keyring (vai citu Secret Service pakalpojumu) un restartējiet VOLDRANE.',
  'accounts.keyStore.fileLocked':
    'Sistēmas atslēgu saišķis ir bloķēts: atslēga, kas šifrē jūsu datus, paliek failā, ko varat lasīt tikai jūs. Atbloķējiet atslēgu saišķi un mēģiniet vēlreiz: atslēga tiks pārvietota tajā, bet fails izdzēsts.',
  'accounts.keyStore.fileNoKeyring':
    'Šajā datorā vēl nav izveidots neviens atslēgu saišķis, vai arī tā izveides logs tika atcelts: atslēga, kas šifrē jūsu datus, tiek glabāta failā, ko varat lasīt tikai jūs. Izveidojiet atslēgu saišķi (vai atbloķējiet to), kad sistēma to prasa, un mēģiniet vēlreiz: atslēga tiks pārvietota tajā, bet fails izdzēsts.',
  'accounts.keyStore.fileRefused':
    'Sistēmas atslēgu saišķis atbildēja, bet atteicās glabāt atslēgu, kas šifrē jūsu datus: tā paliek failā, ko varat lasīt tikai jūs. Pārbaudiet, vai atslēgu saišķis pieņem jaunus vienumus (tas var būt tikai lasāms vai pilns), un mēģiniet vēlreiz: atslēga tiks pārvietota tajā, bet fails izdzēsts.',
  'accounts.keyStore.locked':
    'Sistēmas atslēgu saišķis ir bloķēts vai neizsniedz jūsu saglabāto datu atslēgu: tie paliek neskarti, bet slēgti, un nekas, ko tagad darāt, netiks saglabāts. Atbloķējiet atslēgu saišķi un mēģiniet vēlreiz.',
  'accounts.keyStore.noKeyring':
    'Šajā datorā nav atvērts neviens atslēgu saišķis, vai arī tā izveides logs tika atcelts: jūsu saglabāto datu atslēgu nevar atrast. Tie paliek neskarti, bet slēgti, un nekas, ko tagad darāt, netiks saglabāts. Izveidojiet vai atbloķējiet atslēgu saišķi, kurā ir šī atslēga, un mēģiniet vēlreiz.',
  'accounts.keyStore.retry': 'Mēģināt vēlreiz',
  'accounts.storesSetAside':
    'Daļa saglabāto datu bija nelasāma: VOLDRANE palaists bez tiem, tukšs. Saglabātas bojātās kopijas: {stores}.',
  'accounts.cacheSetAside':
    'Konta {account} pasta bezsaistes kopija bija nelasāma: tā nolikta malā, un pasts tiek no jauna nolasīts no servera. Saglabāta bojātā kopija: {aside}.',
  'accounts.storesShut':
    'Paroļu krātuve ir bojāta: {file}. Tā paliek nemainīta, un VOLDRANE palaists bez jūsu saglabātajiem datiem: nekas, ko tagad darāt, netiks saglabāts. Saglabājiet šo failu un sazinieties ar atbalsta dienestu.',
  'accounts.connectError': 'Nevar izveidot savienojumu ar {account}: {reason}',
  'accounts.setup.title': 'Pievienojiet savu pirmo pastkasti',
  'accounts.setup.message':
    'Šajā datorā vēl nav iestatīta neviena pastkaste. Pievienojiet MSSanté pastkasti vai citu pasta kontu iestatījumos.',
  'accounts.setup.open': 'Pievienot pastkasti',
  'accounts.demo.name': 'Demonstrācijas konts',
  'accounts.demo.notice':
    'Demonstrācijas režīms: lokālais pakalpojums nav sasniedzams. Parādītās vēstules ir atmiņā glabāti piemēri; nekas netiek saglabāts vai nosūtīts.',
};
export const pending = {
  'accounts.pending.title': 'Darbības, kas gaida serveri ({count})',
  'accounts.pending.send': 'Sūta „{subject}”',
  'accounts.pending.move': 'Pārvieto „{subject}”',
  'accounts.pending.delete': 'Dzēš „{subject}”',
  'accounts.pending.flags': 'Atzīmē „{subject}”',
  'accounts.pending.receipt': 'Izlasīšanas apstiprinājums vēstulei „{subject}”',
  'accounts.pending.noSubject': '(bez temata)',
  'accounts.pending.recipientsRefused': 'Servera noraidītie adresāti: {addresses}',
  'accounts.pending.serverUnreachable':
    'Sūtīšanas serveris nav sasniedzams: ziņojums aizies pats, tiklīdz serveris atbildēs.',
  'accounts.pending.retry': 'Mēģināt vēlreiz',
  'accounts.pending.discard': 'Atteikties',
  'accounts.pending.discardWarning':
    'Šī darbība nekad netiks piemērota serverī: vēstule vai izmaiņas tiks zaudētas.',
  'accounts.pending.discardConfirm': 'Apstiprināt atteikšanos',
  'accounts.pending.keep': 'Paturēt',
  'accounts.pending.lostSend':
    'Iespējams, ka ziņojums, kas gaidīja nosūtīšanu, ir zudis: šī konta lokālā kešatmiņa bija bojāta un to nevarēja nolasīt. Pārbaudiet nosūtītos vienumus un, ja nepieciešams, nosūtiet ziņojumu vēlreiz.',
  'accounts.pending.lostSendRead': 'Sapratu',
};
