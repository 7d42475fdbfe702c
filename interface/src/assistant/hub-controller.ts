// The link with the desktop hub, a companion application that pairs with the
// page, learns its commands and asks it to run them. Every operation runs in
// one queue; failures never interrupt the page, the state says why. A pushed
// command never runs by itself what sends, deletes or empties: it goes
// through the command runner, whose on-screen confirmation stays, or is
// refused.

import { commandNature, parseUiCommand, type UiCommand } from '../commands/catalogue.ts';
import type { HubState } from '../host/hub-state.ts';

/** Commands a push never runs by itself: what sends, deletes or empties anything. */
export function pushNeedsConfirmation(id: string): boolean {
  const action = id.startsWith('ui:') ? id.slice(3).split('|')[0]! : id;
  return (
    commandNature(id) === 'preparer' ||
    /(^|[.:_-])(delete|remove|purge|empty|send|trash|destroy|erase)/i.test(action) ||
    /(delete|remove|purge|empty|send|erase)[A-Z]/.test(action)
  );
}

export type { HubState } from '../host/hub-state.ts';

export interface HubCommand {
  id: string;
  title: string;
  nature: 'preparer' | 'executer';
}
export interface HubContext {
  produit: 'voldrane';
  type: 'message' | 'boite';
  id: string;
  libelle: string;
}

export interface HubAgent {
  hubDetect(params: Record<string, never>): Promise<unknown>;
  hubPair(params: { code: string }): Promise<unknown>;
  hubDeclare(params: {
    tokenSecretRef: string;
    commands: HubCommand[];
    composePrepareTitle: string;
    context?: HubContext;
  }): Promise<unknown>;
  hubContext(params: { tokenSecretRef: string; context: HubContext }): Promise<unknown>;
  hubOpen(params: { tokenSecretRef: string }): Promise<unknown>;
  hubForget(params: { tokenSecretRef: string }): Promise<unknown>;
  hubCommandResult(params: { id: string; ok: boolean }): Promise<unknown>;
}

export interface HubDeps {
  agent: HubAgent;
  /** The stored pairing token's reference. */
  tokenRef(): Promise<string | null>;
  /** Stores (or clears) the reference; false when the settings could not be written. */
  setTokenRef(ref: string | null): Promise<boolean>;
  catalogue(): HubCommand[];
  composePrepareTitle(): string;
  context(): HubContext | null;
  /** Opens the editor with the hub's draft; false when it could not. */
  composePrepare(draft: {
    to: string[];
    subject: string;
    body: string;
    aiGenerated: boolean;
  }): boolean;
  /** Runs a command of the catalogue; true when it ran. */
  runCommand(
    id: string,
    nature: 'preparer' | 'executer',
    args: Record<string, unknown>,
  ): Promise<boolean>;
  /** The visible, enabled on-screen control of a "ui:" command, outside the assistant; null when none. */
  findUi(command: UiCommand): { label: string; click(): void } | null;
  /** Asks the user before a pushed command that sends, deletes or empties; true to go on. */
  confirm(title: string): Promise<boolean>;
  now?: () => number;
}

export interface HubController {
  getState(): HubState;
  subscribe(listener: (state: HubState) => void): () => void;
  start(): Promise<void>;
  pair(code: string): Promise<{ ok: true } | { ok: false; erreur: string }>;
  refresh(): Promise<void>;
  open(): Promise<{ ok: true } | { ok: false; erreur: string }>;
  forget(): Promise<void>;
  /** The agent's `hub-lost` event. */
  lost(): void;
  /** The agent's `hub-command` event; resolves once answered. */
  command(payload: unknown): Promise<void>;
}

export const HUB_REFRESH_MS = 5_000;
export const HUB_ABSENT_PROBE_MS = 60_000;
const PAGE_USE = ['pointerdown', 'keydown'] as const;

/**
 * Brings the hub up to date (the commands, the message shown, a hub started
 * since) a little after the page's use, at most once per `ms`: what it
 * declares changes only as the user acts, so a page at rest keeps no timer.
 */
export function refreshOnUse(
  win: Window,
  hub: Pick<HubController, 'refresh'>,
  ms = HUB_REFRESH_MS,
): () => void {
  let timer = 0;
  const onUse = (): void => {
    if (timer) return;
    timer = win.setTimeout(() => {
      timer = 0;
      void hub.refresh();
    }, ms);
  };
  for (const type of PAGE_USE) win.addEventListener(type, onUse, { capture: true, passive: true });
  return () => {
    win.clearTimeout(timer);
    for (const type of PAGE_USE) win.removeEventListener(type, onUse, { capture: true });
  };
}

type Answer = { ok: true; tokenSecretRef?: string } | { ok: false; erreur: string };

