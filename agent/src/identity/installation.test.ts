import { test } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { tempDir } from '@voldrane/testkit';
import {
  builtInIssuer,
  installationLogLine,
  readCredentialSyncAllowed,
  readInstallationRecord,
} from './installation.ts';

const BUILD_ISSUER = 'https://id.build.example';

test("the installation file pins the issuer, falls back on the build's, or closes the sign-in", () => {
  const folder = tempDir('voldrane-installation-');
  const file = join(folder.path, 'installation.json');
  const cases: [string | null, string, string | undefined, boolean][] = [
    [null, 'defaut', `${join(folder.path, 'absent.json')} absent`, true],
    ['{', 'defaut', `${file} illisible (SyntaxError)`, false],
    ['[]', 'refuse', 'installation.json : le contenu doit être un objet JSON', false],
    [
      '{"emetteur":"https://id.example","proxy":1,"x":2}',
      'refuse',
      'installation.json : clé(s) non admise(s) « proxy », « x » — seules « emetteur » et « credentialSync » sont lues',
      true,
    ],
    ['{"credentialSync":"denied"}', 'defaut', 'installation.json sans « emetteur »', false],
    ['{"emetteur":3}', 'refuse', '« emetteur » doit être une URL dans installation.json', true],
    ['{"emetteur":"pas une url"}', 'refuse', '« emetteur » illisible : pas une url', true],
    [
      '{"emetteur":"http://id.example"}',
      'refuse',
      '« emetteur » doit être en https (reçu http) : http://id.example',
      true,
    ],
    [
      '{"emetteur":"https://id.example/"}',
      'refuse',
      '« emetteur » doit être https://hôte[/chemin], sans / final, requête ni identifiants : https://id.example/',
      true,
    ],
    [
      '{"emetteur":"https://id.example/realms/x","credentialSync":"allowed"}',
      'fichier',
      undefined,
      true,
    ],
  ];
  for (const [content, etat, motif, sync] of cases) {
    const path = content === null ? join(folder.path, 'absent.json') : file;
    if (content !== null) writeFileSync(file, content);
    const record = readInstallationRecord(path, BUILD_ISSUER);
    assert.equal(record.etat, etat, String(content));
    assert.equal(record.emetteur, etat === 'defaut' ? BUILD_ISSUER : record.emetteur);
    assert.equal(record.motif, motif, String(content));
    assert.equal(readCredentialSyncAllowed(path), sync, String(content));
  }
  const pinned = readInstallationRecord(file, BUILD_ISSUER);
  assert.equal(pinned.emetteur, 'https://id.example/realms/x');
  assert.equal(
    installationLogLine(pinned),
    `[voldrane-ingest-agent] émetteur Zortak de l'installation : https://id.example/realms/x (lu dans ${file})`,
  );
  assert.deepEqual(readInstallationRecord(null, BUILD_ISSUER), {
    etat: 'defaut',
    emetteur: BUILD_ISSUER,
    motif: "aucun emplacement d'installation connu pour cette plateforme",
  });
  folder.remove();
});

test('with no identity service named by the file or the build, the maker account is closed', () => {
  const folder = tempDir('voldrane-installation-');
  const absent = join(folder.path, 'absent.json');
  const file = join(folder.path, 'installation.json');
  writeFileSync(file, '{"credentialSync":"denied"}');
  const none = "aucun service d'identité n'est configuré pour cette installation";
  const cases: [string | null, string | null, string][] = [
    [absent, null, `${none} (${absent} absent)`],
    [null, null, `${none} (aucun emplacement d'installation connu pour cette plateforme)`],
    [file, null, `${none} (installation.json sans « emetteur »)`],
    [
      absent,
      'http://id.build.example',
      `${none} (émetteur de la construction refusé : « emetteur » doit être en https (reçu http) : http://id.build.example)`,
    ],
  ];
  for (const [path, fallback, motif] of cases) {
    const record = readInstallationRecord(path, fallback);
    assert.deepEqual(
      record,
      { etat: 'refuse', motif, ...(path ? { fichier: path } : {}), sansService: true },
      `${path} ${fallback}`,
    );
  }
  assert.equal(
    installationLogLine(readInstallationRecord(absent, null)),
    `[voldrane-ingest-agent] connexion CALWEND fermée : ${none} (${absent} absent)`,
  );
  // A file that names its issuer needs no build setting.
  writeFileSync(file, '{"emetteur":"https://id.example"}');
  assert.equal(readInstallationRecord(file, null).etat, 'fichier');
  // The build setting reaches the agent through its environment.
  assert.equal(
    builtInIssuer({ VOLDRANE_IDENTITY_ISSUER: ' https://id.example ' }),
    'https://id.example',
  );
  assert.equal(builtInIssuer({ VOLDRANE_IDENTITY_ISSUER: '' }), null);
  assert.equal(builtInIssuer({}), null);
  folder.remove();
});
