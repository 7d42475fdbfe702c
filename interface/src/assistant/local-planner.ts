// The local planner: common French and English phrasings turned into a plan
// without any network. Each rule is tried in order on the request compared
// without accents and in lower case; extracted names keep the user's
// spelling. A rule whose required parts are missing lets the next ones try.

import { detectDateTime } from '../agenda/from-message.ts';
import { fold } from '../calendar/text-fold.ts';
import { actionNature, type Plan, type PlanAction } from './plan.ts';

export interface PlannerContext {
  /** The open message's sender address, when a message is open. */
  openSender: string | null;
  /** The shown mailbox's folders (names). */
  folders: readonly { name: string; specialUse?: string | null }[];
  /** The sending mailboxes: display names and addresses. */
  mailboxes: readonly { name: string; email: string }[];
  /** Today, local, as AAAA-MM-JJ. */
  today: string;
  /** The command catalogue (id, title, nature). */
  commands: readonly { id: string; title: string; nature: string }[];
  /** A single address for a name, from the address suggestions; null when none or several. */
  resolveName?: (name: string) => string | null;
}

export const STANDARD_FOLDERS = [
  'Publicités',
  'Newsletters',
  'Factures',
  'Promotions',
  'Réseaux sociaux',
  'Notifications',
  'Commandes',
  'Banque',
  'Impôts',
  'Santé',
  'Voyages',
  'Abonnements',
  'Administratif',
  'Personnel',
  'Travail',
  'Famille',
];

/** Edit distance between two texts. */
export function editDistance(a: string, b: string): number {
  const row = Array.from({ length: b.length + 1 }, (_, i) => i);
  for (let i = 1; i <= a.length; i++) {
    let diagonal = row[0]!;
    row[0] = i;
    for (let j = 1; j <= b.length; j++) {
      const above = row[j]!;
      row[j] = Math.min(row[j]! + 1, row[j - 1]! + 1, diagonal + (a[i - 1] === b[j - 1] ? 0 : 1));
      diagonal = above;
    }
  }
  return row[b.length]!;
}

const within = (text: string): number => Math.max(1, Math.floor(text.length / 5));

/** The single nearest candidate within the distance allowed for `wanted`. */
function nearest<T>(wanted: string, candidates: readonly T[], key: (c: T) => string): T | null {
  let best: T | null = null;
  let bestDistance = Infinity;
  let tie = false;
  for (const candidate of candidates) {
    const d = editDistance(wanted, key(candidate));
    if (d < bestDistance) {
      best = candidate;
      bestDistance = d;
      tie = false;
    } else if (d === bestDistance) tie = true;
  }
  return best !== null && !tie && bestDistance <= within(wanted) ? best : null;
}

const plain = (text: string): string => fold(text).replace(/[\u2019\u02bc]/g, "'");
const singular = (text: string): string => text.replace(/s$/, '');
const capitalise = (text: string): string =>
  text ? text.charAt(0).toLocaleUpperCase('fr') + text.slice(1) : text;

