// What every mount of the page shares: the document, the shell and the agent
// (both absent in a plain browser), the journal and the page's language.

import type { socleTranslate } from '../i18n/index.ts';
import type { LocaleStore } from '../i18n/locale-store.ts';
import type { AgentClient } from './agent-client.ts';
import type { InterfaceJournal } from './journal.ts';
import type { ShellBridge } from './shell-bridge.ts';

export type Translate = (key: string, params?: Record<string, string | number>) => string;

export interface MountContext {
  doc: Document;
  win: Window;
  app: HTMLElement;
  bridge: ShellBridge | null;
  agent: AgentClient | null;
  journal: InterfaceJournal;
  locale: LocaleStore;
  t: Translate;
  plural: (key: string, count: number, params?: Record<string, string | number>) => string;
  socleT: ReturnType<typeof socleTranslate>;
  /** The page's local storage, or none where the browser refuses it. */
  storage: Storage | null;
}

export type Json = Record<string, unknown>;

/** A section of the settings record, empty when missing or not a record. */
export const section = (settings: Json | null, name: string): Json => {
  const value = settings?.[name];
  return typeof value === 'object' && value !== null ? (value as Json) : {};
};
