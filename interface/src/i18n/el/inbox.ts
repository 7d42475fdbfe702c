export const inbox = {
  'inbox.folders': 'Φάκελοι',
  'inbox.folder.inbox': 'Εισερχόμενα',
  'inbox.folder.drafts': 'Πρόχειρα',
  'inbox.folder.sent': 'Απεσταλμένα',
  'inbox.folder.archive': 'Αρχειοθήκη',
  'inbox.folder.junk': 'Ανεπιθύμητα',
  'inbox.folder.trash': 'Κάδος απορριμμάτων',
  'inbox.messages': 'Μηνύματα',
  'inbox.noSubject': '(χωρίς θέμα)',
  'inbox.select': 'Επιλέξτε ένα μήνυμα για να το διαβάσετε.',
  'inbox.from': 'Από',
  'inbox.date': 'Ημερομηνία',
};
