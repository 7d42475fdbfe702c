// The link between the interface and the maker's desktop hub: detection,
// pairing by a six-digit code, the declared catalogue of commands, the
// current context, and the commands the hub pushes, relayed to the
// interface as events and answered with the interface's verdict. Hub
// failures are answers {ok false, erreur}; the token lives only in the
// secret store and is never logged.

import { randomUUID } from 'node:crypto';
import { hostname, userInfo } from 'node:os';
import type { AgentEvents } from '../catalogue/events.ts';
import { SecretNotFoundError, type SecretStore } from '../stores/secrets.ts';
import { HubChannel, type HubAnswer } from './hub-channel.ts';
import { channelOpensHere, readHubDescriptor } from './hub-descriptor.ts';

export const PRESENCE_TIMEOUT_MS = 500;
export const COMMAND_RESULT_TIMEOUT_MS = 4_000;
const COMPOSE_PREPARE = 'compose.prepare';
const LOG = '[hestramo-hub]';

export interface HubCatalogueEntry {
  id: string;
  title: string;
  available: boolean;
  nature: 'executer' | 'preparer';
}

export type HubFailure = { ok: false; erreur: string };
export type HubResult = { ok: true } | HubFailure;

export type HubDetection = { etat: 'present' } | { etat: 'absent'; raison: string };

export interface HubLinkOptions {
  descriptorFile: string | undefined;
  version: string;
  secrets: SecretStore;
  events: Pick<AgentEvents, 'hubCommand' | 'hubLost'>;
  log: (line: string) => void;
  platform?: NodeJS.Platform;
  commandResultTimeoutMs?: number;
}

const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

const CONTEXT_MEMBERS = ['produit', 'type', 'id', 'libelle'] as const;

/** The context the hub may be told, checked; the error text otherwise. */
export function checkHubContext(
  value: unknown,
): { ok: true; contexte: Record<string, string> } | HubFailure {
  const refused = (why: string): HubFailure => ({ ok: false, erreur: `contexte refusé : ${why}` });
  if (!isObject(value)) return refused('absent');
  const extra = Object.keys(value).filter(
    (k) => !(CONTEXT_MEMBERS as readonly string[]).includes(k),
  );
  if (extra.length) return refused(`champ en trop (${extra.join(', ')})`);
  for (const name of CONTEXT_MEMBERS)
    if (typeof value[name] !== 'string') return refused(`« ${name} » absent ou non texte`);
  if (value.produit !== 'voldrane') return refused('« produit » doit être voldrane');
  if ([...(value.libelle as string)].length > 200)
    return refused('libellé de plus de 200 caractères');
  const contexte = {
    produit: 'voldrane',
    type: value.type as string,
    id: value.id as string,
    libelle: value.libelle as string,
  };
  return { ok: true, contexte };
}

/** The commands the interface offers, as the hub is told them, "compose.prepare" last. */
export function hubCatalogue(commands: unknown, composePrepareTitle: string): HubCatalogueEntry[] {
  const seen = new Set<string>();
  const entries: HubCatalogueEntry[] = [];
  for (const command of Array.isArray(commands) ? commands : []) {
    if (!isObject(command) || typeof command.id !== 'string' || typeof command.title !== 'string')
      continue;
    if (!command.id || command.id === COMPOSE_PREPARE || seen.has(command.id)) continue;
    seen.add(command.id);
    entries.push({
      id: command.id,
      title: command.title,
      available: true,
      nature: command.nature === 'executer' ? 'executer' : 'preparer',
    });
  }
  entries.push({
    id: COMPOSE_PREPARE,
    title: composePrepareTitle,
    available: true,
    nature: 'preparer',
  });
  return entries;
}

function userName(): string {
  try {
    return userInfo().username;
  } catch {
    return '';
  }
}

export class HubLink {
  readonly #options: HubLinkOptions;
  #channel: HubChannel | undefined;
  #connecting: Promise<HubChannel | HubFailure> | undefined;
  #listening = false;
  #catalogue: HubCatalogueEntry[] = [];
  readonly #waiting = new Map<string, (ok: unknown) => void>();

