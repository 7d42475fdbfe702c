export const update = {
  'update.dismiss': 'Dölj',
  'update.unsupported.message':
    'Den här versionen av VOLDRANE får inte längre säkerhetsuppdateringar. Uppdateringen installeras av sig själv; din e-post förblir tillgänglig.',
  'update.exitRefused.banner':
    'Uppdateringen {version} kunde inte installeras när VOLDRANE avslutades (försök: {count}). Se {where}.',
  'update.exitRefused.settings':
    'Den {date} kunde uppdateringen {version} inte installeras vid avslutningen (misslyckade försök i rad: {count}): {cause}.',
  'update.exitRefused.cause.refused': 'den lokala tjänsten bad om att vänta',
  'update.exitRefused.cause.malformed': 'den lokala tjänstens svar var oläsligt',
  'update.exitRefused.cause.unreachable': 'den lokala tjänsten svarade inte i tid',
};
