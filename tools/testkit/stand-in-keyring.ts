import { chmodSync, existsSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { tempDir } from './temp.ts';

/**
 * How the stand-in keyring behaves from now on:
 * - "garde": keeps what it is given and gives it back;
 * - "oublie": finds nothing and refuses to store, as a login keyring left
 *   locked whose prompt was dismissed;
 * - "cache-une-fois": the next look-up finds nothing (an item another program
 *   removed), stores are accepted, then it keeps again;
 * - "bloque": never answers while the mode stays;
 * - "fige": the calls made now never answer, whatever the mode becomes (a
 *   call stuck on a prompt long gone), while later calls answer as the mode
 *   then says;
 * - "refuse": answers look-ups as "garde" does, but turns every store away;
 * - "annule": no keyring is there yet and the prompt that would make one is
 *   cancelled: look-ups find nothing, stores fail;
 * - "absent": no keyring service answers on the bus.
 */
export type StandInKeyringMode =
  'garde' | 'oublie' | 'cache-une-fois' | 'bloque' | 'fige' | 'refuse' | 'annule' | 'absent';

export interface StandInKeyring {
  /** PATH with the stand-in `secret-tool` first, for a program's environment. */
  env: { PATH: string };
  set(mode: StandInKeyringMode): void;
  /** The verbs it was called with so far, in order ("lookup", "store"…). */
  calls(): string[];
  /** The value it holds, whatever its mode. */
  held(): string | null;
  remove(): void;
}

// One item per service/account pair is all the agent keeps; the attributes
// name the file that holds it.
const TOOL = `#!/bin/sh
here=$(dirname "$0")
verb=$1
shift
echo "$verb" >> "$here/calls"
item="$here/item"
for word in "$@"; do case "$word" in --label=*) ;; *) item="$item.$word" ;; esac; done
# Hangs as long as the mode says so; ends once the folder is removed.
if [ "$(cat "$here/mode")" = fige ]; then
  while [ -d "$here" ]; do sleep 0.2; done
  exit 1
fi
while [ "$(cat "$here/mode" 2>/dev/null)" = bloque ]; do sleep 0.2; done
[ -d "$here" ] || exit 1
mode=$(cat "$here/mode")
if [ "$mode" = absent ]; then
  cat >/dev/null
  echo "secret-tool: The name org.freedesktop.secrets was not provided by any .service files" >&2
  exit 1
fi
case "$verb" in
  lookup)
    if [ "$mode" = oublie ] || [ "$mode" = annule ]; then exit 1; fi
    if [ "$mode" = cache-une-fois ]; then echo garde > "$here/mode"; exit 1; fi
    if [ -f "$item" ]; then cat "$item"; exit 0; fi
    exit 1 ;;
  store)
    if [ "$mode" = oublie ]; then cat >/dev/null; echo "Cannot create an item in a locked collection" >&2; exit 1; fi
    if [ "$mode" = refuse ]; then cat >/dev/null; echo "secret-tool: The collection is read-only" >&2; exit 1; fi
    if [ "$mode" = annule ]; then cat >/dev/null; echo "secret-tool: Object does not exist at path “/org/freedesktop/secrets/collection/login”" >&2; exit 1; fi
    cat > "$item.tmp" && mv "$item.tmp" "$item"; exit 0 ;;
  clear) rm -f "$item"; exit 0 ;;
esac
echo "usage: secret-tool lookup|store|clear" >&2
exit 2
`;

/** A `secret-tool` on PATH over a folder, whose answers a test sets step by step. */
export function standInKeyring(mode: StandInKeyringMode = 'garde'): StandInKeyring {
  const dir = tempDir('voldrane-secret-tool-');
  const tool = join(dir.path, 'secret-tool');
  writeFileSync(tool, TOOL);
  chmodSync(tool, 0o755);
  const set = (next: StandInKeyringMode) => writeFileSync(join(dir.path, 'mode'), `${next}\n`);
  set(mode);
  return {
    env: { PATH: `${dir.path}:${process.env.PATH}` },
    set,
    calls: () => {
      const file = join(dir.path, 'calls');
      return existsSync(file) ? readFileSync(file, 'utf8').split('\n').filter(Boolean) : [];
    },
    held: () => {
      const item = join(dir.path, 'item.service.eu.voldrane.agent.masterkey.account.agent');
      return existsSync(item) ? readFileSync(item, 'utf8').trim() : null;
    },
    remove: dir.remove,
  };
}
