export const accounts = {
  'accounts.localAgent.unavailable':
    'Η τοπική υπηρεσία αλληλογραφίας δεν ξεκίνησε: τα πραγματικά γραμματοκιβώτιά σας δεν είναι προσβάσιμα και τίποτα δεν αποστέλλεται. Επανεκκινήστε το VOLDRANE· αν το μήνυμα επανεμφανιστεί, πρέπει να ελεγχθεί η εγκατάσταση.',
  'accounts.offline.notice':
    'Εκτός σύνδεσης: {accounts}. Η ήδη συγχρονισμένη αλληλογραφία παραμένει διαθέσιμη για ανάγνωση· οι αποστολές και οι ενέργειές σας θα εκτελεστούν μόλις αποκατασταθεί αυτόματα η σύνδεση.',
  'accounts.keyStore.file':
    'Καμία κλειδοθήκη συστήματος (υπηρεσία Secret Service) δεν αποκρίνεται σε αυτόν τον υπολογιστή: το κλειδί που κρυπτογραφεί τα δεδομένα σας φυλάσσεται σε αρχείο που μόνο εσείς μπορείτε να διαβάσετε. Εγκαταστήστε το gnome-keyring (ή άλλη υπηρεσία Secret Service, όπως το KeePassXC) και επανεκκινήστε το VOLDRANE: το κλειδί θα μεταφερθεί εκεί και το αρχείο θα διαγραφεί.',
  'accounts.keyStore.memory':
    'Καμία κλειδοθήκη συστήματος (υπηρεσία Secret Service) δεν αποκρίνεται και το κλειδί των αποθηκευμένων δεδομένων σας δεν βρέθηκε: τίποτα από όσα κάνετε τώρα δεν θα διατηρηθεί μετά το κλείσιμο. Εγκαταστήστε ή εκκινήστε το gnome-keyring (ή άλλη υπηρεσία Secret Service) και επανεκκινήστε το VOLDRANE.',
  'accounts.connectError': 'Αδυναμία σύνδεσης στο {account}: {reason}',
  'accounts.setup.title': 'Προσθέστε το πρώτο σας γραμματοκιβώτιο',
  'accounts.setup.message':
    'Δεν έχει ρυθμιστεί ακόμη κανένα γραμματοκιβώτιο σε αυτόν τον υπολογιστή. Προσθέστε ένα γραμματοκιβώτιο MSSanté ή άλλον λογαριασμό αλληλογραφίας από τις ρυθμίσεις.',
  'accounts.setup.open': 'Προσθήκη γραμματοκιβωτίου',
  'accounts.demo.name': 'Λογαριασμός επίδειξης',
  'accounts.demo.notice':
    'Λειτουργία επίδειξης: η τοπική υπηρεσία δεν είναι προσβάσιμη. Τα μηνύματα που εμφανίζονται είναι παραδείγματα στη μνήμη· τίποτα δεν αποθηκεύεται ούτε αποστέλλεται.',
};
export const pending = {
  'accounts.pending.title': 'Ενέργειες σε αναμονή για τον διακομιστή ({count})',
  'accounts.pending.send': 'Αποστολή του «{subject}»',
  'accounts.pending.move': 'Μετακίνηση του «{subject}»',
  'accounts.pending.delete': 'Διαγραφή του «{subject}»',
  'accounts.pending.flags': 'Σήμανση του «{subject}»',
  'accounts.pending.receipt': 'Αποδεικτικό ανάγνωσης για το «{subject}»',
  'accounts.pending.noSubject': '(χωρίς θέμα)',
  'accounts.pending.recipientsRefused': 'Παραλήπτες που απέρριψε ο διακομιστής: {addresses}',
  'accounts.pending.retry': 'Επανάληψη',
  'accounts.pending.discard': 'Εγκατάλειψη',
  'accounts.pending.discardWarning':
    'Αυτή η ενέργεια δεν θα εφαρμοστεί ποτέ στον διακομιστή: το μήνυμα ή η αλλαγή θα χαθεί.',
  'accounts.pending.discardConfirm': 'Επιβεβαίωση εγκατάλειψης',
  'accounts.pending.keep': 'Διατήρηση',
};
