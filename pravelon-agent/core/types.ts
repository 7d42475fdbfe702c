/** Shared record types of the digest engine. Every field is read-only. */

export type ChannelId = 'mail' | 'sms' | 'teams' | 'slack' | 'other';
export type ParticipantKind = 'email' | 'phone' | 'handle';

export interface Participant {
  readonly name?: string;
  readonly address: string;
  readonly kind: ParticipantKind;
}

/** Character offsets, end exclusive. */
export interface Span {
  readonly start: number;
  readonly end: number;
}

export interface ArchiveRef {
  readonly system: 'fentrum';
  readonly documentId: string;
  readonly url?: string;
}

export interface Attachment {
  readonly filename: string;
  readonly contentType: string;
  /** Extracted text; absent means the attachment cannot be cited. */
  readonly text?: string;
  readonly textSource?: 'native' | 'ocr';
  /** A link to an archived copy, never a proof. */
  readonly archiveRef?: ArchiveRef;
}

/** From most to least reliable. */
export type Provenance = 'body' | 'attachment-text' | 'attachment-ocr';

export interface TextSegment {
  readonly start: number;
  readonly end: number;
  readonly provenance: Provenance;
  readonly label?: string;
}

export interface RawMessage {
  readonly id: string;
  readonly channel: ChannelId;
  readonly accountId?: string;
  readonly from: Participant;
  readonly to: readonly Participant[];
  readonly cc?: readonly Participant[];
  /** ISO 8601. */
  readonly date: string;
  readonly subject?: string;
  readonly threadId?: string;
  readonly bodyText: string;
  readonly attachments: readonly Attachment[];
}

export interface NormalizedMessage {
  readonly id: string;
  readonly channel: ChannelId;
  readonly accountId?: string;
  readonly from: Participant;
  readonly to: readonly Participant[];
  readonly date: string;
  readonly subject?: string;
  readonly threadId?: string;
  /** The reference text every citation points into. */
  readonly text: string;
  /** ISO 639-1 code of the content. */
  readonly language: string;
  readonly segments: readonly TextSegment[];
  readonly attachments: readonly Attachment[];
}

export type GroupKind = 'sender' | 'entity' | 'thread';

export interface Group {
  readonly kind: GroupKind;
  readonly key: string;
  readonly label: string;
  readonly messages: readonly NormalizedMessage[];
}

export type ValueKind = 'date' | 'measure' | 'ref' | 'number';

export interface ValueSpan {
  readonly start: number;
  readonly end: number;
  readonly kind: ValueKind;
  readonly text: string;
}

export interface Citation {
  readonly messageId: string;
  /** Equal to the source's text between the span's offsets. */
  readonly quote: string;
  readonly span: Span;
}

export type PointKind = 'fact' | 'context' | 'to-verify';

export interface DigestPoint {
  readonly kind: PointKind;
  readonly text: string;
  readonly date: string;
  readonly score: number;
  /** The least reliable provenance among the citations. */
  readonly provenance: Provenance;
  readonly citations: readonly Citation[];
}

export interface DigestSource {
  readonly messageId: string;
  readonly channel: ChannelId;
  readonly subject?: string;
  readonly date: string;
  readonly from: Participant;
  readonly language?: string;
  readonly accountId?: string;
}

export type DigestMode = 'extractive' | 'llm-grounded';

export interface Assistance {
  /** Display name. */
  readonly engine: string;
  readonly location: 'local' | 'remote';
  readonly operator: 'user' | 'vendor' | 'third-party';
}

export interface Digest {
  readonly kind: GroupKind;
  readonly key: string;
  readonly label: string;
  readonly period: { readonly from: string; readonly to: string };
  readonly messageCount: number;
  readonly channels: readonly ChannelId[];
  readonly languages: readonly string[];
  readonly mode: DigestMode;
  readonly assistance?: Assistance;
  readonly points: readonly DigestPoint[];
  /** Retained but not shown. */
  readonly omittedPoints: number;
  /** Model proposals the guard refused. */
  readonly rejected?: number;
  readonly sources: readonly DigestSource[];
}
