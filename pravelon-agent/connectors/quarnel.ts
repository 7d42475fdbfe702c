/**
 * QUARNEL, the scam check: a verdict per message with its references and
 * coverage. A verdict without references and coverage is never accepted,
 * and nothing is ever decided from the score alone.
 */

import type { LanguagePack, Destination } from '@voldrane/pravelon-core';
import { DEFAULT_FETCH_TIMEOUT_MS, checkBaseUrl, errorText, timedCall } from './http-call.ts';

export type QuarnelNiveau = 'aucun_signal' | 'suspect' | 'arnaque_probable';
export const QUARNEL_NIVEAUX: readonly QuarnelNiveau[] = [
  'aucun_signal',
  'suspect',
  'arnaque_probable',
];

export interface QuarnelSignal {
  readonly code: string;
  readonly poids: number;
  readonly label: string;
  readonly detail: string;
}

export interface QuarnelReferentielRef {
  readonly date: string;
  readonly perimeApresJours: number;
}

export interface QuarnelReferences {
  readonly moteur: { readonly version: string };
  readonly referentiels: Readonly<Record<string, QuarnelReferentielRef>>;
}

export interface QuarnelCoverageEntry {
  readonly code: string;
  readonly references: readonly string[];
}

export interface QuarnelGap extends QuarnelCoverageEntry {
  readonly raison: string;
}

export interface QuarnelCouverture {
  readonly evalues: readonly QuarnelCoverageEntry[];
  readonly nonEvaluables: readonly QuarnelGap[];
}

export interface QuarnelVerdict {
  readonly score: number;
  readonly niveau: QuarnelNiveau;
  readonly references: QuarnelReferences;
  readonly couverture: QuarnelCouverture;
  readonly signaux: readonly QuarnelSignal[];
}

export interface QuarnelInput {
  readonly fromAddress: string;
  readonly fromName?: string;
  readonly subject?: string;
  readonly body: string;
  readonly headers?: Readonly<Record<string, string>>;
  readonly replyTo?: string;
  readonly attachmentNames: readonly string[];
}

export interface QuarnelAnalyzer {
  readonly id: string;
  /** service: content leaves the workstation; embarque: a signed local package. */
  readonly mode: 'service' | 'embarque';
  analyser(input: QuarnelInput): Promise<QuarnelVerdict>;
}

export type QuarnelAttempt =
  | { readonly status: 'analysed'; readonly verdict: QuarnelVerdict }
  | { readonly status: 'unavailable'; readonly reason: string };

export const QUARNEL_DEFAULT_PATH = '/analyse';
export const QUARNEL_TIMEOUT_MS = 10_000;

export type QuarnelViolationKind =
  | 'missing-references'
  | 'malformed-signal'
  | 'invalid-level'
  | 'missing-engine-reference'
  | 'malformed-dated-reference'
  | 'missing-coverage'
  | 'malformed-coverage-entry';

export class QuarnelContractError extends Error {
  readonly violations: readonly { kind: QuarnelViolationKind; detail: string }[];
  constructor(violations: readonly { kind: QuarnelViolationKind; detail: string }[]) {
    super(
      [
        `Contrat Quarnel non respecté : ${violations.length} anomalie(s).`,
        ...violations.map((v) => `  [${v.kind}] ${v.detail}`),
      ].join('\n'),
    );
    this.name = 'QuarnelContractError';
    this.violations = violations;
  }
}

export class QuarnelNotAvailableError extends Error {
  constructor(message: string) {
    super(message);
    this.name = 'QuarnelNotAvailableError';
  }
}

const isObject = (v: unknown): v is Record<string, unknown> =>
  typeof v === 'object' && v !== null && !Array.isArray(v);
const isTexts = (v: unknown): v is string[] =>
  Array.isArray(v) && v.every((x) => typeof x === 'string');

