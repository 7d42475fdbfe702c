/**
 * The FENTRUM and QUARNEL couplings, as the service sees them. Until they are
 * wired they rest: FENTRUM deposits nothing, QUARNEL answers "au_repos".
 */

export interface RelatedDocumentsView {
  readonly documents: readonly {
    readonly documentId: string;
    readonly title: string;
    readonly url?: string;
  }[];
  readonly reason?: string;
}

export interface DepositReport {
  readonly deposited: number;
  readonly pending: number;
  readonly denied: number;
}

export interface FentrumCoupling {
  /** Never raises: a deposit that cannot happen is reported, not thrown. */
  depositMessages(
    accountId: string,
    storeKeys: readonly string[],
    fileKey?: string,
  ): Promise<DepositReport>;
  related(accountId: string, entityKey: string): Promise<RelatedDocumentsView>;
}

export type QuarnelVerdictView =
  { readonly etat: 'au_repos' } | { readonly etat: string; readonly [k: string]: unknown };

export interface QuarnelPassReport {
  readonly analysed: number;
  readonly refused: number;
  readonly unavailable: number;
}

export interface QuarnelCoupling {
  verdict(storeKey: string): QuarnelVerdictView;
  analyseMessage(storeKey: string): Promise<QuarnelVerdictView>;
  analysePending(accountId: string): Promise<QuarnelPassReport>;
}

export const restingFentrum: FentrumCoupling = {
  depositMessages: async () => ({ deposited: 0, pending: 0, denied: 0 }),
  related: async () => ({ documents: [], reason: "aucune instance Fentrum n'est configurée" }),
};

const AU_REPOS = { etat: 'au_repos' } as const;

export const restingQuarnel: QuarnelCoupling = {
  verdict: () => AU_REPOS,
  analyseMessage: async () => AU_REPOS,
  analysePending: async () => ({ analysed: 0, refused: 0, unavailable: 0 }),
};
