export const accountForm = {
  'settings.account.discover': 'Etsi asetukset',
  'settings.accounts.add.passwordKept': 'Salasana on jo tallennettu',
  'imap.form.displayName.label': 'Näyttönimi',
  'imap.form.email.label': 'Sähköpostiosoite',
  'imap.form.username.label': 'Käyttäjätunnus (jos eri kuin osoite)',
  'imap.form.password.label': 'Salasana',
  'imap.form.imapHost.label': 'Saapuvan postin palvelin',
  'imap.form.imapPort.label': 'Saapuvan postin portti',
  'imap.form.smtpHost.label': 'Lähtevän postin palvelin (SMTP)',
  'imap.form.smtpPort.label': 'Lähtevän postin portti',
  'imap.form.mode.label': 'Salaus',
  'imap.form.mode.implicit': 'TLS yhteyden alusta',
  'imap.form.mode.starttls': 'STARTTLS pakollinen',
  'imap.form.pop3.label': 'Nouda POP3:lla',
  'imap.form.pop3LeaveOnServer.label': 'Jätä viestit palvelimelle',
  'imap.form.test': 'Testaa yhteys',
  'imap.form.submit': 'Lisää postilaatikko',
  'imap.form.cancel': 'Peruuta',
  'imap.form.error.required': '{field}: pakollinen kenttä.',
  'imap.form.error.invalid': '{field}: virheellinen arvo.',
  'imap.form.error.generic':
    'Postilaatikkoa ei voitu lisätä. Tarkista asetukset ja yritä uudelleen.',
  'imap.form.discover.pending': 'Etsitään asetuksia…',
  'imap.form.discover.found.provider': 'Palveluntarjoajan tunnetut asetukset otettu käyttöön.',
  'imap.form.discover.found.autoconfig': 'Verkkotunnuksen julkaisemat asetukset otettu käyttöön.',
  'imap.form.discover.found.srv': 'Asetukset löytyivät verkkotunnuksen DNS:stä.',
  'imap.form.discover.found.mx':
    'Palveluntarjoaja tunnistettu verkkotunnuksen postipalvelimen perusteella.',
  'imap.form.discover.notFound': 'Asetuksia ei löytynyt: anna palvelimet.',
  'imap.form.discover.invalidEmail': 'Anna ensin kelvollinen osoite.',
  'imap.test.pending': 'Testataan…',
  'imap.test.success': 'Yhteys onnistui sekä vastaanottoon että lähetykseen.',
  'imap.error.hostUnreachable': 'Palvelimeen ei saada yhteyttä: tarkista nimi ja portti.',
  'imap.error.authFailed': 'Palvelin hylkäsi käyttäjätunnuksen tai salasanan.',
  'imap.error.smtpAuthFailed':
    'Lähtevän postin palvelin (SMTP) hylkäsi käyttäjätunnuksen tai salasanan; vastaanotto toimii.',
  'imap.error.smtpFailed':
    'Lähtevän postin palvelinta (SMTP) ei tavoitettu tai se hylkäsi yhteyden; vastaanotto toimii. Tarkista sen nimi, portti ja salaus.',
  'imap.error.tlsUntrusted': 'Palvelimen varmenne ei ole luotettu.',
  'imap.error.timeout': 'Palvelin ei vastaa ajoissa.',
  'imap.error.pop3Unsupported': 'Tämä palvelin ei tarjoa salattua POP3-yhteyttä.',
  'imap.error.tokenNotOffered': 'Tämä palvelin ei hyväksy kirjautumista tunnisteella.',
  'imap.error.unknown': 'Yhteys epäonnistui tuntemattomasta syystä.',
  'mssante.form.displayName.label': 'Näyttönimi',
  'mssante.form.email.label': 'MSSanté-osoite',
  'mssante.form.operatorName.label': 'Operaattori',
  'mssante.form.username.label': 'Käyttäjätunnus (jos eri kuin osoite)',
  'mssante.form.password.label': 'Salasana',
  'mssante.form.imapHost.label': 'IMAP-palvelin',
  'mssante.form.imapPort.label': 'IMAP-portti',
  'mssante.form.smtpHost.label': 'SMTP-palvelin',
  'mssante.form.smtpPort.label': 'SMTP-portti',
  'mssante.form.rpps.label': 'RPPS-numero',
  'mssante.form.adeli.label': 'ADELI-numero',
  'mssante.form.mode.label': 'Salaus',
  'mssante.form.authMode.label': 'Kirjautuminen',
  'mssante.form.authMode.password': 'Salasana',
  'mssante.form.authMode.proSanteConnect': 'Pro Santé Connect',
  'mssante.form.clientCertificate.label': 'Organisaatiovarmenne (IGC-Santé, .p12)',
  'mssante.form.submit': 'Lisää MSSanté-postilaatikko',
  'mssante.form.error.generic':
    'MSSanté-postilaatikkoa ei voitu lisätä. Tarkista asetukset ja yritä uudelleen.',
  'mssante.form.operator.pscOnly': 'Tämä operaattori hyväksyy vain Pro Santé Connectin.',
  'mssante.form.clientCertificate.invalid':
    'Varmenne on lukukelvoton tai liian suuri (enintään 64 KiB).',
  'mssante.form.proSanteConnect.notice':
    'Pro Santé Connect ei ole käytettävissä tällä työasemalla.',
  'mssante.form.authMode.tokenNotOffered':
    'Tämän postilaatikon palvelin ei hyväksy Pro Santé Connectia.',
  'mssante.form.discover.operatorUnavailable':
    'Tämä operaattori ei enää salli käyttöä sähköpostiohjelmasta.',
  'imap.error.password.microsoft':
    'Microsoft ei enää hyväksy tilin salasanaa IMAP-käytössä: lisää tämä postilaatikko valinnalla ”Microsoft 365 / Outlook / Exchange Online”.',
  'imap.error.appPassword.icloud':
    'iCloud vaatii sovelluskohtaisen salasanan, joka luodaan Apple ID -sivulla (Kirjautuminen ja suojaus), ei Apple ID:n salasanaa.',
  'imap.error.appPassword.gmail':
    'Gmail vaatii sovellussalasanan (Google-tili, Tietoturva, kaksivaiheinen vahvistus), tai lisää postilaatikko valinnalla ”Google (Gmail, Workspace)”.',
  'imap.error.appPassword':
    'Tämä palveluntarjoaja vaatii sovellussalasanan, joka luodaan tilin suojausasetuksissa, ei tavallista salasanaasi.',
  'imap.form.askAssistant': 'Kysy avustajalta',
  'imap.form.askAssistant.prompt':
    'En pysty lisäämään postilaatikkoani ({domain}): ”{message}” Mitä minun pitäisi tehdä?',
};
