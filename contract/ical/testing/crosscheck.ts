// Test helper: asks the Python libraries of crosscheck.py for an independent answer.
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';

const script = fileURLToPath(new URL('./crosscheck.py', import.meta.url));

export function crosscheck<T>(request: object): T {
  // Debian's interpreter, where the python3-* packages are installed.
  const out = execFileSync('/usr/bin/python3', [script], {
    input: JSON.stringify(request),
    encoding: 'utf8',
    // A refusal reaches the caller in the error, not the run's log.
    stdio: ['pipe', 'pipe', 'pipe'],
    env: { ...process.env, PYTHONDONTWRITEBYTECODE: '1' },
  });
  return JSON.parse(out) as T;
}
