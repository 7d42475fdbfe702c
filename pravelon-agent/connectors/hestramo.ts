/**
 * The HESTRAMO hub client: one object serving the seven AI engines. It
 * never trusts an answer: the engine functions re-validate every one.
 */

import {
  SUMMARY_SCHEMA,
  parseSummaryResponse,
  summaryPrompt,
  type CondensationSuggestion,
  type DigestPoint,
  type EntityLinkAnswer,
  type EntityLinkQuery,
  type MessageKind,
  type Operator,
  type SummaryLine,
  type SummarySentence,
  PravelonError,
} from '@voldrane/pravelon-core';
import {
  DEFAULT_FETCH_TIMEOUT_MS,
  checkBaseUrl,
  errorText,
  maskedExcerpt,
  timedCall,
  type CallStage,
} from './http-call.ts';

export interface HestramoClientOptions {
  readonly baseUrl: string;
  readonly apiKey?: string;
  readonly name?: string;
  readonly location: 'local' | 'remote';
  readonly operator: Operator;
  readonly timeoutMs?: number;
}

export class HestramoCallError extends PravelonError {
  readonly stage: CallStage;
  readonly ms: number;
  readonly status?: number;
  readonly detail?: string;
  constructor(
    message: string,
    fields: { stage: CallStage; ms: number; status?: number; detail?: string },
  ) {
    super('assistance-indisponible', message);
    this.name = 'HestramoCallError';
    this.stage = fields.stage;
    this.ms = fields.ms;
    if (fields.status !== undefined) this.status = fields.status;
    if (fields.detail !== undefined) this.detail = fields.detail;
  }
}

export const SUMMARY_TIMEOUT_MS = 180_000;

const CHAT_SYSTEM =
  "Tu es l'assistant du produit PRAVELON, qui condense la correspondance reçue par un professionnel. Tu réponds UNIQUEMENT à partir des extraits que l'utilisateur te fournit dans son message : si sa question dépasse ces extraits, dis clairement que tu ne sais pas plutôt que d'inventer une réponse. Réponds dans la langue de la question, clairement et brièvement. PRAVELON ne rédige ni n'envoie aucun message à la place de l'utilisateur : ne propose jamais de le faire, même si on te le demande. Tu n'exécutes aucune action toi-même.";
const CHAT_ACTIONS =
  " Si la demande correspond clairement à une des actions proposées, choisis-la par son nom exact plutôt que d'expliquer comment la faire soi-même ; sinon réponds normalement en texte, et n'invente jamais d'action hors de celles proposées.";

/** The AI call gives up before the interface's proxy does. */
export function hestramoTimeoutUnder(proxyTimeoutMs: number, configuredMs?: number): number {
  return Math.min(configuredMs ?? DEFAULT_FETCH_TIMEOUT_MS, Math.max(1000, proxyTimeoutMs - 3000));
}

/** Accepts both "https://hub" and "https://hub/v1/": the versioned paths are added here. */
export function hestramoBase(baseUrl: string): string {
  return baseUrl.replace(/\/+$/, '').replace(/\/v1$/, '').replace(/\/+$/, '');
}

export interface ChatTurn {
  readonly role: 'user' | 'assistant';
  readonly content: string;
}

export class HestramoClient {
  readonly engine: string;
  readonly location: 'local' | 'remote';
  readonly operator: Operator;
  readonly #base: string;
  readonly #key: string | undefined;
  readonly #timeout: number;

  constructor(options: HestramoClientOptions) {
    checkBaseUrl('PRAVELON_HESTRAMO_URL', options.baseUrl);
    this.engine = options.name ?? 'Hestramo';
    this.location = options.location;
    this.operator = options.operator;
    this.#base = hestramoBase(options.baseUrl);
    this.#key = options.apiKey;
    this.#timeout = options.timeoutMs ?? DEFAULT_FETCH_TIMEOUT_MS;
  }

  async #post(path: string, body: unknown, timeoutMs = this.#timeout): Promise<unknown> {
    const result = await timedCall(
      `${this.#base}${path}`,
      {
        method: 'POST',
        headers: {
          'content-type': 'application/json',
          'x-hestramo-sovereign': 'true',
          'x-hestramo-training': 'false',
          ...(this.#key ? { authorization: `Bearer ${this.#key}` } : {}),
        },
        body: JSON.stringify(body),
      },
      timeoutMs,
    );
    const who = `Hestramo (${this.engine})`;
    if (!result.ok) {
      if (result.stage === 'hub') {
        const excerpt = maskedExcerpt(result.body ?? '');
        throw new HestramoCallError(
          `${who} a répondu ${result.status} ${result.statusText ?? ''}`.trimEnd() +
            (excerpt ? ` — ${excerpt}` : ''),
          {
            stage: 'hub',
            ms: result.ms,
            status: result.status!,
            ...(excerpt ? { detail: excerpt } : {}),
          },
        );
      }
      if (result.during === 'body')
        throw new HestramoCallError(
          `${who} : corps illisible ou interrompu (${errorText(result.error)})`,
          {
            stage: result.stage,
            ms: result.ms,
          },
        );
      throw new HestramoCallError(`${who} injoignable : ${errorText(result.error)}`, {
        stage: result.stage,
        ms: result.ms,
      });
    }
    try {
      return JSON.parse(result.body) as unknown;
    } catch (error) {
      throw new HestramoCallError(`${who} : corps illisible ou interrompu (${errorText(error)})`, {
        stage: 'lecture',
        ms: result.ms,
      });
    }
  }

