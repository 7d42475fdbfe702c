// The sign-in screen's texts. The screen itself always speaks French (it
// shows before the settings are read); every language still catalogues them.

export const auth = {
  'auth.title': 'Σύνδεση',
  'auth.subtitle': 'Συνδεθείτε με τον ενιαίο λογαριασμό σας Zortak για να συνεχίσετε.',
  'auth.login.button': 'Σύνδεση με Zortak',
  'auth.register.hint': 'Δεν έχετε ακόμη λογαριασμό;',
  'auth.register.notice':
    'Ο λογαριασμός σας δημιουργείται στο Zortak, την κοινή ταυτότητα των υπηρεσιών CALWEND: η σελίδα ανοίγει στο πρόγραμμα περιήγησής σας και στη συνέχεια επιστρέφετε εδώ.',
  'auth.register.button': 'Δημιουργία λογαριασμού Zortak',
  'auth.status.checking': 'Έλεγχος της συνεδρίας…',
  'auth.status.redirecting': 'Ανακατεύθυνση στο Zortak…',
  'auth.status.exchanging': 'Σύνδεση σε εξέλιξη…',
  'auth.error.generic': 'Η σύνδεση απέτυχε. Δοκιμάστε ξανά.',
  'auth.error.notConfigured':
    'Ο ενιαίος λογαριασμός Zortak δεν έχει ακόμη ρυθμιστεί σε αυτόν τον υπολογιστή.',
  'auth.session.signedInAs': 'Συνδεδεμένος ως',
  'auth.logout.button': 'Αποσύνδεση',
};
