// Self-contained error pages in 25 languages, served when a page cannot be:
// the only texts the library carries itself.

import { escapeHtml } from './keys.ts';
import { DESIGN_TOKENS_CSS } from './tokens.ts';

export const ERROR_PAGE_STATUS = {
  'not-found': 404,
  server: 500,
  unavailable: 503,
  offline: null,
  forbidden: 403,
} as const satisfies Record<string, number | null>;

export type ErrorPageKind = keyof typeof ERROR_PAGE_STATUS;
const KINDS: readonly ErrorPageKind[] = [
  'not-found',
  'server',
  'unavailable',
  'offline',
  'forbidden',
];

export const ERROR_PAGE_LANGUAGES = [
  'fr',
  'en',
  'de',
  'es',
  'it',
  'pt',
  'nl',
  'da',
  'sv',
  'fi',
  'et',
  'lv',
  'lt',
  'pl',
  'cs',
  'sk',
  'sl',
  'hr',
  'hu',
  'ro',
  'bg',
  'el',
  'ga',
  'mt',
  'uk',
] as const;

export type ErrorPageLanguage = (typeof ERROR_PAGE_LANGUAGES)[number];

// Per language: the five titles and bodies in kind order, then retry, home,
// reference and help.
const TEXTS: Record<ErrorPageLanguage, readonly string[]> = {
  fr: [
    'Page introuvable',
    'L’adresse ne mène à aucune page. Elle a peut-être changé ou été supprimée.',
    'Une erreur est survenue',
    'Le problème vient de notre côté, pas du vôtre. Réessayez dans un instant.',
    'Service momentanément indisponible',
    'Une maintenance ou une forte affluence est en cours. Réessayez dans quelques minutes.',
    'Pas de connexion',
    'Cet appareil semble hors ligne. Vérifiez le réseau, puis réessayez.',
    'Accès refusé',
    'Votre compte n’a pas l’autorisation d’ouvrir cette page. Demandez l’accès à son administrateur.',
    'Réessayer',
    'Retour à l’accueil',
    'Référence à communiquer au support :',
    'Aide',
  ],
  en: [
    'Page not found',
    'The address leads to no page. It may have changed or been removed.',
    'Something went wrong',
    'The problem is on our side, not yours. Try again in a moment.',
    'Service temporarily unavailable',
    'Maintenance or heavy traffic is under way. Try again in a few minutes.',
    'No connection',
    'This device seems to be offline. Check the network, then try again.',
    'Access denied',
    'Your account is not allowed to open this page. Ask its administrator for access.',
    'Try again',
    'Back to home',
    'Reference to give to support:',
    'Help',
  ],
  de: [
    'Seite nicht gefunden',
    'Die Adresse führt zu keiner Seite. Vielleicht wurde sie geändert oder entfernt.',
    'Ein Fehler ist aufgetreten',
    'Das Problem liegt bei uns, nicht bei Ihnen. Versuchen Sie es gleich noch einmal.',
    'Dienst vorübergehend nicht verfügbar',
    'Es finden Wartungsarbeiten statt oder der Andrang ist groß. Versuchen Sie es in einigen Minuten erneut.',
    'Keine Verbindung',
    'Dieses Gerät scheint offline zu sein. Prüfen Sie das Netzwerk und versuchen Sie es erneut.',
    'Zugriff verweigert',
    'Ihr Konto darf diese Seite nicht öffnen. Bitten Sie den Administrator um Zugriff.',
    'Erneut versuchen',
    'Zur Startseite',
    'Referenz für den Support:',
    'Hilfe',
  ],
  es: [
    'Página no encontrada',
    'La dirección no lleva a ninguna página. Puede que haya cambiado o se haya eliminado.',
    'Se ha producido un error',
    'El problema es nuestro, no suyo. Vuelva a intentarlo en un momento.',
    'Servicio no disponible temporalmente',
    'Hay un mantenimiento o mucha afluencia en curso. Vuelva a intentarlo en unos minutos.',
    'Sin conexión',
    'Este dispositivo parece estar sin conexión. Compruebe la red y vuelva a intentarlo.',
    'Acceso denegado',
    'Su cuenta no tiene permiso para abrir esta página. Solicite acceso a su administrador.',
    'Reintentar',
    'Volver al inicio',
    'Referencia para el soporte:',
    'Ayuda',
  ],
  it: [
    'Pagina non trovata',
    'L’indirizzo non porta a nessuna pagina. Potrebbe essere stato modificato o eliminato.',
    'Si è verificato un errore',
    'Il problema è nostro, non vostro. Riprovate tra un istante.',
    'Servizio temporaneamente non disponibile',
    'È in corso una manutenzione o un forte afflusso. Riprovate tra qualche minuto.',
    'Nessuna connessione',
    'Questo dispositivo sembra offline. Controllate la rete, poi riprovate.',
    'Accesso negato',
    'Il vostro account non è autorizzato ad aprire questa pagina. Chiedete l’accesso al suo amministratore.',
    'Riprova',
    'Torna alla home',
    'Riferimento da comunicare all’assistenza:',
    'Aiuto',
  ],
  pt: [
    'Página não encontrada',
    'O endereço não leva a nenhuma página. Pode ter sido alterado ou removido.',
    'Ocorreu um erro',
    'O problema é do nosso lado, não do seu. Tente novamente dentro de momentos.',
    'Serviço temporariamente indisponível',
    'Está em curso uma manutenção ou uma grande afluência. Tente novamente dentro de alguns minutos.',
    'Sem ligação',
    'Este dispositivo parece estar offline. Verifique a rede e tente novamente.',
    'Acesso recusado',
    'A sua conta não tem autorização para abrir esta página. Peça acesso ao respetivo administrador.',
    'Tentar novamente',
    'Voltar ao início',
    'Referência a indicar ao suporte:',
    'Ajuda',
  ],
  nl: [
    'Pagina niet gevonden',
    'Het adres leidt naar geen enkele pagina. Misschien is het gewijzigd of verwijderd.',
    'Er is een fout opgetreden',
    'Het probleem ligt bij ons, niet bij u. Probeer het zo meteen opnieuw.',
    'Dienst tijdelijk niet beschikbaar',
    'Er is onderhoud of grote drukte. Probeer het over enkele minuten opnieuw.',
    'Geen verbinding',
    'Dit apparaat lijkt offline te zijn. Controleer het netwerk en probeer het opnieuw.',
    'Toegang geweigerd',
    'Uw account mag deze pagina niet openen. Vraag de beheerder om toegang.',
    'Opnieuw proberen',
    'Terug naar start',
    'Referentie voor de ondersteuning:',
    'Help',
  ],
  da: [
    'Siden blev ikke fundet',
    'Adressen fører ikke til nogen side. Den er måske ændret eller slettet.',
    'Der opstod en fejl',
    'Problemet ligger hos os, ikke hos dig. Prøv igen om et øjeblik.',
    'Tjenesten er midlertidigt utilgængelig',
    'Der foregår vedligeholdelse, eller der er stor travlhed. Prøv igen om nogle minutter.',
    'Ingen forbindelse',
    'Denne enhed ser ud til at være offline. Kontrollér netværket, og prøv igen.',
    'Adgang nægtet',
    'Din konto har ikke tilladelse til at åbne denne side. Bed administratoren om adgang.',
    'Prøv igen',
    'Tilbage til start',
    'Reference til support:',
    'Hjælp',
  ],
  sv: [
    'Sidan hittades inte',
    'Adressen leder inte till någon sida. Den kan ha ändrats eller tagits bort.',
    'Ett fel uppstod',
    'Problemet ligger hos oss, inte hos dig. Försök igen om en stund.',
    'Tjänsten är tillfälligt otillgänglig',
    'Underhåll eller hög belastning pågår. Försök igen om några minuter.',
    'Ingen anslutning',
    'Enheten verkar vara offline. Kontrollera nätverket och försök igen.',
    'Åtkomst nekad',
    'Ditt konto har inte behörighet att öppna sidan. Be administratören om åtkomst.',
    'Försök igen',
    'Till startsidan',
    'Referens att uppge för supporten:',
    'Hjälp',
  ],
  fi: [
    'Sivua ei löytynyt',
    'Osoite ei johda millekään sivulle. Se on ehkä muuttunut tai poistettu.',
    'Tapahtui virhe',
    'Ongelma on meidän päässämme, ei teidän. Yritä hetken kuluttua uudelleen.',
    'Palvelu on tilapäisesti poissa käytöstä',
    'Käynnissä on huolto tai suuri ruuhka. Yritä muutaman minuutin kuluttua uudelleen.',
    'Ei yhteyttä',
    'Laite näyttää olevan offline-tilassa. Tarkista verkko ja yritä uudelleen.',
    'Pääsy estetty',
    'Tililläsi ei ole oikeutta avata tätä sivua. Pyydä käyttöoikeutta sen ylläpitäjältä.',
    'Yritä uudelleen',
    'Takaisin etusivulle',
    'Tukipalvelulle ilmoitettava viite:',
    'Ohje',
  ],
  et: [
    'Lehte ei leitud',
    'Aadress ei vii ühelegi lehele. Võib-olla on see muutunud või eemaldatud.',
    'Tekkis viga',
    'Probleem on meie, mitte teie poolel. Proovige hetke pärast uuesti.',
    'Teenus on ajutiselt kättesaamatu',
    'Käimas on hooldus või suur koormus. Proovige mõne minuti pärast uuesti.',
    'Ühendus puudub',
    'See seade näib olevat võrguühenduseta. Kontrollige võrku ja proovige uuesti.',
    'Juurdepääs keelatud',
    'Teie kontol pole õigust seda lehte avada. Küsige juurdepääsu selle administraatorilt.',
    'Proovi uuesti',
    'Tagasi avalehele',
    'Toele edastatav viide:',
    'Abi',
  ],
  lv: [
    'Lapa nav atrasta',
    'Adrese neved uz nevienu lapu. Iespējams, tā ir mainīta vai dzēsta.',
    'Radās kļūda',
    'Problēma ir mūsu, nevis jūsu pusē. Mēģiniet vēlreiz pēc brīža.',
    'Pakalpojums īslaicīgi nav pieejams',
    'Notiek apkope vai ir liela noslodze. Mēģiniet vēlreiz pēc dažām minūtēm.',
    'Nav savienojuma',
    'Šī ierīce, šķiet, ir bezsaistē. Pārbaudiet tīklu un mēģiniet vēlreiz.',
    'Piekļuve liegta',
    'Jūsu kontam nav atļaujas atvērt šo lapu. Lūdziet piekļuvi tās administratoram.',
    'Mēģināt vēlreiz',
    'Atpakaļ uz sākumu',
    'Atsauce, ko norādīt atbalsta dienestam:',
    'Palīdzība',
  ],
  lt: [
    'Puslapis nerastas',
    'Adresas neveda į jokį puslapį. Galbūt jis pakeistas arba pašalintas.',
    'Įvyko klaida',
    'Problema yra mūsų, o ne jūsų pusėje. Bandykite dar kartą po akimirkos.',
    'Paslauga laikinai nepasiekiama',
    'Vyksta priežiūros darbai arba didelė apkrova. Bandykite dar kartą po kelių minučių.',
    'Nėra ryšio',
    'Atrodo, kad šis įrenginys neprisijungęs. Patikrinkite tinklą ir bandykite dar kartą.',
    'Prieiga uždrausta',
    'Jūsų paskyra neturi teisės atidaryti šio puslapio. Paprašykite prieigos jo administratoriaus.',
    'Bandyti dar kartą',
    'Grįžti į pradžią',
    'Nuoroda pagalbos tarnybai:',
    'Pagalba',
  ],
  pl: [
    'Nie znaleziono strony',
    'Adres nie prowadzi do żadnej strony. Mogła zostać zmieniona lub usunięta.',
    'Wystąpił błąd',
    'Problem leży po naszej stronie, nie po Twojej. Spróbuj ponownie za chwilę.',
    'Usługa chwilowo niedostępna',
    'Trwa konserwacja lub występuje duże obciążenie. Spróbuj ponownie za kilka minut.',
    'Brak połączenia',
    'To urządzenie wydaje się być offline. Sprawdź sieć i spróbuj ponownie.',
    'Odmowa dostępu',
    'Twoje konto nie ma uprawnień do otwarcia tej strony. Poproś jej administratora o dostęp.',
    'Spróbuj ponownie',
    'Powrót do strony głównej',
    'Numer referencyjny dla pomocy technicznej:',
    'Pomoc',
  ],
  cs: [
    'Stránka nenalezena',
    'Adresa nevede na žádnou stránku. Možná se změnila nebo byla odstraněna.',
    'Došlo k chybě',
    'Problém je na naší straně, ne na vaší. Zkuste to za chvíli znovu.',
    'Služba je dočasně nedostupná',
    'Probíhá údržba nebo je velké vytížení. Zkuste to znovu za několik minut.',
    'Žádné připojení',
    'Zdá se, že toto zařízení je offline. Zkontrolujte síť a zkuste to znovu.',
    'Přístup odepřen',
    'Váš účet nemá oprávnění otevřít tuto stránku. Požádejte o přístup jejího správce.',
    'Zkusit znovu',
    'Zpět na úvod',
    'Reference pro podporu:',
    'Nápověda',
  ],
  sk: [
    'Stránka sa nenašla',
    'Adresa nevedie na žiadnu stránku. Možno sa zmenila alebo bola odstránená.',
    'Vyskytla sa chyba',
    'Problém je na našej strane, nie na vašej. Skúste to o chvíľu znova.',
    'Služba je dočasne nedostupná',
    'Prebieha údržba alebo je veľké zaťaženie. Skúste to znova o niekoľko minút.',
    'Žiadne pripojenie',
    'Zdá sa, že toto zariadenie je offline. Skontrolujte sieť a skúste to znova.',
    'Prístup zamietnutý',
    'Váš účet nemá oprávnenie otvoriť túto stránku. Požiadajte o prístup jej správcu.',
    'Skúsiť znova',
    'Späť na úvod',
    'Referencia pre podporu:',
    'Pomocník',
  ],
  sl: [
    'Strani ni mogoče najti',
    'Naslov ne vodi do nobene strani. Morda je bil spremenjen ali odstranjen.',
    'Prišlo je do napake',
    'Težava je na naši strani, ne na vaši. Poskusite znova čez trenutek.',
    'Storitev začasno ni na voljo',
    'Poteka vzdrževanje ali pa je obremenitev velika. Poskusite znova čez nekaj minut.',
    'Ni povezave',
    'Zdi se, da ta naprava ni povezana. Preverite omrežje in poskusite znova.',
    'Dostop zavrnjen',
    'Vaš račun nima dovoljenja za odpiranje te strani. Za dostop prosite njenega skrbnika.',
    'Poskusi znova',
    'Nazaj na začetek',
    'Sklic, ki ga sporočite podpori:',
    'Pomoč',
  ],
  hr: [
    'Stranica nije pronađena',
    'Adresa ne vodi ni na jednu stranicu. Možda je promijenjena ili uklonjena.',
    'Došlo je do pogreške',
    'Problem je na našoj strani, a ne na vašoj. Pokušajte ponovno za trenutak.',
    'Usluga je privremeno nedostupna',
    'U tijeku je održavanje ili velika gužva. Pokušajte ponovno za nekoliko minuta.',
    'Nema veze',
    'Čini se da ovaj uređaj nije povezan. Provjerite mrežu pa pokušajte ponovno.',
    'Pristup odbijen',
    'Vaš račun nema dopuštenje za otvaranje ove stranice. Zatražite pristup od njezina administratora.',
    'Pokušaj ponovno',
    'Povratak na početak',
    'Referenca za podršku:',
    'Pomoć',
  ],
  hu: [
    'Az oldal nem található',
    'A cím nem vezet egyetlen oldalra sem. Lehet, hogy megváltozott vagy törölték.',
    'Hiba történt',
    'A probléma nálunk van, nem Önnél. Próbálja újra egy pillanat múlva.',
    'A szolgáltatás átmenetileg nem érhető el',
    'Karbantartás vagy nagy terhelés van folyamatban. Próbálja újra néhány perc múlva.',
    'Nincs kapcsolat',
    'Úgy tűnik, ez az eszköz nincs hálózaton. Ellenőrizze a hálózatot, majd próbálja újra.',
    'Hozzáférés megtagadva',
    'A fiókja nem jogosult megnyitni ezt az oldalt. Kérjen hozzáférést a rendszergazdától.',
    'Újrapróbálás',
    'Vissza a kezdőlapra',
    'Az ügyfélszolgálatnak megadandó azonosító:',
    'Súgó',
  ],
  ro: [
    'Pagina nu a fost găsită',
    'Adresa nu duce la nicio pagină. Poate a fost modificată sau ștearsă.',
    'A apărut o eroare',
    'Problema este la noi, nu la dumneavoastră. Reîncercați peste o clipă.',
    'Serviciu indisponibil temporar',
    'Are loc o lucrare de întreținere sau un aflux mare. Reîncercați peste câteva minute.',
    'Nicio conexiune',
    'Acest dispozitiv pare să fie offline. Verificați rețeaua, apoi reîncercați.',
    'Acces refuzat',
    'Contul dumneavoastră nu are permisiunea de a deschide această pagină. Cereți acces administratorului acesteia.',
    'Reîncercați',
    'Înapoi la început',
    'Referință de comunicat asistenței:',
    'Ajutor',
  ],
  bg: [
    'Страницата не е намерена',
    'Адресът не води до никаква страница. Може да е променен или премахнат.',
    'Възникна грешка',
    'Проблемът е при нас, не при вас. Опитайте отново след малко.',
    'Услугата е временно недостъпна',
    'Извършва се поддръжка или има голямо натоварване. Опитайте отново след няколко минути.',
    'Няма връзка',
    'Изглежда, че това устройство е офлайн. Проверете мрежата и опитайте отново.',
    'Достъпът е отказан',
    'Вашият акаунт няма разрешение да отвори тази страница. Поискайте достъп от нейния администратор.',
    'Опитай отново',
    'Към началото',
    'Референция за поддръжката:',
    'Помощ',
  ],
  el: [
    'Η σελίδα δεν βρέθηκε',
    'Η διεύθυνση δεν οδηγεί σε καμία σελίδα. Ίσως άλλαξε ή διαγράφηκε.',
    'Παρουσιάστηκε σφάλμα',
    'Το πρόβλημα είναι από τη δική μας πλευρά, όχι από τη δική σας. Δοκιμάστε ξανά σε λίγο.',
    'Η υπηρεσία δεν είναι προσωρινά διαθέσιμη',
    'Βρίσκεται σε εξέλιξη συντήρηση ή μεγάλη κίνηση. Δοκιμάστε ξανά σε λίγα λεπτά.',
    'Χωρίς σύνδεση',
    'Αυτή η συσκευή φαίνεται να είναι εκτός σύνδεσης. Ελέγξτε το δίκτυο και δοκιμάστε ξανά.',
    'Άρνηση πρόσβασης',
    'Ο λογαριασμός σας δεν έχει άδεια να ανοίξει αυτή τη σελίδα. Ζητήστε πρόσβαση από τον διαχειριστή της.',
    'Δοκιμάστε ξανά',
    'Επιστροφή στην αρχή',
    'Κωδικός αναφοράς για την υποστήριξη:',
    'Βοήθεια',
  ],
  ga: [
    'Níor aimsíodh an leathanach',
    'Ní thugann an seoladh chuig aon leathanach thú. B’fhéidir gur athraíodh nó gur scriosadh é.',
    'Tharla earráid',
    'Is againne atá an fhadhb, ní agatsa. Bain triail eile as i gceann nóiméid.',
    'Níl an tseirbhís ar fáil faoi láthair',
    'Tá obair chothabhála nó brú mór ar siúl. Bain triail eile as i gceann cúpla nóiméad.',
    'Gan cheangal',
    'Is cosúil go bhfuil an gléas seo as líne. Seiceáil an líonra, ansin bain triail eile as.',
    'Diúltaíodh rochtain',
    'Níl cead ag do chuntas an leathanach seo a oscailt. Iarr rochtain ar a riarthóir.',
    'Bain triail eile as',
    'Ar ais chuig an mbaile',
    'Tagairt le tabhairt don tacaíocht:',
    'Cabhair',
  ],
  mt: [
    'Il-paġna ma nstabitx',
    'L-indirizz ma jwassal għal ebda paġna. Forsi nbidel jew tneħħa.',
    'Inqala’ żball',
    'Il-problema hija min-naħa tagħna, mhux tiegħek. Erġa’ pprova f’mument.',
    'Is-servizz mhux disponibbli temporanjament',
    'Għaddejja manutenzjoni jew hemm ħafna traffiku. Erġa’ pprova fi ftit minuti.',
    'L-ebda konnessjoni',
    'Jidher li dan l-apparat mhux konness. Iċċekkja n-netwerk, imbagħad erġa’ pprova.',
    'Aċċess miċħud',
    'Il-kont tiegħek m’għandux permess jiftaħ din il-paġna. Itlob aċċess lill-amministratur tagħha.',
    'Erġa’ pprova',
    'Lura għall-bidu',
    'Referenza li għandek tagħti lis-sapport:',
    'Għajnuna',
  ],
  uk: [
    'Сторінку не знайдено',
    'Адреса не веде до жодної сторінки. Можливо, її змінено або видалено.',
    'Сталася помилка',
    'Проблема на нашому боці, а не на вашому. Спробуйте ще раз за мить.',
    'Сервіс тимчасово недоступний',
    'Триває технічне обслуговування або велике навантаження. Спробуйте ще раз за кілька хвилин.',
    'Немає з’єднання',
    'Схоже, цей пристрій офлайн. Перевірте мережу, а потім спробуйте ще раз.',
    'Доступ заборонено',
    'Ваш обліковий запис не має дозволу відкривати цю сторінку. Попросіть доступ у її адміністратора.',
    'Спробувати ще раз',
    'На головну',
    'Код для служби підтримки:',
    'Довідка',
  ],
};

