// Where the link with the desktop hub stands, as the assistant keeps it and the
// settings page shows it.

export type HubState =
  | { etat: 'inconnu' }
  | { etat: 'absent'; raison: string }
  | { etat: 'a-apparier' }
  | { etat: 'apparie' }
  | { etat: 'erreur'; erreur: string };
