// A reading pane over a scripted agent, as the pane's tests open it: two
// messages, a raw source, settings kept in memory, and the calls and journal
// lines recorded.

import assert from 'node:assert/strict';
import { textToBase64 } from '@voldrane/contract/base64';
import type { SettingsRecord } from '@voldrane/contract/settings-record';
import { createAgentClient } from '../../host/agent-client.ts';
import { createReadingPaneController, type OpenTarget } from '../controller.ts';
import type { ReadingPaneHooks } from '../hooks.ts';
import type { ReadingPaneOptions } from '../pane-state.ts';

export type Call = { method: string; params: any };

export const SOURCE =
  'Return-Path: <x@reseau.example>\r\nFrom: Réseau <lettre@reseau.example>\r\nTo: cabinet@morvan.example\r\n' +
  'Subject: Lettre\r\nMessage-ID: <l1@reseau.example>\r\n\r\nBonjour\r\n';

export function setup(
  options: {
    settings?: SettingsRecord;
    messages?: Record<string, Record<string, unknown>>;
    answer?: (call: Call) => unknown;
    hooks?: ReadingPaneHooks;
    searchSender?: (address: string) => void;
    openCopy?: (place: { accountId: string; messageId: string }) => void;
    onUndoable?: ReadingPaneOptions['onUndoable'];
    t?: (key: string) => string;
    locale?: string;
  } = {},
) {
  const calls: Call[] = [];
  const journal: string[] = [];
  let settings: SettingsRecord = structuredClone(options.settings ?? {});
  const messages = options.messages ?? {
    m1: {
      id: 'm1',
      from: ['Réseau <lettre@reseau.example>'],
      subject: 'Lettre',
      text: 'Bonjour',
      seen: false,
    },
    m2: {
      id: 'm2',
      from: ['Anne <anne@clinique.example>'],
      subject: 'Docs',
      text: 'Voici',
      seen: false,
    },
  };
  const agent = createAgentClient(async (method, params: any) => {
    calls.push({ method, params });
    const custom = options.answer?.({ method, params });
    if (custom !== undefined) return custom instanceof Promise ? await custom : custom;
    switch (method) {
      case 'getMessage': {
        const m = messages[params.messageId];
        if (!m) throw new Error(`Message introuvable dans le cache local : "${params.messageId}".`);
        return m;
      }
      case 'getRawMessage':
        return { dataBase64: textToBase64(SOURCE) };
      case 'searchMessages':
        return [{ id: params.criteria.from === 'lettre@reseau.example' ? 'm1' : 'other' }];
      default:
        return null;
    }
  });
  const reading = createReadingPaneController({
    agent,
    settings: {
      getSettings: async () => structuredClone(settings),
      updateSettings: async (partial) => {
        for (const [name, values] of Object.entries(partial))
          settings[name] = { ...(settings[name] ?? {}), ...(values as object) };
        return settings;
      },
    },
    hooks: options.hooks ?? {},
    ...(options.searchSender ? { searchSender: options.searchSender } : {}),
    ...(options.openCopy ? { openCopy: options.openCopy } : {}),
    ...(options.onUndoable ? { onUndoable: options.onUndoable } : {}),
    ...(options.t ? { t: options.t, locale: () => options.locale ?? 'fr' } : {}),
    journal: (line) => journal.push(line),
    token: () => 'tok-1',
    now: () => new Date(Date.UTC(2026, 5, 1, 12)),
  });
  const target = (
    messageId: string,
    folders: OpenTarget['folders'] = [
      { path: 'INBOX', specialUse: 'inbox' },
      { path: 'Junk', specialUse: 'junk' },
    ],
    accountId = 'a1',
  ): OpenTarget => ({
    rowId: messageId,
    accountId,
    messageId,
    accountAddress: 'cabinet@morvan.example',
    folders,
  });
  const el = (attributes: Record<string, string>, fields: Record<string, string> = {}) => ({
    getAttribute: (name: string) => attributes[name] ?? null,
    getFormFieldValue: (name: string) => fields[name] ?? null,
  });
  return { reading, calls, journal, target, el, settings: () => settings };
}

export const opened = (reading: ReturnType<typeof setup>['reading']) => {
  const pane = reading.getModel();
  assert.ok(pane && 'model' in pane, JSON.stringify(pane));
  return pane;
};
