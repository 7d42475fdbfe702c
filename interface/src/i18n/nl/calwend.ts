export const calwend = {
  'settings.calwend.expired':
    'CALWEND-sessie verlopen op dit apparaat: uw mail werkt, maar de synchronisatie van mailboxen tussen apparaten is gepauzeerd.',
  'settings.calwend.reconnect': 'Opnieuw aanmelden',
  'settings.accounts.oauth.returnPage.title': 'Aanmelding voltooid',
  'settings.accounts.oauth.returnPage.message':
    'U kunt dit tabblad sluiten en teruggaan naar VOLDRANE.',
  'settings.accounts.oauth.returnPage.dashboard': 'Mijn account openen',
};
