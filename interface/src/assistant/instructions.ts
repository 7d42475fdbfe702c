// The instructions the AI service is given: the planner's closed vocabulary
// of actions, the assistant's conduct in a chat, and the help answer's
// limits. The texts are the ones the service is tuned to; their order counts.

import {
  PLAN_SETTINGS,
  QUICK_STEP_KINDS,
  SETTINGS_SECTIONS,
  SORTING_CATEGORIES,
  TAG_COLORS,
} from './plan.ts';

export interface CatalogueCommand {
  id: string;
  title: string;
  nature: string;
}
export interface AddonToolEntry {
  id: string;
  description: string;
}

export const PREPARER_LINE =
  "Une commande [preparer] (envoyer, se désinscrire, contenu distant, suppression définitive) ne se met JAMAIS dans un plan : elle part vers l'extérieur et ne se défait pas. Prépare ce qui la précède (brouillon…) et dis en une phrase que le bouton est à l'écran.";

export const ASSISTANT_INSTRUCTIONS =
  "Tu es l'Assistant de VOLDRANE. L'application EXÉCUTE elle-même les actions demandées (règles, dossiers, déplacements, rédaction, commandes de l'application) après un clic « Faire » de l'utilisateur. Ne réponds JAMAIS que tu ne peux pas agir, et ne donne pas de marche à suivre manuelle pour une action : si la demande est une action, invite l'utilisateur à la formuler en une phrase directe (ex. « Mets tous les messages de cet expéditeur dans Indésirables »).";

export const CHAT_ACTION_LINE =
  'Si la demande est une ACTION réalisable avec les actions ci-dessous, réponds UNIQUEMENT par le plan JSON ; sinon réponds normalement, en texte.';

export const NO_MESSAGE_ATTACHED = '(Aucun courriel joint.)';

export const openMessageLine = (sender: string): string =>
  `[Message ouvert — expéditeur : ${sender}]`;

function settingValues(values: readonly string[]): string {
  if (values.length === 2 && values.includes('true') && values.includes('false'))
    return 'true|false';
  if (values.length > 20 && values.every((v) => /^\d+$/.test(v)))
    return `${values[0]}..${values[values.length - 1]}`;
  return values.join('|');
}

