/** The `.env` file read at start: never overriding what the environment already says. */

import { closeSync, fstatSync, openSync, readFileSync } from 'node:fs';

export type EnvWarning = (line: string) => void;

/**
 * Reads KEY=value lines into the target. The file holds credentials, so it
 * is read only when owned by the current user and not writable by group or
 * others; otherwise it is ignored with a warning.
 */
export function loadEnvFileIfExists(
  path: string,
  target: NodeJS.ProcessEnv = process.env,
  warn: EnvWarning = (line) => process.stderr.write(`${line}\n`),
): void {
  let text: string;
  let fd: number;
  try {
    fd = openSync(path, 'r');
  } catch {
    return;
  }
  try {
    const stat = fstatSync(fd);
    const uid = process.getuid?.();
    if (uid !== undefined && stat.uid !== uid) {
      warn(`  ⚠ ${path} ignoré : il n'appartient pas à l'utilisateur courant`);
      return;
    }
    if ((stat.mode & 0o022) !== 0) {
      warn(`  ⚠ ${path} ignoré : modifiable par le groupe ou par les autres (chmod 600)`);
      return;
    }
    text = readFileSync(fd, 'utf8');
  } catch {
    return;
  } finally {
    closeSync(fd);
  }
  if (text.charCodeAt(0) === 0xfeff) text = text.slice(1);
  for (const raw of text.split(/\r?\n/)) {
    const line = raw.trim();
    if (line === '' || line.startsWith('#')) continue;
    const eq = line.indexOf('=');
    if (eq < 0) continue;
    const key = line.slice(0, eq).trim();
    if (key === '' || target[key] !== undefined) continue;
    let value = line.slice(eq + 1).trim();
    const quote = value[0];
    if (value.length >= 2 && (quote === '"' || quote === "'") && value.endsWith(quote))
      value = value.slice(1, -1);
    target[key] = value;
  }
}