export function parseQuarnelVerdict(raw: unknown): QuarnelVerdict {
  const violations: { kind: QuarnelViolationKind; detail: string }[] = [];
  const report = (kind: QuarnelViolationKind, detail: string) => violations.push({ kind, detail });
  if (!isObject(raw))
    throw new QuarnelContractError([
      { kind: 'missing-references', detail: 'verdict absent ou non objet' },
    ]);
  if (typeof raw['score'] !== 'number' || !Number.isFinite(raw['score']))
    report('malformed-signal', 'score manquant ou non numérique');
  const niveau = raw['niveau'];
  const levelOk =
    typeof niveau === 'string' && (QUARNEL_NIVEAUX as readonly string[]).includes(niveau);
  if (!levelOk) report('invalid-level', `niveau reçu : ${JSON.stringify(niveau ?? null)}`);
  const refs = raw['references'];
  const referentiels: Record<string, QuarnelReferentielRef> = {};
  let version = '';
  if (!isObject(refs))
    report('missing-references', 'le verdict ne porte pas de champ « references »');
  else {
    const moteur = refs['moteur'];
    if (!isObject(moteur) || typeof moteur['version'] !== 'string')
      report('missing-engine-reference', 'references.moteur.version manquant');
    else version = moteur['version'];
    const dated = isObject(refs['referentiels'])
      ? refs['referentiels']
      : Object.fromEntries(Object.entries(refs).filter(([k]) => k !== 'moteur'));
    for (const [name, ref] of Object.entries(dated)) {
      if (
        !isObject(ref) ||
        typeof ref['date'] !== 'string' ||
        Number.isNaN(Date.parse(ref['date'])) ||
        typeof ref['perime_apres_jours'] !== 'number'
      ) {
        report(
          'malformed-dated-reference',
          `référentiel « ${name} » : attendu { date, perime_apres_jours }, reçu ${JSON.stringify(ref)}`,
        );
        continue;
      }
      referentiels[name] = { date: ref['date'], perimeApresJours: ref['perime_apres_jours'] };
    }
  }
  const couverture = raw['couverture'];
  const evalues: QuarnelCoverageEntry[] = [];
  const nonEvaluables: QuarnelGap[] = [];
  if (!isObject(couverture))
    report('missing-coverage', 'le verdict ne porte pas de champ « couverture »');
  else if (!Array.isArray(couverture['evalues']) || !Array.isArray(couverture['non_evaluables']))
    report(
      'missing-coverage',
      'couverture.evalues et couverture.non_evaluables sont requis, même vides',
    );
  else {
    for (const [list, gap] of [
      [couverture['evalues'], false],
      [couverture['non_evaluables'], true],
    ] as const) {
      for (const entry of list as unknown[]) {
        if (
          !isObject(entry) ||
          typeof entry['code'] !== 'string' ||
          !isTexts(entry['references'])
        ) {
          report(
            'malformed-coverage-entry',
            `attendu { code, references }, reçu ${JSON.stringify(entry)}`,
          );
          continue;
        }
        if (!gap) evalues.push({ code: entry['code'], references: entry['references'] });
        else if (typeof entry['raison'] !== 'string')
          report(
            'malformed-coverage-entry',
            `« ${entry['code']} » : raison d'indisponibilité manquante ou non textuelle`,
          );
        else
          nonEvaluables.push({
            code: entry['code'],
            references: entry['references'],
            raison: entry['raison'],
          });
      }
    }
  }
  const signaux: QuarnelSignal[] = [];
  for (const s of Array.isArray(raw['signaux'])
    ? raw['signaux']
    : raw['signaux'] === undefined
      ? []
      : [raw['signaux']]) {
    if (
      !isObject(s) ||
      typeof s['code'] !== 'string' ||
      typeof s['poids'] !== 'number' ||
      !Number.isFinite(s['poids']) ||
      typeof s['label'] !== 'string' ||
      typeof s['detail'] !== 'string'
    ) {
      report('malformed-signal', `signal mal formé : ${JSON.stringify(s)}`);
      continue;
    }
    signaux.push({ code: s['code'], poids: s['poids'], label: s['label'], detail: s['detail'] });
  }
  if (violations.length > 0) throw new QuarnelContractError(violations);
  return {
    score: raw['score'] as number,
    niveau: niveau as QuarnelNiveau,
    references: { moteur: { version }, referentiels },
    couverture: { evalues, nonEvaluables },
    signaux,
  };
}