/** A folder name as spoken, matched against the mailbox's folders, then the standard names. */
export function resolveFolder(spoken: string, folders: PlannerContext['folders']): string {
  const cleaned = spoken
    .trim()
    .replace(/^["«“'\s]+|["»”'\s]+$/g, '')
    .replace(
      /^(?:(?:le|la|les|l'|mon|ma|mes|un|une|du|des|au|aux|dossier|repertoire|répertoire|classeur|boite|boîte|nomme|nommé|appele|appelé|intitule|intitulé)\s*)+/i,
      '',
    )
    .replace(/^["«“'\s]+|["»”'\s]+$/g, '')
    .trim();
  if (!cleaned) return '';
  const key = singular(plain(cleaned));
  const named = nearest(
    key,
    folders.map((f) => f.name),
    (n) => singular(plain(n)),
  );
  if (named) return named;
  const standard = nearest(key, STANDARD_FOLDERS, (n) => singular(plain(n)));
  return standard ?? capitalise(cleaned);
}

/** Words naming the special folders in a move. */
function specialFolder(spoken: string): string | null {
  const p = plain(spoken)
    .replace(/^(les|le|la|l'|mes|mon|ma|dans|en)\s+/g, '')
    .trim();
  if (/^(spams?|indesirables?|pourriels?|junk|courrier indesirable)$/.test(p)) return 'junk';
  if (/^(corbeille|poubelle|trash)$/.test(p)) return 'trash';
  if (/^archives?$/.test(p)) return 'archive';
  return null;
}

/** Recipients split on ",", " et ", " and "; spoken addresses written back; names resolved. */
function recipients(text: string, context: PlannerContext): string[] {
  return text
    .split(/,|\s+et\s+|\s+and\s+/i)
    .map((r) => r.trim())
    .filter((r) => r !== '')
    .slice(0, 20)
    .map((r) => {
      if (r.includes('@')) return r;
      const spoken = /^(\S+)\s+(?:arobase|at)\s+(\S+?)\s+point\s+(\S+)$/i.exec(r);
      if (spoken) return `${spoken[1]}@${spoken[2]}.${spoken[3]}`;
      return context.resolveName?.(r) ?? r;
    });
}

function body(text: string): string {
  return capitalise(
    text
      .trim()
      .replace(/(\.\.\.|…)$/, '')
      .trim(),
  );
}

/** Matches `pattern` on the folded question; groups are read back from the original spelling. */
function match(pattern: RegExp, question: string, folded: string): string[] | null {
  const found = pattern.exec(folded);
  if (!found) return null;
  const same = folded.length === question.length;
  const groups = found.indices
    ? found.indices.map((span, i) =>
        span && same ? question.slice(span[0], span[1]) : (found[i] ?? ''),
      )
    : [...found].map((g) => g ?? '');
  return groups;
}

const POLITE = String.raw`(?:(?:je veux|je voudrais|j'aimerais que tu|j'aimerais|peux-tu|peux tu|pourrais-tu|pourrais tu|tu peux|merci de|stp|s'il te plait)\s+)*`;

const plan = (summary: string, actions: PlanAction[]): Plan => ({ summary, actions });

type Rule = (q: string, f: string, context: PlannerContext) => Plan | null;

const composeRule: Rule = (q, f, context) => {
  const m =
    match(
      new RegExp(
        String.raw`^${POLITE}(?:m')?(?:ecris|ecrire|redige|rediger|prepare|preparer)(?:-moi)?\s+(?:un |une )?(?:message|mail|courriel|e-mail)(?:\s+(?:de|depuis|avec)\s+(?:ma boite|mon compte|mon adresse)\s+(.+?))?\s+(?:a|pour|vers)\s+(.+?)(?:\s*(?:en lui disant|pour lui dire|disant|qui dit|:)\s*(.+))?$`,
        'd',
      ),
      q,
      f,
    ) ??
    match(
      /^(?:write|draft)(?: me)? an? (?:message|mail|email) to (.+?)(?:,?\s*(?:saying(?: that)?|telling (?:him|her|them)(?: that)?|:)\s*(.+))?$/d,
      q,
      f,
    );
  if (!m) return null;
  const english = /^(write|draft)/.test(f);
  const mailboxText = english ? undefined : m[1];
  const to = recipients(english ? m[1]! : m[2]!, context);
  const said = english ? m[2] : m[3];
  if (to.length === 0) return null;
  const action: PlanAction = { kind: 'composeDraft', to, subject: '', body: body(said ?? '') };
  if (mailboxText) {
    const wanted = plain(mailboxText)
      .split(/\s+/)
      .filter((w) => !['ma', 'mon', 'la', 'le', 'boite', 'mail', 'compte', 'adresse'].includes(w))
      .join(' ');
    const keys = context.mailboxes.flatMap((box) => [
      { box, key: plain(box.name) },
      { box, key: plain(box.email) },
      { box, key: plain(box.email.split('@')[0] ?? '') },
      { box, key: plain((box.email.split('@')[1] ?? '').split('.')[0] ?? '') },
    ]);
    const found = wanted ? nearest(wanted, keys, (k) => k.key) : null;
    if (found) action.from = found.box.email;
  }
  return plan(q, [action]);
};

const modeRule: Rule = (q, f) => {
  const setting = (key: string, value: string): Plan =>
    plan(q, [{ kind: 'setSetting', setting: key, value }]);
  if (/(mode|theme) sombre|dark (mode|theme)/.test(f)) return setting('appearance.theme', 'dark');
  if (/(mode|theme) clair|light (mode|theme)/.test(f)) return setting('appearance.theme', 'light');
  if (/(mode|theme) (automatique|du systeme|systeme)|system (mode|theme)/.test(f))
    return setting('appearance.theme', 'system');
  if (/^(travaille|passe|mets-toi|mets toi)\s+hors ligne|^(work|go) offline/.test(f))
    return setting('network.workOffline', 'true');
  if (/^(travaille|passe|mets-toi|mets toi)\s+en ligne|^(work|go) online/.test(f))
    return setting('network.workOffline', 'false');
  return null;
};

const calendarRule: Rule = (q, f) => {
  const m =
    match(
      new RegExp(
        String.raw`^${POLITE}(?:cree|creer|ajoute|ajouter|fais|faire)(?:-moi)? un (?:nouvel )?agenda (?:specialise )?(?:pour|nomme|appele|dedie a|dedie aux|dedie au)\s+(.+)$`,
        'd',
      ),
      q,
      f,
    ) ??
    match(/^(?:create|add|make)(?: me)? an? (?:new )?calendar (?:for|named|called)\s+(.+)$/d, q, f);
  if (!m) return null;
  return plan(q, [{ kind: 'createCalendar', name: capitalise(m[1]!.trim()) }]);
};

const FOLDER_BAD = /[/\\]/;

const renameRule: Rule = (q, f, context) => {
  const m = match(
    new RegExp(
      String.raw`^${POLITE}(?:renomme|renommer|rebaptise|rebaptiser|change le nom)(?: du| le)? (?:dossier|repertoire)\s+(.+?)\s+(?:en|pour|par)\s+(.+)$`,
      'd',
    ),
    q,
    f,
  );
  if (!m || FOLDER_BAD.test(m[1]!) || FOLDER_BAD.test(m[2]!)) return null;
  const from = resolveFolder(m[1]!, context.folders);
  const to = m[2]!
    .trim()
    .replace(/^["«“']+|["»”']+$/g, '')
    .trim();
  if (!from || !to) return null;
  return plan(q, [{ kind: 'renameFolder', from, to: capitalise(to) }]);
};

const deleteFolderRule: Rule = (q, f, context) => {
  const m = match(
    new RegExp(
      String.raw`^${POLITE}(?:supprime|supprimer|efface|effacer|enleve|enlever|retire|retirer|detruis|detruire)(?: le| mon| ce)? (?:dossier|repertoire)\s+(.+)$`,
      'd',
    ),
    q,
    f,
  );
  if (!m || FOLDER_BAD.test(m[1]!)) return null;
  const name = resolveFolder(m[1]!, context.folders);
  return name ? plan(q, [{ kind: 'deleteFolder', name }]) : null;
};

const createFolderRule: Rule = (q, f, context) => {
  const m = match(
    new RegExp(
      String.raw`^${POLITE}(?:cree|creer|ajoute|ajouter|fais|faire)(?:-moi)? un (?:nouveau )?(?:dossier|repertoire)\s+(?:(?:nomme|appele|intitule)\s+)?(.+?)(?:\s+dans la boite.*)?$`,
      'd',
    ),
    q,
    f,
  );
  if (!m || FOLDER_BAD.test(m[1]!)) return null;
  const name = resolveFolder(m[1]!, context.folders);
  return name ? plan(q, [{ kind: 'createFolder', name }]) : null;
};

const moveSenderRule: Rule = (q, f, context) => {
  const toJunk =
    /^(?:marque|signale|classe|mets)\s+(?:cet expediteur|ce contact|tous les messages de cet expediteur)\s+(?:comme|en|dans)\s+(?:les |des |du |le |la )?(spams?|indesirables?|pourriels?|junk)$/.exec(
      f,
    );
  const m = toJunk
    ? ['', 'junk']
    : (match(
        /^(?:mets|deplace|range|envoie|bascule|classe|passe)\s+(?:tous\s+)?les (?:messages|mails) (?:de cet expediteur|de ce contact|de cette adresse)\s+(?:dans|en|vers|comme)\s+(.+)$/d,
        q,
        f,
      ) ??
      match(/^(?:mets|deplace|range|classe)\s+cet expediteur\s+(?:dans|en|vers)\s+(.+)$/d, q, f));
  if (!m) return null;
  if (!context.openSender) return null;
  const spoken = m[1]!;
  const special = specialFolder(spoken);
  const folder = special ?? resolveFolder(spoken, context.folders);
  if (!folder || FOLDER_BAD.test(folder)) return null;
  const sender = context.openSender.toLowerCase();
  return plan(q, [
    { kind: 'moveSenderMessages', sender, folder },
    { kind: 'createSenderRule', sender, folder },
  ]);
};

const senderRuleRule: Rule = (q, f, context) => {
  const m =
    match(
      /^(?:cree une regle (?:pour|qui)\s+)?(?:mets|range|classe|deplace|envoie|place)\s+(?:cet e-mail|cet email|ce message|ce genre de messages|les messages de cet expediteur)\s+(?:(?:directement|automatiquement|toujours|desormais)\s+)?(?:dans|en|vers|a)\s+(.+)$/d,
      q,
      f,
    ) ??
    match(
      /^(?:mets|cree|fais|ajoute|pose)\s+une regle (?:de|pour)\s+(.+?)\s+(?:sur|pour|a)\s+(?:cet expediteur|ce message)$/d,
      q,
      f,
    );
  if (!m || !context.openSender) return null;
  const folder = specialFolder(m[1]!) ?? resolveFolder(m[1]!, context.folders);
  if (!folder) return null;
  return plan(q, [{ kind: 'createSenderRule', sender: context.openSender.toLowerCase(), folder }]);
};

const SORTING_WORDS: [RegExp, string][] = [
  [/^factures?$/, 'invoice'],
  [/^newsletters?$/, 'newsletters'],
  [/^promotions?$/, 'promotions'],
  [/^publicites?$/, 'promotions'],
  [/^reseaux sociaux$/, 'social'],
  [/^notifications?$/, 'updates'],
  [/^commandes?$/, 'transactions'],
];

const sortingRule: Rule = (q, f, context) => {
  const m = match(
    /^(?:range|classe|mets|deplace)\s+(?:les |mes |toutes les |tous les )?(factures|newsletters|promotions|publicites|reseaux sociaux|notifications|commandes)\s+(?:automatiquement\s+)?(?:dans|vers)\s+(?:le dossier\s+)?(.+)$/d,
    q,
    f,
  );
  if (!m) return null;
  const category = SORTING_WORDS.find(([word]) => word.test(plain(m[1]!)))?.[1];
  const folder = resolveFolder(m[2]!, context.folders);
  if (!category || !folder) return null;
  return plan(q, [{ kind: 'createSortingRule', category, folder }]);
};

/** The day a text names, read by the date reader in French then English. */
function dayIn(text: string, today: string): { day: string | null; start: number | null } {
  for (const lang of ['fr', 'en']) {
    const found = detectDateTime(text, lang, today);
    if (found.day || found.start !== null) return { day: found.day, start: found.start };
  }
  return { day: null, start: null };
}

const taskRule: Rule = (q, f, context) => {
  const m =
    match(
      new RegExp(
        String.raw`^${POLITE}(?:cree|creer|ajoute|ajouter|note|noter)(?:-moi)? une tache\s*:?\s*(.+)$`,
        'd',
      ),
      q,
      f,
    ) ?? match(/^(?:create|add)(?: me)? an? (?:task|to-do|todo)\s*:?\s*(.+)$/d, q, f);
  if (!m) return null;
  let title = m[1]!.trim();
  const when =
    /\s+(?:pour|avant le|avant|by|due|for)\s+(.+)$|\s+(demain|apres-demain|lundi|mardi|mercredi|jeudi|vendredi|samedi|dimanche|tomorrow|today|aujourd'hui)$/i.exec(
      title,
    );
  let dueDay: string | null = null;
  if (when) {
    dueDay = dayIn(when[1] ?? when[2] ?? '', context.today).day;
    if (dueDay) title = title.slice(0, when.index).trim();
  }
  if (!title) return null;
  const action: PlanAction = { kind: 'createTask', title: capitalise(title) };
  if (dueDay) action.dueDay = dueDay;
  return plan(q, [action]);
};

const eventRule: Rule = (q, f, context) => {
  const m =
    match(
      new RegExp(
        String.raw`^${POLITE}(?:mets|pose|ajoute|cree|prends|planifie|programme)(?:-moi)? un (?:rdv|rendez-vous|reunion|creneau)\s+(?:(?:pour|sur)\s+)?(.+?)(?:\s+avec\s+(.+))?$`,
        'd',
      ),
      q,
      f,
    ) ??
    match(
      /^(?:schedule|set up|book|add|create)(?: me)? an? (?:meeting|appointment|event)\s+(.+?)(?:\s+with\s+(.+))?$/d,
      q,
      f,
    );
  if (!m) return null;
  const people = m[2] ? recipients(m[2], { ...context, resolveName: undefined }) : [];
  const found = dayIn(m[1]!, context.today);
  const action: PlanAction = {
    kind: 'createEvent',
    title: people.length ? people.join(', ') : q,
    attendees: people,
  };
  if (found.day) action.startDay = found.day;
  if (found.start !== null)
    action.startTime = `${String(Math.floor(found.start / 60)).padStart(2, '0')}:${String(found.start % 60).padStart(2, '0')}`;
  return plan(q, [action]);
};

const commandRule: Rule = (q, f, context) => {
  const request = f
    .replace(new RegExp(`^${POLITE}`), '')
    .replace(
      /\s+(ce message|ces messages|les mails|les messages|la selection|ce mail|ce courriel)$/,
      '',
    )
    .trim();
  if (request.length < 3) return null;
  const clean = (title: string): string =>
    plain(title)
      .replace(/[«»"'“”…]/g, '')
      .replace(/\s+/g, ' ')
      .trim();
  const offered = context.commands.filter((c) => c.nature === 'executer');
  const found = nearest(request, offered, (c) => clean(c.title));
  if (!found) return null;
  return plan(q, [{ kind: 'runCommand', command: found.id, title: found.title }]);
};

const RULES: Rule[] = [
  (q, f, c) => (threeMatches(f) ? null : composeRule(q, f, c)),
  modeRule,
  toneComposeRule,
  calendarRule,
  renameRule,
  deleteFolderRule,
  createFolderRule,
  moveSenderRule,
  senderRuleRule,
  sortingRule,
  taskRule,
  eventRule,
  commandRule,
];

const TONE = String.raw`^(?:(?:peux-tu|peux tu|pourrais-tu|pourrais tu)\s+)?(?:ecris|redige|prepare)(?:-moi)? un message a (.+?),?\s+(?:de maniere|de facon|en restant)\s+(.+?),?\s+(?:en lui disant|pour lui dire|disant|qui dit|:)\s*(.+)$`;
function threeMatches(f: string): boolean {
  return new RegExp(TONE).test(f);
}
function toneComposeRule(q: string, f: string, context: PlannerContext): Plan | null {
  const m = match(new RegExp(TONE, 'd'), q, f);
  if (!m) return null;
  const to = recipients(m[1]!, context);
  if (!to.length) return null;
  return plan(q, [{ kind: 'composeDraft', to, subject: '', body: body(m[3]!) }]);
}

/** The request trimmed of its trailing punctuation and blanks. */
export const cleanQuestion = (question: string): string => question.trim().replace(/[.!?\s]+$/, '');

/** A plan for the request, or null when no rule recognises it. */
export function planLocally(question: string, context: PlannerContext): Plan | null {
  const q = cleanQuestion(question);
  if (!q) return null;
  const f = plain(q);
  for (const rule of RULES) {
    const found = rule(q, f, context);
    if (found && found.actions.length) return found;
  }
  return null;
}

export { actionNature };
