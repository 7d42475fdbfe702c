// The message classifier behind the smart rule conditions and the page's triage:
// word lists, the sender and the list headers, plus "important" and "invoice".

import type { RuleCondition, SmartCategory } from './mail-rules.ts';

export type Category =
  'primary' | 'social' | 'promotions' | 'newsletters' | 'transactions' | 'updates';

export interface ClassifiedMessage {
  subject: string;
  /** Empty when the body is not cached. */
  body: string;
  preview: string;
  sender: string;
  /** Header signals recorded for the message ("list", "unsubscribe", "bulk", "auto", …). */
  signals: readonly string[];
}

const UNSUBSCRIBE = ['unsubscribe', 'se désabonner', 'désinscription'];
const PROMOTION = [
  ...UNSUBSCRIBE,
  'promo',
  'sale',
  'soldes',
  'discount',
  'réduction',
  '% off',
  'offre',
  'deal',
  'coupon',
  'angebot',
  'rabatt',
  'gutschein',
  'oferta',
  'descuento',
  'rebajas',
  'sconto',
  'saldi',
  'korting',
  'aanbieding',
  'promoção',
  'promocja',
];
const NEWSLETTER = [
  'newsletter',
  'infolettre',
  "lettre d'information",
  'lettre d’information',
  'nieuwsbrief',
  'boletín',
  'boletim',
  'notiziario',
  'biuletyn',
];
const TRANSACTION = [
  'receipt',
  'reçu',
  'facture',
  'invoice',
  'order',
  'commande',
  'payment',
  'paiement',
  'confirmation',
  'booking',
  'réservation',
  'ticket',
  'shipping',
  'expédition',
  'delivered',
  'livraison',
  'rechnung',
  'bestellung',
  'factura',
  'pedido',
  'fattura',
  'ordine',
  'factuur',
  'bestelling',
  'faktura',
  'zamówienie',
];
const UPDATE = [
  'notification',
  'alert',
  'alerte',
  'update',
  'mise à jour',
  'digest',
  'summary',
  'weekly',
  'daily',
  'no-reply',
  'noreply',
  'ne-pas-repondre',
];
const URGENCY = [
  'urgent',
  'immédiat',
  'immediately',
  'asap',
  'dès que possible',
  'action required',
  'action requise',
  'verify',
  'vérifiez',
  'suspend',
  'suspendu',
  'expire',
  'expiré',
  'locked',
  'bloqué',
];
/** Where the common social networks send their mail and notifications from. */
const SOCIAL_DOMAINS = [
  'facebook.com',
  'facebookmail.com',
  'instagram.com',
  'mail.instagram.com',
  'linkedin.com',
  'e.linkedin.com',
  'twitter.com',
  'x.com',
  'tiktok.com',
  'snapchat.com',
  'pinterest.com',
  'reddit.com',
  'redditmail.com',
  'youtube.com',
  'tumblr.com',
  'discord.com',
  'discordapp.com',
  'whatsapp.com',
  'telegram.org',
  'quora.com',
  'medium.com',
  'mastodon.social',
  'threads.net',
  'bsky.app',
  'viadeo.com',
  'xing.com',
  'meetup.com',
  'nextdoor.com',
  'nextdoor.fr',
  'twitch.tv',
];
const INVOICE =
  /(?<![\p{L}\p{N}])(factures?|invoices?|avoir|credit note|rechnung|fattura|factura|fatura|faktura|factuur|lasku|arve|sąskaita|rēķins|számla|τιμολόγιο|фактура|рахунок)(?![\p{L}\p{N}])/iu;

const socialCache = new Map<string, boolean>();
function isSocialDomain(domain: string): boolean {
  const known = socialCache.get(domain);
  if (known !== undefined) return known;
  if (socialCache.size >= 10_000) socialCache.clear();
  const social = SOCIAL_DOMAINS.some((d) => domain === d || domain.endsWith(`.${d}`));
  socialCache.set(domain, social);
  return social;
}

