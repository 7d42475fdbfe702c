// What other parts of the interface and the assistant ask of the settings
// through the screen's save flow: zoom steps, pane sizes, the reading dock,
// notification pauses, trusted senders, shortcuts, identities, signatures and
// plain patches. Each answers a short status or whether it saved.

import type { Identity } from '../accounts/registry.ts';
import { hasAddressShape } from '../accounts/records.ts';
import { nextSharedSignatureId, removeSignature, upsertSignature } from '../accounts/signatures.ts';
import type { AccountsPort } from './account-services.ts';
import { saveShortcut, SHORTCUT_ROWS } from './keyboard-page.ts';
import { pauseUntil, type PauseChoice } from './notifications.ts';
import { paneSize, readTextZoom, zoomStep } from './readers.ts';
import { isObject } from './record.ts';
import { isSectionId } from './sections.ts';
import type { Json, SettingsController } from './settings-page.ts';

const sectionOf = (record: Json, name: string): Json =>
  isObject(record[name]) ? (record[name] as Json) : {};

export function createSettingsOperations(
  controller: SettingsController,
  options: {
    accounts?: () => AccountsPort | null | undefined;
    cleanOfflineCache?: (keepDays: number) => Promise<unknown>;
  } = {},
) {
  const accounts = () => options.accounts?.() ?? null;
  const entry = (id: string) =>
    accounts()
      ?.listAccounts()
      .find((e) => e.account.id === id) ?? null;
  const identityChange = async (id: string, change: Partial<Identity>): Promise<boolean> => {
    try {
      await accounts()!.updateAccountIdentity(id, change);
    } catch {
      controller.ops().markFailed('accounts');
      return false;
    }
    controller.ops().markSaved('accounts');
    return true;
  };

  return {
    /** +1 or -1 along the zoom list, 0 back to 100; only a changed value is saved. */
    stepTextZoom(direction: 1 | -1 | 0): Promise<boolean> {
      return controller.saveFromFresh('appearance', (fresh) => {
        const current = readTextZoom(sectionOf(fresh, 'appearance').textZoom);
        const next = direction === 0 ? 100 : zoomStep(current, direction);
        return next === current ? null : { appearance: { textZoom: next } };
      });
    },
    /** Stores a pane's size, or removes it when out of bounds or not a number. */
    setPaneSize(pane: string, pixels: number): Promise<boolean> {
      return controller.saveFromFresh('appearance', (fresh) => {
        const sizes = { ...(sectionOf(sectionOf(fresh, 'appearance'), 'paneSizes') as Json) };
        const size = paneSize(pane, pixels);
        if (size === null && !(pane in sizes)) return null;
        if (size === null) delete sizes[pane];
        else sizes[pane] = size;
        return { appearance: { paneSizes: sizes } };
      });
    },
    setReadingDock(side: 'bottom' | 'right', state: 'min' | 'open' | 'max'): Promise<boolean> {
      return controller.saveFromFresh('appearance', (fresh) => {
        const dock = sectionOf(sectionOf(fresh, 'appearance'), 'readingDock');
        if (dock.side === side && dock.state === state) return null;
        return { appearance: { readingDock: { side, state } } };
      });
    },
    setNotificationPause(choice: PauseChoice | null): Promise<boolean> {
      return controller.save('notifications', {
        notifications: { pausedUntil: choice ? pauseUntil(choice) : undefined },
      });
    },
    untrustRemoteContentSender(address: string): Promise<boolean> {
      const wanted = address.trim().toLowerCase();
      return controller.saveFromFresh('security', (fresh) => {
        const list = sectionOf(fresh, 'security').remoteContentSenders;
        if (!Array.isArray(list)) return null;
        const kept = list.filter((a) => typeof a !== 'string' || a.toLowerCase() !== wanted);
        return kept.length === list.length ? null : { security: { remoteContentSenders: kept } };
      });
    },
    async setShortcut(commandId: string, text: string): Promise<string> {
      if (!SHORTCUT_ROWS.some((row) => row.id === commandId)) return 'unknown';
      return saveShortcut(controller.ops(), commandId, text);
    },
    /** Writes a patch; "saved" shows for a known section; a new retention runs the cleaning. */
    async applySettingsPatch(patch: Json, sectionId?: string): Promise<boolean> {
      const before = controller.getModel().settings;
      const id = isSectionId(sectionId) ? sectionId : null;
      const ok = await controller.save(id, patch);
      const retention = sectionOf(patch, 'storage').offlineRetentionDays;
      const previous = before ? sectionOf(before, 'storage').offlineRetentionDays : undefined;
      if (ok && typeof retention === 'number' && retention !== previous)
        await options.cleanOfflineCache?.(retention)?.catch?.(() => undefined);
      return ok;
    },
    async setAccountIdentity(
      accountId: string,
      change: { fromName?: string; replyTo?: string | null },
    ): Promise<string> {
      const found = entry(accountId);
      if (!found) return 'missing-account';
      if (
        change.fromName !== undefined &&
        (change.fromName.trim() === '' || change.fromName.length > 120)
      )
        return 'invalid';
      if (change.replyTo && !hasAddressShape(change.replyTo)) return 'invalid';
      const identity: Partial<Identity> = {};
      if (change.fromName !== undefined) identity.fromName = change.fromName.trim();
      if (change.replyTo !== undefined)
        identity.replyTo =
          change.replyTo && change.replyTo.toLowerCase() !== found.account.email.toLowerCase()
            ? change.replyTo
            : undefined;
      return (await identityChange(accountId, identity)) ? 'done' : 'invalid';
    },
    async createSignature(accountId: string, name: string, text: string): Promise<string> {
      if (!name.trim() || !text.trim()) return 'invalid';
      const found = entry(accountId);
      if (!found) return 'missing-account';
      const ids = (accounts()?.listAccounts() ?? []).flatMap((e) =>
        (e.identity.signatures ?? []).map((s) => s.id),
      );
      const signature = {
        id: nextSharedSignatureId(ids).replace('shared-', 'own-'),
        name: name.trim(),
        text,
      };
      await identityChange(accountId, {
        signatures: upsertSignature(found.identity, signature).signatures,
      });
      return 'done';
    },
    async deleteSignature(signatureId: string): Promise<string> {
      const holders = (accounts()?.listAccounts() ?? []).filter((e) =>
        (e.identity.signatures ?? []).some((s) => s.id === signatureId),
      );
      if (!holders.length) return 'missing';
      for (const holder of holders) {
        const rest = removeSignature(holder.identity, signatureId);
        await identityChange(holder.account.id, {
          signatures: rest.signatures,
          newMessageSignature: rest.newMessageSignature,
          replySignature: rest.replySignature,
        });
      }
      return 'done';
    },
  };
}

export type SettingsOperations = ReturnType<typeof createSettingsOperations>;
