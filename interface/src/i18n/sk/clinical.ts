export const clinical = {
  'crValidation.title': 'Lekárske správy na priradenie',
  'crValidation.empty': 'Žiadna lekárska správa nečaká na schválenie.',
  'crValidation.loading': 'Načítava sa front na schválenie…',
  'crValidation.notice.resolved': 'Lekárska správa priradená k vybranej dokumentácii.',
  'crValidation.notice.resolved.deposited':
    'Lekárska správa priradená k vybranej dokumentácii a odovzdaná zabezpečenou poštou.',
  'crValidation.notice.resolved.depositFailed':
    'Lekárska správa priradená, ale odovzdanie sa nepodarilo odoslať: {detail}',
  'crValidation.notice.resolved.producerMissing':
    'Lekárska správa priradená; odovzdanie čaká na identitu pôvodcu (Nastavenia › Pôvodca).',
  'crValidation.notice.rejected': 'Položka zamietnutá.',
  'crValidation.notice.error': 'Akciu nemožno vykonať: {detail}',
  'crValidation.entry.received': 'prijaté {at}',
  'crValidation.entry.ins.qualified': 'INS overené službou INSi.',
  'crValidation.entry.ins.notQualified': 'INS neoverené: {reason}',
  'crValidation.entry.ins.noMatch': 'Služba INSi nenašla žiadnu identitu.',
  'crValidation.entry.ins.error': 'Chyba služby INSi: {reason}',
  'crValidation.entry.candidates': 'Navrhovaná dokumentácia pacienta',
  'crValidation.entry.noCandidates': 'Žiadna navrhovaná dokumentácia pacienta.',
  'crValidation.entry.candidate.confidence.exact': 'presná zhoda',
  'crValidation.entry.candidate.confidence.partial': 'čiastočná zhoda',
  'crValidation.entry.candidate.confidence.none': 'žiadna zhoda',
  'crValidation.entry.resolve': 'Priradiť k tejto dokumentácii',
  'crValidation.entry.resolve.blocked':
    'Priradenie nie je možné: INS tejto lekárskej správy nebolo overené službou INSi. Zamietnite položku alebo priraďte dokument ručne v programe na dokumentáciu pacientov.',
  'crValidation.entry.reject': 'Zamietnuť',
  'crValidation.entry.reject.reason': 'Dôvod zamietnutia',
};
