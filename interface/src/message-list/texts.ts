// The texts the list shows, by catalogue key; the French texts stand in
// when the page's catalogue does not have a key yet.

import type { MailLocale } from '../mail/texts.ts';

export const FRENCH_LIST_TEXTS: Readonly<Record<string, string>> = {
  'messageList.loading': 'Chargement des messages…',
  'messageList.empty': 'Aucun message dans ce dossier.',
  'messageList.filter.empty': 'Aucun message ne correspond à ce filtre.',
  'messageList.categories.empty': 'Aucun message dans cette catégorie.',
  'messageList.categories.back': 'Voir tous les messages',
  'productivity.screener.empty': 'Personne n’attend dans le sas.',
  'search.pending': 'Recherche en cours…',
  'search.noResults': 'Aucun résultat.',
  'messageList.showMore': 'Afficher {count} de plus',
  'messageList.pinned': 'Épinglés',
  'messageList.dateGroups.today': 'Aujourd’hui',
  'messageList.dateGroups.yesterday': 'Hier',
  'messageList.dateGroups.lastWeek': 'Cette semaine',
  'messageList.dateGroups.undated': 'Sans date',
  'messageList.due.overdue': 'En retard',
  'messageList.due.today': 'Aujourd’hui',
  'messageList.due.tomorrow': 'Demain',
  'messageList.due.thisWeek': 'Cette semaine',
  'messageList.due.nextWeek': 'La semaine prochaine',
  'messageList.due.later': 'Plus tard',
  'messageList.due.none': 'Sans échéance',
  'messageList.due.label': 'Échéance {date}',
  'messageList.noSubject': '(sans objet)',
  'messageList.select': 'Sélectionner',
  'messageList.selectAll': 'Tout sélectionner',
  'messageList.markRead': 'Marquer comme lu',
  'messageList.markUnread': 'Marquer comme non lu',
  'messageList.flag': 'Suivre',
  'messageList.unflag': 'Ne plus suivre',
  'messageList.archive': 'Archiver',
  'messageList.delete': 'Supprimer',
  'messageList.junk': 'Indésirable',
  'messageList.notJunk': 'Pas indésirable',
  'messageList.reply': 'Répondre',
  'messageList.replyAll': 'Répondre à tous',
  'messageList.forward': 'Transférer',
  'messageList.mark.pinned': 'Épinglé',
  'messageList.mark.important': 'Important',
  'messageList.mark.high': 'Priorité haute',
  'messageList.mark.low': 'Priorité basse',
  'messageList.mark.answered': 'Répondu',
  'messageList.mark.forwarded': 'Transféré',
  'messageList.mark.vip': 'VIP',
  'messageList.mark.junk': 'Indésirable probable',
  'messageList.mark.muted': 'Conversation en sourdine',
  'messageList.mark.attachment': 'Pièce jointe',
  'messageList.mark.complete': 'Suivi terminé',
  'messageList.mark.expiry': 'Expire le {date}',
  'messageList.mark.flagRequest': '{action} avant le {date}',
  'messageList.mark.count': '{count} messages',
  'messageList.bulk.error':
    'Certains messages n’ont pas pu être modifiés (serveur injoignable ou message disparu).',
  'messageList.bulk.checked': '{count} sélectionné(s)',
  'messageList.deleteConfirm.question':
    'Supprimer définitivement du serveur ? Cette action est irréversible.',
  'messageList.deleteConfirm.counts': '{messages} message(s), {conversations} conversation(s)',
  'messageList.deleteConfirm.confirm': 'Supprimer définitivement',
  'messageList.deleteConfirm.cancel': 'Annuler',
  'messageList.undo.done.move': '{count} message(s) déplacé(s)',
  'messageList.undo.done.copy': '{count} message(s) copié(s)',
  'messageList.undo.done.archive': '{count} message(s) archivé(s)',
  'messageList.undo.done.trash': '{count} message(s) mis à la corbeille',
  'messageList.undo.done.junk': '{count} message(s) classé(s) indésirable(s)',
  'messageList.undo.done.notJunk': '{count} message(s) remis dans la boîte de réception',
  'messageList.undo.done.quickStep': '{count} message(s) traité(s) par l’action rapide',
  'messageList.undo.action': 'Annuler',
  'messageList.undo.dismiss': 'Fermer',
  'messageList.undo.error': 'Certains messages n’ont pas pu être remis en place.',
  'messageList.undo.errorQuickStep': 'Certains états n’ont pas pu être rétablis.',
  'messageList.checkMail.offline':
    'Serveur injoignable : courrier déjà téléchargé affiché, nouvel essai automatique.',
};

/** The locale's text (French when the catalogue lacks the key), with {name} filled in. */
export function listText(
  locale: MailLocale,
  key: string,
  params: Record<string, string | number> = {},
): string {
  let value = locale.t(key);
  if (value === key) value = FRENCH_LIST_TEXTS[key] ?? key;
  return value.replace(/\{(\w+)\}/g, (whole, name: string) =>
    params[name] !== undefined ? String(params[name]) : whole,
  );
}

export const FRENCH_LIST_LOCALE: MailLocale = {
  language: 'fr',
  t: (key) => FRENCH_LIST_TEXTS[key] ?? key,
};
