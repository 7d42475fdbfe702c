import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import {
  makeTestCA,
  missingSlapd,
  skipUnlessPresent,
  startSlapd,
  type RunningSlapd,
  type TestCA,
  startKeyedAgent,
  type AgentCaller,
  type AgentProcess,
} from '@voldrane/testkit';

const SUFFIX = 'dc=cabinet,dc=test';
const READER = { dn: `cn=lecteur,ou=services,${SUFFIX}`, password: 'lecteur-secret' };

const person = (uid: string, cn: string, sn: string, extra: string[] = []) =>
  [
    `dn: uid=${uid},ou=people,${SUFFIX}`,
    'objectClass: inetOrgPerson',
    `uid: ${uid}`,
    `cn: ${cn}`,
    `sn: ${sn}`,
    ...extra,
    '',
  ].join('\n');

const LDIF = [
  ['dn: ou=people,' + SUFFIX, 'objectClass: organizationalUnit', 'ou: people', ''].join('\n'),
  ['dn: ou=services,' + SUFFIX, 'objectClass: organizationalUnit', 'ou: services', ''].join('\n'),
  ['dn: ou=prive,' + SUFFIX, 'objectClass: organizationalUnit', 'ou: prive', ''].join('\n'),
  [
    `dn: ${READER.dn}`,
    'objectClass: person',
    'cn: lecteur',
    'sn: lecteur',
    `userPassword: ${READER.password}`,
    '',
  ].join('\n'),
  person('hlefevre', 'Hélène Lefèvre', 'Lefèvre', [
    'givenName: Hélène',
    'mail: helene.lefevre@cabinet.test',
    'mail: h.lefevre@chu.test',
    'telephoneNumber: +33 1 23 45 67 89',
    'o: CHU de Nantes',
    'ou: Cardiologie',
    'title: Cardiologue',
  ]),
  person('jdurand', 'Jean Durand', 'Durand', [
    'mail: jean.durand@cabinet.test',
    'mobile: 06 12 34 56 78',
  ]),
  person('sansmail', 'Lefèvre Sans Adresse', 'Lefèvre'),
  person('malmail', 'Lefèvre Adresse Invalide', 'Lefèvre', ['mail: pas une adresse']),
  ...Array.from({ length: 6 }, (_, i) =>
    person(`martin${i}`, `Claire Martin ${i}`, 'Martin', [`mail: martin${i}@cabinet.test`]),
  ),
  [
    `dn: ou=ailleurs,${SUFFIX}`,
    'objectClass: referral',
    'objectClass: extensibleObject',
    'ou: ailleurs',
    'ref: ldap://annuaire.example.org/ou=people,dc=example,dc=org',
    '',
  ].join('\n'),
  person('secret', 'Lefèvre Secrète', 'Lefèvre', ['mail: secret@cabinet.test']).replace(
    'ou=people',
    'ou=prive',
  ),
].join('\n');

let ca: TestCA;
let slapd: RunningSlapd;
let agent: AgentProcess;
let data: { path: string; remove: () => void };
let call: AgentCaller;
let readerRef: string;
let emptyRef: string;
let wrongRef: string;

const skip = skipUnlessPresent([missingSlapd()]);

before(async () => {
  if (skip) return;
  ca = makeTestCA('Voldrane Directory Test CA');
  slapd = await startSlapd({
    ca,
    suffix: SUFFIX,
    ldif: LDIF,
    altNames: ['IP:127.0.0.1'],
    allowUnauthenticatedBind: true,
    access: [
      `to attrs=userPassword by anonymous auth by * none`,
      `to dn.subtree="ou=prive,${SUFFIX}" by * disclose`,
    ],
  });
  ({ agent, data, call } = startKeyedAgent(ca));
  ({ ref: readerRef } = await call('setSecret', { value: READER.password }));
  ({ ref: emptyRef } = await call('setSecret', { value: '' }));
  ({ ref: wrongRef } = await call('setSecret', { value: 'pas-le-bon' }));
});

after(async () => {
  agent?.kill();
  await slapd?.stop();
  data?.remove();
  ca?.remove();
});

const ldaps = () => ({ id: 'annuaire', host: '127.0.0.1', port: slapd.ldapsPort, baseDn: SUFFIX });
const startTls = () => ({ ...ldaps(), port: slapd.ldapPort, tls: { mode: 'starttls' } });
const search = (directory: object, query: unknown) =>
  call('directoryLdapSearch', { directory, query });