/** An agent answer read as {ok, …}; anything else is unreadable. */
export function readHubAnswer(value: unknown): Answer {
  if (typeof value !== 'object' || value === null) return { ok: false, erreur: UNREADABLE };
  const v = value as Record<string, unknown>;
  if (v.ok === true)
    return typeof v.tokenSecretRef === 'string'
      ? { ok: true, tokenSecretRef: v.tokenSecretRef }
      : { ok: true };
  if (v.ok === false)
    return {
      ok: false,
      erreur: typeof v.erreur === 'string' && v.erreur ? v.erreur : NO_REASON,
    };
  return { ok: false, erreur: UNREADABLE };
}
const UNREADABLE = 'réponse de l agent illisible';
const MALFORMED_CODE = 'code d appariement mal formé (6 chiffres)';
const PAIRING_NOT_SAVED = 'appariement non enregistré';
const NO_REASON = 'refus sans raison';
const NOT_PAIRED = 'non apparié';
/** The controller's own refusals by catalogue key; others come from the agent as they are. */
export const HUB_OWN_ERROR_KEYS: Readonly<Record<string, string>> = {
  [UNREADABLE]: 'app.assistant.hub.error.unreadable',
  [MALFORMED_CODE]: 'app.assistant.hub.error.malformedCode',
  [PAIRING_NOT_SAVED]: 'app.assistant.hub.error.notSaved',
  [NO_REASON]: 'app.assistant.hub.error.noReason',
  [NOT_PAIRED]: 'app.assistant.hub.error.notPaired',
};
const notPaired = (erreur: string): boolean => /^non appari[ée]$/.test(erreur);
const channelDown = (erreur: string): boolean =>
  erreur === 'canal du hub injoignable' || erreur.startsWith('hub absent');

/** A list of addresses from a text split on "," or ";", or a list of texts. */
function addresses(value: unknown): string[] {
  const list = typeof value === 'string' ? value.split(/[,;]/) : Array.isArray(value) ? value : [];
  return list
    .filter((v): v is string => typeof v === 'string')
    .map((v) => v.trim())
    .filter((v) => v !== '');
}