export function verifyQuarnelVerdict(verdict: QuarnelVerdict): { kind: string; detail: string }[] {
  const out: { kind: string; detail: string }[] = [];
  if (verdict.references.moteur.version.trim() === '')
    out.push({ kind: 'missing-engine-version', detail: 'references.moteur.version manquant' });
  for (const s of verdict.signaux)
    if (s.label.trim() === '' || s.detail.trim() === '')
      out.push({
        kind: 'unjustified-signal',
        detail: `signal « ${s.code} » sans label/detail — alerte non justifiée`,
      });
  for (const entry of [...verdict.couverture.evalues, ...verdict.couverture.nonEvaluables])
    for (const ref of entry.references)
      if (!Object.hasOwn(verdict.references.referentiels, ref))
        out.push({
          kind: 'unknown-gap-reference',
          detail: `signal « ${entry.code} » référence « ${ref} », absent de references.referentiels`,
        });
  return out;
}

export interface QuarnelCoverageSummary {
  readonly evaluatedCount: number;
  readonly totalCount: number;
  readonly gaps: readonly QuarnelGap[];
  readonly staleReferentiels: readonly {
    name: string;
    date: string;
    perimeApresJours: number;
    ageJours: number;
  }[];
  readonly maskedAbsenceOfEvidence: boolean;
}

export function evaluateCoverage(
  verdict: QuarnelVerdict,
  clock: () => Date = () => new Date(),
): QuarnelCoverageSummary {
  const now = clock().getTime();
  const stale = Object.entries(verdict.references.referentiels).flatMap(([name, ref]) => {
    const at = Date.parse(ref.date);
    const age = Number.isNaN(at)
      ? Number.POSITIVE_INFINITY
      : Math.max(0, Math.floor((now - at) / 86_400_000));
    return age > ref.perimeApresJours
      ? [{ name, date: ref.date, perimeApresJours: ref.perimeApresJours, ageJours: age }]
      : [];
  });
  const gaps = verdict.couverture.nonEvaluables;
  return {
    evaluatedCount: verdict.couverture.evalues.length,
    totalCount: verdict.couverture.evalues.length + gaps.length,
    gaps,
    staleReferentiels: stale,
    maskedAbsenceOfEvidence: verdict.niveau === 'aucun_signal' && gaps.length > 0,
  };
}

export function sortSignauxByWeight(signaux: readonly QuarnelSignal[]): QuarnelSignal[] {
  return [...signaux].sort((a, b) => b.poids - a.poids);
}

function frenchDate(iso: string): string {
  const m = /^(\d{4})-(\d{2})-(\d{2})/.exec(iso);
  return m ? `${m[3]}/${m[2]}/${m[1]}` : iso;
}

/** What was checked first, then each gap and each stale reference: never the absence alone. */
export function describeQuarnelCoverage(
  summary: QuarnelCoverageSummary,
  pack: LanguagePack,
): string {
  const labels = pack.labels.quarnel;
  return [
    summary.gaps.length > 0
      ? labels.checked(summary.evaluatedCount, summary.totalCount)
      : labels.checkedAll(summary.totalCount),
    ...summary.gaps.map((g) => labels.gapUnavailable(g.code, g.raison)),
    ...summary.staleReferentiels.map((r) => labels.staleReferentiel(r.name, frenchDate(r.date))),
  ].join(' ');
}

export function toQuarnelInput(message: {
  readonly from: { readonly address: string; readonly name?: string };
  readonly subject?: string;
  readonly text: string;
  readonly attachments: readonly { readonly filename: string }[];
}): QuarnelInput {
  return {
    fromAddress: message.from.address,
    ...(message.from.name ? { fromName: message.from.name } : {}),
    ...(message.subject !== undefined ? { subject: message.subject } : {}),
    body: message.text,
    attachmentNames: message.attachments.map((a) => a.filename),
  };
}

export function quarnelDestination(analyzer: QuarnelAnalyzer): Destination {
  return analyzer.mode === 'embarque'
    ? { id: analyzer.id, location: 'local', purpose: 'fraud' }
    : { id: analyzer.id, location: 'remote', operator: 'vendor', purpose: 'fraud' };
}

