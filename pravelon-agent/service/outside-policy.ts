/**
 * The outside-service policy, applied before any AI engine is called: the
 * client's status and the engine's place decide, and mail content goes to a
 * remote vendor engine only on a consent the user posed.
 */

import { evaluateEgress, type Assistance } from '@voldrane/pravelon-core';
import type { Settings } from '@voldrane/pravelon-store';
import type { HestramoEngines } from './engines.ts';

export class OutsidePolicy {
  readonly #settings: Settings;
  readonly #engines: HestramoEngines;

  constructor(settings: Settings, engines: HestramoEngines) {
    this.#settings = settings;
    this.#engines = engines;
  }

  /** A consent posed by the user, never the store's default. */
  consentPosed(accountId: string): boolean {
    const rows = this.#settings.all(accountId).filter((r) => r.key === 'summaryConsent');
    const own =
      rows.find((r) => r.accountId === accountId) ?? rows.find((r) => r.accountId === undefined);
    return own?.value === 'true';
  }

  allowed(
    accountId: string,
    engine: Assistance | undefined,
    consents: readonly string[] = [],
  ): boolean {
    if (!engine) return false;
    const status = this.#settings.effective(accountId).clientStatus;
    return evaluateEgress(
      status,
      { id: engine.engine, location: engine.location, operator: engine.operator, purpose: 'llm' },
      consents,
    ).allowed;
  }

  /** Mail content goes to a remote vendor engine only on a posed consent. */
  contentMayLeave(accountId: string, engine: Assistance | undefined): boolean {
    if (!engine) return false;
    if (engine.location === 'remote' && engine.operator !== 'user' && !this.consentPosed(accountId))
      return false;
    return this.allowed(accountId, engine, this.consentPosed(accountId) ? [engine.engine] : []);
  }

  summariesWanted(accountId: string): boolean {
    const engine = this.#engines.summarize;
    if (!engine || !this.consentPosed(accountId)) return false;
    return this.allowed(accountId, engine, [engine.engine]);
  }
}
