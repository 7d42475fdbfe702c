export const calwend = {
  'settings.calwend.expired':
    'CALWEND-istunto on vanhentunut tällä laitteella: postisi toimii, mutta postilaatikoiden synkronointi laitteiden välillä on keskeytetty.',
  'settings.calwend.reconnect': 'Kirjaudu uudelleen',
  'settings.accounts.oauth.returnPage.title': 'Kirjautuminen valmis',
  'settings.accounts.oauth.returnPage.message':
    'Voit sulkea tämän välilehden ja palata VOLDRANEen.',
  'settings.accounts.oauth.returnPage.dashboard': 'Avaa oma tili',
};
