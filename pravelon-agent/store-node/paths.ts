/** Where pravelon.db lives. */

import { homedir } from 'node:os';
import { isAbsolute, join, resolve, win32 } from 'node:path';

export const DATA_DIR_ENV = 'PRAVELON_DATA_DIR';
export const DB_FILE = 'pravelon.db';

export function defaultDataDir(
  env: NodeJS.ProcessEnv = process.env,
  platform: NodeJS.Platform = process.platform,
  home: string = homedir(),
): string {
  const explicit = env[DATA_DIR_ENV];
  if (explicit !== undefined && explicit !== '') {
    const absolute = platform === 'win32' ? win32.isAbsolute(explicit) : isAbsolute(explicit);
    if (!absolute)
      throw new Error(`${DATA_DIR_ENV} doit être un chemin absolu (reçu : ${explicit})`);
    return explicit;
  }
  if (platform === 'win32') {
    return win32.join(env['LOCALAPPDATA'] || win32.join(home, 'AppData', 'Local'), 'PRAVELON');
  }
  if (platform === 'darwin') return join(home, 'Library', 'Application Support', 'PRAVELON');
  const xdg = env['XDG_DATA_HOME'];
  return xdg && isAbsolute(xdg) ? join(xdg, 'pravelon') : join(home, '.local', 'share', 'pravelon');
}

/** The explicit path, else the data folder's pravelon.db; never inside an application bundle. */
export function resolveDbPath(base?: string, env: NodeJS.ProcessEnv = process.env): string {
  if (base === ':memory:') return base;
  const path = resolve(base ?? join(defaultDataDir(env), DB_FILE));
  if (/\.app[\\/]/i.test(path)) {
    throw new Error(`la base ne doit pas vivre dans un .app signé (signature invalidée) : ${path}`);
  }
  return path;
}
