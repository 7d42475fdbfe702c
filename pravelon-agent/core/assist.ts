/**
 * Assistance contracts: an engine chooses only within the closed set of
 * options it was given, and every answer is re-validated before use.
 */

import { PravelonError } from './refusal.ts';
import { assertGrounded } from './guard.ts';
import { worstProvenance } from './normalize.ts';
import type { MessageKind } from './language/index.ts';
import type { EntityGrouping } from './entities.ts';
import type { Assistance, Citation, Digest, DigestPoint, NormalizedMessage } from './types.ts';

export class AssistanceError extends PravelonError {
  readonly engine: string;
  constructor(engine: string, detail: string) {
    super('assistance-indisponible', `Assistance PRAVELON (${engine}) : ${detail}`);
    this.name = 'AssistanceError';
    this.engine = engine;
  }
}

export interface CondenseEngine extends Assistance {
  rank(points: readonly DigestPoint[]): Promise<readonly number[]>;
}

export interface CondensationSuggestion {
  readonly text: string;
  readonly sourceIndexes: readonly number[];
}

export interface CondensationEngine extends Assistance {
  condense(points: readonly DigestPoint[]): Promise<CondensationSuggestion>;
}

export interface EntityLinkQuery {
  readonly messageId: string;
  readonly context: string;
  readonly options: readonly { readonly key: string; readonly label: string }[];
}

export interface EntityLinkAnswer {
  readonly messageId: string;
  readonly suggestedKey: string | null;
}

export interface EntityLinkSuggestion {
  readonly messageId: string;
  readonly suggestedKey: string;
  readonly suggestedLabel: string;
}

export interface EntityLinkEngine extends Assistance {
  suggestLinks(queries: readonly EntityLinkQuery[]): Promise<readonly EntityLinkAnswer[]>;
}

export interface KindSuggestionEngine extends Assistance {
  suggestKind(input: {
    readonly subject: string;
    readonly excerpt: string;
    readonly kinds: readonly MessageKind[];
  }): Promise<string | null | undefined>;
}

function assistanceOf(engine: Assistance): Assistance {
  return { engine: engine.engine, location: engine.location, operator: engine.operator };
}

function isIndex(value: unknown, length: number): value is number {
  return Number.isInteger(value) && (value as number) >= 0 && (value as number) < length;
}

/** Reorders the factual points; to-verify points stay as they are, after them. */
export async function assistDigest(
  digest: Digest,
  messages: readonly NormalizedMessage[],
  engine: CondenseEngine,
): Promise<Digest> {
  const facts = digest.points.filter((p) => p.kind !== 'to-verify');
  if (facts.length === 0) return digest;
  const order = await engine.rank(facts);
  const valid =
    Array.isArray(order) &&
    order.length === facts.length &&
    order.every((i) => isIndex(i, facts.length)) &&
    new Set(order).size === order.length;
  if (!valid) {
    const received = Array.isArray(order) ? order.length : 0;
    throw new AssistanceError(
      engine.engine,
      `ordre invalide : ${received} index reçus pour ${facts.length} points`,
    );
  }
  const ranked: Digest = {
    ...digest,
    points: [
      ...order.map((i) => facts[i]!),
      ...digest.points.filter((p) => p.kind === 'to-verify'),
    ],
    mode: 'llm-grounded',
    assistance: assistanceOf(engine),
  };
  assertGrounded(ranked, messages);
  return ranked;
}

