import { test } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { tempDir } from '@voldrane/testkit';
import {
  DEFAULT_ZORTAK_ISSUER,
  installationLogLine,
  readCredentialSyncAllowed,
  readInstallationRecord,
} from './installation.ts';

test('the installation file pins the issuer, falls back on the default, or closes the sign-in', () => {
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
    const record = readInstallationRecord(path);
    assert.equal(record.etat, etat, String(content));
    assert.equal(record.motif, motif, String(content));
    assert.equal(readCredentialSyncAllowed(path), sync, String(content));
  }
  const pinned = readInstallationRecord(file);
  assert.equal(pinned.emetteur, 'https://id.example/realms/x');
  assert.equal(
    installationLogLine(pinned),
    `[voldrane-ingest-agent] émetteur Zortak de l'installation : https://id.example/realms/x (lu dans ${file})`,
  );
  assert.deepEqual(readInstallationRecord(null), {
    etat: 'defaut',
    emetteur: DEFAULT_ZORTAK_ISSUER,
    motif: "aucun emplacement d'installation connu pour cette plateforme",
  });
  folder.remove();
});
