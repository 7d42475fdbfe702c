export const clinical = {
  'crValidation.title': 'Hozzárendelendő leletek',
  'crValidation.empty': 'Nincs jóváhagyásra váró lelet.',
  'crValidation.loading': 'A jóváhagyási sor betöltése…',
  'crValidation.notice.resolved': 'A lelet hozzárendelve a kiválasztott betegdokumentációhoz.',
  'crValidation.notice.resolved.deposited':
    'A lelet hozzárendelve a kiválasztott betegdokumentációhoz, és biztonságos levelezésen keresztül feltöltve.',
  'crValidation.notice.resolved.depositFailed':
    'A lelet hozzárendelve, de a feltöltést nem sikerült elküldeni: {detail}',
  'crValidation.notice.resolved.producerMissing':
    'A lelet hozzárendelve; a feltöltés az egészségügyi adatszolgáltató azonosítására vár (Beállítások › Egészségügyi adatszolgáltató).',
  'crValidation.notice.rejected': 'Bejegyzés elutasítva.',
  'crValidation.notice.error': 'A művelet nem hajtható végre: {detail}',
  'crValidation.entry.received': 'érkezett: {at}',
  'crValidation.entry.ins.qualified': 'Az INS-t az INSi teleszolgáltatás minősítette.',
  'crValidation.entry.ins.notQualified': 'Az INS nincs minősítve: {reason}',
  'crValidation.entry.ins.noMatch': 'Az INSi nem talált személyazonosságot.',
  'crValidation.entry.ins.error': 'INSi teleszolgáltatás-hiba: {reason}',
  'crValidation.entry.candidates': 'Javasolt betegdokumentációk',
  'crValidation.entry.noCandidates': 'Nincs javasolt betegdokumentáció.',
  'crValidation.entry.candidate.confidence.exact': 'pontos egyezés',
  'crValidation.entry.candidate.confidence.partial': 'részleges egyezés',
  'crValidation.entry.candidate.confidence.none': 'nincs egyezés',
  'crValidation.entry.resolve': 'Hozzárendelés ehhez a dokumentációhoz',
  'crValidation.entry.resolve.blocked':
    'A hozzárendelés nem lehetséges: a lelet INS-ét az INSi nem minősítette. Utasítsa el a bejegyzést, vagy rendelje hozzá a dokumentumot kézzel a betegdokumentációs szoftverben.',
  'crValidation.entry.reject': 'Elutasítás',
  'crValidation.entry.reject.reason': 'Az elutasítás oka',
};