test('people are found by name or address start over LDAPS and StartTLS', { skip }, async () => {
  for (const directory of [
    ldaps(),
    startTls(),
    { ...startTls(), bindDn: READER.dn, passwordSecretRef: readerRef },
  ]) {
    const answer = await search(directory, '  lefèvre ');
    assert.deepEqual(answer, {
      ok: true,
      truncated: false,
      entries: [
        {
          dn: `uid=hlefevre,ou=people,${SUFFIX}`,
          displayName: 'Hélène Lefèvre',
          emails: ['helene.lefevre@cabinet.test', 'h.lefevre@chu.test'],
          phones: ['+33 1 23 45 67 89'],
          organization: 'CHU de Nantes',
          title: 'Cardiologue',
          department: 'Cardiologie',
          givenName: 'Hélène',
          familyName: 'Lefèvre',
        },
      ],
    });
  }
  const byAddress = await search(ldaps(), 'jean.dur');
  assert.deepEqual(
    byAddress.entries.map((e: { phones: string[] }) => e.phones),
    [['06 12 34 56 78']],
  );
  // The referral under the base comes back as a search reference, which is passed over.
  const withReference = execFileSync(
    'ldapsearch',
    ['-x', '-H', `ldap://127.0.0.1:${slapd.ldapPort}`, '-b', SUFFIX, '(cn=*Lefèvre*)', 'dn'],
    { encoding: 'utf8' },
  );
  assert.match(withReference, /ldap:\/\/annuaire\.example\.org/);
  // Filter syntax in the text is searched for as it stands.
  assert.deepEqual(await search(ldaps(), '*)(mail=*'), { ok: true, entries: [], truncated: false });
});

test('truncation comes from the size limit or from reaching the maximum', { skip }, async () => {
  const over = await search({ ...ldaps(), maxResults: 4 }, 'Martin');
  assert.deepEqual([over.ok, over.entries.length, over.truncated], [true, 4, true]);
  const exact = await search({ ...ldaps(), maxResults: 6 }, 'Martin');
  assert.deepEqual([exact.entries.length, exact.truncated], [6, true]);
  const all = await search({ ...ldaps(), maxResults: 500 }, 'Martin');
  assert.deepEqual([all.entries.length, all.truncated], [6, false]);
});

test('refusals and failures answer a reason, never an error', { skip }, async () => {
  const cases: [string, object, unknown, object][] = [
    [
      'bad password',
      { ...ldaps(), bindDn: READER.dn, passwordSecretRef: wrongRef },
      'lefèvre',
      { ok: false, reason: 'auth-failed' },
    ],
    [
      'bind DN without a secret reference',
      { ...ldaps(), bindDn: READER.dn },
      'lefèvre',
      { ok: false, reason: 'invalid' },
    ],
    ['no host', { id: 'x', host: ' ' }, 'lefèvre', { ok: false, reason: 'invalid' }],
    [
      'access refused',
      { ...ldaps(), baseDn: `ou=prive,${SUFFIX}` },
      'lefèvre',
      { ok: false, reason: 'denied' },
    ],
    [
      'name not in the certificate',
      { ...ldaps(), host: 'localhost' },
      'lefèvre',
      { ok: false, reason: 'insecure' },
    ],
    [
      'TLS spoken to the plain port',
      { ...ldaps(), port: slapd.ldapPort },
      'lefèvre',
      { ok: false, reason: 'failed' },
    ],
    ['nothing listening', { ...ldaps(), port: 1 }, 'lefèvre', { ok: false, reason: 'unreachable' }],
    ['two characters', { ...ldaps(), port: 1 }, 'le', { ok: true, entries: [], truncated: false }],
    [
      'disabled',
      { ...ldaps(), port: 1, enabled: false },
      'lefèvre',
      { ok: true, entries: [], truncated: false },
    ],
  ];
  for (const [name, directory, query, expected] of cases) {
    assert.deepEqual(await search(directory, query), expected, name);
  }
  assert.deepEqual(
    await call('directoryLdapTest', {
      directory: { ...startTls(), bindDn: READER.dn, passwordSecretRef: readerRef },
    }),
    { ok: true },
  );
  assert.deepEqual(
    await call('directoryLdapTest', {
      directory: { ...ldaps(), bindDn: READER.dn, passwordSecretRef: readerRef, port: 1 },
    }),
    { ok: false, reason: 'unreachable' },
  );
});

test(
  'a bind DN with an empty password is refused before the server could take it as anonymous',
  { skip },
  async () => {
    // This server lets an unauthenticated bind through.
    const accepted = execFileSync(
      'ldapwhoami',
      ['-x', '-H', `ldap://127.0.0.1:${slapd.ldapPort}`, '-D', READER.dn, '-w', ''],
      { encoding: 'utf8' },
    );
    assert.match(accepted, /anonymous/);
    for (const passwordSecretRef of [emptyRef, 'secret-absent']) {
      const directory = { ...startTls(), bindDn: READER.dn, passwordSecretRef };
      assert.deepEqual(await call('directoryLdapTest', { directory }), {
        ok: false,
        reason: 'auth-failed',
      });
      assert.deepEqual(await search(directory, 'lefèvre'), { ok: false, reason: 'auth-failed' });
    }
  },
);
