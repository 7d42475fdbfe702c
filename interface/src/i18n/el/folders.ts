export const folders = {
  'app.context.label': 'Μενού περιβάλλοντος',
  'app.context.open': 'Άνοιγμα',
  'folders.manage.toolbar': 'Διαχείριση φακέλων',
  'folders.manage.new': 'Νέος φάκελος',
  'folders.manage.renameOrMove': 'Μετονομασία ή μετακίνηση',
  'folders.manage.delete': 'Διαγραφή φακέλου',
  'folders.manage.deleteAction': 'Διαγραφή',
  'folders.manage.cancel': 'Ακύρωση',
  'folders.manage.create': 'Δημιουργία',
  'folders.manage.save': 'Αποθήκευση',
  'folders.manage.name': 'Όνομα',
  'folders.manage.parent': 'Θέση',
  'folders.manage.root': 'Ρίζα του λογαριασμού',
  'folders.manage.pending': 'Λειτουργία σε εξέλιξη…',
  'folders.manage.confirmDelete':
    'Διαγραφή του φακέλου «{name}» και των υποφακέλων του; Τα μηνύματά τους θα μεταφερθούν στον κάδο απορριμμάτων.',
  'folders.manage.error.invalid':
    'Μη έγκυρο όνομα φακέλου: πρέπει να έχει από 1 έως 128 χαρακτήρες, χωρίς %, *, / ή διαχωριστικό φακέλων.',
  'folders.manage.error.duplicate': 'Υπάρχει ήδη φάκελος με αυτό το όνομα σε αυτήν τη θέση.',
  'folders.manage.error.failed': 'Η λειτουργία στον φάκελο απέτυχε.',
};
