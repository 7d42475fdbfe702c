import { readFileSync } from 'node:fs';
import { join } from 'node:path';

/** The identity service's own issuer, used unless the installation pins another. */
export const DEFAULT_ZORTAK_ISSUER = 'https://compte.zortak.eu';

export interface InstallationRecord {
  etat: 'fichier' | 'defaut' | 'refuse';
  emetteur?: string;
  motif?: string;
  fichier?: string;
}

/** Where the machine-wide installation file lives on this system, if anywhere. */
export function installationFilePath(
  platform: NodeJS.Platform = process.platform,
  env: NodeJS.ProcessEnv = process.env,
): string | null {
  if (platform === 'win32')
    return join(env.ProgramData || 'C:\\ProgramData', 'VOLDRANE', 'installation.json');
  if (platform === 'darwin') return '/Library/Application Support/VOLDRANE/installation.json';
  if (platform === 'linux') return '/etc/voldrane/installation.json';
  return null;
}

type Read =
  { kind: 'absent' } | { kind: 'unreadable'; errorName: string } | { kind: 'json'; value: unknown };

function readJson(path: string): Read {
  let text: string;
  try {
    text = readFileSync(path, 'utf8');
  } catch (error) {
    if ((error as NodeJS.ErrnoException).code === 'ENOENT') return { kind: 'absent' };
    return { kind: 'unreadable', errorName: error instanceof Error ? error.name : 'erreur' };
  }
  try {
    return { kind: 'json', value: JSON.parse(text) };
  } catch (error) {
    return { kind: 'unreadable', errorName: error instanceof Error ? error.name : 'erreur' };
  }
}

const isObject = (v: unknown): v is Record<string, unknown> =>
  typeof v === 'object' && v !== null && !Array.isArray(v);

/** The issuer the installation file names, read once at start. */
export function readInstallationRecord(path: string | null): InstallationRecord {
  if (!path)
    return {
      etat: 'defaut',
      emetteur: DEFAULT_ZORTAK_ISSUER,
      motif: "aucun emplacement d'installation connu pour cette plateforme",
    };
  const defaut = (motif: string): InstallationRecord => ({
    etat: 'defaut',
    emetteur: DEFAULT_ZORTAK_ISSUER,
    motif,
    fichier: path,
  });
  const refuse = (motif: string): InstallationRecord => ({ etat: 'refuse', motif, fichier: path });
  const read = readJson(path);
  if (read.kind === 'absent') return defaut(`${path} absent`);
  if (read.kind === 'unreadable') return defaut(`${path} illisible (${read.errorName})`);
  const value = read.value;
  if (!isObject(value)) return refuse('installation.json : le contenu doit être un objet JSON');
  const extra = Object.keys(value).filter((k) => k !== 'emetteur' && k !== 'credentialSync');
  if (extra.length > 0)
    return refuse(
      `installation.json : clé(s) non admise(s) ${extra.map((k) => `« ${k} »`).join(', ')} — seules « emetteur » et « credentialSync » sont lues`,
    );
  if (!('emetteur' in value)) return defaut('installation.json sans « emetteur »');
  const issuer = value.emetteur;
  if (typeof issuer !== 'string')
    return refuse('« emetteur » doit être une URL dans installation.json');
  let url: URL;
  try {
    url = new URL(issuer);
  } catch {
    return refuse(`« emetteur » illisible : ${issuer}`);
  }
  if (url.protocol !== 'https:')
    return refuse(
      `« emetteur » doit être en https (reçu ${url.protocol.replace(/:$/, '')}) : ${issuer}`,
    );
  const canonical = url.origin + (url.pathname === '/' ? '' : url.pathname);
  if (url.username || url.password || url.search || url.hash || issuer !== canonical)
    return refuse(
      `« emetteur » doit être https://hôte[/chemin], sans / final, requête ni identifiants : ${issuer}`,
    );
  return { etat: 'fichier', emetteur: issuer, fichier: path };
}

/** Whether the installation allows credential synchronisation, read once at start. */
export function readCredentialSyncAllowed(path: string | null): boolean {
  if (!path) return true;
  const read = readJson(path);
  if (read.kind === 'absent') return true;
  if (read.kind === 'unreadable' || !isObject(read.value)) return false;
  return read.value.credentialSync === undefined || read.value.credentialSync === 'allowed';
}

/** The one diagnostic line that says which issuer the agent follows. */
export function installationLogLine(record: InstallationRecord): string {
  const prefix = '[voldrane-ingest-agent]';
  if (record.etat === 'fichier')
    return `${prefix} émetteur Zortak de l'installation : ${record.emetteur} (lu dans ${record.fichier})`;
  if (record.etat === 'defaut')
    return `${prefix} émetteur Zortak par défaut ${record.emetteur} : ${record.motif}`;
  return `${prefix} fichier d'installation REFUSÉ, connexion CALWEND fermée : ${record.motif} (${record.fichier})`;
}
