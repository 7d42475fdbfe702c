export const update = {
  'update.dismiss': 'Απόκρυψη',
  'update.unsupported.message':
    'Αυτή η έκδοση του VOLDRANE δεν λαμβάνει πλέον διορθώσεις ασφαλείας. Η ενημέρωση θα εγκατασταθεί αυτόματα· η αλληλογραφία σας παραμένει προσβάσιμη.',
  'update.exitRefused.banner':
    'Η ενημέρωση {version} περιμένει εδώ και {count} κλεισίματα του VOLDRANE χωρίς να μπορεί να εγκατασταθεί. Δείτε {where}.',
  'update.exitRefused.settings':
    'Στις {date}, η ενημέρωση {version} δεν μπόρεσε να εγκατασταθεί κατά το κλείσιμο ({count} φορές στη σειρά): {cause}.',
  'update.exitRefused.cause.refused': 'η τοπική υπηρεσία ζήτησε αναμονή',
  'update.exitRefused.cause.malformed': 'η απάντηση της τοπικής υπηρεσίας δεν ήταν αναγνώσιμη',
  'update.exitRefused.cause.unreachable': 'η τοπική υπηρεσία δεν απάντησε εγκαίρως',
};
