// What the mail shell gives the reading pane beyond the agent. Every hook is
// optional: the control that needs one is drawn only when it is given.

import type { ReceivedProtection } from '../mail/protection.ts';
import type { AttachmentViewer } from './attachment-viewer.ts';
import type { ReadingComposeHooks } from './compose-hooks.ts';
import type { ReadingMessage } from './reading-message.ts';

/** Where an open message lives, as the hooks receive it. */
export interface MessagePlace {
  accountId: string;
  messageId: string;
}

/** A translation made on this device; a hook point only until the translator is mounted. */
export interface LocalTranslator {
  detect(text: string): Promise<string | null>;
  translate(text: string, from: string, to: string): Promise<string>;
}

export interface ReadingPaneHooks {
  compose?: ReadingComposeHooks;
  /** Opens an address in the system's browser. */
  openExternalLink?(url: string): Promise<void>;
  copyText?(text: string): Promise<void>;
  saveAttachment?(file: { filename: string; mimeType: string; data: Uint8Array }): Promise<void>;
  attachmentViewer?: AttachmentViewer;
  printDocument?(html: string): void;
  speech?: { available: boolean; speak(text: string, onEnd: () => void): void; stop(): void };
  /** The address book: whether it knows an address, and a contact a display name imitates. */
  recipients?: {
    knows(address: string): boolean;
    impersonatedContact(from: string): { name: string; address: string } | null;
    addSender?(from: string): Promise<void>;
  };
  saveInvitationToCalendar?(icalendar: string): Promise<void>;
  findSimilarMessages?(place: MessagePlace): Promise<unknown[]>;
  /** The scam engine's stored note about a message, when one exists. */
  bristaneNote?(place: MessagePlace & { messageIdHeader: string | null }): Promise<string | null>;
  localTranslator?: LocalTranslator;
  /** The verdict of a signature check or decryption, when something computed one. */
  protectionResult?(
    message: ReadingMessage,
    place: MessagePlace,
  ): Promise<ReceivedProtection | null>;
  /** False keeps remote content blocked whatever the settings say. */
  remoteContentOptIn?: boolean;
}
