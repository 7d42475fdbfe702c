// The object an add-on works through. Every call checks the add-on's grant
// first; after deactivation mail calls fail, panel and storage writes are
// dropped, storage reads fail and subscriptions deliver nothing more.

import type { AddonManifest } from '@voldrane/contract/addon-manifest';
import { declaredHosts } from '@voldrane/contract/addon-manifest';
import type { AssistantToolRegistry, ToolFunction } from './assistant-tools.ts';
import {
  AccountProvisioningUnavailableError,
  AddonDeactivatedError,
  AddonPermissionDeniedError,
  AI_CONSENT_MISSING,
  MailPermissionDeniedError,
  MailTransportCapabilityError,
  NetFetchDomainDeniedError,
  UndeclaredAssistantToolError,
} from './errors.ts';

type Json = Record<string, unknown>;

export const BACKFILL_PAGE = 50;
export const BACKFILL_DEFAULT = 200;

/** One account's mail as an add-on reaches it; a missing method is a missing capability. */
export interface MailPort {
  listMessages?(folder: string, options: { limit?: number; cursor?: string }): Promise<Json[]>;
  getMessage?(id: string): Promise<unknown>;
  getAttachment?(messageId: string, attachmentId: string): Promise<unknown>;
  sendMessage?(message: Json): Promise<unknown>;
  depositMessage?(folder: string, raw: unknown): Promise<unknown>;
  setMessageFlags?(id: string, flags: unknown): Promise<unknown>;
  deleteMessage?(id: string): Promise<unknown>;
  moveMessage?(id: string, folder: string): Promise<unknown>;
  /**
   * Calls the listener with each message added to the folder; answers the stop.
   * With `known`, every listed message outside it counts as added (nothing
   * that arrived after the caller's own listing is missed); without, what
   * the folder holds at the first look counts as old.
   */
  watchFolder?(
    folder: string,
    listener: (message: Json) => void,
    known?: ReadonlySet<string>,
  ): () => void;
}

export interface PanelSink {
  setContent(addonId: string, panelId: string, content: { title: string; html: string }): void;
  clear(addonId: string, panelId: string): void;
}

export interface NetFetchAnswer {
  status: number;
  ok: boolean;
  json?: unknown;
}

export type NetFetchPort = (params: {
  url: string;
  method?: string;
  headers?: Record<string, string>;
  body?: unknown;
  manifest: AddonManifest;
}) => Promise<NetFetchAnswer>;

/** Hands accounts to the local PRAVELON agent; none until the agent offers it. */
export interface ProvisioningSource {
  read(accountId: string): Promise<Json>;
  deliver(accountId: string): Promise<{ address: string }>;
  otherAccounts(accountId: string): string[];
}

export interface LocalePort {
  getLocale(): string;
  subscribe(listener: (locale: string) => void): () => void;
}

export interface CopilotPort {
  registerProvider(addonId: string, provider: unknown): void;
  unregisterProvider(addonId: string): void;
}

export interface AddonApiContext {
  manifest: AddonManifest;
  granted: () => ReadonlySet<string>;
  accountId: string;
  mail: MailPort | null;
  panels: PanelSink;
  storage: Map<string, unknown>;
  netFetchJson: NetFetchPort;
  tools: AssistantToolRegistry;
  locale: LocalePort;
  provisioning: ProvisioningSource | null;
  copilot?: CopilotPort;
}

export interface MailEvent {
  origin: 'backfill' | 'live';
  message: Json;
}

export interface AddonApi {
  mail: {
    listMessages(folder: string, options?: Json): Promise<Json[]>;
    getMessage(id: string): Promise<unknown>;
    getAttachment(messageId: string, attachmentId: string): Promise<unknown>;
    sendMessage(message: Json): Promise<unknown>;
    depositMessage(folder: string, raw: unknown): Promise<unknown>;
    setMessageFlags(id: string, flags: unknown): Promise<unknown>;
    deleteMessage(id: string): Promise<unknown>;
    moveMessage(id: string, folder: string): Promise<unknown>;
  };
  subscribeMail(
    options: { folder: string; backfillLimit?: number },
    listener: (event: MailEvent) => void,
  ): Promise<{ unsubscribe: () => void; backfillTruncated: boolean }>;
  panel: {
    setContent(panelId: string, content: { title?: string; html?: string }): void;
    clear(panelId: string): void;
  };
  storage: {
    write(key: string, value: unknown): void;
    read(key: string): unknown;
  };
  ai: { assist(request: unknown): Promise<never> };
  net: {
    fetchJson(
      url: string,
      init?: { method?: string; headers?: Record<string, string>; body?: unknown },
    ): Promise<NetFetchAnswer>;
  };
  account: {
    read(): Promise<Json>;
    deliverToLocalAgent(): Promise<{ address: string }>;
    deliverOthersToLocalAgent(): Promise<{
      delivered: { address: string }[];
      failed: { reason: string }[];
    }>;
  };
  copilot: {
    registerProvider(provider: unknown): void;
    unregisterProvider(): void;
  };
  assistant: {
    registerTool(name: string, fn: unknown): void;
    unregisterTools(): void;
  };
  locale: {
    getLocale(): string;
    subscribe(listener: (locale: string) => void): () => void;
  };
}

