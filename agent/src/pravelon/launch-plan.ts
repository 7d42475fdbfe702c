/**
 * How the local agent starts the PRAVELON agent: the pairing token kept in
 * the secret store, and the launch plan (program, arguments, environment).
 */

import { randomBytes } from 'node:crypto';
import { existsSync, mkdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { writeFileDurably } from '../stores/durable-file.ts';
import { SecretNotFoundError, type SecretStore } from '../stores/secrets.ts';

export const PRAVELON_PORT = 7845;
export const PAIRING_FILE = 'pravelon-pairing.json';
/** The page origin of the workstation window, the one allowed to frame the PRAVELON interface. */
export const WORKSTATION_PAGE_ORIGIN = 'voldrane-app://localhost';
const MIN_NODE_MAJOR = 24;

export interface Pairing {
  baseUrl: string;
  token: string;
}

/** The summary engine handed to the PRAVELON agent (the AI service's address and key). */
export interface SummaryEngine {
  endpoint: string;
  apiKey: string;
}

export interface LaunchPlan {
  program: string;
  args: string[];
  env: NodeJS.ProcessEnv;
  /** Its working folder: its own data folder, never the one the workstation was started from. */
  cwd: string;
  /** The full path of the entry script, which names our process among others. */
  script: string;
  pairing: Pairing;
  port: number;
}

/** The token of `pravelon-pairing.json`, or a new one stored and written there. */
export function pairingToken(dataDir: string, secrets: SecretStore): string {
  const file = join(dataDir, PAIRING_FILE);
  let ref: unknown;
  try {
    ref = (JSON.parse(readFileSync(file, 'utf8')) as { tokenRef?: unknown }).tokenRef;
  } catch {
    ref = undefined;
  }
  if (typeof ref === 'string' && ref !== '') {
    try {
      const token = secrets.get(ref);
      if (token.trim() !== '') return token;
    } catch (error) {
      if (!(error instanceof SecretNotFoundError)) throw error;
    }
  }
  const token = randomBytes(32).toString('hex');
  const tokenRef = secrets.set(token);
  mkdirSync(dataDir, { recursive: true });
  // Whole or not at all: a full disk must not leave the file empty, its token then lost.
  writeFileDurably(file, `${JSON.stringify({ tokenRef }, null, 2)}\n`);
  return token;
}

export interface PlanInput {
  root: string;
  dataDir: string;
  token: string;
  port?: number;
  engine?: SummaryEngine | null;
  env?: NodeJS.ProcessEnv;
  program?: string;
  nodeVersion?: string;
}

/** Null unless every condition holds: the tree and its entry, Node 24 or later, a token, a port. */
export function launchPlan(input: PlanInput): LaunchPlan | null {
  const port = input.port ?? PRAVELON_PORT;
  const folder = join(input.root, 'resources', 'pravelon-agent');
  const script = join(folder, 'dist', 'main.js');
  const major = Number.parseInt(
    (input.nodeVersion ?? process.versions.node).split('.')[0] ?? '',
    10,
  );
  if (
    !existsSync(folder) ||
    !existsSync(script) ||
    !(major >= MIN_NODE_MAJOR) ||
    input.token.trim() === '' ||
    !Number.isInteger(port) ||
    port < 1 ||
    port > 65535
  )
    return null;
  const ocr = join(input.root, 'resources', 'agent', 'bin', 'pravelon-ocr');
  const env: NodeJS.ProcessEnv = {
    ...(input.env ?? process.env),
    PRAVELON_ADDON_TOKEN: input.token,
    ...(existsSync(ocr) ? { PRAVELON_OCR_BIN: ocr } : {}),
    PRAVELON_ADDON_ID: 'voldrane.pravelon',
    PRAVELON_ADDON_HOST: 'voldrane',
    PRAVELON_ADDON_CAPABILITIES: 'digest:read,review:read,account:provision',
    PRAVELON_ADDON_VERSION: '0.1.0',
    PRAVELON_ADDON_MIN_HOST_VERSION: '0.1.0',
    PRAVELON_FRAME_ANCESTOR: WORKSTATION_PAGE_ORIGIN,
  };
  // The update server the shell was built for: PRAVELON fetches translation models there.
  const updateOrigin = (input.env ?? process.env).VOLDRANE_UPDATE_ORIGIN;
  if (updateOrigin) env.PRAVELON_UPDATE_ORIGIN = updateOrigin;
  if (input.engine) {
    env.PRAVELON_HESTRAMO_URL = input.engine.endpoint;
    env.PRAVELON_HESTRAMO_KEY = input.engine.apiKey;
    env.PRAVELON_HESTRAMO_LOCATION = 'remote';
    env.PRAVELON_HESTRAMO_OPERATOR = 'vendor';
    env.PRAVELON_HESTRAMO_NAME = 'Hestramo';
    env.PRAVELON_HESTRAMO_SCOPE = 'summary';
  }
  return {
    program: input.program ?? process.execPath,
    args: [
      script,
      '--base',
      join(input.dataDir, 'pravelon', 'pravelon.db'),
      '--port',
      String(port),
    ],
    env,
    cwd: join(input.dataDir, 'pravelon'),
    script,
    pairing: { baseUrl: `http://127.0.0.1:${port}`, token: input.token },
    port,
  };
}
