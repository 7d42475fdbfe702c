/**
 * The scam engine: weighted signals over a received message, scored on the
 * device with the reference lists it carries. Nothing of the message leaves
 * the device.
 */

import { createHash } from 'node:crypto';
import { domainToUnicode } from 'node:url';
import { LINK_SHORTENERS } from './builtin-lists.ts';
import { fillPlaceholders, verdictTexts } from './labels.ts';
import type { ScamMessage } from './message-reading.ts';
import type { BristaneReferentials, CompromisedChannel, FraudulentSite } from './referentials.ts';

export const MOTEUR_VERSION = '1.6.0';
export const SEUIL_SUSPECT = 30;
export const SEUIL_ARNAQUE = 60;

export const POIDS = {
  caracteres_invisibles: 35,
  lien_ip: 30,
  lien_domaine_homoglyphe: 30,
  piece_jointe_dangereuse: 40,
  usurpation_marque_leurre: 45,
  usurpation_marque: 40,
  authentification_echec_marque: 50,
  authentification_echec: 20,
  campagne_multi_expediteurs: 40,
  lien_infrastructure_signalee: 35,
  canal_compromis: 40,
  lien_site_frauduleux_signale: 35,
  reply_to_divergent: 25,
  lien_raccourci: 20,
  urgence_et_demande: 25,
  image_nomme_destinataire: 20,
  expediteur_absent: 15,
  etiquette_serveur: 15,
} as const;

export type SignalCode = keyof typeof POIDS;
export type ReferenceList =
  'marques' | 'corpus' | 'reputation' | 'registre_canaux' | 'domaines_frauduleux';

export const REFERENCES: Partial<Record<SignalCode, ReferenceList>> = {
  usurpation_marque_leurre: 'marques',
  usurpation_marque: 'marques',
  authentification_echec_marque: 'marques',
  campagne_multi_expediteurs: 'corpus',
  lien_infrastructure_signalee: 'reputation',
  canal_compromis: 'registre_canaux',
  lien_site_frauduleux_signale: 'domaines_frauduleux',
};

const ABSENT_REASON: Record<ReferenceList, string> = {
  corpus: 'corpus_absent',
  marques: 'marques_absent',
  reputation: 'reputation_absente',
  registre_canaux: 'registre_canaux_absent',
  domaines_frauduleux: 'domaines_frauduleux_absent',
};

export type Level = 'arnaque_probable' | 'suspect' | 'signal_serveur' | 'aucun_signal';

export interface Signal {
  code: SignalCode;
  params: Record<string, string | number>;
  poids: number;
}

export interface Coverage {
  evalues: { code: SignalCode; references: ReferenceList | null }[];
  non_evaluables: { code: SignalCode; references: ReferenceList | null; raison: string }[];
}

export interface BristaneAnalysis {
  score: number;
  niveau: Level;
  references: { moteur: { version: string } };
  couverture: Coverage;
  signaux: Signal[];
  moteur: string;
  analyseLe: string;
}

export interface ScamView {
  note: BristaneAnalysis;
  niveau: string;
  indice: string;
  signaux: { code: string; label: string; detail: string }[];
}

/** Subjects of earlier messages, for the multi-sender campaign signal (not kept on the device). */
export type Corpus = Map<string, Set<string>>;

export interface AnalyseOptions {
  /** An image of the message names the recipient (the caller reads images; the agent does not). */
  imageNamesRecipient?: boolean;
  corpus?: Corpus;
  /** Link hosts already reported elsewhere. */
  reputation?: readonly string[];
  now?: Date;
}

