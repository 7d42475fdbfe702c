// The settings as the page holds them: the service, the record last applied,
// and the hooks that hear every record applied.

import type { Json } from '../host/mount-context.ts';
import type { SettingsService } from './service.ts';

export interface PageSettings {
  service: SettingsService;
  /** The settings last read (none before the first read succeeds). */
  current(): Json | null;
  /** Reads the settings again and applies them; a failed read keeps what is shown. */
  load(): Promise<void>;
  /** Saves a change and applies the answer; a failed save keeps what is shown. */
  change(partial: Json): Promise<void>;
  /** Applies a record the settings screen received from the service. */
  adopt(settings: Json): void;
  /** Hears every record applied, whoever saved it. */
  onApplied(listener: (settings: Json) => void): void;
}
