// What every part of the reading pane's controller shares: the open pane and
// its subscribers, the ticket that tells an answer for the open message from
// a late one, the runner that gives an action its busy flag and error line,
// the agent's bytes of the open message, and the texts the mount sets.

import { base64ToBytes } from '@voldrane/contract/base64';
import type { SettingsRecord } from '@voldrane/contract/settings-record';
import { agentErrorText } from '../host/agent-caller.ts';
import { PageRefusal } from '../host/page-refusal.ts';
import type { InvitationResponse } from '../calendar/invitations.ts';
import { sendingRefusal } from '../compose/checks.ts';
import { scanAddressList } from '../mail/addresses.ts';
import type { ComposeSource } from './compose-hooks.ts';
import type { MessagePlace } from './hooks.ts';
import type {
  ActionElement,
  OpenTarget,
  PaneErrorTexts,
  ReadingPaneModel,
  ReadingPaneOptions,
  ReadingState,
} from './pane-state.ts';
import type { PrintOptions } from './print-pages.ts';
import type { ReadingModel } from './reading-model.ts';

export const addressOf = (text: string): string =>
  (scanAddressList(text)[0]?.address ?? text).trim().toLowerCase();

export const section = (settings: SettingsRecord, name: string): Record<string, unknown> =>
  settings[name] ?? {};

/** A form field's value (else the element's data attribute of that name), when not empty. */
export function fieldValue(e: ActionElement, name: string): string | null {
  const value = e.getFormFieldValue?.(name) ?? e.getAttribute(`data-${name.toLowerCase()}`);
  return typeof value === 'string' && value ? value : null;
}

export type PaneActions = Record<string, (element: ActionElement) => void | Promise<void>>;

/** The pane as drawn with a message open. */
export type OpenPane = { model: ReadingModel; options: ReadingState };

export type PaneContext = ReturnType<typeof createPaneContext>;

