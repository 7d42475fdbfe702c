// What the general pages use beyond the settings service, and the reading of
// one choice among a form's fields.

import type { HubState } from '../host/hub-state.ts';
import type { UpdateController } from '../update/update-controller.ts';
import type { SettingsService } from './service.ts';
import { textField, type FormFields } from './settings-page.ts';

/** What the general pages use beyond the settings service; each absent one hides its part. */
export interface GeneralServices {
  settings: SettingsService;
  cleanOfflineCache?(keepDays: number): Promise<{ messages: number; freedBytes: number }>;
  /** Saves bytes through the shell (or the browser's download). */
  saveFile?(name: string, bytes: Uint8Array): Promise<void>;
  /** One picked file, or null when cancelled. */
  pickFile?(accept: string): Promise<{ name: string; data: Uint8Array } | null>;
  updates?: UpdateController | null;
  /** The sentence about exits that refused to install, when any. */
  updateExitRefusal?(): string;
  /** The last beta diagnostics upload as the agent tells it ('sent', 'failed', 'not-signed-in'), or null. */
  betaUploadStatus?(): string | null;
  /** The desktop hub as the assistant panel sees it; absent without the agent and the shell. */
  hubState?(): HubState;
  secrets?: {
    setSecret(value: string): Promise<string>;
    deleteSecret(ref: string): Promise<unknown>;
  };
  /** The maker's assistant service sign-in; absent while the agent does not answer it. */
  aiSignIn?(): Promise<{ endpoint: string; configSecretRef: string }>;
  /** Tests the remote assistant: "ok" or a reason. */
  aiTest?(configSecretRef: string): Promise<string>;
  openFeedback?(): void;
  now?(): Date;
}

/** A field's value when it is one of the choices. */
export const choiceOf = <V extends string | number>(
  fields: FormFields,
  name: string,
  choices: readonly V[],
): V | undefined => {
  const raw = textField(fields, name);
  return choices.find((c) => String(c) === raw);
};
