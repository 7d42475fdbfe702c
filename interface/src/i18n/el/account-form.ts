export const accountForm = {
  'settings.account.discover': 'Εύρεση ρυθμίσεων',
  'settings.accounts.add.passwordKept': 'Ο κωδικός πρόσβασης έχει ήδη αποθηκευτεί',
  'imap.form.displayName.label': 'Εμφανιζόμενο όνομα',
  'imap.form.email.label': 'Διεύθυνση ηλεκτρονικού ταχυδρομείου',
  'imap.form.username.label': 'Όνομα χρήστη (αν διαφέρει από τη διεύθυνση)',
  'imap.form.password.label': 'Κωδικός πρόσβασης',
  'imap.form.imapHost.label': 'Διακομιστής εισερχομένων',
  'imap.form.imapPort.label': 'Θύρα εισερχομένων',
  'imap.form.smtpHost.label': 'Διακομιστής εξερχομένων (SMTP)',
  'imap.form.smtpPort.label': 'Θύρα εξερχομένων',
  'imap.form.mode.label': 'Κρυπτογράφηση',
  'imap.form.mode.implicit': 'TLS από την αρχή της σύνδεσης',
  'imap.form.mode.starttls': 'Υποχρεωτικό STARTTLS',
  'imap.form.pop3.label': 'Λήψη μέσω POP3',
  'imap.form.pop3LeaveOnServer.label': 'Διατήρηση των μηνυμάτων στον διακομιστή',
  'imap.form.test': 'Δοκιμή της σύνδεσης',
  'imap.form.submit': 'Προσθήκη του γραμματοκιβωτίου',
  'imap.form.cancel': 'Ακύρωση',
  'imap.form.error.required': '{field}: υποχρεωτικό πεδίο.',
  'imap.form.error.invalid': '{field}: μη έγκυρη τιμή.',
  'imap.form.error.generic':
    'Δεν ήταν δυνατή η προσθήκη του γραμματοκιβωτίου. Ελέγξτε τις ρυθμίσεις και δοκιμάστε ξανά.',
  'imap.form.discover.pending': 'Αναζήτηση ρυθμίσεων…',
  'imap.form.discover.found.provider': 'Εφαρμόστηκαν οι γνωστές ρυθμίσεις αυτού του παρόχου.',
  'imap.form.discover.found.autoconfig': 'Εφαρμόστηκαν οι ρυθμίσεις που δημοσιεύει ο τομέας.',
  'imap.form.discover.found.srv': 'Οι ρυθμίσεις βρέθηκαν στο DNS του τομέα.',
  'imap.form.discover.found.mx':
    'Ο πάροχος αναγνωρίστηκε από τον διακομιστή αλληλογραφίας του τομέα.',
  'imap.form.discover.notFound': 'Δεν βρέθηκαν ρυθμίσεις: εισαγάγετε τους διακομιστές.',
  'imap.form.discover.invalidEmail': 'Εισαγάγετε πρώτα μια έγκυρη διεύθυνση.',
  'imap.test.pending': 'Δοκιμή σε εξέλιξη…',
  'imap.test.success': 'Η σύνδεση για λήψη και αποστολή ήταν επιτυχής.',
  'imap.error.hostUnreachable':
    'Ο διακομιστής δεν είναι προσβάσιμος: ελέγξτε το όνομα και τη θύρα του.',
  'imap.error.authFailed': 'Ο διακομιστής απέρριψε το όνομα χρήστη ή τον κωδικό πρόσβασης.',
  'imap.error.smtpAuthFailed':
    'Ο διακομιστής αποστολής (SMTP) απέρριψε το όνομα χρήστη ή τον κωδικό· η λήψη λειτουργεί.',
  'imap.error.smtpFailed':
    'Ο διακομιστής αποστολής (SMTP) δεν είναι προσβάσιμος ή απέρριψε τη σύνδεση· η λήψη λειτουργεί. Ελέγξτε όνομα, θύρα και κρυπτογράφηση.',
  'imap.error.tlsUntrusted': 'Το πιστοποιητικό του διακομιστή δεν είναι αξιόπιστο.',
  'imap.error.timeout': 'Ο διακομιστής δεν απαντά εγκαίρως.',
  'imap.error.pop3Unsupported': 'Αυτός ο διακομιστής δεν προσφέρει κρυπτογραφημένο POP3.',
  'imap.error.tokenNotOffered': 'Αυτός ο διακομιστής δεν δέχεται σύνδεση με διακριτικό.',
  'imap.error.unknown': 'Η σύνδεση απέτυχε για άγνωστο λόγο.',
  'mssante.form.displayName.label': 'Εμφανιζόμενο όνομα',
  'mssante.form.email.label': 'Διεύθυνση MSSanté',
  'mssante.form.operatorName.label': 'Φορέας',
  'mssante.form.username.label': 'Όνομα χρήστη (αν διαφέρει από τη διεύθυνση)',
  'mssante.form.password.label': 'Κωδικός πρόσβασης',
  'mssante.form.imapHost.label': 'Διακομιστής IMAP',
  'mssante.form.imapPort.label': 'Θύρα IMAP',
  'mssante.form.smtpHost.label': 'Διακομιστής SMTP',
  'mssante.form.smtpPort.label': 'Θύρα SMTP',
  'mssante.form.rpps.label': 'Αριθμός RPPS',
  'mssante.form.adeli.label': 'Αριθμός ADELI',
  'mssante.form.mode.label': 'Κρυπτογράφηση',
  'mssante.form.authMode.label': 'Σύνδεση',
  'mssante.form.authMode.password': 'Κωδικός πρόσβασης',
  'mssante.form.authMode.proSanteConnect': 'Pro Santé Connect',
  'mssante.form.clientCertificate.label': 'Πιστοποιητικό φορέα (IGC-Santé, .p12)',
  'mssante.form.submit': 'Προσθήκη του γραμματοκιβωτίου MSSanté',
  'mssante.form.error.generic':
    'Δεν ήταν δυνατή η προσθήκη του γραμματοκιβωτίου MSSanté. Ελέγξτε τις ρυθμίσεις και δοκιμάστε ξανά.',
  'mssante.form.operator.pscOnly': 'Αυτός ο φορέας δέχεται μόνο Pro Santé Connect.',
  'mssante.form.clientCertificate.invalid':
    'Το πιστοποιητικό δεν είναι αναγνώσιμο ή είναι πολύ μεγάλο (έως 64 KiB).',
  'mssante.form.proSanteConnect.notice':
    'Το Pro Santé Connect δεν είναι διαθέσιμο σε αυτόν τον υπολογιστή.',
  'mssante.form.authMode.tokenNotOffered':
    'Ο διακομιστής αυτού του γραμματοκιβωτίου δεν δέχεται Pro Santé Connect.',
  'mssante.form.discover.operatorUnavailable':
    'Αυτός ο φορέας δεν επιτρέπει πλέον πρόσβαση από πρόγραμμα αλληλογραφίας.',
  'imap.error.password.microsoft':
    'Η Microsoft δεν δέχεται πλέον τον κωδικό πρόσβασης του λογαριασμού για IMAP: προσθέστε αυτό το γραμματοκιβώτιο με «Microsoft 365 / Outlook / Exchange Online».',
  'imap.error.appPassword.icloud':
    'Το iCloud απαιτεί κωδικό πρόσβασης για εφαρμογές, που δημιουργείται στη σελίδα του Apple ID σας (Σύνδεση και ασφάλεια), και όχι τον κωδικό του Apple ID.',
  'imap.error.appPassword.gmail':
    'Το Gmail απαιτεί κωδικό πρόσβασης εφαρμογής (λογαριασμός Google, Ασφάλεια, επαλήθευση σε δύο βήματα) ή προσθήκη μέσω «Google (Gmail, Workspace)».',
  'imap.error.appPassword':
    'Αυτός ο πάροχος απαιτεί κωδικό πρόσβασης εφαρμογής, που δημιουργείται στις ρυθμίσεις ασφαλείας του λογαριασμού σας, και όχι τον συνήθη κωδικό σας.',
  'imap.form.askAssistant': 'Ερώτηση στον βοηθό',
  'imap.form.askAssistant.prompt':
    'Δεν μπορώ να προσθέσω το γραμματοκιβώτιό μου {domain}: «{message}» Τι πρέπει να κάνω;',
};