  constructor(options: HubLinkOptions) {
    this.#options = options;
  }

  get #platform(): NodeJS.Platform {
    return this.#options.platform ?? process.platform;
  }

  /** Whether a hub answers on the descriptor's channel; the probe channel is closed after. */
  async probe(): Promise<HubDetection> {
    const read = await readHubDescriptor(this.#options.descriptorFile);
    if ('raison' in read) return { etat: 'absent', raison: read.raison };
    const silent = { etat: 'absent', raison: 'le canal ne répond pas' } as const;
    if (!channelOpensHere(read.canal, this.#platform)) return silent;
    const channel = await HubChannel.open(
      read.canal,
      async () => false,
      () => {},
    );
    if (!channel) return silent;
    try {
      const reply = await channel.exchange({ op: 'presence' }, PRESENCE_TIMEOUT_MS);
      if ('erreur' in reply) return silent;
      // Any object with a boolean `ok` speaks the protocol, even a refusal.
      if (!isObject(reply.line) || typeof reply.line.ok !== 'boolean')
        return { etat: 'absent', raison: 'le canal ne parle pas le protocole du hub' };
      return { etat: 'present' };
    } finally {
      channel.close();
    }
  }

  /** `hubDetect`: the current link is closed first. */
  async detect(): Promise<HubDetection> {
    this.close();
    return this.probe();
  }

  async pair(code: unknown): Promise<{ ok: true; tokenSecretRef: string } | HubFailure> {
    const refused = (erreur: string): HubFailure => {
      // The hub's own text: kept on one line of the log.
      this.#options.log(
        `${LOG} appariement refusé : ${erreur.replace(/[\u0000-\u001f\u007f]/g, ' ')}`,
      );
      return { ok: false, erreur };
    };
    if (typeof code !== 'string' || !/^[0-9]{6}$/.test(code))
      return refused('code d appariement mal formé (6 chiffres)');
    const answer = await this.#request({
      op: 'appairer',
      produit: 'voldrane',
      code,
      utilisateur: userName(),
      machine: hostname(),
    });
    if (!answer.ok) return refused(answer.erreur);
    const token = answer.answer.token;
    if (typeof token !== 'string' || !token) return refused('réponse du hub illisible');
    const tokenSecretRef = this.#options.secrets.set(token);
    this.#options.log(`${LOG} appariement réussi, jeton scellé`);
    return { ok: true, tokenSecretRef };
  }

  async declare(params: Record<string, unknown>): Promise<HubResult> {
    const title = params.composePrepareTitle;
    if (typeof title !== 'string' || !title)
      return { ok: false, erreur: 'titre de compose.prepare absent' };
    const token = this.#token(params.tokenSecretRef);
    if (typeof token !== 'string') return token;
    const catalogue = hubCatalogue(params.commands, title);
    const message: Record<string, unknown> = {
      op: 'declarer',
      token,
      version: this.#options.version || '0',
      catalogue,
    };
    if (params.context !== undefined && params.context !== null) {
      const checked = checkHubContext(params.context);
      if (!checked.ok) return checked;
      message.contexte = checked.contexte;
    }
    const declared = await this.#request(message);
    if (!declared.ok) return declared;
    this.#catalogue = catalogue;
    if (!this.#listening) {
      const listening = await this.#request({ op: 'ecouter', token });
      if (!listening.ok) return listening;
      if (this.#channel) this.#listening = true;
    }
    return { ok: true };
  }

  async context(params: Record<string, unknown>): Promise<HubResult> {
    const checked = checkHubContext(params.context);
    if (!checked.ok) return checked;
    const token = this.#token(params.tokenSecretRef);
    if (typeof token !== 'string') return token;
    return done(await this.#request({ op: 'contexte', token, contexte: checked.contexte }));
  }

  async open(params: Record<string, unknown>): Promise<HubResult> {
    const token = this.#token(params.tokenSecretRef);
    if (typeof token !== 'string') return token;
    return done(await this.#request({ op: 'ouvrir', token, product: 'voldrane' }));
  }

  /** Closes the link, forgets the catalogue and the token; an unknown reference is no error. */
  forget(tokenSecretRef: unknown): void {
    this.close();
    this.#catalogue = [];
    if (typeof tokenSecretRef === 'string' && tokenSecretRef)
      this.#options.secrets.delete(tokenSecretRef);
  }

  /** The interface's verdict on a relayed command; only an exact true counts. */
  commandResult(id: unknown, ok: unknown): void {
    if (typeof id !== 'string') return;
    this.#waiting.get(id)?.(ok);
  }

  /** Closes the current link; the interface hears of it when it was listening. */
  close(quiet = false): void {
    const channel = this.#channel;
    if (!channel) return;
    if (quiet) this.#listening = false;
    channel.close();
  }

  #token(ref: unknown): string | HubFailure {
    const unpaired: HubFailure = { ok: false, erreur: 'non apparié' };
    if (typeof ref !== 'string' || !ref) return unpaired;
    let token: string;
    try {
      token = this.#options.secrets.get(ref);
    } catch (error) {
      if (error instanceof SecretNotFoundError) return unpaired;
      throw error;
    }
    return token ? token : unpaired;
  }

  async #request(message: object): Promise<HubAnswer> {
    const channel = await this.#connect();
    if ('erreur' in channel) return channel;
    return channel.request(message);
  }

  /** The kept channel, opened the first time after a detection. */
  #connect(): Promise<HubChannel | HubFailure> {
    if (this.#channel && !this.#channel.closed) return Promise.resolve(this.#channel);
    this.#connecting ??= this.#openChannel().finally(() => (this.#connecting = undefined));
    return this.#connecting;
  }

  async #openChannel(): Promise<HubChannel | HubFailure> {
    const detected = await this.probe();
    if (detected.etat === 'absent') return { ok: false, erreur: `hub absent : ${detected.raison}` };
    const read = await readHubDescriptor(this.#options.descriptorFile);
    const unreachable: HubFailure = { ok: false, erreur: 'canal du hub injoignable' };
    if ('raison' in read) return unreachable;
    const channel = await HubChannel.open(
      read.canal,
      (push) => this.#relay(push),
      () => this.#lost(channel),
    );
    if (!channel) return unreachable;
    this.#channel = channel;
    return channel;
  }

  #lost(channel: HubChannel | undefined): void {
    if (channel && channel !== this.#channel) return;
    this.#channel = undefined;
    const wasListening = this.#listening;
    this.#listening = false;
    if (wasListening) this.#options.events.hubLost();
  }

  /** A pushed command: relayed to the interface when declared, else refused at once. */
  async #relay(push: Record<string, unknown>): Promise<boolean> {
    const commande = push.commande;
    if (push.op !== 'runCommand' || typeof commande !== 'string') return false;
    const entry = this.#catalogue.find((e) => e.id === commande && e.available);
    if (!entry) return false;
    if (push.args !== undefined && !isObject(push.args)) return false;
    const args = push.args ?? {};
    const id = randomUUID();
    this.#options.log(`${LOG} commande poussée : ${commande}`);
    const verdict = new Promise<unknown>((resolve) => {
      const timer = setTimeout(
        () => resolve(false),
        this.#options.commandResultTimeoutMs ?? COMMAND_RESULT_TIMEOUT_MS,
      );
      this.#waiting.set(id, (ok) => {
        clearTimeout(timer);
        resolve(ok);
      });
    });
    this.#options.events.hubCommand(id, commande, entry.nature, args);
    try {
      return (await verdict) === true;
    } finally {
      this.#waiting.delete(id);
    }
  }
}

const done = (answer: HubAnswer): HubResult => (answer.ok ? { ok: true } : answer);