const count = (text: string, words: readonly string[]) =>
  words.filter((w) => text.includes(w)).length;

function address(sender: string): string {
  const bracketed = /<([^>]*)>/.exec(sender);
  return (bracketed ? bracketed[1]! : sender).trim().toLowerCase();
}

const domainOf = (sender: string) => {
  const a = address(sender);
  const at = a.lastIndexOf('@');
  return at < 0 ? '' : a.slice(at + 1);
};

export function isNoReplySender(sender: string): boolean {
  return /no-?reply|ne-?pas-?repondre|do-?not-?reply/i.test(sender);
}

export function isAutomaticSender(sender: string): boolean {
  const a = address(sender);
  const at = a.lastIndexOf('@');
  const local = at < 0 ? a : a.slice(0, at);
  return /^(no-?reply|do-?not-?reply|ne-?pas-?repondre|notifications?|notify|alerts?|updates?|mailer-daemon)([+._-]|$)/.test(
    local,
  );
}

export function categorise(message: ClassifiedMessage): Category {
  const text = `${message.subject}\n${message.body}`.toLowerCase();
  const signals = new Set(message.signals.map((s) => s.toLowerCase()));
  const list = signals.has('list') || signals.has('unsubscribe');
  const promotions = list
    ? count(
        text,
        PROMOTION.filter((w) => !UNSUBSCRIBE.includes(w)),
      )
    : count(text, PROMOTION);
  const newsletters = count(text, NEWSLETTER);
  const transactions = count(text, TRANSACTION);
  const updates = count(text, UPDATE);
  const noReply = isNoReplySender(message.sender);
  const automatic = isAutomaticSender(message.sender);
  if (transactions && !(list && promotions > transactions)) return 'transactions';
  const domain = domainOf(message.sender);
  if (domain && isSocialDomain(domain)) return 'social';
  if (list) {
    if (promotions > newsletters) return 'promotions';
    if (!newsletters && (automatic || signals.has('auto') || updates)) return 'updates';
    return 'newsletters';
  }
  if (signals.has('bulk') || signals.has('auto')) return promotions ? 'promotions' : 'updates';
  if (promotions >= 2 || (promotions === 1 && noReply)) return 'promotions';
  if (newsletters) return 'newsletters';
  if (updates || noReply || automatic) return 'updates';
  return 'primary';
}

/** As the rule is written: no urgency word, or a sender with a domain. */
export function isImportant(message: ClassifiedMessage, category: Category): boolean {
  if (category !== 'primary') return false;
  const text = `${message.subject}\n${message.body}`.toLowerCase();
  return count(text, URGENCY) === 0 || domainOf(message.sender) !== '';
}

export function smartConditionHolds(value: SmartCategory, message: ClassifiedMessage): boolean {
  const category = categorise(message);
  if (value === 'important') return isImportant(message, category);
  if (value === 'invoice') return INVOICE.test(`${message.subject}\n${message.preview}`);
  return value === category;
}

export interface TestedMessage extends ClassifiedMessage {
  from: readonly string[];
  to: readonly string[];
}

/** Whether one condition holds for a message. */
export function conditionHolds(condition: RuleCondition, message: TestedMessage): boolean {
  if (condition.field === 'smart') return smartConditionHolds(condition.value, message);
  const value = condition.value.trim().toLowerCase();
  if (!value) return false;
  const field =
    condition.field === 'from'
      ? message.from.join(' ')
      : condition.field === 'to'
        ? message.to.join(' ')
        : condition.field === 'subject'
          ? message.subject
          : message.body || message.preview;
  const text = field.toLowerCase();
  switch (condition.operator) {
    case 'contains':
      return text.includes(value);
    case 'equals':
      return text === value;
    case 'startsWith':
      return text.startsWith(value);
    case 'endsWith':
      return text.endsWith(value);
  }
}