const SECOND_LEVELS = new Set(['co', 'com', 'org', 'net', 'gouv', 'ac', 'gob', 'gov', 'govt']);
const DANGEROUS_EXTENSIONS = [
  '.exe',
  '.scr',
  '.bat',
  '.cmd',
  '.com',
  '.pif',
  '.vbs',
  '.js',
  '.jar',
  '.iso',
  '.img',
  '.lnk',
  '.hta',
  '.msi',
  '.ps1',
];
const LEAKED_BRANDS = new Set([
  'mgel',
  'boulanger',
  'grand delta habitat',
  'france titres',
  'cegedim sante',
]);
const ON_BEHALF = /(^|[^\p{L}\p{N}])(pour|via|on behalf of|au nom de|by)([^\p{L}\p{N}]|$)/u;
const INVISIBLE_RUN = /\p{Script=Latin}[\u200B\u200C\u200D\u2060]+(?=\p{Script=Latin})/gu;
const HOST_NAME = /^(?=.{4,253}$)([a-z0-9]([a-z0-9-]*[a-z0-9])?\.)+[a-z]{2,}$/;

/** Lower case, leading and trailing dots removed, then the registrable part. */
export function rootDomain(domain: string): string {
  const labels = domain
    .toLowerCase()
    .replace(/^\.+|\.+$/g, '')
    .split('.');
  if (labels.length < 2) return labels.join('.');
  const second = labels[labels.length - 2]!;
  return labels.slice(labels.length >= 3 && SECOND_LEVELS.has(second) ? -3 : -2).join('.');
}