export function createPaneContext(options: ReadingPaneOptions) {
  const { agent, hooks } = options;
  const token = options.token ?? (() => crypto.randomUUID());
  const now = options.now ?? (() => new Date());
  const print = (): PrintOptions => ({
    t: options.t ?? ((key) => key),
    locale: options.locale?.() ?? 'fr',
  });
  let pane: ReadingPaneModel = null;
  let ticket = 0;
  let target: OpenTarget | null = null;
  // The folder each account's messages were last moved to from the pane.
  const lastMoves = new Map<string, string>();
  const listeners = new Set<() => void>();
  const emit = (): void => {
    for (const listener of [...listeners]) listener();
  };
  const open = (): OpenPane | null => (pane && 'model' in pane ? pane : null);
  const patch = (change: Partial<ReadingState>, model?: ReadingModel): void => {
    const current = open();
    if (!current) return;
    pane = { model: model ?? current.model, options: { ...current.options, ...change } };
    emit();
  };
  /** Runs a step for the open message; its result is dropped once another message opened. */
  const forThis = (mine: number) => mine === ticket && open() !== null;

  // The French texts built into mail the pane sends; the mount sets them from the catalogue.
  const receiptTexts = { subjectPrefix: 'Accusé de lecture : ', body: '' };
  const invitationTexts = {
    subject: '{response} : {summary}',
    replyBody: '{response} : {summary}',
    responses: { ACCEPTED: 'Accepté', TENTATIVE: 'Provisoire', DECLINED: 'Refusé' } as Record<
      InvitationResponse,
      string
    >,
  };
  const removalTexts = {
    notice: 'La pièce jointe a été supprimée de ce message.',
  };
  const blockTexts = {
    ruleName: 'Expéditeur bloqué : {address}',
    ruleNameDomain: 'Domaine bloqué : {domain}',
  };
  // The French refusals the pane shows itself; the mount sets them from the catalogue.
  const paneErrors: PaneErrorTexts = {
    junkMissing: 'Dossier des indésirables introuvable.',
    linkRefused: 'Lien refusé : adresse non web ou contenant un identifiant.',
    removalImpossible: 'Suppression des pièces jointes impossible dans ce dossier.',
    senderWithoutAddress: 'Expéditeur sans adresse.',
    pinnedFull: 'Liste des messages épinglés pleine ({max}).',
    noConversationId: 'Message sans Message-ID : la conversation ne peut être suivie.',
    dueInvalid: 'Échéance invalide : choisissez un jour.',
    trashMissing: 'Corbeille introuvable.',
    destinationMissing: 'Dossier de destination introuvable.',
    saveUnavailable: 'Enregistrement indisponible.',
    snoozeNoMessageId: 'Message sans en-tête Message-ID : report impossible.',
    snoozeAlready: 'Message déjà reporté.',
    vipFull: 'Liste des VIP pleine ({max}).',
    screenerFull: 'Registre du sas plein : retirez un expéditeur avant d’en trier un autre.',
    noAddressDecision: 'Expéditeur sans adresse : aucune décision à mémoriser.',
    noAddressCategory: 'Expéditeur sans adresse : aucune catégorie à mémoriser.',
    noAddressVip: 'Expéditeur sans adresse : aucun VIP à mémoriser.',
    encryptionRequired:
      'Envoi refusé : « Exiger le chiffrement à l’envoi » est coché, et ce poste ne sait pas chiffrer les messages. Décochez-le dans Réglages › Sécurité pour envoyer.',
  };

  /** A failure in the pane's words: its own refusals by their code, the agent's by their kind. */
  const refusalText = (error: unknown): string => {
    if (error instanceof PageRefusal && Object.hasOwn(paneErrors, error.code)) {
      let text = paneErrors[error.code as keyof PaneErrorTexts];
      for (const [name, value] of Object.entries(error.params))
        text = text.replaceAll(`{${name}}`, value);
      return text;
    }
    return agentErrorText(error, print().t);
  };
  const setPending = (key: string, on: boolean): void => {
    const current = open();
    if (!current) return;
    const pending = { ...current.options.pending };
    if (on) pending[key] = true;
    else delete pending[key];
    const errors = { ...current.options.errors };
    if (on) delete errors[key];
    patch({ pending, errors });
  };
  const setError = (key: string, text: string | null): void => {
    const current = open();
    if (!current) return;
    const errors = { ...current.options.errors };
    if (text === null) delete errors[key];
    else errors[key] = text;
    patch({ errors });
  };
  /** An action with its own busy flag and error line. */
  const run = async (key: string, work: (mine: number) => Promise<void>): Promise<void> => {
    const mine = ticket;
    if (open()?.options.pending[key]) return;
    setPending(key, true);
    try {
      await work(mine);
      if (forThis(mine)) setPending(key, false);
    } catch (error) {
      if (!forThis(mine)) return;
      setPending(key, false);
      setError(key, refusalText(error));
    }
  };
  /** What the pane sends itself meets the editor's refusal, in the same words, before anything leaves. */
  const refuseUnsendable = async (): Promise<void> => {
    const refusal = sendingRefusal(section(await options.settings.getSettings(), 'security'));
    if (refusal) throw new Error(paneErrors[refusal]);
  };
  const folderOf = (use: string): string | null =>
    open()?.options.folders.find((f) => f.specialUse === use)?.path ?? null;
  const attachmentBytes = async (place: MessagePlace, id: string): Promise<Uint8Array> => {
    const answer = (await agent.getAttachment({ ...place, attachmentId: id })) as {
      dataBase64?: unknown;
    };
    return base64ToBytes(typeof answer?.dataBase64 === 'string' ? answer.dataBase64 : '');
  };
  const rawBytes = async (place: MessagePlace): Promise<Uint8Array> => {
    const answer = (await agent.getRawMessage(place)) as { dataBase64?: unknown };
    return base64ToBytes(typeof answer?.dataBase64 === 'string' ? answer.dataBase64 : '');
  };
  const saveBytes = async (filename: string, mimeType: string, data: Uint8Array): Promise<void> => {
    if (!hooks.saveAttachment) throw new Error(paneErrors.saveUnavailable);
    await hooks.saveAttachment({ filename, mimeType, data });
  };
  const source = (): ComposeSource | null => {
    const current = open();
    if (!current) return null;
    return { ...current.options.place, message: current.options.message };
  };

  return {
    options,
    agent,
    hooks,
    token,
    now,
    print,
    texts: {
      receipt: receiptTexts,
      invitation: invitationTexts,
      removal: removalTexts,
      block: blockTexts,
      errors: paneErrors,
    },
    pane: (): ReadingPaneModel => pane,
    /** Shows another pane (loading, failed, open, empty) and tells the subscribers. */
    setPane(next: ReadingPaneModel): void {
      pane = next;
      emit();
    },
    subscribe(listener: () => void): () => void {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    /** The ticket of the message open now; each opening or closing takes a new one. */
    ticket: (): number => ticket,
    nextTicket: (): number => ++ticket,
    /** The list's row the pane opened last (kept after a failed opening, for the retry). */
    target: (): OpenTarget | null => target,
    setTarget(next: OpenTarget | null): void {
      target = next;
    },
    /** Where the move menu starts for a message: the account's last move target, when it applies. */
    moveTargetFor(accountId: string, folders: readonly { path: string }[], from: string): string {
      const last = lastMoves.get(accountId) ?? '';
      return last !== from && folders.some((f) => f.path === last) ? last : '';
    },
    movedTo(accountId: string, path: string): void {
      lastMoves.set(accountId, path);
    },
    open,
    patch,
    forThis,
    run,
    refuseUnsendable,
    folderOf,
    attachmentBytes,
    rawBytes,
    saveBytes,
    source,
  };
}