export function createHubController(deps: HubDeps): HubController {
  const now = deps.now ?? Date.now;
  let state: HubState = { etat: 'inconnu' };
  const listeners = new Set<(state: HubState) => void>();
  let declared: string | null = null;
  let declaredContext: string | null = null;
  let lastProbe = -Infinity;
  let queue: Promise<unknown> = Promise.resolve();
  const enqueue = <T>(work: () => Promise<T>): Promise<T> => {
    const next = queue.then(work, work);
    queue = next.catch(() => undefined);
    return next;
  };
  const set = (next: HubState): void => {
    if (JSON.stringify(next) === JSON.stringify(state)) return;
    state = next;
    for (const listener of [...listeners]) listener(state);
  };
  const forgetDeclared = (): void => {
    declared = null;
    declaredContext = null;
  };
  /** A failed answer moves the state; "non apparié" forgets the pairing. */
  const failed = async (erreur: string): Promise<void> => {
    if (notPaired(erreur)) {
      const ref = await deps.tokenRef();
      if (ref) await deps.agent.hubForget({ tokenSecretRef: ref }).catch(() => undefined);
      await deps.setTokenRef(null);
      forgetDeclared();
      set({ etat: 'a-apparier' });
    } else if (channelDown(erreur)) {
      forgetDeclared();
      set({ etat: 'absent', raison: erreur });
    } else set({ etat: 'erreur', erreur });
  };
  const probe = async (): Promise<boolean> => {
    lastProbe = now();
    const answer = (await deps.agent.hubDetect({}).catch(() => null)) as {
      etat?: unknown;
      raison?: unknown;
    } | null;
    if (answer?.etat === 'present') return true;
    forgetDeclared();
    set({
      etat: 'absent',
      raison: typeof answer?.raison === 'string' && answer.raison ? answer.raison : 'hub absent',
    });
    return false;
  };
  const declare = async (): Promise<void> => {
    const ref = await deps.tokenRef();
    if (!ref) {
      set({ etat: 'a-apparier' });
      return;
    }
    const commands = deps.catalogue();
    const title = deps.composePrepareTitle();
    const context = deps.context();
    const key = JSON.stringify([commands, title]);
    const contextKey = JSON.stringify(context);
    let answer: Answer;
    if (key !== declared) {
      answer = readHubAnswer(
        await deps.agent
          .hubDeclare({
            tokenSecretRef: ref,
            commands,
            composePrepareTitle: title,
            ...(context ? { context } : {}),
          })
          .catch((e: unknown) => ({ ok: false, erreur: String((e as Error)?.message ?? e) })),
      );
      if (answer.ok) {
        declared = key;
        declaredContext = contextKey;
      }
    } else if (context && contextKey !== declaredContext) {
      answer = readHubAnswer(
        await deps.agent
          .hubContext({ tokenSecretRef: ref, context })
          .catch((e: unknown) => ({ ok: false, erreur: String((e as Error)?.message ?? e) })),
      );
      if (answer.ok) declaredContext = contextKey;
    } else answer = { ok: true };
    if (answer.ok) set({ etat: 'apparie' });
    else await failed(answer.erreur);
  };
  const refreshNow = async (): Promise<void> => {
    if (state.etat === 'inconnu' || state.etat === 'absent') {
      if (state.etat === 'absent' && now() - lastProbe < HUB_ABSENT_PROBE_MS) return;
      if (!(await probe())) return;
    }
    await declare();
  };

  /**
   * A pushed command other than the draft: an on-screen command clicks its
   * control, found before anything is asked; any other runs through the
   * command runner. Both ask the user first when they send, delete or empty.
   */
  const runPushed = async (
    id: string,
    nature: 'preparer' | 'executer',
    args: Record<string, unknown>,
  ): Promise<boolean> => {
    const asks = pushNeedsConfirmation(id);
    if (id.startsWith('ui:')) {
      const ui = parseUiCommand(id);
      const control = ui ? deps.findUi(ui) : null;
      if (!control) return false;
      if (asks && !(await deps.confirm(control.label || ui!.action))) return false;
      control.click();
      return true;
    }
    if (asks) {
      const title = deps.catalogue().find((c) => c.id === id)?.title ?? id;
      if (!(await deps.confirm(title))) return false;
    }
    return deps.runCommand(id, nature, args);
  };

  const controller: HubController = {
    getState: () => state,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    start: () =>
      enqueue(async () => {
        if (await probe()) await declare();
      }),
    refresh: () => enqueue(refreshNow),
    pair: (code) =>
      enqueue(async () => {
        if (!/^\d{6}$/.test(code)) return { ok: false as const, erreur: MALFORMED_CODE };
        if (state.etat === 'absent' || state.etat === 'inconnu') {
          if (!(await probe()))
            return {
              ok: false as const,
              erreur: (state as { raison?: string }).raison ?? 'hub absent',
            };
        }
        const answer = readHubAnswer(
          await deps.agent
            .hubPair({ code })
            .catch((e: unknown) => ({ ok: false, erreur: String((e as Error)?.message ?? e) })),
        );
        if (!answer.ok) return answer;
        if (!answer.tokenSecretRef) return { ok: false as const, erreur: UNREADABLE };
        const previous = await deps.tokenRef();
        if (!(await deps.setTokenRef(answer.tokenSecretRef))) {
          await deps.agent
            .hubForget({ tokenSecretRef: answer.tokenSecretRef })
            .catch(() => undefined);
          return { ok: false as const, erreur: PAIRING_NOT_SAVED };
        }
        if (previous && previous !== answer.tokenSecretRef)
          await deps.agent.hubForget({ tokenSecretRef: previous }).catch(() => undefined);
        forgetDeclared();
        await declare();
        return { ok: true as const };
      }),
    open: () =>
      enqueue(async () => {
        const ref = await deps.tokenRef();
        if (state.etat !== 'apparie' || !ref) return { ok: false as const, erreur: NOT_PAIRED };
        const answer = readHubAnswer(
          await deps.agent
            .hubOpen({ tokenSecretRef: ref })
            .catch((e: unknown) => ({ ok: false, erreur: String((e as Error)?.message ?? e) })),
        );
        if (!answer.ok && (notPaired(answer.erreur) || channelDown(answer.erreur)))
          await failed(answer.erreur);
        return answer.ok ? { ok: true as const } : answer;
      }),
    forget: () =>
      enqueue(async () => {
        const ref = await deps.tokenRef();
        if (ref) await deps.agent.hubForget({ tokenSecretRef: ref }).catch(() => undefined);
        await deps.setTokenRef(null);
        forgetDeclared();
        if (state.etat !== 'absent' && state.etat !== 'inconnu') set({ etat: 'a-apparier' });
      }),
    lost() {
      forgetDeclared();
    },
    command: (payload) =>
      enqueue(async () => {
        const p = (payload ?? {}) as Record<string, unknown>;
        const id = typeof p.id === 'string' ? p.id : null;
        if (!id) return;
        let ok = false;
        if (state.etat === 'apparie' && typeof p.commande === 'string') {
          const args =
            typeof p.args === 'object' && p.args !== null
              ? (p.args as Record<string, unknown>)
              : {};
          const nature = p.nature === 'executer' ? 'executer' : 'preparer';
          try {
            if (p.commande === 'compose.prepare') {
              const text = (a: unknown, b: unknown): string =>
                typeof a === 'string' ? a : typeof b === 'string' ? b : '';
              ok = deps.composePrepare({
                to: addresses(args.to ?? args.destinataires),
                subject: text(args.subject, args.objet),
                body: text(args.body, args.corps),
                aiGenerated: args.contenu_ia === true,
              });
            } else ok = await runPushed(p.commande, nature, args);
          } catch {
            ok = false;
          }
        }
        await deps.agent.hubCommandResult({ id, ok }).catch(() => undefined);
      }),
  };
  return controller;
}
