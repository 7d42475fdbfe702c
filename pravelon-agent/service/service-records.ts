/** What the agent service is given and what it answers with: its options and its views. */

import type {
  BuildDigestOptions,
  Digest,
  Group,
  GroupKind,
  PatientMention,
  ReviewItem,
  Steps,
} from '@voldrane/pravelon-core';
import type { StoredMessage } from '@voldrane/pravelon-store';
import type { FentrumCoupling, QuarnelCoupling } from './couplings.ts';
import type { HestramoEngines } from './engines.ts';
import type { SegurConfig } from './clinical-validation.ts';
import type { SummaryAttempt, SummaryPoint } from './summaries.ts';

/** Re-reads the unread attachments of one message: texts by file name. */
export type RereadPort = (
  message: StoredMessage,
  wanted: readonly string[],
) => Promise<
  ReadonlyMap<string, { readonly text: string; readonly source: 'native' | 'ocr' }> | undefined
>;

/**
 * Builds one group's digest, at once or in steps (`buildDigestInSteps`): the
 * review hands the event loop back at each step.
 */
export type DigestBuilder = (group: Group, options: BuildDigestOptions) => Digest | Steps<Digest>;

export interface AgentOptions {
  /** Absent: everything stays extractive. */
  readonly hestramo?: HestramoEngines;
  /** The clinical chain's wiring; absent, every report waits in the queue. */
  readonly segur?: SegurConfig;
  readonly fentrum?: FentrumCoupling;
  readonly quarnel?: QuarnelCoupling;
  /** Replaceable so that the grounding guard can be shown to run on the real path. */
  readonly digestBuilder?: DigestBuilder;
  readonly rereadAttachments?: RereadPort;
  /** Where journal lines go (standard error by default); never content. */
  readonly journal?: (line: string) => void;
  readonly now?: () => Date;
  /** What the review's build awaits between slices: by default the next turn of the event loop. */
  readonly reviewPause?: () => Promise<void>;
}

export interface DigestQuery {
  readonly by?: GroupKind;
  readonly domains?: readonly string[];
  readonly maxPoints?: number;
}

export interface SummaryPending {
  readonly cause: string | null;
}

export interface DigestView {
  readonly digest: Digest;
  readonly violations: readonly never[];
  readonly summary?: readonly SummaryPoint[];
  readonly patients?: Readonly<Record<string, PatientMention>>;
  readonly summaryPending?: SummaryPending;
}

export type ReviewEntry = ReviewItem & {
  readonly summary?: readonly SummaryPoint[];
  readonly patients?: Readonly<Record<string, PatientMention>>;
  readonly summaryPending?: SummaryPending;
};

export interface UnresolvedView {
  readonly messageId: string;
  readonly subject?: string;
  readonly date: string;
  readonly reasonCode: 'ambiguous' | 'none';
  readonly candidates?: readonly string[];
}

export interface SummaryHealth {
  readonly day: string;
  readonly messages: number;
  readonly summarized: number;
  readonly fallback: number;
  readonly problem: 'fallback-high' | null;
}

export interface SummaryPassResult {
  readonly summarized: number;
  readonly kept: number;
  readonly rejected: number;
  readonly invalid: number;
  readonly failed: number;
  readonly causes: Record<string, number>;
  readonly attempts: readonly SummaryAttempt[];
  readonly parked: Record<string, number>;
}

export interface SetupProblem {
  readonly code: 'misconfigured';
  readonly detail: string;
}
