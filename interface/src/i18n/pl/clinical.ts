export const clinical = {
  'crValidation.title': 'Raporty do przypisania',
  'crValidation.empty': 'Żaden raport nie oczekuje na zatwierdzenie.',
  'crValidation.loading': 'Wczytywanie kolejki zatwierdzania…',
  'crValidation.notice.resolved': 'Raport przypisano do wybranej dokumentacji.',
  'crValidation.notice.resolved.deposited':
    'Raport przypisano do wybranej dokumentacji i przekazano bezpieczną pocztą.',
  'crValidation.notice.resolved.depositFailed':
    'Raport przypisano, ale nie udało się go przekazać: {detail}',
  'crValidation.notice.resolved.producerMissing':
    'Raport przypisano; przekazanie czeka na tożsamość wystawcy (Ustawienia › Wystawca).',
  'crValidation.notice.rejected': 'Wpis odrzucony.',
  'crValidation.notice.error': 'Nie można wykonać działania: {detail}',
  'crValidation.entry.received': 'otrzymano {at}',
  'crValidation.entry.ins.qualified': 'INS zweryfikowany przez usługę INSi.',
  'crValidation.entry.ins.notQualified': 'INS niezweryfikowany: {reason}',
  'crValidation.entry.ins.noMatch': 'Usługa INSi nie znalazła żadnej tożsamości.',
  'crValidation.entry.ins.error': 'Błąd usługi INSi: {reason}',
  'crValidation.entry.candidates': 'Proponowana dokumentacja pacjenta',
  'crValidation.entry.noCandidates': 'Brak proponowanej dokumentacji pacjenta.',
  'crValidation.entry.candidate.confidence.exact': 'dokładne dopasowanie',
  'crValidation.entry.candidate.confidence.partial': 'częściowe dopasowanie',
  'crValidation.entry.candidate.confidence.none': 'brak dopasowania',
  'crValidation.entry.resolve': 'Przypisz do tej dokumentacji',
  'crValidation.entry.resolve.blocked':
    'Nie można przypisać: INS tego raportu nie został zweryfikowany przez usługę INSi. Proszę odrzucić wpis lub przypisać dokument ręcznie w programie do dokumentacji pacjentów.',
  'crValidation.entry.reject': 'Odrzuć',
  'crValidation.entry.reject.reason': 'Powód odrzucenia',
};
