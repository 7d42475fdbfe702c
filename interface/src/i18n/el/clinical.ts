export const clinical = {
  'crValidation.title': 'Αναφορές προς συσχέτιση',
  'crValidation.empty': 'Καμία αναφορά δεν περιμένει επικύρωση.',
  'crValidation.loading': 'Φόρτωση της ουράς επικύρωσης…',
  'crValidation.notice.resolved': 'Η αναφορά συσχετίστηκε με τον επιλεγμένο φάκελο ασθενούς.',
  'crValidation.notice.resolved.deposited':
    'Η αναφορά συσχετίστηκε με τον επιλεγμένο φάκελο ασθενούς και κατατέθηκε μέσω ασφαλούς αλληλογραφίας.',
  'crValidation.notice.resolved.depositFailed':
    'Η αναφορά συσχετίστηκε, αλλά η κατάθεση δεν μπόρεσε να σταλεί: {detail}',
  'crValidation.notice.resolved.producerMissing':
    'Η αναφορά συσχετίστηκε· η κατάθεση περιμένει την ταυτότητα του παραγωγού (Ρυθμίσεις › Παραγωγός υγείας).',
  'crValidation.notice.rejected': 'Η καταχώριση απορρίφθηκε.',
  'crValidation.notice.error': 'Αδύνατη ενέργεια: {detail}',
  'crValidation.entry.received': 'ελήφθη {at}',
  'crValidation.entry.ins.qualified': 'INS επιβεβαιωμένο από την τηλεϋπηρεσία INSi.',
  'crValidation.entry.ins.notQualified': 'INS μη επιβεβαιωμένο: {reason}',
  'crValidation.entry.ins.noMatch': 'Η INSi δεν βρήκε καμία ταυτότητα.',
  'crValidation.entry.ins.error': 'Σφάλμα τηλεϋπηρεσίας INSi: {reason}',
  'crValidation.entry.candidates': 'Προτεινόμενοι φάκελοι ασθενών',
  'crValidation.entry.noCandidates': 'Κανένας προτεινόμενος φάκελος ασθενούς.',
  'crValidation.entry.candidate.confidence.exact': 'ακριβής αντιστοιχία',
  'crValidation.entry.candidate.confidence.partial': 'μερική αντιστοιχία',
  'crValidation.entry.candidate.confidence.none': 'καμία αντιστοιχία',
  'crValidation.entry.resolve': 'Συσχέτιση με αυτόν τον φάκελο',
  'crValidation.entry.resolve.blocked':
    'Αδύνατη συσχέτιση: το INS αυτής της αναφοράς δεν επιβεβαιώθηκε από την INSi. Απορρίψτε την καταχώριση ή συσχετίστε το έγγραφο χειροκίνητα στο λογισμικό φακέλων ασθενών.',
  'crValidation.entry.reject': 'Απόρριψη',
  'crValidation.entry.reject.reason': 'Λόγος απόρριψης',
};
