/** The process's command line and the relay time-out of its environment. */

export const DEFAULT_PORT = 7845;
export const DEFAULT_WINDOW_DAYS = 30;
export const DEFAULT_PROXY_TIMEOUT_MS = 15_000;

export interface CommandLine {
  readonly base?: string;
  readonly port: number;
  /** Null: unset (the default period applies); 0: fetching off. */
  readonly releve: number | null;
  readonly jours: number;
  readonly dossier: string;
  readonly segurDemo: boolean;
  readonly sansChiffrement: boolean;
}

const FLAGS = new Set(['--segur-demo', '--sans-chiffrement']);

/**
 * Left to right: the two flags take no value; every other name takes the
 * next token (the empty text when none), and an unknown name eats its value.
 */
export function parseCommandLine(args: readonly string[]): CommandLine {
  const values = new Map<string, string>();
  const flags = new Set<string>();
  for (let i = 0; i < args.length; i++) {
    const name = args[i]!;
    if (FLAGS.has(name)) {
      flags.add(name);
      continue;
    }
    values.set(name, args[i + 1] ?? '');
    i++;
  }
  const jours = values.get('--jours');
  let windowDays = DEFAULT_WINDOW_DAYS;
  if (jours !== undefined) {
    windowDays = /^\d+$/.test(jours.trim()) ? Number.parseInt(jours, 10) : Number.NaN;
    if (!(windowDays > 0))
      throw new Error(`--jours invalide (${jours}) — un entier positif est obligatoire`);
  }
  const releveText = values.get('--releve');
  let releve: number | null = null;
  if (releveText !== undefined) {
    const minutes = /^\d+$/.test(releveText.trim()) ? Number.parseInt(releveText, 10) : 0;
    releve = minutes > 0 ? minutes : 0;
  }
  const base = values.get('--base');
  const port = values.get('--port');
  return {
    ...(base !== undefined ? { base } : {}),
    port: port !== undefined ? Number.parseInt(port, 10) : DEFAULT_PORT,
    releve,
    jours: windowDays,
    dossier: values.get('--dossier') ?? 'INBOX',
    segurDemo: flags.has('--segur-demo'),
    sansChiffrement: flags.has('--sans-chiffrement'),
  };
}

/** One to six decimal digits within 1..600000; anything else gives the default. */
export function proxyTimeoutMs(value: string | undefined): number {
  if (value === undefined || !/^\d{1,6}$/.test(value)) return DEFAULT_PROXY_TIMEOUT_MS;
  const ms = Number.parseInt(value, 10);
  return ms >= 1 && ms <= 600_000 ? ms : DEFAULT_PROXY_TIMEOUT_MS;
}
