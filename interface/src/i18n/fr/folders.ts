export const folders = {
  'app.context.label': 'Menu contextuel',
  'app.context.open': 'Ouvrir',
  'folders.manage.toolbar': 'Gestion des dossiers',
  'folders.manage.new': 'Nouveau dossier',
  'folders.manage.renameOrMove': 'Renommer ou déplacer',
  'folders.manage.delete': 'Supprimer le dossier',
  'folders.manage.deleteAction': 'Supprimer',
  'folders.manage.cancel': 'Annuler',
  'folders.manage.create': 'Créer',
  'folders.manage.save': 'Enregistrer',
  'folders.manage.name': 'Nom',
  'folders.manage.parent': 'Emplacement',
  'folders.manage.root': 'Racine du compte',
  'folders.manage.pending': 'Opération en cours…',
  'folders.manage.confirmDelete':
    'Supprimer le dossier « {name} » et ses sous-dossiers ? Leurs messages iront dans la corbeille.',
  'folders.manage.error.invalid':
    'Nom de dossier invalide : il doit compter de 1 à 128 caractères, sans %, *, / ni séparateur de dossiers.',
  'folders.manage.error.duplicate': 'Un dossier de ce nom existe déjà à cet emplacement.',
  'folders.manage.error.failed': "L'opération sur le dossier a échoué.",
};
