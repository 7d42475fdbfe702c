export const calwend = {
  'settings.calwend.expired':
    'Η περίοδος σύνδεσης CALWEND έληξε σε αυτήν τη συσκευή: η αλληλογραφία σας λειτουργεί, αλλά ο συγχρονισμός γραμματοκιβωτίων μεταξύ συσκευών έχει διακοπεί προσωρινά.',
  'settings.calwend.reconnect': 'Νέα σύνδεση',
  'settings.accounts.oauth.returnPage.title': 'Η σύνδεση ολοκληρώθηκε',
  'settings.accounts.oauth.returnPage.message':
    'Μπορείτε να κλείσετε αυτήν την καρτέλα και να επιστρέψετε στο VOLDRANE.',
  'settings.accounts.oauth.returnPage.dashboard': 'Άνοιγμα του λογαριασμού μου',
};