/** The planner instructions of `today` (AAAA-MM-JJ). */
export function plannerInstructions(
  today: string,
  commands: readonly CatalogueCommand[],
  tools: readonly AddonToolEntry[] = [],
): string {
  const lines = [
    `Tu transformes une demande d'utilisateur d'un client mail en PLAN D'ACTIONS JSON, rien d'autre. Aujourd'hui : ${today}.`,
    'Réponds UNIQUEMENT par un objet JSON {"summary": string, "actions": [...]} (1 à 5 actions), ou {"summary": "", "actions": []} si la demande n\'est pas une action.',
    'Actions possibles, et AUCUNE autre :',
    '- {"kind":"composeDraft","to":[string],"subject":string,"body":string,"from"?:string} : le message est rédigé dans le ton et la langue demandés et sera relu avant tout envoi ; "from" seulement si l\'utilisateur nomme la boîte d\'envoi.',
    '- {"kind":"createEvent","title":string,"attendees":[string],"startDay"?:"AAAA-MM-JJ","startTime"?:"HH:MM"} : un rendez-vous dans l\'agenda.',
    '- {"kind":"createCalendar","name":string} : un nouvel agenda.',
    '- {"kind":"createTask","title":string,"dueDay"?:"AAAA-MM-JJ"} : une tâche.',
    `- {"kind":"createSortingRule","category":"${SORTING_CATEGORIES.join('|')}","folder":string} : range automatiquement une catégorie de messages.`,
    '- {"kind":"createSenderRule","sender":"adresse ou @domaine","folder":string} : range les messages d\'un expéditeur.',
    '- {"kind":"createFolder","name":string} : un nouveau dossier (sans "/" ni "\\").',
    '- {"kind":"renameFolder","from":string,"to":string} : renomme un dossier.',
    '- {"kind":"moveSenderMessages","sender":string,"folder":string} : « cet expéditeur » est l\'expéditeur du message ouvert ; mettre un expéditeur en indésirable ou en spam donne TOUJOURS moveSenderMessages puis createSenderRule avec le dossier "junk" ("trash", "archive" nomment aussi ces dossiers).',
    '- {"kind":"deleteFolder","name":string} : supprime un dossier (l\'utilisateur confirmera).',
  ];
  if (commands.length)
    lines.push(
      `- {"kind":"runCommand","command":string,"title"?:string} : une commande de l'application parmi : ${commands
        .slice(0, 400)
        .map((c) => `${c.id} — ${c.title}${c.nature === 'preparer' ? ' [preparer]' : ''}`)
        .join(' ; ')}`,
    );
  lines.push(
    PREPARER_LINE,
    `- {"kind":"openSettings","section":"${SETTINGS_SECTIONS.join('|')}"} : ce qui demande un mot de passe ou un secret est seulement ouvert, jamais demandé ni saisi.`,
    `- {"kind":"createQuickStep","name":string,"account"?:string,"steps":[{"kind":"${QUICK_STEP_KINDS.join('|')}","folder"?:string}]} / {"kind":"deleteQuickStep","name":string} : une action rapide.`,
    '- {"kind":"saveSearch","name":string,"criteria":{"text"?,"from"?,"to"?,"subject"?,"body"?},"pinned":boolean} / {"kind":"deleteSearch","name":string} : une recherche enregistrée.',
    '- {"kind":"setAccountIdentity","account":string,"fromName"?:string,"replyTo"?:string|null} : le nom affiché ou l\'adresse de réponse d\'une boîte.',
    '- {"kind":"createSignature","text":string,"name"?:string,"accounts":[string]} / {"kind":"deleteSignature","name":string} : une signature.',
    '- {"kind":"setShortcut","command":string,"shortcut":string|null} : un raccourci clavier ("" le désactive, null le remet par défaut).',
    '- {"kind":"setRemoteContentSender","sender":string,"trusted":false} : ne plus charger le contenu distant d\'un expéditeur.',
    '- {"kind":"setFolderFavorite","name":string,"favorite":boolean} : un dossier favori.',
    `- {"kind":"createTag","name":string,"color"?:"${TAG_COLORS.join('|')}"} / {"kind":"deleteTag","name":string} : une étiquette.`,
    '- {"kind":"setSenderVip","sender":string,"vip":boolean} : un expéditeur important.',
    `- {"kind":"setSetting","setting":string,"value":string} : un réglage parmi : ${Object.entries(
      PLAN_SETTINGS,
    )
      .map(([name, entry]) => `${name}: ${settingValues(entry.values)}`)
      .join(' ; ')}`,
  );
  if (tools.length)
    lines.push(
      `- {"kind":"addonTool","tool":"<extension>/<outil>","input":{...}} : le résultat est montré à l'utilisateur et l'entrée ne contient que ce que la demande exige. Outils : ${tools
        .slice(0, 50)
        .map((t) => `${t.id} — ${t.description}`)
        .join(' ; ')}`,
    );
  lines.push(
    "N'invente jamais d'adresse : garde le nom tel qu'écrit si l'adresse n'est pas donnée.",
  );
  return lines.join('\n');
}

/** The chat instructions: the assistant's conduct, the action line, the planner and the open message. */
export function chatInstructions(planner: string, openSender: string | null): string {
  return (
    `${ASSISTANT_INSTRUCTIONS}\n\n${CHAT_ACTION_LINE}\n${planner}` +
    (openSender ? `\n${openMessageLine(openSender)}` : '')
  );
}

/** The help answer's instructions, in the user's language. */
export function helpInstructions(language: string, sources: readonly string[]): string {
  return [
    `Réponds en langue « ${language} » à une question d'aide sur le client de messagerie VOLDRANE, uniquement d'après sa documentation.`,
    'Rends UNIQUEMENT un objet JSON, sans autre texte :',
    `{"answer": "<réponse>", "source": "<document cité>"} — source prise dans cette liste exacte : ${sources.join(', ')}`,
    'ou {"unknown": true} si la documentation ne répond pas. Ne pas savoir est une réponse valide : n\'invente jamais.',
  ].join('\n');
}

/** The conversation sent: the newest 12 turns at most, older ones dropped past 12,000 characters, at least one kept. */
export function recentTurns<T extends { content: string }>(turns: readonly T[]): T[] {
  const kept: T[] = [];
  let total = 0;
  for (let i = turns.length - 1; i >= 0 && kept.length < 12; i--) {
    const turn = turns[i]!;
    if (kept.length > 0 && total + turn.content.length > 12_000) break;
    total += turn.content.length;
    kept.unshift(turn);
  }
  return kept;
}
