/**
 * The QUARNEL scam check: one verdict per message, stored as returned. The
 * absence of a verdict never reads as "safe": every state other than an
 * analysis says why there is none. Analysis never throws, so reading never
 * depends on QUARNEL.
 */

import {
  quarnelDestination,
  verifyQuarnelVerdict,
  type QuarnelAnalyzer,
  type QuarnelInput,
} from '@voldrane/pravelon-connectors';
import { evaluateEgress, type ClientStatus } from '@voldrane/pravelon-core';
import { Settings, Summaries, type Store } from '@voldrane/pravelon-store';
import type { QuarnelCoupling, QuarnelPassReport, QuarnelVerdictView } from './couplings.ts';
import { toRawMessage } from './rebuild.ts';
import { Repository } from './repository.ts';

/** A status the account never declared counts as sensitive for an outside vendor's service. */
export function declaredStatus(settings: Settings, accountId: string): ClientStatus {
  const declared = settings
    .all(accountId)
    .some((row) => row.key === 'clientStatus' && (row.accountId ?? accountId) === accountId);
  return declared ? settings.effective(accountId).clientStatus : 'sensitive';
}

const PENDING_MAX = 16;
const PENDING_DAYS = 30;

export class QuarnelCouplingService implements QuarnelCoupling {
  readonly #analyzer: QuarnelAnalyzer | undefined;
  readonly #summaries: Summaries;
  readonly #repo: Repository;
  readonly #settings: Settings;
  readonly #now: () => Date;

  constructor(store: Store, analyzer?: QuarnelAnalyzer, now: () => Date = () => new Date()) {
    this.#analyzer = analyzer;
    this.#summaries = new Summaries(store);
    this.#repo = new Repository(store);
    this.#settings = new Settings(store);
    this.#now = now;
  }

  get configured(): boolean {
    return this.#analyzer !== undefined;
  }

  #status(accountId: string): ClientStatus {
    return declaredStatus(this.#settings, accountId);
  }

  verdict(storeKey: string): QuarnelVerdictView {
    const stored = this.#summaries.quarnelVerdict(storeKey);
    if (stored && stored.verdict !== undefined)
      return {
        etat: 'analyse',
        analyzer: stored.analyzer,
        analysedAt: stored.analysedAt,
        verdict: stored.verdict,
      };
    if (!this.#analyzer) return { etat: 'au_repos' };
    return { etat: 'indisponible', reason: 'pas encore analysé' };
  }

  /** Sender, subject, headers and the message's own body: never an attachment's name or content. */
  #input(storeKey: string): QuarnelInput | undefined {
    const stored = this.#repo.messages.message(storeKey);
    if (!stored) return undefined;
    const raw = toRawMessage(stored, this.#repo.messages.attachments(stored.id));
    return {
      fromAddress: raw.from.address,
      ...(raw.from.name ? { fromName: raw.from.name } : {}),
      ...(raw.subject !== undefined ? { subject: raw.subject } : {}),
      body: raw.bodyText,
      attachmentNames: [],
    };
  }

  async analyseMessage(storeKey: string): Promise<QuarnelVerdictView> {
    const analyzer = this.#analyzer;
    if (!analyzer) return { etat: 'au_repos' };
    try {
      const stored = this.#repo.messages.message(storeKey);
      const input = this.#input(storeKey);
      if (!stored || !input) return { etat: 'indisponible', reason: 'message introuvable' };
      const decision = evaluateEgress(this.#status(stored.accountId), quarnelDestination(analyzer));
      if (!decision.allowed) return { etat: 'refuse', reason: decision.reason };
      const verdict = await analyzer.analyser(input);
      const violations = verifyQuarnelVerdict(verdict);
      if (violations.length > 0)
        return {
          etat: 'indisponible',
          reason: `verdict inexploitable : ${violations.map((v) => v.detail).join(' ; ')}`,
        };
      this.#summaries.putQuarnelVerdict(storeKey, stored.accountId, analyzer.id, verdict);
      const view = this.verdict(storeKey);
      return view.etat === 'analyse' ? view : { etat: 'indisponible', reason: 'verdict non rangé' };
    } catch (error) {
      return {
        etat: 'indisponible',
        reason: error instanceof Error ? error.message : String(error),
      };
    }
  }

  /** Up to 16 recent messages; the first refusal or unavailability ends the pass. */
  async analysePending(accountId: string): Promise<QuarnelPassReport> {
    const report = { analysed: 0, refused: 0, unavailable: 0 };
    if (!this.#analyzer) return report;
    const since = new Date(this.#now().getTime() - PENDING_DAYS * 86_400_000).toISOString();
    for (const id of this.#summaries.messagesToAnalyse(accountId, since, PENDING_MAX)) {
      const view = await this.analyseMessage(id);
      if (view.etat === 'analyse') report.analysed++;
      else if (view.etat === 'refuse') {
        report.refused++;
        break;
      } else {
        report.unavailable++;
        break;
      }
    }
    return report;
  }
}