export interface ErrorPageTexts {
  language: ErrorPageLanguage;
  titles: Record<ErrorPageKind, string>;
  bodies: Record<ErrorPageKind, string>;
  retry: string;
  home: string;
  reference: string;
  help: string;
}

/** The texts for a language tag: its first subtag when the texts exist, else English. */
export function errorPageTexts(language: string | null | undefined): ErrorPageTexts {
  const first = (language ?? '').trim().split(/[-_]/)[0]?.toLowerCase() ?? '';
  const chosen: ErrorPageLanguage = (ERROR_PAGE_LANGUAGES as readonly string[]).includes(first)
    ? (first as ErrorPageLanguage)
    : 'en';
  const t = TEXTS[chosen];
  const at = (i: number): string => t[i] ?? '';
  const titles = {} as Record<ErrorPageKind, string>;
  const bodies = {} as Record<ErrorPageKind, string>;
  KINDS.forEach((kind, i) => {
    titles[kind] = at(2 * i);
    bodies[kind] = at(2 * i + 1);
  });
  return {
    language: chosen,
    titles,
    bodies,
    retry: at(10),
    home: at(11),
    reference: at(12),
    help: at(13),
  };
}

const KIND_ICONS: Record<ErrorPageKind, string> = {
  'not-found': 'M12 3a9 9 0 1 0 0 18 9 9 0 0 0 0-18z M15.5 8.5l-2 5-5 2 2-5z',
  server: 'M12 3l10 18H2z M12 10v4 M12 17.5v.01',
  unavailable:
    'M14.5 6.5a4 4 0 0 0 5 5L12 19a2.1 2.1 0 0 1-3-3l7.5-7.5a4 4 0 0 1-2-2z M17 3.5l-2.5 3',
  offline: 'M7 18a4 4 0 0 1-.5-8A6 6 0 0 1 18 9a4.5 4.5 0 0 1 0 9z M4 4l16 16',
  forbidden: 'M6 11h12v10H6z M8 11V8a4 4 0 0 1 8 0v3',
};

