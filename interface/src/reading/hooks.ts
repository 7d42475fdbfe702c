// What the mail shell gives the reading pane beyond the agent. Every hook is
// optional: the control that needs one is drawn only when it is given.

import type { ReceivedProtection } from '../mail/protection.ts';
import type { AttachmentViewer } from './attachment-viewer.ts';
import type { ReadingComposeHooks } from './compose-hooks.ts';
import type { ReadingMessage } from './reading-message.ts';
import type { LocalTranslator } from '../translation/local-translator.ts';

/** Where an open message lives, as the hooks receive it. */
export interface MessagePlace {
  accountId: string;
  messageId: string;
}

/** The scam engine's verdict on a message, in the page's language. */
export interface ScamVerdict {
  /** "aucun_signal" when nothing was found; any other level is suspicious. */
  level: string;
  levelLabel: string;
  scoreText: string;
  signals: { code: string; label: string; detail: string }[];
  /** The engine's version, when the verdict is the engine's own. */
  engineVersion: string | null;
}

export type ScamReportNature = 'arnaque' | 'spam' | 'autre';

/** The translator that runs on this device (the pane offers it when given). */
export type { LocalTranslator } from '../translation/local-translator.ts';

export interface ReadingPaneHooks {
  compose?: ReadingComposeHooks;
  /** Opens an address in the system's browser. */
  openExternalLink?(url: string): Promise<void>;
  copyText?(text: string): Promise<void>;
  saveAttachment?(file: { filename: string; mimeType: string; data: Uint8Array }): Promise<void>;
  attachmentViewer?: AttachmentViewer;
  printDocument?(html: string): void;
  speech?: { available: boolean; speak(text: string, onEnd: () => void): void; stop(): void };
  /** The desktop asks for dark colours (a "system" theme follows it). */
  systemPrefersDark?(): boolean;
  /** The address book: whether it knows an address, and a contact a display name imitates. */
  recipients?: {
    knows(address: string): boolean;
    impersonatedContact(from: string): { name: string; address: string } | null;
  };
  /** Files the sender (a From text) in the address book, unless a contact has that address. */
  addSenderToContacts?(from: string): Promise<'created' | 'already-exists'>;
  saveInvitationToCalendar?(icalendar: string): Promise<void>;
  /** Applies an attendee's answer (an iMIP REPLY) to the stored event. */
  applyInvitationReply?(
    icalendar: string,
    senderAddress: string,
  ): Promise<'applied' | 'already-applied' | 'unknown-event' | string>;
  /** Opens the agenda's event editor filled from the message. */
  createEventFromMessage?(message: {
    subject: string;
    from: string;
    date: Date | null;
    text: string;
    tags: string[];
  }): void;
  /** Opens the tasks' editor filled from the message. */
  createTaskFromMessage?(message: { subject: string; from: string; date: Date | null }): void;
  /** Imports the cards of a vCard file into the address book (at most `maximum`). */
  importCards?(vcardText: string, maximum: number): Promise<{ imported: number }>;
  findSimilarMessages?(place: MessagePlace): Promise<unknown[]>;
  /** The copilot's phishing check of the open message (it runs on this workstation). */
  assessPhishing?(message: {
    from: string;
    to: string;
    subject: string;
    body: string;
    date: string;
    senderAuthenticated: boolean;
  }): Promise<{ verdict: 'safe' | 'suspicious'; reasons: string[] }>;
  /** The scam engine's stored verdict on a message, when one exists. */
  bristaneNote?(
    place: MessagePlace & { messageIdHeader: string | null },
  ): Promise<ScamVerdict | null>;
  /** Analyses the message now; the verdict replaces the stored one. */
  bristaneCheck?(place: MessagePlace & { messageIdHeader: string | null }): Promise<ScamVerdict>;
  /** Reports the message to the scam service; anonymous when no report key is set. */
  bristaneReport?(
    place: MessagePlace & { nature: ScamReportNature },
  ): Promise<{ sent: boolean; anonymous: boolean }>;
  /** Tells the scam service a sender's domain is legitimate. */
  bristaneLegitimate?(report: {
    domain: string;
    signals: string[];
    engine: string;
  }): Promise<{ sent: boolean }>;
  localTranslator?: LocalTranslator;
  /** Sends the message's report towards a patient record (attached, or queued for validation). */
  crIntake?(
    place: MessagePlace,
    fields: { loincCode: string },
  ): Promise<{
    outcome: 'no-document' | 'ambiguous-document' | 'queued' | 'auto-attached';
    reason?: string;
  }>;
  /** The verdict of a signature check or decryption, when something computed one. */
  protectionResult?(
    message: ReadingMessage,
    place: MessagePlace,
  ): Promise<ReceivedProtection | null>;
  /** The companion agent's digest of one sender; offered while `available()` says so. */
  senderDigest?: { available(): boolean; open(address: string): void };
  /** The address book seen from the header's addresses; each opens the contacts panel. */
  contacts?: {
    knows(address: string): Promise<boolean>;
    /** A new contact's form, filled with the address and its display name. */
    add(address: string, name: string): void;
    /** The address waits in the contacts list for the contact it joins. */
    associate(address: string): void;
    /** The contact that has this address. */
    open(address: string): void;
  };
  /** False keeps remote content blocked whatever the settings say. */
  remoteContentOptIn?: boolean;
}