/** Hosts of the http(s) links written in a text, lower-cased, in order. */
export function hotesDuCorps(text: string): string[] {
  return [...text.matchAll(/https?:\/\/([^/\s<>"'()\]]+)/gi)].map((m) => m[1]!.toLowerCase());
}

function fold(text: string): string {
  return text.normalize('NFKD').replace(/\p{M}/gu, '').toLowerCase();
}

const sha256Hex = (text: string) => createHash('sha256').update(text, 'utf8').digest('hex');

/** The subject's fingerprint: 32 hex digits, or null under 12 characters. */
export function subjectFingerprint(
  subject: string,
  hash: (text: string) => string = sha256Hex,
): string | null {
  const text = fold(subject.replace(/[^\p{L}\p{N}_]+/gu, ' '))
    .replace(/\s+/g, ' ')
    .trim()
    .slice(0, 80);
  if (text.length < 12) return null;
  return hash(text).slice(0, 32);
}

export interface AuthResults {
  spf: string | null;
  dkim: string | null;
  dmarc: string | null;
  /** The domain the DMARC result speaks for (header.from), when given. */
  dmarcDomain: string | null;
}

/** Joins folded header lines. */
export function unfold(text: string): string {
  return text.replace(/\r?\n[ \t]+/g, ' ');
}

/** The first spf=, dkim= and dmarc= results of the authentication lines; Received-SPF as a fallback. */
export function parseAuth(lines: readonly string[]): AuthResults {
  const results: AuthResults = { spf: null, dkim: null, dmarc: null, dmarcDomain: null };
  let receivedSpf: string | null = null;
  for (const raw of lines) {
    const line = unfold(raw);
    const colon = line.indexOf(':');
    const name = line.slice(0, colon).trim().toLowerCase();
    const value = line.slice(colon + 1);
    if (name === 'received-spf') {
      const first = /^\s*(pass|fail|softfail|neutral|none)\b/i.exec(value);
      if (first && receivedSpf === null) receivedSpf = first[1]!.toLowerCase();
      continue;
    }
    for (const method of ['spf', 'dkim', 'dmarc'] as const) {
      if (results[method] !== null) continue;
      const match = new RegExp(`(?<![\\p{L}\\p{N}])${method}=([a-z]+)`, 'iu').exec(value);
      if (!match) continue;
      results[method] = match[1]!.toLowerCase();
      if (method === 'dmarc') {
        const rest = value.slice(match.index).split(';')[0]!;
        results.dmarcDomain = /header\.from=([^\s;()]+)/i.exec(rest)?.[1]?.toLowerCase() ?? null;
      }
    }
  }
  if (results.spf === null) results.spf = receivedSpf;
  return results;
}

const NEVER = /(?!)/;

/** One case-insensitive pattern per family, from the fragments of the listed languages. */
export function compilerExpressions(
  expressions: BristaneReferentials['expressions'],
  languages: readonly string[],
): { urgence: RegExp; demande: RegExp } {
  const family = (name: 'urgence' | 'demande') => {
    const fragments = languages.flatMap((l) => expressions[l]?.[name] ?? []);
    return fragments.length
      ? new RegExp(`(?<![\\p{L}\\p{N}_])(?:${fragments.join('|')})(?![\\p{L}\\p{N}_])`, 'iu')
      : NEVER;
  };
  return { urgence: family('urgence'), demande: family('demande') };
}

const validDate = (text: unknown) =>
  typeof text === 'string' && /^\d{4}-\d{2}-\d{2}/.test(text) && !Number.isNaN(Date.parse(text));

function validSource(source: unknown): source is { libelle: string; url: string; date: string } {
  if (!source || typeof source !== 'object') return false;
  const s = source as Record<string, unknown>;
  return (
    typeof s.libelle === 'string' &&
    s.libelle.length >= 5 &&
    typeof s.url === 'string' &&
    /^https?:\/\//i.test(s.url) &&
    validDate(s.date)
  );
}

const isHostName = (domain: unknown): domain is string =>
  typeof domain === 'string' && HOST_NAME.test(domain);

function capitalised(words: string): string {
  return words.replace(
    /(^|\s)(\p{L})/gu,
    (_, space: string, letter: string) => space + letter.toUpperCase(),
  );
}

function escapeRegExp(text: string): string {
  return text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
}

export class BristaneMoteur {
  #lists: BristaneReferentials;
  #expressions: { urgence: RegExp; demande: RegExp };
  #candidates: { text: string; pattern: RegExp; brand: string }[] = [];
  /** Every brand's domain roots, sorted, and all of them together. */
  #roots = new Map<string, string[]>();
  #allRoots = new Set<string>();
  #hash: (text: string) => string = sha256Hex;

  constructor(lists: BristaneReferentials) {
    this.#lists = lists;
    this.#expressions = { urgence: NEVER, demande: NEVER };
    this.setReferentials(lists);
  }

  get referentials(): BristaneReferentials {
    return this.#lists;
  }

  setReferentials(lists: BristaneReferentials): void {
    this.#lists = lists;
    this.setExpressions(lists.expressions, lists.langues);
    this.#roots = new Map(
      Object.entries(lists.brands).map(([brand, domains]) => [
        brand,
        [...new Set(domains.map(rootDomain))].sort(),
      ]),
    );
    this.#allRoots = new Set([...this.#roots.values()].flat());
    const known = new Set(Object.keys(lists.brands));
    const candidates = [
      ...[...known].map((key) => [key, key] as const),
      ...Object.entries(lists.aliases).filter(([, brand]) => known.has(brand)),
    ];
    this.#candidates = candidates
      .map(([text, brand]) => ({
        text,
        brand,
        pattern: new RegExp(`(?<![\\p{L}\\p{N}])${escapeRegExp(text)}(?![\\p{L}\\p{N}])`, 'u'),
      }))
      .sort((a, b) => b.text.length - a.text.length || a.text.localeCompare(b.text));
  }

  setExpressions(
    expressions: BristaneReferentials['expressions'],
    languages?: readonly string[],
  ): void {
    const listed = languages?.length ? languages : ['fr', 'en'];
    this.#expressions = compilerExpressions(expressions, listed);
  }

  /** Replaces the SHA-256 (hex) used for subject fingerprints. */
  setSha256Hex(hash: (text: string) => string): void {
    this.#hash = hash;
  }

  /** The subject's fingerprint with the engine's digest. */
  empreinteObjet(subject: string): string | null {
    return subjectFingerprint(subject, this.#hash);
  }

  #brandRoots(brand: string): string[] {
    return this.#roots.get(brand) ?? [];
  }

  #isBrandRoot(root: string): boolean {
    return this.#allRoots.has(root);
  }

  #isEsp(domain: string, root: string): boolean {
    return this.#lists.esp.some((e) => {
      const esp = e.toLowerCase();
      return rootDomain(esp) === root || domain === esp || domain.endsWith(`.${esp}`);
    });
  }

  /** The first valid compromised-channel entry for the sender's domain on the message's day. */
  correspondanceCanal(domain: string, date: string): CompromisedChannel | null {
    const time = Date.parse(date);
    if (!domain || Number.isNaN(time)) return null;
    const day = new Date(time).toISOString().slice(0, 10);
    for (const entry of this.#lists.canaux_compromis) {
      const valid =
        entry?.statut === 'avere' &&
        isHostName(entry.domaine) &&
        validDate(entry.debut) &&
        validDate(entry.fin) &&
        validSource(entry.source) &&
        typeof entry.contestation === 'string' &&
        entry.contestation.length >= 5;
      if (!valid) continue;
      const matches = domain === entry.domaine || domain.endsWith(`.${entry.domaine}`);
      if (matches && entry.debut.slice(0, 10) <= day && day <= entry.fin.slice(0, 10)) return entry;
    }
    return null;
  }

  /** The first valid fraudulent-site entry, by domain, among the link domains. */
  correspondanceDomaineFrauduleux(linkDomains: ReadonlySet<string>): FraudulentSite | null {
    const entries = [...this.#lists.domaines_frauduleux].sort((a, b) =>
      String(a?.domaine).localeCompare(String(b?.domaine)),
    );
    for (const entry of entries) {
      const valid =
        isHostName(entry?.domaine) &&
        validSource(entry.source) &&
        typeof entry.motif === 'string' &&
        entry.motif.length >= 5;
      if (valid && linkDomains.has(rootDomain(entry.domaine))) return entry;
    }
    return null;
  }

  /** The server's own spam label: a header that says yes, else a "[SPAM]" subject. */
  etiquetteServeur(message: ScamMessage): { source: 'entete' | 'sujet' } | null {
    if (/^\s*yes\b/i.test(message.spamFlag) || /^\s*yes\b/i.test(message.spamStatus)) {
      return { source: 'entete' };
    }
    const subject =
      /^\s*\[\s*(suspected\s+)?spam\s*\??\s*\]/i.test(message.subject) ||
      /^\s*\*+\s*(suspected\s+)?spam\s*\??\s*\*+/i.test(message.subject);
    return subject ? { source: 'sujet' } : null;
  }

  /** Sender root domains per subject fingerprint, from earlier messages. */
  buildCorpus(messages: readonly { subject: string; fromAddress: string }[]): Corpus {
    const corpus: Corpus = new Map();
    for (const m of messages) {
      const print = this.empreinteObjet(m.subject);
      const domain = m.fromAddress.split('@')[1];
      if (!print || !domain) continue;
      const roots = corpus.get(print) ?? new Set<string>();
      roots.add(rootDomain(domain));
      corpus.set(print, roots);
    }
    return corpus;
  }

  couverture(options: AnalyseOptions = {}): Coverage {
    const missing: Record<ReferenceList, boolean> = {
      corpus: !options.corpus,
      marques: Object.keys(this.#lists.brands).length === 0,
      reputation: !options.reputation?.length,
      registre_canaux: !Array.isArray(this.#lists.canaux_compromis),
      domaines_frauduleux: !Array.isArray(this.#lists.domaines_frauduleux),
    };
    const coverage: Coverage = { evalues: [], non_evaluables: [] };
    for (const code of (Object.keys(POIDS) as SignalCode[]).sort()) {
      const references = REFERENCES[code] ?? null;
      if (references && missing[references]) {
        coverage.non_evaluables.push({ code, references, raison: ABSENT_REASON[references] });
      } else coverage.evalues.push({ code, references });
    }
    return coverage;
  }

  /** Score and level of a set of signals. */
  noter(signals: readonly Signal[]): { score: number; niveau: Level } {
    const server = signals.some((s) => s.code === 'etiquette_serveur');
    let score = signals
      .filter((s) => s.code !== 'etiquette_serveur')
      .reduce((n, s) => n + s.poids, 0);
    if (server && score > 0) score += POIDS.etiquette_serveur;
    score = Math.min(100, score);
    const niveau: Level =
      score >= SEUIL_ARNAQUE
        ? 'arnaque_probable'
        : score >= SEUIL_SUSPECT
          ? 'suspect'
          : server
            ? 'signal_serveur'
            : 'aucun_signal';
    return { score, niveau };
  }

  analyse(message: ScamMessage, options: AnalyseOptions = {}): BristaneAnalysis {
    const signals: Signal[] = [];
    const raise = (code: SignalCode, params: Record<string, string | number> = {}) =>
      signals.push({ code, params, poids: POIDS[code] });
    const lists = this.#lists;
    const senderDomain = (message.fromAddress.split('@')[1] ?? '').trim().toLowerCase();
    const senderRoot = senderDomain ? rootDomain(senderDomain) : '';
    const hosts = hotesDuCorps(message.body);
    const linkDomains = new Set(hosts.map(rootDomain));
    const senderText = fold(`${message.fromName} ${message.fromAddress.split('@')[0] ?? ''}`);

    const invisible = [
      ...message.subject.matchAll(INVISIBLE_RUN),
      ...message.body.slice(0, 3000).matchAll(INVISIBLE_RUN),
    ].length;
    if (invisible) raise('caracteres_invisibles', { n: invisible });

    const ip = hosts.find((h) => /^\d{1,3}(\.\d{1,3}){3}(:\d+)?$/.test(h));
    if (ip) raise('lien_ip', { hote: ip });

    const dangerous = message.attachmentNames.find((name) =>
      DANGEROUS_EXTENSIONS.some((ext) => name.toLowerCase().endsWith(ext)),
    );
    if (dangerous) raise('piece_jointe_dangereuse', { fichier: dangerous });

    let impersonated: string | null = null;
    for (const candidate of this.#candidates) {
      const match = candidate.pattern.exec(senderText);
      if (!match) continue;
      const brand = candidate.brand;
      const roots = this.#brandRoots(brand);
      const onBehalf = ON_BEHALF.test(senderText.slice(0, match.index));
      if (!roots.includes(senderRoot) && !onBehalf && !this.#isEsp(senderDomain, senderRoot)) {
        impersonated = brand;
        const decoy = roots.some((r) => linkDomains.has(r));
        raise(decoy ? 'usurpation_marque_leurre' : 'usurpation_marque', {
          marque: lists.noms[brand] ?? capitalised(candidate.text),
          domaine: senderDomain || '?',
          attendus: roots.slice(0, 3).join(', '),
          post_fuite: LEAKED_BRANDS.has(candidate.text)
            ? candidate.text
            : LEAKED_BRANDS.has(brand)
              ? brand
              : '',
        });
      }
      break;
    }

    const homoglyph = [...new Set([...linkDomains, ...(senderRoot ? [senderRoot] : [])])]
      .sort()
      .find((domain) =>
        domain.split('.').some((label) => {
          const text = label.startsWith('xn--') ? domainToUnicode(label) : label;
          if (!text) return false;
          return (
            /\p{Script=Latin}/u.test(text) && /[\p{Script=Cyrillic}\p{Script=Greek}]/u.test(text)
          );
        }),
      );
    if (homoglyph) raise('lien_domaine_homoglyphe', { hote: homoglyph });

    const auth = parseAuth(message.authLines);
    const failed = auth.dmarc === 'fail' || auth.spf === 'fail';
    if (failed) {
      raise(
        this.#isBrandRoot(senderRoot) ? 'authentification_echec_marque' : 'authentification_echec',
        {
          mecanisme: auth.dmarc === 'fail' ? 'DMARC' : 'SPF',
          domaine: senderDomain,
        },
      );
    } else if (auth.dmarc === 'pass' && impersonated) {
      const passed = rootDomain(auth.dmarcDomain ?? senderDomain);
      if (this.#brandRoots(impersonated).includes(passed)) {
        for (let i = signals.length - 1; i >= 0; i--) {
          if (signals[i]!.code.startsWith('usurpation_marque')) signals.splice(i, 1);
        }
      }
    }

    const print = this.empreinteObjet(message.subject);
    if (options.corpus && print) {
      const roots = new Set(options.corpus.get(print) ?? []);
      if (senderRoot) roots.add(senderRoot);
      if (roots.size >= 3) raise('campagne_multi_expediteurs', { n: roots.size });
    }

    const replyDomain = (message.replyTo.split('@')[1] ?? '').trim().toLowerCase();
    if (replyDomain && senderRoot && rootDomain(replyDomain) !== senderRoot) {
      const trusted =
        !failed && (this.#isBrandRoot(senderRoot) || this.#isEsp(senderDomain, senderRoot));
      if (!trusted) raise('reply_to_divergent', { domaine: senderDomain, reponse: replyDomain });
    }

    const shortened = [...linkDomains].filter((d) => LINK_SHORTENERS.includes(d)).sort();
    if (shortened.length) raise('lien_raccourci', { hotes: shortened.slice(0, 2).join(', ') });

    if (options.reputation?.length) {
      const reported = [...linkDomains].filter((d) => options.reputation!.includes(d)).sort();
      if (reported.length) raise('lien_infrastructure_signalee', { hotes: reported.join(', ') });
    }

    const site = this.correspondanceDomaineFrauduleux(linkDomains);
    if (site) {
      raise('lien_site_frauduleux_signale', {
        hote: site.domaine,
        source: site.source.libelle,
        source_url: site.source.url,
        motif: site.motif,
      });
    }

    const urgency = this.#expressions.urgence.test(
      `${message.subject}\n${message.body.slice(0, 2000)}`,
    );
    if (urgency && this.#expressions.demande.test(message.body.slice(0, 3000))) {
      raise('urgence_et_demande');
    }

    const channel = this.correspondanceCanal(senderDomain, message.date);
    if (channel) {
      raise('canal_compromis', {
        id: channel.id,
        canal: channel.domaine,
        debut: channel.debut,
        fin: channel.fin,
        source: channel.source.libelle,
        source_url: channel.source.url,
        contestation: channel.contestation,
      });
    }

    if (options.imageNamesRecipient) raise('image_nomme_destinataire');
    if (!senderDomain) raise('expediteur_absent');
    const label = this.etiquetteServeur(message);
    if (label) raise('etiquette_serveur', { source: label.source });

    const { score, niveau } = this.noter(signals);
    return {
      score,
      niveau,
      references: { moteur: { version: MOTEUR_VERSION } },
      couverture: this.couverture(options),
      signaux: signals,
      moteur: MOTEUR_VERSION,
      analyseLe: (options.now ?? new Date()).toISOString(),
    };
  }
}

/** The analysis as the user reads it, in the locale's language. */
export function localisedView(note: BristaneAnalysis, locale: unknown): ScamView {
  const texts = verdictTexts(locale);
  return {
    note,
    niveau: texts.levels[note.niveau],
    indice: fillPlaceholders(texts.score, { score: note.score }),
    signaux: note.signaux.map((s) => {
      const entry = texts.signals[s.code];
      return entry
        ? {
            code: s.code,
            label: fillPlaceholders(entry[0], s.params),
            detail: fillPlaceholders(entry[1], s.params),
          }
        : { code: s.code, label: s.code, detail: '' };
    }),
  };
}
