// The mail copilot: each operation routed by the class of data it reads.
// Sensitive data never leaves; metadata and content go to the AI service
// only with the user's consent and a configured service; otherwise the local
// engine answers, or nothing for what exists only remotely. Remote answers
// are grounded on the text given and read as JSON.

import { replaceTags } from '@voldrane/contract/markup-spans';
import {
  checkRemoteProvider,
  REMOTE_PROVIDER,
  type AiClient,
  type AiProvider,
} from './ai-client.ts';
import { extractJson } from './plan.ts';
import { localPhishing, localTriage, type PhishingVerdict } from './local-checks.ts';
import type { Classification, SenderCategory } from '../mail/sorting-lists.ts';

export const GROUNDING =
  "Ne réponds qu'à partir du texte fourni ci-dessous, n'invente jamais d'information absente ; si une donnée demandée est absente, omets-la plutôt que de la deviner.";

export interface CopilotMessage {
  id?: string;
  from: string;
  date?: string;
  subject: string;
  body: string;
  folderId?: string;
  to?: string;
  /** Header signals recorded for the message ("list", "unsubscribe"…). */
  signals?: readonly string[];
  /** The sender's domain passed DMARC. */
  senderAuthenticated?: boolean;
}
export interface ThreadSummary {
  headline: string;
  bullets: string[];
}
export interface SearchQuery {
  text?: string;
  from?: string;
  subject?: string;
  hasAttachments?: boolean;
  unreadOnly?: boolean;
  since?: string;
  before?: string;
}
export type TaskletStep =
  | { kind: 'move'; messageId: string; destFolderId: string }
  | { kind: 'delete'; messageId: string }
  | { kind: 'setFlag'; messageId: string; flagged: boolean }
  | { kind: 'setRead'; messageId: string; seen: boolean }
  | { kind: 'draftReply'; messageId: string; instruction: string };
export interface TaskletPlan {
  summary: string;
  steps: TaskletStep[];
}
export type DataClass = 'sensitive' | 'metadata' | 'content';

/** One message as the prompts give it: "De:", "Objet:", the body without tags. */
export function messageText(message: CopilotMessage): string {
  const body = replaceTags(message.body, ' ').replace(/\s+/g, ' ').trim();
  return `De: ${message.from}${message.date ? ` (${message.date})` : ''}\nObjet: ${message.subject}\n${body}`;
}
export const threadText = (messages: readonly CopilotMessage[]): string =>
  messages.map(messageText).join('\n\n---\n\n');

const ATTENTION = /merci|please|peux-tu|pouvez-vous|besoin|deadline|avant le|réunion|meeting|call/i;

/** The local summary: the three best sentences of the last message. */
export function localSummary(messages: readonly CopilotMessage[]): ThreadSummary {
  const last = messages.at(-1);
  if (!last) return { headline: '', bullets: [] };
  const text = replaceTags(last.body, ' ').replace(/\s+/g, ' ').trim();
  const sentences = (text.match(/[^.!?]+[.!?]?/g) ?? []).map((s) => s.trim()).filter(Boolean);
  const bullets = sentences
    .map((s, i) => ({ s, i, score: s.length + (ATTENTION.test(s) ? 40 : 0) }))
    .sort((a, b) => b.score - a.score || a.i - b.i)
    .slice(0, 3)
    .map((e) => e.s);
  return { headline: last.subject || (bullets[0] ?? '').slice(0, 120), bullets };
}

