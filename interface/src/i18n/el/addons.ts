export const addons = {
  'addons.permission.mail.subscribe.label': 'Ειδοποίηση για νέα μηνύματα',
  'addons.permission.mail.read.label': 'Ανάγνωση των μηνυμάτων σας',
  'addons.permission.mail.send.label': 'Αποστολή μηνυμάτων',
  'addons.permission.mail.write.label': 'Τροποποίηση των μηνυμάτων σας',
  'addons.permission.ui.panel.label': 'Εμφάνιση πλαισίου στην εφαρμογή',
  'addons.permission.storage.private.label': 'Αποθήκευση ιδιωτικών δεδομένων',
  'addons.permission.net.fetch.label': 'Επικοινωνία με τους δηλωμένους τομείς',
  'addons.permission.account.provision.label':
    'Παράδοση των διαπιστευτηρίων του γραμματοκιβωτίου σας σε τοπικό παράγοντα',
  'addons.permission.account.provision.read.label':
    'Ανάγνωση των διαπιστευτηρίων του γραμματοκιβωτίου σας, μαζί με τον κωδικό πρόσβασης',
  'addons.permission.ai.assist.label': 'Αναμετάδοση αιτήματος προς το Hestramo',
  'addons.permission.copilot.provide.label': 'Παροχή προτάσεων ταξινόμησης και σύνταξης',
  'addons.permission.assistant.tools.label': 'Παροχή εργαλείων στον βοηθό',
  'addons.panel.awaitingPermissions':
    'Το {name} περιμένει ακόμη τη συγκατάθεσή σας για: {permissions}. Μπορείτε να τη δώσετε στις Ρυθμίσεις › Πρόσθετα.',
  'addons.panel.installFailed':
    'Το {name} δεν μπόρεσε να ξεκινήσει. Μπορείτε να το απενεργοποιήσετε ή να το απεγκαταστήσετε στις Ρυθμίσεις › Πρόσθετα.',
  'addons.panels.title': 'Πρόσθετα',
  'addons.panels.empty':
    'Κανένα πρόσθετο δεν εμφανίζει πλαίσιο προς το παρόν. Τα πρόσθετα εγκαθίστανται και εγκρίνονται στις Ρυθμίσεις › Πρόσθετα.',
  'addons.panels.by': 'Πρόσθετο {name}',
  'app.addons.loading': 'Φόρτωση του {name}…',
  'app.addons.appUnreachable':
    'Το {name} δεν αποκρίνεται προς το παρόν: ορίστε η σύνοψη αυτού του σταθμού εργασίας. Νέα προσπάθεια σε λίγα δευτερόλεπτα.',
  'app.addons.portTaken':
    'Το {name} δεν μπορεί να εμφανιστεί: άλλο πρόγραμμα κατέχει τη θύρα του σε αυτόν τον υπολογιστή. Τίποτα δεν του εμφανίζεται ούτε του αποστέλλεται· ιδού η σύνοψη αυτού του σταθμού.',
  'app.addons.back': 'Επιστροφή στο {name}',
  'app.addons.entries': 'Καταχωρίσεις πρόσθετων',
};
