// The texts this folder shows, by catalogue key. The page passes its locale
// (language and lookup); the French texts below stand in when a key is missing.

export interface MailLocale {
  language: string;
  t: (key: string) => string;
}

export const FRENCH_MAIL_TEXTS: Readonly<Record<string, string>> = {
  'compose.quote.wroteOn': 'Le {date}, {from} a écrit :',
  'compose.forward.divider': '---------- Message transféré ----------',
  'compose.forward.from': 'De : {from}',
  'compose.forward.date': 'Date : {date}',
  'compose.forward.subject': 'Objet : {subject}',
  'compose.forward.to': 'À : {to}',
  'readingPane.attachments.remove.notice': 'La pièce jointe a été supprimée de ce message.',
  'crypto.read.signature.none': 'Ce message n’est pas signé.',
  'crypto.read.signature.valid': 'Signature valide de {signer}.',
  'crypto.read.signature.invalid':
    'La signature de ce message n’est pas valide : son contenu a pu être modifié.',
  'crypto.read.signature.unknownSigner':
    'Signature d’un expéditeur inconnu : sa clé ne figure pas dans votre trousseau.',
  'crypto.read.signature.expiredKey': 'La clé du signataire a expiré.',
  'crypto.read.signature.revokedKey': 'La clé du signataire a été révoquée.',
  'crypto.read.signature.addressMismatch':
    'L’adresse du signataire ne correspond pas à l’expéditeur.',
  'crypto.read.encryption.none': 'Ce message n’est pas chiffré.',
  'crypto.read.encryption.decrypted': 'Ce message était chiffré et a été déchiffré.',
  'crypto.read.encryption.cannotDecrypt':
    'Impossible de déchiffrer ce message : aucune clé privée correspondante.',
  'crypto.read.encryption.failed': 'Le déchiffrement de ce message a échoué.',
  'crypto.read.warning.signerUntrusted': 'La clé du signataire n’a pas été vérifiée.',
  'crypto.read.warning.encryptedNotSigned':
    'Ce message est chiffré mais pas signé : son expéditeur n’est pas prouvé.',
  'crypto.read.blocked.title': 'Contenu masqué',
  'crypto.read.blocked.help':
    'La protection de ce message a échoué. Affichez son contenu seulement si vous lui faites confiance.',
  'crypto.read.blocked.action': 'Afficher quand même',
  'crypto.key.fingerprint.label': 'Empreinte',
};

export const FRENCH_LOCALE: MailLocale = {
  language: 'fr',
  t: (key) => FRENCH_MAIL_TEXTS[key] ?? key,
};

/** The locale's text, the French one when the locale answers with the key itself. */
export function text(locale: MailLocale, key: string, params: Record<string, string> = {}): string {
  let value = locale.t(key);
  if (value === key) value = FRENCH_MAIL_TEXTS[key] ?? key;
  return value.replace(/\{(\w+)\}/g, (whole, name: string) => params[name] ?? whole);
}
