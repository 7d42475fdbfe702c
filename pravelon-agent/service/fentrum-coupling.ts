/**
 * The FENTRUM document coupler: deposits the citable attachments of messages
 * on request, and asks what FENTRUM already holds for a patient file. Only
 * the locally extracted text leaves, never an attachment's bytes; every
 * outcome is recorded on its attachment.
 */

import {
  depositAttachment,
  findRelatedDocuments,
  noopFentrumClient,
  type FentrumClient,
} from '@voldrane/pravelon-connectors';
import type { Destination } from '@voldrane/pravelon-core';
import { Settings, type Store, type StoredMessage } from '@voldrane/pravelon-store';
import type { DepositReport, FentrumCoupling, RelatedDocumentsView } from './couplings.ts';
import { declaredStatus } from './quarnel-coupling.ts';
import { Repository } from './repository.ts';

export const FENTRUM_DESTINATION: Destination = {
  id: 'fentrum',
  location: 'remote',
  operator: 'vendor',
  purpose: 'archive',
};

export class FentrumCouplingService implements FentrumCoupling {
  readonly #client: FentrumClient;
  readonly #destination: Destination;
  readonly #repo: Repository;
  readonly #settings: Settings;
  readonly #depositing = new Set<string>();
  readonly configured: boolean;

  constructor(
    store: Store,
    client?: FentrumClient,
    destination: Destination = FENTRUM_DESTINATION,
  ) {
    this.#client = client ?? noopFentrumClient;
    this.configured = client !== undefined;
    this.#destination = destination;
    this.#repo = new Repository(store);
    this.#settings = new Settings(store);
  }

  #resolve(accountId: string, id: string): StoredMessage | undefined {
    const byKey = this.#repo.messages.message(id);
    if (byKey) return byKey.accountId === accountId ? byKey : undefined;
    return this.#repo.messages.messageByLogicalId(accountId, id);
  }

  async depositMessages(
    accountId: string,
    ids: readonly string[],
    fileKey?: string,
  ): Promise<DepositReport> {
    const report = { deposited: 0, pending: 0, denied: 0 };
    const status = declaredStatus(this.#settings, accountId);
    const messages = ids
      .map((id) => this.#resolve(accountId, id))
      .filter((m): m is StoredMessage => m !== undefined);
    const attachments = this.#repo.messages.attachmentsByMessageIds(messages.map((m) => m.id));
    for (const message of messages) {
      for (const a of attachments.get(message.id) ?? []) {
        if (a.text === undefined || a.text.trim() === '') continue;
        if (a.archiveStatus === 'deposited' || this.#depositing.has(a.id)) continue;
        this.#depositing.add(a.id);
        try {
          const outcome = await depositAttachment(
            this.#client,
            {
              messageId: message.messageId || message.id,
              accountId,
              // The attachment's own name and type: the client sends the text as "<name>.txt".
              filename: a.filename,
              contentType: a.contentType,
              date: message.date,
              from: message.from.address,
              text: a.text,
              ...(fileKey ? { entityKey: fileKey } : {}),
            },
            status,
            this.#destination,
          );
          this.#repo.messages.recordArchiveOutcome(
            a.id,
            outcome.status === 'deposited'
              ? { status: 'deposited', ref: outcome.documentId }
              : { status: outcome.status, note: outcome.reason },
          );
          report[outcome.status]++;
        } finally {
          this.#depositing.delete(a.id);
        }
      }
    }
    return report;
  }

  async related(accountId: string, fileKey: string): Promise<RelatedDocumentsView> {
    if (!this.configured) return { documents: [] };
    const lookup = await findRelatedDocuments(
      this.#client,
      fileKey,
      accountId,
      declaredStatus(this.#settings, accountId),
      this.#destination,
    );
    return {
      documents: lookup.documents.map((d) => ({
        documentId: d.documentId,
        title: d.title,
        ...(d.url ? { url: d.url } : {}),
      })),
      ...(lookup.reason ? { reason: lookup.reason } : {}),
    };
  }
}