export const noQuarnelAnalyzer: QuarnelAnalyzer = {
  id: 'aucun',
  mode: 'embarque',
  analyser: async () => {
    throw new QuarnelNotAvailableError(
      "Quarnel indisponible : aucun analyseur branché — brancher le mode service (API) ou embarqué (paquet local) avant d'analyser un message",
    );
  },
};

export interface QuarnelClientOptions {
  readonly baseUrl: string;
  readonly path?: string;
  readonly apiKey?: string;
  readonly name?: string;
  readonly timeoutMs?: number;
}

export class QuarnelHttpClient implements QuarnelAnalyzer {
  readonly id: string;
  readonly mode = 'service' as const;
  readonly #url: string;
  readonly #options: QuarnelClientOptions;

  constructor(options: QuarnelClientOptions) {
    checkBaseUrl('PRAVELON_QUARNEL_URL', options.baseUrl);
    this.id = options.name ?? 'Quarnel';
    this.#url = `${options.baseUrl.replace(/\/+$/, '')}${options.path ?? QUARNEL_DEFAULT_PATH}`;
    this.#options = options;
  }

  async analyser(input: QuarnelInput): Promise<QuarnelVerdict> {
    const headers = Object.entries(input.headers ?? {}).map(([k, v]) => `${k}: ${v}`);
    // No attachment and no attachment name leaves.
    const body = {
      expediteur: input.fromAddress,
      ...(input.fromName ? { nom_expediteur: input.fromName } : {}),
      ...(input.replyTo ? { repondre_a: input.replyTo } : {}),
      ...(input.subject !== undefined ? { objet: input.subject } : {}),
      corps: input.body,
      ...(headers.length > 0 ? { en_tetes: headers.join('\n') } : {}),
    };
    const result = await timedCall(
      this.#url,
      {
        method: 'POST',
        headers: {
          'content-type': 'application/json',
          ...(this.#options.apiKey ? { authorization: `Bearer ${this.#options.apiKey}` } : {}),
        },
        body: JSON.stringify(body),
      },
      this.#options.timeoutMs ?? QUARNEL_TIMEOUT_MS,
    );
    const unavailable = (why: string) =>
      new QuarnelNotAvailableError(
        `Quarnel indisponible : ${this.id} injoignable ou muet (${why})`,
      );
    if (!result.ok)
      throw unavailable(
        result.stage === 'hub'
          ? `a répondu ${result.status} ${result.statusText ?? ''}`.trimEnd()
          : errorText(result.error),
      );
    let raw: unknown;
    try {
      raw = JSON.parse(result.body);
    } catch (error) {
      throw unavailable(errorText(error));
    }
    if (isObject(raw)) {
      const mapped: Record<string, unknown> = { ...raw };
      if (mapped['score'] === undefined && 'indice' in mapped) mapped['score'] = mapped['indice'];
      if (mapped['signaux'] === undefined && Array.isArray(mapped['raisons']))
        mapped['signaux'] = (mapped['raisons'] as Record<string, unknown>[]).map((r) => ({
          code: r?.['code'] ?? r?.['libelle'],
          poids: r?.['poids'] ?? 0,
          label: r?.['libelle'],
          detail: r?.['explication'],
        }));
      delete mapped['indice'];
      delete mapped['raisons'];
      delete mapped['ok'];
      raw = mapped;
    }
    try {
      return parseQuarnelVerdict(raw);
    } catch (error) {
      const first = (error as Error).message.split('\n')[0];
      throw new QuarnelNotAvailableError(
        `Quarnel indisponible : ${this.id} : verdict hors contrat, écarté (${first})`,
      );
    }
  }
}

/** The message is still read, filed and condensed; never shown as free of signals. */
export async function analyseSansBloquer(
  analyzer: QuarnelAnalyzer,
  input: QuarnelInput,
): Promise<QuarnelAttempt> {
  try {
    return { status: 'analysed', verdict: await analyzer.analyser(input) };
  } catch (error) {
    return { status: 'unavailable', reason: errorText(error) };
  }
}