const PERIODS: [RegExp, number][] = [
  [/\b(today|aujourd'hui)\b/i, 1],
  [/\b(yesterday|hier)\b/i, 2],
  [/\b(this week|cette semaine)\b/i, 7],
  [/\b(last week|la semaine derni\S*)/i, 14],
  [/\b(this month|ce mois)\b/i, 30],
  [/\b(last month|le mois dernier)\b/i, 60],
];

/** The local reading of a search in natural language. */
export function localParseSearch(query: string, now: Date): SearchQuery {
  let rest = ` ${query} `;
  const out: SearchQuery = {};
  const from = /\s(?:from|de|par)\s+(\S+@\S+|[\p{L}\p{N}._-]+)/iu.exec(rest);
  if (from) {
    out.from = from[1]!;
    rest = rest.replace(from[0], ' ');
  }
  const subject = /\s(?:subject|objet|about|à propos de|concernant)\s+([\p{L}\p{N}._-]+)/iu.exec(
    rest,
  );
  if (subject) {
    out.subject = subject[1]!;
    rest = rest.replace(subject[0], ' ');
  }
  const attachment = /\b(attachments?|pi[eè]ces? jointes?|fichiers? joints?)\b/i;
  if (attachment.test(rest)) {
    out.hasAttachments = true;
    rest = rest.replace(attachment, ' ');
  }
  const unread = /\b(unread|non lus?|pas lus?)\b/i;
  if (unread.test(rest)) {
    out.unreadOnly = true;
    rest = rest.replace(unread, ' ');
  }
  for (const [pattern, days] of PERIODS) {
    if (!pattern.test(rest)) continue;
    out.since = new Date(now.getTime() - days * 86_400_000).toISOString();
    rest = rest.replace(pattern, ' ');
    break;
  }
  const text = rest
    .replace(
      /\b(mails?|e-?mails?|courriels?|messages?|show me|montre|trouve|find|search|cherche|with|avec)\b/gi,
      ' ',
    )
    .replace(/\s+/g, ' ')
    .trim();
  if (text) out.text = text;
  return out;
}

export interface CopilotOptions {
  ai: AiClient;
  consent: boolean;
  /** A remote provider is offered only with a configured service. */
  remote: AiProvider | null;
  /** The user's sorting lists the local checks read: sender categories and legitimate senders. */
  lists?: () => {
    senderCategories: Readonly<Record<string, SenderCategory>>;
    legitimateSenders: readonly string[];
  };
  now?: () => Date;
}

export interface Copilot {
  triage(message: CopilotMessage): Promise<Classification>;
  assessPhishing(message: CopilotMessage): Promise<PhishingVerdict>;
  summarize(messages: readonly CopilotMessage[]): Promise<ThreadSummary>;
  parseSearch(query: string): Promise<SearchQuery>;
  draft(input: {
    thread: readonly CopilotMessage[];
    instruction: string;
    register?: string;
    samples?: readonly string[];
  }): Promise<{ subject?: string; body: string } | null>;
  embed(texts: readonly string[]): Promise<number[][]>;
  planTasklet(input: {
    instruction: string;
    messages: readonly CopilotMessage[];
    folders: readonly { id: string; name: string; specialUse?: string | null }[];
  }): Promise<TaskletPlan | null>;
  hasRemote(): boolean;
  updateSettings(consent: boolean): void;
}

export function createCopilot(options: CopilotOptions): Copilot {
  let consent = options.consent;
  const remote = options.remote ? checkRemoteProvider(options.remote) : null;
  const now = options.now ?? (() => new Date());
  const lists = options.lists ?? (() => ({ senderCategories: {}, legitimateSenders: [] }));
  const goesRemote = (data: DataClass): boolean =>
    remote !== null && data !== 'sensitive' && consent;
  const ask = async (task: string, input: string, extra: string): Promise<string> =>
    (await options.ai.assist({ task, input, instructions: `${GROUNDING}\n${extra}` }, consent))
      .output;

  return {
    hasRemote: () => remote !== null,
    updateSettings(next) {
      consent = next;
    },
    // Both stay on the workstation: the service is given no prompt for them.
    async triage(message) {
      return localTriage(message, lists().senderCategories);
    },
    async assessPhishing(message) {
      return localPhishing(message, lists().legitimateSenders);
    },
    async summarize(messages) {
      if (!goesRemote('content')) return localSummary(messages);
      const output = await ask(
        'summarize-thread',
        threadText(messages),
        'Réponds UNIQUEMENT avec un objet JSON de la forme {"headline": string, "bullets": string[]} — headline = résumé en une phrase, bullets = 2 à 5 points clés, dans la langue du fil.',
      );
      const value = extractJson(output) as { headline?: unknown; bullets?: unknown };
      return {
        headline: typeof value.headline === 'string' ? value.headline : '',
        bullets: Array.isArray(value.bullets)
          ? value.bullets.filter((b): b is string => typeof b === 'string')
          : [],
      };
    },
    async parseSearch(query) {
      if (!goesRemote('metadata')) return localParseSearch(query, now());
      const output = await ask(
        'parse-search-query',
        query,
        `Date actuelle : ${now().toISOString()}. Réponds UNIQUEMENT avec un objet JSON aux clés facultatives text, from, subject (textes), hasAttachments, unreadOnly (booléens), since, before (dates ISO 8601, périodes relatives résolues depuis la date actuelle).`,
      );
      const value = extractJson(output) as Record<string, unknown>;
      const out: SearchQuery = {};
      for (const key of ['text', 'from', 'subject', 'since', 'before'] as const)
        if (typeof value[key] === 'string') out[key] = value[key] as string;
      for (const key of ['hasAttachments', 'unreadOnly'] as const)
        if (typeof value[key] === 'boolean') out[key] = value[key] as boolean;
      return out;
    },
    async draft(input) {
      if (!goesRemote('content')) return null;
      const samples = (input.samples ?? []).length
        ? `\n\nExemples de style de l'utilisateur (à imiter, jamais à recopier) :\n${input.samples!.map((s, i) => `[${i + 1}] ${s}`).join('\n')}`
        : '';
      const output = await ask(
        'draft-reply',
        threadText(input.thread) + samples,
        `Consigne de l'utilisateur : "${input.instruction}". Registre : ${input.register ?? 'neutral'}. Écris dans la langue du fil et avec la voix de l'utilisateur (imite ses exemples sans les recopier). Réponds UNIQUEMENT avec un objet JSON {"subject"?: string, "body": string}.`,
      );
      const value = extractJson(output) as { subject?: unknown; body?: unknown };
      if (typeof value.body !== 'string' || !value.body)
        throw new Error('Réponse Hestramo invalide : `body` manquant dans le brouillon généré.');
      return typeof value.subject === 'string'
        ? { subject: value.subject, body: value.body }
        : { body: value.body };
    },
    async embed() {
      // Embeddings exist only remotely, and the service offers none through the agent.
      return [];
    },
    async planTasklet(input) {
      if (!goesRemote('content')) return null;
      const messages = input.messages.length
        ? input.messages
            .map(
              (m) =>
                `id=${m.id ?? ''} dossier=${m.folderId ?? ''} de="${m.from}" objet="${m.subject}" extrait="${m.body.replace(/\s+/g, ' ').slice(0, 200)}"`,
            )
            .join('\n')
        : '(aucun)';
      const folders = input.folders.length
        ? input.folders
            .map((f) => `id=${f.id} nom="${f.name}"${f.specialUse ? ` usage=${f.specialUse}` : ''}`)
            .join('\n')
        : '(aucun)';
      const output = await ask(
        'plan-tasklet',
        `Messages disponibles :\n${messages}\n\nDossiers disponibles :\n${folders}`,
        `Consigne : "${input.instruction}". Étapes possibles : move (messageId, destFolderId), delete (messageId), setFlag (messageId, flagged), setRead (messageId, seen), draftReply (messageId, instruction). N'invente aucun identifiant : utilise seulement ceux listés. Réponds UNIQUEMENT avec un objet JSON {"summary": string, "steps": [...]}.`,
      );
      const value = extractJson(output) as { summary?: unknown; steps?: unknown };
      return {
        summary: typeof value.summary === 'string' ? value.summary : '',
        steps: keptSteps(
          value.steps,
          new Set(input.messages.map((m) => m.id ?? '')),
          new Set(input.folders.map((f) => f.id)),
        ),
      };
    },
  };
}

/** Steps of a known kind, with their fields, naming only listed messages and folders. */
export function keptSteps(
  raw: unknown,
  messages: Set<string>,
  folders: Set<string>,
): TaskletStep[] {
  if (!Array.isArray(raw)) return [];
  return raw.flatMap((s: unknown): TaskletStep[] => {
    const step = (s ?? {}) as Record<string, unknown>;
    const id = step.messageId;
    if (typeof id !== 'string' || !messages.has(id)) return [];
    switch (step.kind) {
      case 'move':
        return typeof step.destFolderId === 'string' && folders.has(step.destFolderId)
          ? [{ kind: 'move', messageId: id, destFolderId: step.destFolderId }]
          : [];
      case 'delete':
        return [{ kind: 'delete', messageId: id }];
      case 'setFlag':
        return typeof step.flagged === 'boolean'
          ? [{ kind: 'setFlag', messageId: id, flagged: step.flagged }]
          : [];
      case 'setRead':
        return typeof step.seen === 'boolean'
          ? [{ kind: 'setRead', messageId: id, seen: step.seen }]
          : [];
      case 'draftReply':
        return typeof step.instruction === 'string'
          ? [{ kind: 'draftReply', messageId: id, instruction: step.instruction }]
          : [];
      default:
        return [];
    }
  });
}

export type TaskletResult =
  { status: 'applied' | 'unsupported' | 'requiresHost' } | { status: 'failed'; error: string };

export interface TaskletMail {
  move?(messageId: string, folderId: string): Promise<unknown>;
  delete?(messageId: string): Promise<unknown>;
  setFlag?(messageId: string, flagged: boolean): Promise<unknown>;
  setRead?(messageId: string, seen: boolean): Promise<unknown>;
}

/**
 * Runs the steps in order through the mail service. Moving and deleting are
 * shown to the user first: the caller passes the steps only after "Faire".
 */
export async function runTasklet(
  steps: readonly TaskletStep[],
  mail: TaskletMail,
): Promise<TaskletResult[]> {
  const results: TaskletResult[] = [];
  for (const step of steps) {
    try {
      switch (step.kind) {
        case 'draftReply':
          results.push({ status: 'requiresHost' });
          continue;
        case 'move':
          if (!mail.move) break;
          await mail.move(step.messageId, step.destFolderId);
          results.push({ status: 'applied' });
          continue;
        case 'delete':
          if (!mail.delete) break;
          await mail.delete(step.messageId);
          results.push({ status: 'applied' });
          continue;
        case 'setFlag':
          if (!mail.setFlag) break;
          await mail.setFlag(step.messageId, step.flagged);
          results.push({ status: 'applied' });
          continue;
        case 'setRead':
          if (!mail.setRead) break;
          await mail.setRead(step.messageId, step.seen);
          results.push({ status: 'applied' });
          continue;
      }
      results.push({ status: 'unsupported' });
    } catch (error) {
      results.push({ status: 'failed', error: (error as Error)?.message ?? String(error) });
    }
  }
  return results;
}

export { REMOTE_PROVIDER };
