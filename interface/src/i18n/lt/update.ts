export const update = {
  'update.dismiss': 'Slėpti',
  'update.unsupported.message':
    'Ši VOLDRANE versija nebegauna saugos pataisų. Naujinimas įsidiegs savaime; jūsų paštas lieka pasiekiamas.',
  'update.exitRefused.banner':
    'Naujinimas {version} laukia jau {count} VOLDRANE uždarymus, bet negali įsidiegti. Žr. {where}.',
  'update.exitRefused.settings':
    '{date} naujinimo {version} nepavyko įdiegti uždarant programą ({count} kartus iš eilės): {cause}.',
  'update.exitRefused.cause.refused': 'vietinė tarnyba paprašė palaukti',
  'update.exitRefused.cause.malformed': 'vietinės tarnybos atsakymas buvo neperskaitomas',
  'update.exitRefused.cause.unreachable': 'vietinė tarnyba neatsakė laiku',
};
