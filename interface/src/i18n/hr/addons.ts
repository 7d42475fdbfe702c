export const addons = {
  'addons.permission.mail.subscribe.label': 'Primanje obavijesti o novim porukama',
  'addons.permission.mail.read.label': 'Čitanje vaših poruka',
  'addons.permission.mail.send.label': 'Slanje poruka',
  'addons.permission.mail.write.label': 'Mijenjanje vaših poruka',
  'addons.permission.ui.panel.label': 'Prikaz ploče u aplikaciji',
  'addons.permission.storage.private.label': 'Spremanje privatnih podataka',
  'addons.permission.net.fetch.label': 'Povezivanje s navedenim domenama',
  'addons.permission.account.provision.label':
    'Povjeravanje vjerodajnica sandučića lokalnom agentu',
  'addons.permission.account.provision.read.label':
    'Čitanje vjerodajnica sandučića, uključujući lozinku',
  'addons.permission.ai.assist.label': 'Prosljeđivanje zahtjeva usluzi Hestramo',
  'addons.permission.copilot.provide.label': 'Pružanje prijedloga za razvrstavanje i pisanje',
  'addons.permission.assistant.tools.label': 'Pružanje alata pomoćniku',
  'addons.panel.awaitingPermissions':
    '{name} još čeka vašu suglasnost za: {permissions}. Možete je dati u Postavke › Moduli.',
  'addons.panel.installFailed':
    'Modul {name} nije se mogao pokrenuti. Možete ga isključiti ili deinstalirati u Postavke › Moduli.',
  'addons.panels.title': 'Moduli',
  'addons.panels.empty':
    'Nijedan modul još ne prikazuje ploču. Moduli se instaliraju i odobravaju u Postavke › Moduli.',
  'addons.panels.by': 'Modul {name}',
  'app.addons.loading': 'Učitavanje: {name}…',
  'app.addons.appUnreachable':
    '{name} trenutačno ne odgovara: evo sažetka s ove radne stanice. Novi pokušaj za nekoliko sekundi.',
  'app.addons.portTaken':
    '{name} se ne može prikazati: drugi program zauzima njegov priključak na ovom računalu. Ništa mu se ne prikazuje ni šalje; evo sažetka ove radne stanice.',
  'app.addons.back': 'Natrag na {name}',
  'app.addons.entries': 'Unosi modula',
};
