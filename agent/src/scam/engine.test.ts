import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { builtinReferentials } from './builtin-lists.ts';
import {
  BristaneMoteur,
  localisedView,
  parseAuth,
  rootDomain,
  subjectFingerprint,
} from './engine.ts';
import { readScamMessage } from './message-reading.ts';

const engine = new BristaneMoteur(builtinReferentials());
const NOW = new Date('2026-03-10T10:00:00Z');

const mail = (headers: string, body: string) =>
  Buffer.from(`${headers}\n\n${body}`.replace(/\r?\n/g, '\r\n'));

const analyse = (raw: Buffer) => engine.analyse(readScamMessage(raw), { now: NOW });

/** A message written by Python's email package, so the engine reads what an independent writer made. */
function pythonMessage(script: string): Buffer {
  return execFileSync('/usr/bin/python3', [
    '-c',
    `import sys
from email.message import EmailMessage
m = EmailMessage()
${script}
sys.stdout.buffer.write(bytes(m))`,
  ]);
}

/** Lets spamassassin stamp its headers on a message, locally and without network tests. */
function spamassassin(raw: Buffer): Buffer {
  return execFileSync('/usr/bin/spamassassin', ['-L', '--cf=required_score 1'], {
    input: raw,
  });
}

/** A DKIM signature made and checked by python3-dkim, reported in Authentication-Results by python3-authres. */
function dkimChecked(raw: Buffer, domain: string, dmarc: 'pass' | 'fail'): Buffer {
  return execFileSync(
    '/usr/bin/python3',
    [
      '-c',
      `import sys, dkim, authres, authres.dmarc
from cryptography.hazmat.primitives.asymmetric import rsa
from cryptography.hazmat.primitives import serialization
key = rsa.generate_private_key(public_exponent=65537, key_size=2048)
pem = key.private_bytes(serialization.Encoding.PEM, serialization.PrivateFormat.TraditionalOpenSSL, serialization.NoEncryption())
pub = key.public_key().public_bytes(serialization.Encoding.DER, serialization.PublicFormat.SubjectPublicKeyInfo)
import base64
record = b'v=DKIM1; k=rsa; p=' + base64.b64encode(pub)
domain = sys.argv[1].encode()
message = sys.stdin.buffer.read()
signature = dkim.sign(message, b'test', domain, pem, include_headers=[b'from', b'subject', b'to'])
signed = signature + message
ok = dkim.verify(signed, dnsfunc=lambda name, timeout=5: record)
results = authres.AuthenticationResultsHeader(authserv_id='mx.test', results=[
  authres.DKIMAuthenticationResult(result='pass' if ok else 'fail', header_d=sys.argv[1]),
  authres.dmarc.DMARCAuthenticationResult(result=sys.argv[2], header_from=sys.argv[1]),
])
sys.stdout.buffer.write(str(results).encode() + b'\\r\\n' + signed)`,
      domain,
      dmarc,
    ],
    { input: raw },
  );
}

const amazonDecoy = mail(
  'From: "Service client Amazon" <support@amaz0n-securite.com>\nTo: dr@cabinet.fr\nSubject: Votre commande\nDate: Tue, 10 Mar 2026 09:00:00 +0000\nContent-Type: text/html; charset=utf-8',
  '<p>Voir <a href="https://www.amazon.fr/gp/css/order-history">vos commandes</a>.</p>',
);

test('messages of every kind get the expected score, level and signals', () => {
  const cases: [string, Buffer, number, string, string[]][] = [
    [
      'a brand name with real brand links as decoy',
      amazonDecoy,
      45,
      'suspect',
      ['usurpation_marque_leurre'],
    ],
    [
      'a brand name without its links',
      mail(
        'From: Assurance Maladie <remboursement@secu-remb.info>\nSubject: Remboursement',
        'Bonjour.',
      ),
      40,
      'suspect',
      ['usurpation_marque'],
    ],
    [
      '"pour" before the brand: a sender acting for it',
      mail(
        'From: Cabinet Durand pour Amazon <contact@cabinet-durand.fr>\nSubject: Colis',
        'Bonjour.',
      ),
      0,
      'aucun_signal',
      [],
    ],
    [
      'the server\'s "[SPAM]" alone',
      mail('From: a@exemple.fr\nSubject: [SPAM] Offre', 'Bonjour.'),
      0,
      'signal_serveur',
      ['etiquette_serveur'],
    ],
    [
      '"[SPAM]" with one 20-point signal',
      mail('From: a@exemple.fr\nSubject: [ SPAM ? ] Offre', 'Voir https://bit.ly/abc'),
      35,
      'suspect',
      ['lien_raccourci', 'etiquette_serveur'],
    ],
    [
      'a look-alike domain in xn-- form',
      mail(
        'From: a@exemple.fr\nSubject: Document',
        `Ouvrir https://${new URL('https://pаypal.com').hostname}/login`,
      ),
      30,
      'suspect',
      ['lien_domaine_homoglyphe'],
    ],
    [
      'invisible characters inside words',
      mail('From: a@exemple.fr\nSubject: Fac\u200Bture', 'Pa\u200Biement\u200D\u200Brequis.'),
      35,
      'suspect',
      ['caracteres_invisibles'],
    ],
    [
      'a raw IP link, urgency with a request, a divergent reply address',
      mail(
        'From: banque@ma-banque.fr\nReply-To: retour@ailleurs.ru\nSubject: Action requise sous 24h',
        'Confirmez votre mot de passe : http://192.168.10.4:8080/connexion',
      ),
      80,
      'arnaque_probable',
      ['lien_ip', 'reply_to_divergent', 'urgence_et_demande'],
    ],
    [
      'no sender domain',
      mail('From: inconnu\nSubject: Bonjour', 'Texte.'),
      15,
      'aucun_signal',
      ['expediteur_absent'],
    ],
    [
      'a newsletter sent through a bulk-mail service for a brand',
      mail(
        'From: Fnac <newsletter@em.sendgrid.net>\nReply-To: contact@fnac.com\nSubject: Nouveautés du mois',
        'Découvrez nos nouveautés : https://www.fnac.com/nouveautes',
      ),
      0,
      'aucun_signal',
      [],
    ],
    [
      "a bank's notice from its own domain",
      mail(
        'From: LCL <information@lcl.fr>\nSubject: Votre relevé est disponible',
        'Consultez-le sur https://www.lcl.fr/',
      ),
      0,
      'aucun_signal',
      [],
    ],
    [
      'a health-service message',
      mail(
        "From: L'Assurance Maladie <ne-pas-repondre@assurance-maladie.ameli.fr>\nSubject: Un nouveau message vous attend",
        'Connectez-vous à votre compte sur https://www.ameli.fr/',
      ),
      0,
      'aucun_signal',
      [],
    ],
  ];
  for (const [name, raw, score, level, codes] of cases) {
    const note = analyse(raw);
    assert.deepEqual(
      [note.score, note.niveau, note.signaux.map((s) => s.code)],
      [score, level, codes],
      name,
    );
  }
});

