export const devicePairing = {
  'app.devicePairing.popupTitle': 'Μια νέα συσκευή ζητά να προστεθεί στον λογαριασμό σας',
  'app.devicePairing.askedAt': 'ζητήθηκε στις {time}',
  'app.devicePairing.compare': 'Βεβαιωθείτε ότι η άλλη συσκευή εμφανίζει ακριβώς αυτόν τον κωδικό:',
  'app.devicePairing.waitCode': 'Αναμονή του κωδικού από την άλλη συσκευή…',
  'app.devicePairing.question': 'Είστε εσείς, σε εκείνη τη συσκευή;',
  'app.devicePairing.itsMe': 'Είμαι εγώ — σύγκριση του κωδικού',
  'app.devicePairing.notMe': 'Δεν είμαι εγώ — απόρριψη',
  'app.devicePairing.later': 'Αργότερα',
  'app.devicePairing.approve': 'Οι κωδικοί ταιριάζουν — έγκριση',
  'app.devicePairing.refuse': 'Απόρριψη',
  'app.devicePairing.pending': 'Ένα νέο VOLDRANE ζητά πρόσβαση στα γραμματοκιβώτιά σας',
  'app.devicePairing.open': 'Άνοιγμα του αιτήματος',
};
