/**
 * A message's kind: classified under the account's rules, suggested by an
 * engine when the vocabulary cannot tell, corrected by the user; a suggestion
 * applies only once a person confirms it, and both outcomes are journalled.
 */

import {
  MESSAGE_KINDS,
  validKindSuggestion,
  type Classification,
  type MessageKind,
} from '@voldrane/pravelon-core';
import type { Kinds, Settings, StoredMessage } from '@voldrane/pravelon-store';
import type { HestramoEngines } from './engines.ts';
import type { OutsidePolicy } from './outside-policy.ts';
import { rebuildMessages } from './rebuild.ts';
import type { Repository } from './repository.ts';

export class MessageKinds {
  readonly #repo: Repository;
  readonly #kinds: Kinds;
  readonly #settings: Settings;
  readonly #engines: HestramoEngines;
  readonly #policy: OutsidePolicy;

  constructor(
    repo: Repository,
    kinds: Kinds,
    settings: Settings,
    engines: HestramoEngines,
    policy: OutsidePolicy,
  ) {
    this.#repo = repo;
    this.#kinds = kinds;
    this.#settings = settings;
    this.#engines = engines;
    this.#policy = policy;
  }

  #classifiable(message: StoredMessage) {
    const attachments = this.#repo.messages.attachments(message.id);
    const [rebuilt] = rebuildMessages([message], new Map([[message.id, attachments]]));
    return { ...rebuilt!.normalized, id: message.id };
  }

  classify(id: string, domains?: readonly string[]): Classification | null {
    const message = this.#repo.messages.message(id);
    if (!message) return null;
    const chosen = domains ?? this.#settings.effective(message.accountId).domains;
    return this.#kinds.classify(
      message.accountId,
      this.#classifiable(message),
      { domains: chosen },
      message.id,
    );
  }

  async suggest(id: string): Promise<MessageKind | null> {
    const engine = this.#engines.kindSuggest;
    const message = this.#repo.messages.message(id);
    if (!engine || !message || !this.#policy.contentMayLeave(message.accountId, engine))
      return null;
    const current = this.classify(id);
    if (!current || current.kind !== 'inconnu' || current.basis !== 'vocabulary') return null;
    const normalized = this.#classifiable(message);
    const kinds = [...MESSAGE_KINDS];
    try {
      const answer = await engine.suggestKind({
        subject: message.subject ?? '',
        excerpt: normalized.text.slice(0, 600),
        kinds,
      });
      return validKindSuggestion(answer, kinds) ? answer : null;
    } catch {
      return null;
    }
  }

  applySuggestion(id: string, kind: MessageKind, options: { confirmed: boolean; author: string }) {
    const message = this.#repo.messages.message(id);
    if (!message) return null;
    const action = {
      accountId: message.accountId,
      action: 'kind-suggestion',
      messageId: message.id,
      proposed: kind,
      author: options.author,
    };
    if (!options.confirmed) {
      this.#repo.journal.logAiAction({ ...action, outcome: 'refused-unconfirmed' });
      throw new Error('suggestion non appliquée : confirmation humaine requise');
    }
    const rules = this.#kinds.correct(
      message.accountId,
      this.#classifiable(message),
      kind,
      { noLearning: true },
      message.id,
    );
    this.#repo.journal.logAiAction({ ...action, outcome: 'applied' });
    return rules;
  }

  correct(id: string, kind: MessageKind, options: { applyToSender?: boolean } = {}) {
    const message = this.#repo.messages.message(id);
    if (!message) return null;
    return this.#kinds.correct(
      message.accountId,
      this.#classifiable(message),
      kind,
      options,
      message.id,
    );
  }
}
