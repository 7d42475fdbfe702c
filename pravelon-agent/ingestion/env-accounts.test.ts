import { test } from 'node:test';
import assert from 'node:assert/strict';
import { chmodSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { tempDir } from '@voldrane/testkit';
import { discoverImapSettings, discoverSmtpSettings } from './discovery.ts';
import {
  MAILIZ_PROFILE,
  accountFromEnv,
  mailizImapAccountFromCandidate,
  mssanteAccountFromEnv,
} from './env-accounts.ts';
import { loadEnvFileIfExists } from './env-file.ts';

test('servers are guessed from the address: known providers exactly, others by convention', () => {
  assert.deepEqual(discoverImapSettings('Dr.X@GMAIL.com '), {
    host: 'imap.gmail.com',
    port: 993,
    secure: true,
  });
  assert.deepEqual(discoverSmtpSettings('a@gmail.com'), {
    host: 'smtp.gmail.com',
    port: 465,
    secure: true,
  });
  assert.deepEqual(discoverSmtpSettings('a@orange.fr'), {
    host: 'smtp.orange.fr',
    port: 587,
    secure: false,
  });
  assert.deepEqual(discoverImapSettings('secretariat@cabinet-dupont.fr'), {
    host: 'imap.cabinet-dupont.fr',
    port: 993,
    secure: true,
  });
  assert.deepEqual(discoverSmtpSettings('x@cabinet-dupont.fr'), {
    host: 'smtp.cabinet-dupont.fr',
    port: 587,
    secure: false,
  });
  assert.equal(discoverImapSettings('sans-arobase'), undefined);
  assert.equal(discoverImapSettings('vide@'), undefined);
});

test('env accounts: required variables, guessed or given hosts, and the MSSanté refusals', () => {
  const cases: [Record<string, string>, string | object][] = [
    [{ PRAVELON_IMAP_PASS: 'p' }, "Variable d'environnement manquante : PRAVELON_IMAP_USER"],
    [
      { PRAVELON_IMAP_USER: 'a@free.fr' },
      "Variable d'environnement manquante : PRAVELON_IMAP_PASS",
    ],
    [
      { PRAVELON_IMAP_USER: 'martin', PRAVELON_IMAP_PASS: 'p' },
      "Variable d'environnement manquante : PRAVELON_IMAP_HOST (adresse « martin » non reconnaissable — impossible de deviner le serveur)",
    ],
    [
      { PRAVELON_IMAP_USER: 'a@free.fr', PRAVELON_IMAP_PASS: 'p', PRAVELON_IMAP_LABEL: 'Perso' },
      {
        host: 'imap.free.fr',
        port: 993,
        secure: true,
        user: 'a@free.fr',
        pass: 'p',
        label: 'Perso',
      },
    ],
    [
      {
        PRAVELON_IMAP_USER: 'martin',
        PRAVELON_IMAP_PASS: 'p',
        PRAVELON_IMAP_HOST: 'mail.local',
        PRAVELON_IMAP_PORT: '1993',
      },
      { host: 'mail.local', port: 1993, user: 'martin', pass: 'p' },
    ],
  ];
  for (const [env, expected] of cases) {
    if (typeof expected === 'string')
      assert.throws(() => accountFromEnv(env), { message: expected });
    else assert.deepEqual(accountFromEnv(env), expected);
  }
  const m = 'PRAVELON_MSSANTE_IMAP';
  assert.throws(() => mssanteAccountFromEnv({ [`${m}_SECURE`]: 'false' }), {
    message: `${m}_SECURE=false refusé : le profil MSSanté exige un transport chiffré de bout en bout`,
  });
  assert.throws(
    () =>
      mssanteAccountFromEnv({
        [`${m}_PROFILE`]: 'mailiz',
        [`${m}_USER`]: 'x@mssante.fr',
        [`${m}_PASS`]: 'p',
      }),
    /PASS refusé sur le profil Mailiz : .*Fournir PRAVELON_MSSANTE_IMAP_TOKEN \(jeton Pro Santé Connect\)\.$/,
  );
  assert.throws(
    () => mssanteAccountFromEnv({ [`${m}_PROFILE`]: 'mailiz', [`${m}_USER`]: 'x@mssante.fr' }),
    {
      message: `Variable d'environnement manquante : ${m}_TOKEN`,
    },
  );
  assert.deepEqual(
    mssanteAccountFromEnv({
      [`${m}_PROFILE`]: 'mailiz',
      [`${m}_USER`]: 'x@mssante.fr',
      [`${m}_TOKEN`]: 'jeton',
    }),
    {
      host: MAILIZ_PROFILE.host,
      port: 143,
      secure: false,
      user: 'x@mssante.fr',
      accessToken: 'jeton',
    },
  );
  assert.equal(
    mssanteAccountFromEnv({ [`${m}_USER`]: 'x@free.fr', [`${m}_PASS`]: 'p', [`${m}_HOST`]: 'h' })
      .secure,
    true,
  );
  const candidate = mailizImapAccountFromCandidate({ address: 'dr@mssante.fr', token: 't' });
  assert.deepEqual(
    [candidate.secure, candidate.accessToken, candidate.pass],
    [false, 't', undefined],
  );
});

test('.env: BOM, comments, quotes, no override; a file others may write is ignored', () => {
  const dir = tempDir('pravelon-env-');
  try {
    const path = join(dir.path, '.env');
    writeFileSync(
      path,
      '\ufeffPREMIERE=un\n# commentaire\nsans egal\n =vide\nDEJA=nouveau\nESPACE="a b"\nSIMPLE=\'c\'\nMIXTE="d\'\n',
      { mode: 0o600 },
    );
    const target: NodeJS.ProcessEnv = { DEJA: 'ancien' };
    loadEnvFileIfExists(path, target);
    assert.deepEqual(target, {
      DEJA: 'ancien',
      PREMIERE: 'un',
      ESPACE: 'a b',
      SIMPLE: 'c',
      MIXTE: '"d\'',
    });

    chmodSync(path, 0o666);
    const warnings: string[] = [];
    const exposed: NodeJS.ProcessEnv = {};
    loadEnvFileIfExists(path, exposed, (line) => warnings.push(line));
    assert.deepEqual(exposed, {});
    assert.match(warnings[0] ?? '', /ignoré : modifiable par le groupe ou par les autres/);
    loadEnvFileIfExists(join(dir.path, 'absent'), exposed, (line) => warnings.push(line));
    assert.equal(warnings.length, 1);
  } finally {
    dir.remove();
  }
});