/** Merges chosen points into one sentence whose every value is already cited. */
export async function condenseAcrossMessages(
  digest: Digest,
  indices: readonly number[],
  messages: readonly NormalizedMessage[],
  engine: CondensationEngine,
): Promise<Digest> {
  const fail = (detail: string): never => {
    throw new AssistanceError(engine.engine, detail);
  };
  if (
    indices.length < 2 ||
    new Set(indices).size !== indices.length ||
    !indices.every((i) => isIndex(i, digest.points.length))
  ) {
    fail(`sélection invalide : ${indices.length} point(s) à fusionner`);
  }
  const chosen = indices.map((i) => digest.points[i]!);
  if (chosen.some((p) => p.kind === 'to-verify')) {
    fail('un point « à vérifier » ne peut pas être fusionné');
  }
  const suggestion = await engine.condense(chosen);
  if (typeof suggestion?.text !== 'string' || /[\r\n]/.test(suggestion.text)) {
    fail('texte de condensation invalide : saut de ligne interdit');
  }
  const sources = Array.isArray(suggestion.sourceIndexes) ? suggestion.sourceIndexes : [];
  if (
    sources.length < 2 ||
    new Set(sources).size !== sources.length ||
    !sources.every((i) => isIndex(i, chosen.length))
  ) {
    fail(
      `sources de fusion invalides : ${sources.length} index reçus pour ${chosen.length} points`,
    );
  }
  const used = sources.map((i) => chosen[i]!);
  const citations: Citation[] = [];
  const seen = new Set<string>();
  for (const c of used.flatMap((p) => p.citations)) {
    const key = `${c.messageId}|${c.span.start}|${c.span.end}`;
    if (seen.has(key)) continue;
    seen.add(key);
    citations.push(c);
  }
  const latest = used.reduce((a, b) => (Date.parse(b.date) > Date.parse(a.date) ? b : a));
  const merged: DigestPoint = {
    kind: used.every((p) => p.kind === 'fact') ? 'fact' : 'context',
    text: suggestion.text.trim(),
    date: latest.date,
    score: Math.max(...used.map((p) => p.score)),
    provenance: worstProvenance(used.map((p) => p.provenance)),
    citations,
  };
  const firstIndex = Math.min(...indices);
  const removed = new Set(indices);
  const points: DigestPoint[] = [];
  digest.points.forEach((p, i) => {
    if (i === firstIndex) points.push(merged);
    else if (!removed.has(i)) points.push(p);
  });
  const condensed: Digest = {
    ...digest,
    points,
    mode: 'llm-grounded',
    assistance: assistanceOf(engine),
  };
  assertGrounded(condensed, messages);
  return condensed;
}

/** Proposals only: nothing is linked until the user confirms. */
export async function suggestEntityLinks(
  grouping: EntityGrouping,
  engine: EntityLinkEngine,
): Promise<EntityLinkSuggestion[]> {
  if (grouping.unresolved.length === 0) return [];
  const known = grouping.groups.map((g) => ({ key: g.key, label: g.label }));
  const queries: EntityLinkQuery[] = [];
  for (const u of grouping.unresolved) {
    const options =
      u.resolution.status === 'ambiguous'
        ? u.resolution.candidates.map((c) => ({ key: c.key, label: c.label }))
        : known;
    if (options.length === 0) continue;
    queries.push({ messageId: u.message.id, context: u.reason, options });
  }
  if (queries.length === 0) return [];
  const answers = await engine.suggestLinks(queries);
  if (!Array.isArray(answers) || answers.length !== queries.length) {
    throw new AssistanceError(
      engine.engine,
      `réponses incohérentes : ${Array.isArray(answers) ? answers.length : 0} reçues pour ${queries.length} messages`,
    );
  }
  const byId = new Map(queries.map((q) => [q.messageId, q]));
  const answered = new Set<string>();
  const out: EntityLinkSuggestion[] = [];
  for (const answer of answers) {
    const query = byId.get(answer?.messageId);
    if (!query || answered.has(query.messageId)) {
      throw new AssistanceError(
        engine.engine,
        `réponse hors périmètre ou dupliquée pour le message ${String(answer?.messageId)}`,
      );
    }
    answered.add(query.messageId);
    if (answer.suggestedKey === null || answer.suggestedKey === undefined) continue;
    const option = query.options.find((o) => o.key === answer.suggestedKey);
    if (!option) {
      throw new AssistanceError(
        engine.engine,
        `entité proposée hors des options fournies pour le message ${query.messageId}`,
      );
    }
    out.push({
      messageId: query.messageId,
      suggestedKey: option.key,
      suggestedLabel: option.label,
    });
  }
  return out;
}

export function validKindSuggestion(
  answer: unknown,
  kinds: readonly string[],
): answer is MessageKind {
  return typeof answer === 'string' && answer !== 'inconnu' && kinds.includes(answer);
}