test('authentication: a failure is raised, a DMARC pass for the brand clears the impersonation', () => {
  const passed = analyse(dkimChecked(amazonDecoy, 'amazon.fr', 'pass'));
  assert.deepEqual([passed.score, passed.niveau, passed.signaux], [0, 'aucun_signal', []]);

  const failed = analyse(
    dkimChecked(
      mail('From: PayPal <service@paypal.com>\nSubject: Compte', 'Bonjour.'),
      'paypal.com',
      'fail',
    ),
  );
  assert.deepEqual(
    failed.signaux.map((s) => [s.code, s.params.mecanisme, s.params.domaine]),
    [['authentification_echec_marque', 'DMARC', 'paypal.com']],
  );
  assert.deepEqual(
    parseAuth([
      'Received-SPF: softfail (mx: domain does not designate sender)',
      'Authentication-Results: mx; xdkim=none; dkim=pass header.d=a.fr',
    ]),
    { spf: 'softfail', dkim: 'pass', dmarc: null, dmarcDomain: null },
  );
});

test('attachments and spam headers written by independent tools; mailparser reads what the engine reads', async () => {
  const raw = pythonMessage(`m['From'] = 'Comptabilité <compta@fournisseur.fr>'
m['To'] = 'dr@cabinet.fr'
m['Subject'] = 'Facture de mars'
m.set_content('Veuillez trouver la facture ci-jointe.')
m.add_attachment(b'MZ', maintype='application', subtype='octet-stream', filename='facture.pdf.exe')`);
  const { simpleParser } = await import('mailparser');
  const parsed = await simpleParser(raw);
  const read = readScamMessage(raw);
  assert.deepEqual(
    [read.subject, read.fromName, read.fromAddress, read.attachmentNames],
    [
      parsed.subject,
      parsed.from!.value[0]!.name,
      parsed.from!.value[0]!.address,
      parsed.attachments.map((a) => a.filename),
    ],
  );
  assert.deepEqual(
    analyse(raw).signaux.map((s) => [s.code, s.params.fichier]),
    [['piece_jointe_dangereuse', 'facture.pdf.exe']],
  );

  const stamped = spamassassin(
    mail('From: promo@exemple.fr\nTo: dr@cabinet.fr\nSubject: Offre', 'Viagra pas cher.'),
  );
  assert.deepEqual(
    analyse(stamped).signaux.map((s) => [s.code, s.params.source]),
    [['etiquette_serveur', 'entete']],
  );
});

test('the view speaks the locale, English when the language has no texts', () => {
  const note = analyse(amazonDecoy);
  const fr = localisedView(note, 'fr-FR');
  assert.deepEqual(fr.signaux, [
    {
      code: 'usurpation_marque_leurre',
      label: 'Se réclame de « Amazon » depuis un domaine étranger',
      detail:
        'expéditeur amaz0n-securite.com, avec de vrais liens vers amazon.co.uk, amazon.com, amazon.de servant de leurre',
    },
  ]);
  assert.deepEqual([fr.niveau, fr.indice], ['Suspect', 'indice 45 / 100']);
  assert.deepEqual(
    [localisedView(note, 'ja').niveau, localisedView(note, 'de').indice],
    ['Suspicious', 'Index 45 / 100'],
  );
  assert.deepEqual(
    note.couverture.non_evaluables.map((n) => [n.code, n.raison]),
    [
      ['campagne_multi_expediteurs', 'corpus_absent'],
      ['lien_infrastructure_signalee', 'reputation_absente'],
    ],
  );
});

test('root domains and subject fingerprints', () => {
  const roots: [string, string][] = [
    ['www.ameli.fr', 'ameli.fr'],
    ['.mail.impots.gouv.fr.', 'impots.gouv.fr'],
    ['shop.amazon.co.uk', 'amazon.co.uk'],
    ['localhost', 'localhost'],
  ];
  for (const [domain, root] of roots) assert.equal(rootDomain(domain), root, domain);
  assert.equal(subjectFingerprint('Re: ok'), null);
  assert.equal(
    subjectFingerprint('Œuvre — FACTURE n°12'),
    subjectFingerprint('oeuvre facture n 12'.replace('oe', 'œ')),
  );
  assert.match(subjectFingerprint('Votre facture du mois')!, /^[0-9a-f]{32}$/);
});
