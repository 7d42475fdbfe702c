/** FENTRUM, the document coupler: deposits extracted text, finds what it holds for a patient file. */

import { evaluateEgress, type ClientStatus, type Destination } from '@voldrane/pravelon-core';
import { DEFAULT_FETCH_TIMEOUT_MS, checkBaseUrl, errorText, timedCall } from './http-call.ts';

export interface FentrumAttachmentRef {
  readonly messageId: string;
  readonly accountId?: string;
  readonly filename: string;
  /** Provenance only. */
  readonly contentType: string;
  readonly date: string;
  readonly from: string;
  readonly entityKey?: string;
  /** The locally extracted text: the only matter ever deposited. */
  readonly text: string;
}

export interface FentrumDepositReceipt {
  readonly documentId: string;
  readonly url?: string;
}

export interface FentrumRelatedDocument {
  readonly documentId: string;
  readonly title: string;
  readonly url?: string;
  readonly messageId?: string;
}

export interface FentrumClient {
  readonly id: string;
  deposit(ref: FentrumAttachmentRef): Promise<FentrumDepositReceipt>;
  findRelated(entityKey: string, accountId: string): Promise<readonly FentrumRelatedDocument[]>;
}

export type DepositOutcome =
  | { readonly status: 'deposited'; readonly documentId: string; readonly url?: string }
  | { readonly status: 'denied'; readonly reason: string }
  | { readonly status: 'pending'; readonly reason: string };

export interface RelatedLookup {
  readonly documents: readonly FentrumRelatedDocument[];
  readonly reason?: string;
}

/** Never raises: a deposit the policy refuses is denied, one FENTRUM cannot take is pending. */
export async function depositAttachment(
  client: FentrumClient,
  ref: FentrumAttachmentRef,
  status: ClientStatus,
  destination: Destination,
): Promise<DepositOutcome> {
  const decision = evaluateEgress(status, destination);
  if (!decision.allowed) return { status: 'denied', reason: decision.reason };
  try {
    const receipt = await client.deposit(ref);
    return {
      status: 'deposited',
      documentId: receipt.documentId,
      ...(receipt.url ? { url: receipt.url } : {}),
    };
  } catch (error) {
    return { status: 'pending', reason: `Fentrum indisponible : ${errorText(error)}` };
  }
}

export async function findRelatedDocuments(
  client: FentrumClient,
  entityKey: string,
  accountId: string,
  status: ClientStatus,
  destination: Destination,
): Promise<RelatedLookup> {
  const decision = evaluateEgress(status, destination);
  if (!decision.allowed) return { documents: [], reason: decision.reason };
  try {
    return { documents: await client.findRelated(entityKey, accountId) };
  } catch (error) {
    return { documents: [], reason: `Fentrum indisponible : ${errorText(error)}` };
  }
}

export const noopFentrumClient: FentrumClient = {
  id: 'aucun',
  deposit: async () => {
    throw new Error("aucune instance Fentrum n'est configurée");
  },
  findRelated: async () => [],
};

export interface FentrumClientOptions {
  readonly baseUrl: string;
  readonly apiKey?: string;
  readonly spaceId?: string;
  readonly name?: string;
  readonly timeoutMs?: number;
}

export class FentrumHttpClient implements FentrumClient {
  readonly id: string;
  readonly #base: string;
  readonly #options: FentrumClientOptions;

  constructor(options: FentrumClientOptions) {
    checkBaseUrl('PRAVELON_FENTRUM_URL', options.baseUrl);
    this.id = options.name ?? 'Fentrum';
    this.#base = options.baseUrl.replace(/\/+$/, '');
    this.#options = options;
  }

  async #call(path: string, init: RequestInit): Promise<unknown> {
    const result = await timedCall(
      `${this.#base}${path}`,
      {
        ...init,
        headers: {
          ...(this.#options.apiKey ? { authorization: `Bearer ${this.#options.apiKey}` } : {}),
        },
      },
      this.#options.timeoutMs ?? DEFAULT_FETCH_TIMEOUT_MS,
    );
    if (!result.ok) {
      if (result.stage === 'hub')
        throw new Error(
          `Fentrum (${this.id}) a répondu ${result.status} ${result.statusText ?? ''}`.trimEnd(),
        );
      throw new Error(`Fentrum (${this.id}) injoignable : ${errorText(result.error)}`);
    }
    try {
      return JSON.parse(result.body) as unknown;
    } catch {
      return undefined;
    }
  }

  #unexpected(): never {
    throw new Error(`Fentrum (${this.id}) : réponse inattendue, aucun document exploitable`);
  }

  async deposit(ref: FentrumAttachmentRef): Promise<FentrumDepositReceipt> {
    const form = new FormData();
    // FENTRUM guesses the type by extension first: the text goes as .txt, never under the attachment's own name.
    form.append('file', new Blob([ref.text], { type: 'text/plain' }), `${ref.filename}.txt`);
    form.append('title', ref.filename);
    if (this.#options.spaceId) form.append('space_id', this.#options.spaceId);
    const answer = (await this.#call('/v0/documents', { method: 'POST', body: form })) as {
      id?: unknown;
      url?: unknown;
    };
    if (typeof answer?.id !== 'string' || answer.id === '') this.#unexpected();
    return {
      documentId: answer.id as string,
      ...(typeof answer.url === 'string' ? { url: answer.url } : {}),
    };
  }

  /** The account is not sent: FENTRUM partitions by API key. */
  async findRelated(entityKey: string): Promise<readonly FentrumRelatedDocument[]> {
    const answer = (await this.#call(`/v0/documents?entity_key=${encodeURIComponent(entityKey)}`, {
      method: 'GET',
    })) as {
      documents?: unknown;
    };
    const list = answer?.documents;
    if (!Array.isArray(list)) this.#unexpected();
    return (list as { id?: unknown; title?: unknown }[]).map((d) => {
      if (typeof d?.id !== 'string' || d.id === '' || typeof d.title !== 'string')
        this.#unexpected();
      return { documentId: d.id, title: d.title };
    });
  }
}