const LOOPBACK_HOSTS = new Set(['127.0.0.1', '[::1]', '::1', 'localhost']);

export interface ActiveApi {
  api: AddonApi;
  /** Stops subscriptions and makes every later call fail or do nothing. */
  deactivate(): void;
}

export function createAddonApi(ctx: AddonApiContext): ActiveApi {
  const id = ctx.manifest.id;
  let active = true;
  const stops = new Set<() => void>();

  const need = (permission: string) => {
    if (!ctx.granted().has(permission)) throw new AddonPermissionDeniedError(id, permission);
  };
  const mailCall = <K extends keyof MailPort>(permission: string, method: K) => {
    if (!ctx.granted().has(permission)) throw new MailPermissionDeniedError(id, permission);
    if (!active) throw new AddonDeactivatedError(id);
    const fn = ctx.mail?.[method];
    if (typeof fn !== 'function') throw new MailTransportCapabilityError(method);
    return (fn as (...args: unknown[]) => never).bind(ctx.mail);
  };
  const later =
    <A extends unknown[], R>(body: (...args: A) => R) =>
    async (...args: A): Promise<Awaited<R>> =>
      await body(...args);

  const provisioning = () => {
    if (!ctx.provisioning) throw new AccountProvisioningUnavailableError(id);
    return ctx.provisioning;
  };

  const api: AddonApi = {
    mail: {
      listMessages: later(
        (folder: string, options: Json = {}) =>
          mailCall('mail.read', 'listMessages')(folder, options) as Promise<Json[]>,
      ),
      getMessage: later((messageId: string) => mailCall('mail.read', 'getMessage')(messageId)),
      getAttachment: later((messageId: string, attachmentId: string) =>
        mailCall('mail.read', 'getAttachment')(messageId, attachmentId),
      ),
      sendMessage: later((message: Json) => {
        const send = mailCall('mail.send', 'sendMessage');
        const { from: _from, replyTo: _replyTo, forwardOf: _forwardOf, ...kept } = message ?? {};
        return send(kept);
      }),
      depositMessage: later((folder: string, raw: unknown) =>
        mailCall('mail.send', 'depositMessage')(folder, raw),
      ),
      setMessageFlags: later((messageId: string, flags: unknown) =>
        mailCall('mail.write', 'setMessageFlags')(messageId, flags),
      ),
      deleteMessage: later((messageId: string) =>
        mailCall('mail.write', 'deleteMessage')(messageId),
      ),
      moveMessage: later((messageId: string, folder: string) =>
        mailCall('mail.write', 'moveMessage')(messageId, folder),
      ),
    },

    async subscribeMail(options, listener) {
      if (!ctx.granted().has('mail.subscribe'))
        throw new MailPermissionDeniedError(id, 'mail.subscribe');
      if (!active) throw new AddonDeactivatedError(id);
      const list = ctx.mail?.listMessages;
      if (typeof list !== 'function') throw new MailTransportCapabilityError('listMessages');
      const folder = options.folder;
      const limit = options.backfillLimit ?? BACKFILL_DEFAULT;
      let open = true;
      const deliver = (event: MailEvent) => {
        if (open && active) listener(event);
      };
      let delivered = 0;
      let cursor: string | undefined;
      let truncated = false;
      const backfilled = new Set<string>();
      while (delivered < limit) {
        const asked = Math.min(BACKFILL_PAGE, limit - delivered);
        const page = await list.call(
          ctx.mail,
          folder,
          cursor ? { limit: asked, cursor } : { limit: asked },
        );
        for (const message of page) {
          backfilled.add(String(message.id));
          deliver({ origin: 'backfill', message });
        }
        delivered += page.length;
        if (page.length > 0) cursor = String(page[page.length - 1]!.id);
        if (page.length < asked) break;
        if (delivered >= limit) {
          const more = await list.call(
            ctx.mail,
            folder,
            cursor ? { limit: 1, cursor } : { limit: 1 },
          );
          truncated = more.length > 0;
        }
      }
      // What came in while the backfill listed is live mail, not already known.
      const stopWatch = ctx.mail?.watchFolder?.(
        folder,
        (message) => deliver({ origin: 'live', message }),
        limit > 0 ? backfilled : undefined,
      );
      const unsubscribe = () => {
        open = false;
        stopWatch?.();
        stops.delete(unsubscribe);
      };
      stops.add(unsubscribe);
      return { unsubscribe, backfillTruncated: truncated };
    },

    panel: {
      setContent(panelId, content) {
        need('ui.panel');
        if (!active) return;
        ctx.panels.setContent(id, panelId, {
          title: String(content?.title ?? ''),
          html: String(content?.html ?? ''),
        });
      },
      clear(panelId) {
        need('ui.panel');
        if (active) ctx.panels.clear(id, panelId);
      },
    },

    storage: {
      write(key, value) {
        need('storage.private');
        if (active) ctx.storage.set(String(key), structuredClone(value));
      },
      read(key) {
        need('storage.private');
        if (!active) throw new AddonDeactivatedError(id);
        const value = ctx.storage.get(String(key));
        return value === undefined ? undefined : structuredClone(value);
      },
    },

    ai: {
      assist: async () => {
        need('ai.assist');
        throw new Error(AI_CONSENT_MISSING);
      },
    },

    net: {
      fetchJson: async (url, init = {}) => {
        need('net.fetch');
        let target: URL;
        try {
          target = new URL(url);
        } catch {
          throw new NetFetchDomainDeniedError(id, String(url));
        }
        const host = target.hostname.toLowerCase();
        const secure = target.protocol === 'https:';
        if (!secure && !(target.protocol === 'http:' && LOOPBACK_HOSTS.has(host)))
          throw new NetFetchDomainDeniedError(id, target.host);
        const port = target.port ? Number(target.port) : secure ? 443 : 80;
        const bare = host.replace(/^\[(.*)\]$/, '$1');
        const allowed = declaredHosts(ctx.manifest).some(
          (d) => (d.host === host || d.host === bare) && (d.port === undefined || d.port === port),
        );
        if (!allowed) throw new NetFetchDomainDeniedError(id, target.host);
        return ctx.netFetchJson({
          url: target.href,
          method: init.method,
          headers: init.headers,
          body: init.body,
          manifest: ctx.manifest,
        });
      },
    },

    account: {
      read: async () => {
        need('account.provision.read');
        return provisioning().read(ctx.accountId);
      },
      deliverToLocalAgent: async () => {
        need('account.provision');
        return provisioning().deliver(ctx.accountId);
      },
      deliverOthersToLocalAgent: async () => {
        need('account.provision');
        const source = provisioning();
        const delivered: { address: string }[] = [];
        const failed: { reason: string }[] = [];
        for (const other of source.otherAccounts(ctx.accountId)) {
          try {
            delivered.push(await source.deliver(other));
          } catch (error) {
            failed.push({ reason: error instanceof Error ? error.message : String(error) });
          }
        }
        return { delivered, failed };
      },
    },

    copilot: {
      registerProvider(provider) {
        need('copilot.provide');
        if (active) ctx.copilot?.registerProvider(id, provider);
      },
      unregisterProvider() {
        need('copilot.provide');
        ctx.copilot?.unregisterProvider(id);
      },
    },

    assistant: {
      registerTool(name, fn) {
        need('assistant.tools');
        const declared = ctx.manifest.assistantTools?.find((tool) => tool.name === name);
        if (!declared) throw new UndeclaredAssistantToolError(id, String(name));
        if (typeof fn !== 'function')
          throw new TypeError(`L'outil "${String(name)}" doit être une fonction.`);
        if (active) ctx.tools.register(id, name, declared.description.trim(), fn as ToolFunction);
      },
      unregisterTools() {
        need('assistant.tools');
        ctx.tools.unregisterAddon(id);
      },
    },

    locale: {
      getLocale: () => ctx.locale.getLocale(),
      subscribe(listener) {
        let open = true;
        const stop = ctx.locale.subscribe((locale) => {
          if (open && active) listener(locale);
        });
        const unsubscribe = () => {
          open = false;
          stop();
          stops.delete(unsubscribe);
        };
        stops.add(unsubscribe);
        return unsubscribe;
      },
    },
  };

  return {
    api,
    deactivate() {
      active = false;
      for (const stop of [...stops]) stop();
      ctx.tools.unregisterAddon(id);
      ctx.copilot?.unregisterProvider(id);
    },
  };
}
