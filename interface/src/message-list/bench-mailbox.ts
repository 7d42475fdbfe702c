// A made-up mailbox of any size for the list page: varied senders, subjects
// (some answering one another), flags, tags and sizes, newest first.

import type { MessageSummary } from './summary.ts';

const PEOPLE = [
  '"Dr Anne Roy" <anne.roy@chu-exemple.fr>',
  'Laboratoire Biolab <resultats@biolab.fr>',
  '"Pr Marc Lenoir" <m.lenoir@hopital.fr>',
  'secretariat.cardio@clinique.fr',
  '"Mme Claire Dubois" <c.dubois@cabinet.fr>',
  'Agence régionale <info@ars-exemple.fr>',
];
const SUBJECTS = [
  'Compte rendu de consultation',
  'Résultats de biologie',
  'Re: Tr: Bilan pré-opératoire',
  'Demande d’avis — patient suivi',
  'Ordonnance renouvelée',
  'Réunion de concertation pluridisciplinaire',
];

/** `count` messages, m1 the newest, 47 minutes apart before `now`. */
export function benchMessages(count: number, now: Date): MessageSummary[] {
  const out: MessageSummary[] = [];
  for (let i = 0; i < count; i += 1) {
    out.push({
      id: `m${i + 1}`,
      messageId: `<m${i + 1}@test>`,
      from: PEOPLE[i % PEOPLE.length]!,
      to: 'moi@cabinet.fr',
      subject: `${SUBJECTS[i % SUBJECTS.length]} ${i % 7 === 0 ? '' : `n° ${i + 1}`}`.trim(),
      date: new Date(now.getTime() - i * 47 * 60_000).toISOString(),
      seen: i % 3 !== 0,
      flagged: i % 11 === 0,
      ...(i % 11 === 0 ? { flagDue: '2026-06-03' } : {}),
      hasAttachments: i % 4 === 0,
      answered: i % 9 === 0,
      priority: i % 13 === 0 ? 'high' : 'normal',
      tags: i % 5 === 0 ? ['$label1'] : i % 8 === 0 ? ['$label4'] : [],
      snippet:
        'Bonjour, veuillez trouver ci-joint les éléments demandés pour le dossier du patient.',
      size: 20_000 + i * 13,
    });
  }
  return out;
}

/** The moment the made-up mailbox is seen from. */
export const BENCH_NOW = new Date(2026, 5, 1, 14, 30);
