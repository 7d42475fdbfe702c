import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { isLoopbackHost } from '../net/strict-https.ts';

export interface InstallationRecord {
  etat: 'fichier' | 'defaut' | 'refuse';
  emetteur?: string;
  motif?: string;
  fichier?: string;
  /** Refused because this installation names no identity service at all (no file, no build setting). */
  sansService?: true;
}

/** Why the maker account is closed when nothing names an identity service. */
export const NO_IDENTITY_SERVICE =
  "aucun service d'identité n'est configuré pour cette installation";

/**
 * The identity service this build was made for (`VOLDRANE_IDENTITY_ISSUER`, set
 * by the shell from its build setting), or none: there is no built-in one.
 */
export function builtInIssuer(env: NodeJS.ProcessEnv = process.env): string | null {
  const issuer = env.VOLDRANE_IDENTITY_ISSUER?.trim();
  return issuer ? issuer : null;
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

/**
 * What is wrong with an issuer address, or null: an https origin with an
 * optional path, as written (the build's may also be plain http on this
 * machine, for a local identity service).
 */
function issuerProblem(issuer: string, loopbackHttp = false): string | null {
  let url: URL;
  try {
    url = new URL(issuer);
  } catch {
    return `« emetteur » illisible : ${issuer}`;
  }
  const local = loopbackHttp && url.protocol === 'http:' && isLoopbackHost(url.hostname);
  if (url.protocol !== 'https:' && !local)
    return `« emetteur » doit être en https (reçu ${url.protocol.replace(/:$/, '')}) : ${issuer}`;
  const canonical = url.origin + (url.pathname === '/' ? '' : url.pathname);
  if (url.username || url.password || url.search || url.hash || issuer !== canonical)
    return `« emetteur » doit être https://hôte[/chemin], sans / final, requête ni identifiants : ${issuer}`;
  return null;
}

/**
 * The issuer the installation file names, read once at start. Where the file
 * names none, the build's issuer stands; without one the maker account is
 * closed, since no identity service exists for this installation.
 */
export function readInstallationRecord(
  path: string | null,
  fallback: string | null = builtInIssuer(),
): InstallationRecord {
  const where = path ? { fichier: path } : {};
  const defaut = (motif: string): InstallationRecord => {
    const problem = fallback ? issuerProblem(fallback, true) : null;
    if (!fallback || problem)
      return {
        etat: 'refuse',
        motif: `${NO_IDENTITY_SERVICE} (${problem ? `émetteur de la construction refusé : ${problem}` : motif})`,
        ...where,
        sansService: true,
      };
    return { etat: 'defaut', emetteur: fallback, motif, ...where };
  };
  if (!path) return defaut("aucun emplacement d'installation connu pour cette plateforme");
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
  const problem = issuerProblem(issuer);
  if (problem) return refuse(problem);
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
  if (record.sansService) return `${prefix} connexion CALWEND fermée : ${record.motif}`;
  return `${prefix} fichier d'installation REFUSÉ, connexion CALWEND fermée : ${record.motif} (${record.fichier})`;
}