  #unexpected(text: string): never {
    throw new PravelonError('assistance-indisponible', `Hestramo (${this.engine}) : ${text}`);
  }

  async rank(points: readonly DigestPoint[]): Promise<readonly number[]> {
    if (points.length === 0) return [];
    const answer = (await this.#post('/v1/condense/rank', {
      points: points.map((p, index) => ({ index, text: p.text, date: p.date, score: p.score })),
    })) as { order?: unknown };
    if (!Array.isArray(answer?.order) || !answer.order.every((n) => typeof n === 'number'))
      this.#unexpected('réponse inattendue, aucun ordre exploitable');
    return answer.order as number[];
  }

  async suggestLinks(queries: readonly EntityLinkQuery[]): Promise<readonly EntityLinkAnswer[]> {
    if (queries.length === 0) return [];
    const answer = (await this.#post('/v1/condense/entity-links', { queries })) as {
      suggestions?: unknown;
    };
    const list = answer?.suggestions;
    if (
      !Array.isArray(list) ||
      !list.every(
        (s) =>
          typeof s === 'object' &&
          s !== null &&
          typeof (s as { messageId?: unknown }).messageId === 'string' &&
          (typeof (s as { suggestedKey?: unknown }).suggestedKey === 'string' ||
            (s as { suggestedKey?: unknown }).suggestedKey === null),
      )
    )
      this.#unexpected('réponse inattendue, aucune suggestion exploitable');
    return (list as EntityLinkAnswer[]).map((s) => ({
      messageId: s.messageId,
      suggestedKey: s.suggestedKey,
    }));
  }

  async condense(points: readonly DigestPoint[]): Promise<CondensationSuggestion> {
    const answer = (await this.#post('/v1/condense/multi-message', {
      points: points.map((p, index) => ({ index, text: p.text, date: p.date })),
    })) as { text?: unknown; sourceIndexes?: unknown };
    if (
      typeof answer?.text !== 'string' ||
      !Array.isArray(answer.sourceIndexes) ||
      !answer.sourceIndexes.every((n) => typeof n === 'number')
    )
      this.#unexpected('réponse inattendue, aucune condensation exploitable');
    return { text: answer.text as string, sourceIndexes: answer.sourceIndexes as number[] };
  }

  async translate(text: string, target: string): Promise<string> {
    const answer = (await this.#post('/v1/translate', { text, target })) as { text?: unknown };
    if (typeof answer?.text !== 'string') this.#unexpected('réponse de traduction inexploitable');
    return answer.text as string;
  }

  async chat(turns: readonly ChatTurn[], actions: readonly { id: string; title: string }[] = []) {
    if (turns.length === 0) this.#unexpected('conversation vide');
    const offered = actions.length > 0;
    const answer = (await this.#post('/v1/chat', {
      product: 'pravelon',
      messages: [
        { role: 'system', content: CHAT_SYSTEM + (offered ? CHAT_ACTIONS : '') },
        ...turns,
      ],
      ...(offered
        ? {
            actions: actions.map((a) => ({
              name: a.id,
              description: a.title,
              parameters: { type: 'object', properties: {} },
            })),
          }
        : {}),
      sovereign: true,
      stream: false,
    })) as { message?: { content?: unknown }; actions?: unknown };
    const content = answer?.message?.content;
    if (typeof content !== 'string') this.#unexpected('réponse de discussion inexploitable');
    const ids = new Set(actions.map((a) => a.id));
    const chosen = Array.isArray(answer.actions)
      ? (answer.actions as { name?: unknown }[]).find(
          (a) => typeof a?.name === 'string' && ids.has(a.name),
        )
      : undefined;
    return { text: content as string, ...(chosen ? { command: chosen.name as string } : {}) };
  }

  async suggestKind(input: {
    subject: string;
    excerpt: string;
    kinds: readonly MessageKind[];
  }): Promise<string> {
    const answer = (await this.#post('/v1/chat', {
      product: 'pravelon',
      messages: [
        {
          role: 'system',
          content: `Tu ranges un message reçu dans UN type. Réponds par un seul mot parmi : ${input.kinds.join(', ')}, ou « inconnu » si rien ne s'impose. Aucune autre phrase.`,
        },
        { role: 'user', content: `Objet : ${input.subject}\n\n${input.excerpt}` },
      ],
      sovereign: true,
      stream: false,
      training: false,
    })) as { message?: { content?: unknown } };
    const content = answer?.message?.content;
    if (typeof content !== 'string') this.#unexpected('réponse de type inexploitable');
    return (content as string).trim().toLowerCase();
  }

  async summarize(lines: readonly SummaryLine[]): Promise<readonly SummarySentence[] | undefined> {
    const answer = (await this.#post(
      '/v1/chat/completions',
      {
        model: 'auto',
        temperature: 0,
        max_tokens: 900,
        training: false,
        messages: [{ role: 'user', content: summaryPrompt(lines) }],
        response_format: {
          type: 'json_schema',
          json_schema: { name: 'resume_pravelon', strict: true, schema: SUMMARY_SCHEMA },
        },
      },
      SUMMARY_TIMEOUT_MS,
    )) as { choices?: { message?: { content?: unknown } }[] };
    const content = answer?.choices?.[0]?.message?.content;
    if (typeof content !== 'string') return undefined;
    try {
      return parseSummaryResponse(JSON.parse(content));
    } catch {
      return undefined;
    }
  }
}