const PAGE_CSS = `
body { margin: 0; min-height: 100vh; display: grid; place-items: center; background: var(--vd-bg); color: var(--vd-text); font-family: var(--vd-font-ui); }
main { max-width: 34rem; padding: 2rem; text-align: center; }
main svg { width: 3rem; height: 3rem; color: var(--vd-accent); }
.status { margin: 0.5rem 0 0; color: var(--vd-text-muted); font-size: 0.75rem; letter-spacing: 0.08em; }
h1 { margin: 0.5rem 0; font-size: 1.5rem; }
p { line-height: 1.5; color: var(--vd-text-muted); }
nav { display: flex; gap: 0.75rem; justify-content: center; flex-wrap: wrap; margin-top: 1.5rem; }
nav a { padding: 0.5rem 1rem; border-radius: var(--vd-radius-xs); border: 1px solid var(--vd-field-border); color: var(--vd-text); text-decoration: none; }
nav a[data-variant="primary"] { background: var(--vd-action); border-color: var(--vd-action); color: var(--vd-action-contrast); }
.reference { margin-top: 1.5rem; font-size: 0.8125rem; }
code { font-family: var(--vd-font-mono); }
`;

export interface ErrorPageOptions {
  kind: ErrorPageKind;
  language?: string | null;
  productName: string;
  reference?: string | null;
  /** Only a path starting with one slash; "/" otherwise. */
  homePath?: string | null;
  /** A same-origin path or an https address. */
  helpUrl?: string | null;
  nonce?: string | null;
}

