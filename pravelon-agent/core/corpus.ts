/**
 * A generated corpus of French and English messages, reproducible from a
 * seed: the property tests and the benchmark run the engine over it.
 */

import type { Attachment, ChannelId, RawMessage } from './types.ts';

/** Small deterministic generator (mulberry32). */
export function seededRandom(seed: number): () => number {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const FR_LINES = [
  'Bonjour,',
  'Madame, Monsieur,',
  'Le bilan de {NAME} née le {DATE} est disponible.',
  'Glycémie : {DEC} g/L (valeur élevée, à recontrôler).',
  'Hémoglobine {DEC} g/dL, plaquettes {INT} 000/mm.',
  'Créatinine {INT} µmol/L, résultat à confirmer.',
  'Rendez-vous fixé le {DATE} à {TIME} au cabinet.',
  'Merci de régulariser la facture {REF} de {MONEY} EUR avant le {DATE}.',
  'Le dossier est prêt, vous pouvez passer le chercher.',
  'Tension {INT}/{INT} mmHg, pouls {INT} bpm.',
  'Analyse en cours, résultat partiel.',
  'Dossier {REF} : compte rendu provisoire.',
  'Le {LONGDATE}, la consultation aura lieu comme prévu.',
  'Patient : {NAME}',
  'INS {INS}',
  'Température -{DEC} °C au réveil, +{DEC} % sur la semaine.',
  'Voir https://www.exemple.fr/suivi?utm_source=mail',
  'Tél. : 01 23 45 67 89',
  '12 rue des Lilas',
  '75011 Paris',
  'Incomplet',
  'Le montant de 1 250,00 EUR reste dû.',
  'Valeurs 13.0-17.0 dans les normes.',
  'Il est urgent de rappeler le laboratoire.',
  'Les valeurs sont inquié-',
  'tées selon le rapport de la semaine dernière et demandent un suivi attentif sans délai.',
];

const EN_LINES = [
  'Hello,',
  'Dear colleague,',
  'The lab report for {NAME} is attached and the results are pending for the second test.',
  'Blood glucose is {DEC} mmol/L, which is elevated and should be repeated.',
  'Your appointment is on {ENDATE} at {TIME} with the team.',
  'Invoice {REF} for {MONEY} is due on {DATE} and this is a final notice.',
  'The file is ready for you to collect at the front desk.',
  'Weight {DEC} kg, height {INT} cm.',
  'This is a preliminary report and it is subject to confirmation by the lab.',
  'Please call us back as soon as possible about the results.',
  'Phone: +44 20 7946 0000',
  'Kind regards',
];

const NAMES = ['TESTE Alpha', 'DURAND Émile', 'LEFÈVRE José', 'MARTIN-ROUX Chloé', 'BERNARD Luc'];

function fill(template: string, r: () => number): string {
  const int = (n: number) => Math.floor(r() * n);
  const pad = (n: number) => String(n).padStart(2, '0');
  return template.replace(/\{(\w+)\}/g, (_, tag: string) => {
    switch (tag) {
      case 'NAME':
        return NAMES[int(NAMES.length)]!;
      case 'DATE':
        return `${pad(1 + int(28))}/${pad(1 + int(12))}/20${20 + int(10)}`;
      case 'LONGDATE':
        return `${1 + int(28)} ${['janvier', 'mars', 'août', 'décembre'][int(4)]} 2026`;
      case 'ENDATE':
        return `${['March', 'July', 'October'][int(3)]} ${1 + int(28)}, 2026`;
      case 'TIME':
        return `${pad(8 + int(10))}h${pad(int(60))}`;
      case 'DEC':
        return `${int(10)},${int(100)}`;
      case 'INT':
        return String(1 + int(300));
      case 'REF':
        return `${['P', 'FA', 'DOS'][int(3)]}-${1000 + int(90000)}`;
      case 'MONEY':
        return `${1 + int(9)} ${100 + int(900)},${pad(int(100))}`;
      case 'INS':
        return `${1 + int(2)} ${pad(int(100))} ${pad(1 + int(12))} ${pad(10 + int(80))} ${100 + int(900)} ${100 + int(900)} ${pad(int(100))}`;
      default:
        return tag;
    }
  });
}

export interface CorpusOptions {
  readonly seed?: number;
  /** Share of English messages, 0 to 1. */
  readonly english?: number;
}

const CHANNELS: readonly ChannelId[] = ['mail', 'mail', 'mail', 'sms', 'teams'];

/** `count` messages from a few senders and threads, some with attachments read natively or by OCR. */
export function generateCorpus(count: number, options: CorpusOptions = {}): RawMessage[] {
  const r = seededRandom(options.seed ?? 1);
  const english = options.english ?? 0.3;
  const pick = <T>(list: readonly T[]) => list[Math.floor(r() * list.length)]!;
  const out: RawMessage[] = [];
  const start = Date.UTC(2026, 0, 1);
  for (let i = 0; i < count; i++) {
    const en = r() < english;
    const lines = en ? EN_LINES : FR_LINES;
    const body: string[] = [];
    const n = 2 + Math.floor(r() * 10);
    for (let k = 0; k < n; k++) body.push(fill(pick(lines), r));
    if (r() < 0.3) body.push('', en ? 'Best regards' : 'Cordialement', 'Dr Sans Nom');
    if (r() < 0.2)
      body.push(
        '',
        en ? 'On Monday, X wrote:' : 'Le 3 mars 2026, X a écrit :',
        '> ancien message 12 mg',
      );
    if (r() < 0.1) body.push('-- ', 'signature 06 12 34 56 78');
    const attachments: Attachment[] = [];
    if (r() < 0.3) {
      const doc: string[] = [];
      for (let k = 0; k < 4; k++) doc.push(fill(pick(lines), r));
      if (r() < 0.5) doc.push('CONCLUSION :', fill(pick(lines), r));
      attachments.push({
        filename: `doc-${i}.pdf`,
        contentType: 'application/pdf',
        text: doc.join('\n'),
        textSource: r() < 0.4 ? 'ocr' : 'native',
      });
    }
    const sender = Math.floor(r() * 20);
    out.push({
      id: `m${i}`,
      channel: pick(CHANNELS),
      accountId: `acct-${sender % 3}`,
      from: {
        name: `Expéditeur ${sender}`,
        address: `expediteur${sender}@exemple.fr`,
        kind: 'email',
      },
      to: [{ address: 'moi@exemple.fr', kind: 'email' }],
      date: new Date(start + Math.floor(r() * 300) * 86_400_000 + i * 1000).toISOString(),
      subject: en
        ? fill('Results {REF}', r)
        : fill(pick(['Bilan {REF}', 'Facture {REF}', 'Rendez-vous', 'Votre dossier']), r),
      threadId: `t${Math.floor(r() * (count / 4 + 1))}`,
      bodyText: body.join(r() < 0.2 ? '\r\n' : '\n'),
      attachments,
    });
  }
  return out;
}
