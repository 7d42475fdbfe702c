// French texts of the account forms (ordinary and MSSanté).

export const accountForm = {
  'settings.account.discover': 'Trouver les réglages',
  'settings.accounts.add.passwordKept': 'Mot de passe déjà enregistré',
  'imap.form.displayName.label': 'Nom affiché',
  'imap.form.email.label': 'Adresse électronique',
  'imap.form.username.label': 'Identifiant (si différent de l’adresse)',
  'imap.form.password.label': 'Mot de passe',
  'imap.form.imapHost.label': 'Serveur de réception',
  'imap.form.imapPort.label': 'Port de réception',
  'imap.form.smtpHost.label': 'Serveur d’envoi (SMTP)',
  'imap.form.smtpPort.label': 'Port d’envoi',
  'imap.form.mode.label': 'Chiffrement',
  'imap.form.mode.implicit': 'TLS dès la connexion',
  'imap.form.mode.starttls': 'STARTTLS obligatoire',
  'imap.form.pop3.label': 'Relever en POP3',
  'imap.form.pop3LeaveOnServer.label': 'Laisser les messages sur le serveur',
  'imap.form.test': 'Tester la connexion',
  'imap.form.submit': 'Ajouter la boîte',
  'imap.form.cancel': 'Annuler',
  'imap.form.error.required': '{field} : champ requis.',
  'imap.form.error.invalid': '{field} : valeur incorrecte.',
  'imap.form.error.generic':
    'La boîte n’a pas pu être ajoutée. Vérifiez les réglages puis réessayez.',
  'imap.form.discover.pending': 'Recherche des réglages…',
  'imap.form.discover.found.provider': 'Réglages connus de ce fournisseur appliqués.',
  'imap.form.discover.found.autoconfig': 'Réglages publiés par le domaine appliqués.',
  'imap.form.discover.found.srv': 'Réglages trouvés dans le DNS du domaine.',
  'imap.form.discover.found.mx': 'Fournisseur reconnu d’après le serveur de courrier du domaine.',
  'imap.form.discover.notFound': 'Aucun réglage trouvé : saisissez les serveurs.',
  'imap.form.discover.invalidEmail': 'Saisissez d’abord une adresse valide.',
  'imap.test.pending': 'Test en cours…',
  'imap.test.success': 'Connexion réussie à la réception et à l’envoi.',
  'imap.error.hostUnreachable': 'Serveur injoignable : vérifiez son nom et son port.',
  'imap.error.authFailed': 'Identifiant ou mot de passe refusé par le serveur.',
  'imap.error.smtpAuthFailed':
    'Le serveur d’envoi (SMTP) a refusé l’identifiant ou le mot de passe ; la réception fonctionne.',
  'imap.error.smtpFailed':
    'Le serveur d’envoi (SMTP) est injoignable ou a refusé la connexion ; la réception fonctionne. Vérifiez son nom, son port et son chiffrement.',
  'imap.error.tlsUntrusted': 'Le certificat du serveur n’est pas de confiance.',
  'imap.error.timeout': 'Le serveur ne répond pas à temps.',
  'imap.error.pop3Unsupported': 'Ce serveur ne propose pas POP3 chiffré.',
  'imap.error.tokenNotOffered': 'Ce serveur n’accepte pas la connexion par jeton.',
  'imap.error.unknown': 'La connexion a échoué pour une raison inconnue.',
  'mssante.form.displayName.label': 'Nom affiché',
  'mssante.form.email.label': 'Adresse MSSanté',
  'mssante.form.operatorName.label': 'Opérateur',
  'mssante.form.username.label': 'Identifiant (si différent de l’adresse)',
  'mssante.form.password.label': 'Mot de passe',
  'mssante.form.imapHost.label': 'Serveur IMAP',
  'mssante.form.imapPort.label': 'Port IMAP',
  'mssante.form.smtpHost.label': 'Serveur SMTP',
  'mssante.form.smtpPort.label': 'Port SMTP',
  'mssante.form.rpps.label': 'Numéro RPPS',
  'mssante.form.adeli.label': 'Numéro ADELI',
  'mssante.form.mode.label': 'Chiffrement',
  'mssante.form.authMode.label': 'Connexion',
  'mssante.form.authMode.password': 'Mot de passe',
  'mssante.form.authMode.proSanteConnect': 'Pro Santé Connect',
  'mssante.form.clientCertificate.label': 'Certificat d’établissement (IGC-Santé, .p12)',
  'mssante.form.submit': 'Ajouter la boîte MSSanté',
  'mssante.form.error.generic':
    'La boîte MSSanté n’a pas pu être ajoutée. Vérifiez les réglages puis réessayez.',
  'mssante.form.operator.pscOnly': 'Cet opérateur n’accepte que Pro Santé Connect.',
  'mssante.form.clientCertificate.invalid':
    'Certificat illisible ou trop volumineux (64 Kio au plus).',
  'mssante.form.proSanteConnect.notice': 'Pro Santé Connect n’est pas disponible sur ce poste.',
  'mssante.form.authMode.tokenNotOffered':
    'Le serveur de cette boîte n’accepte pas Pro Santé Connect.',
  'mssante.form.discover.operatorUnavailable':
    'Cet opérateur ne permet plus l’accès depuis un logiciel de messagerie.',
  'imap.error.password.microsoft':
    'Microsoft n’accepte plus le mot de passe du compte pour IMAP : ajoutez cette boîte avec « Microsoft 365 / Outlook / Exchange Online ».',
  'imap.error.appPassword.icloud':
    'iCloud demande un mot de passe pour app, créé sur la page de votre identifiant Apple (Connexion et sécurité), et non le mot de passe de l’identifiant.',
  'imap.error.appPassword.gmail':
    'Gmail demande un mot de passe d’application (compte Google, Sécurité, validation en deux étapes), ou l’ajout par « Google (Gmail, Workspace) ».',
  'imap.error.appPassword':
    'Ce fournisseur demande un mot de passe d’application, créé dans les réglages de sécurité de votre compte, et non votre mot de passe habituel.',
  'imap.form.askAssistant': 'Demander à l’assistant',
  'imap.form.askAssistant.prompt':
    'Je n’arrive pas à ajouter ma boîte {domain} : « {message} » Que dois-je faire ?',
};