function safeHome(path: string | null | undefined): string {
  return typeof path === 'string' && /^\/(?!\/)/.test(path) && !path.includes('\\') ? path : '/';
}

function safeHelp(url: string | null | undefined): string | null {
  if (typeof url !== 'string') return null;
  if (/^\/(?!\/)/.test(url) && !url.includes('\\')) return url;
  try {
    return new URL(url).protocol === 'https:' ? url : null;
  } catch {
    return null;
  }
}

/** One self-contained HTML document for an error kind. */
export function renderErrorPageHtml(options: ErrorPageOptions): string {
  const kind: ErrorPageKind = Object.hasOwn(ERROR_PAGE_STATUS, options.kind)
    ? options.kind
    : 'server';
  const texts = errorPageTexts(options.language);
  const status = ERROR_PAGE_STATUS[kind];
  const homeFirst = kind === 'not-found' || kind === 'forbidden';
  const links: string[] = [];
  if (!homeFirst)
    links.push(
      `<a href="" data-action="retry" data-variant="primary">${escapeHtml(texts.retry)}</a>`,
    );
  links.push(
    `<a href="${escapeHtml(safeHome(options.homePath))}" data-action="home"${homeFirst ? ' data-variant="primary"' : ''}>${escapeHtml(texts.home)}</a>`,
  );
  const help = safeHelp(options.helpUrl);
  if (help)
    links.push(`<a href="${escapeHtml(help)}" data-action="help">${escapeHtml(texts.help)}</a>`);
  const nonce = options.nonce ? ` nonce="${escapeHtml(options.nonce)}"` : '';
  const icon = `<svg viewBox="0 0 24 24" fill="none" stroke="currentColor" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round" aria-hidden="true" focusable="false"><path d="${KIND_ICONS[kind]}"/></svg>`;
  return [
    '<!doctype html>',
    `<html lang="${texts.language}">`,
    '<head>',
    '<meta charset="utf-8">',
    '<meta name="viewport" content="width=device-width, initial-scale=1">',
    '<meta name="color-scheme" content="light dark">',
    '<meta name="robots" content="noindex">',
    `<title>${escapeHtml(texts.titles[kind])} · ${escapeHtml(options.productName)}</title>`,
    `<style${nonce}>${DESIGN_TOKENS_CSS}${PAGE_CSS}</style>`,
    '</head>',
    '<body>',
    `<main data-kind="${kind}">`,
    icon,
    status === null ? '' : `<p class="status" data-role="status-code">${status}</p>`,
    `<h1>${escapeHtml(texts.titles[kind])}</h1>`,
    `<p>${escapeHtml(texts.bodies[kind])}</p>`,
    `<nav>${links.join('')}</nav>`,
    options.reference
      ? `<p class="reference">${escapeHtml(texts.reference)} <code>${escapeHtml(options.reference)}</code></p>`
      : '',
    '</main>',
    '</body>',
    '</html>',
  ].join('\n');
}
