export const update = {
  'update.dismiss': 'Slėpti',
  'update.unsupported.message':
    'Ši VOLDRANE versija nebegauna saugos pataisų. Naujinimas įsidiegs savaime; jūsų paštas lieka pasiekiamas.',
  'update.exitRefused.banner':
    'Naujinimas {version} negali įsidiegti uždarant VOLDRANE (bandymų: {count}). Žr. {where}.',
  'update.exitRefused.settings':
    '{date} naujinimo {version} nepavyko įdiegti uždarant programą (nesėkmingų bandymų iš eilės: {count}): {cause}.',
  'update.exitRefused.cause.refused': 'vietinė tarnyba paprašė palaukti',
  'update.exitRefused.cause.malformed': 'vietinės tarnybos atsakymas buvo neperskaitomas',
  'update.exitRefused.cause.unreachable': 'vietinė tarnyba neatsakė laiku',
};
