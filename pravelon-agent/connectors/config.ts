/** The three services' settings from the environment: a strict reader that raises and a safe one that says why. */

import type { Operator } from '@voldrane/pravelon-core';
import { checkBaseUrl } from './http-call.ts';

type Env = Readonly<Record<string, string | undefined>>;

export interface ServiceConfig {
  readonly baseUrl: string;
  readonly apiKey?: string;
  readonly name?: string;
  readonly location: 'local' | 'remote';
  readonly operator: Operator;
}

export interface FentrumConfig extends ServiceConfig {
  readonly spaceId?: string;
}

export interface QuarnelConfig {
  readonly baseUrl: string;
  readonly path?: string;
  readonly apiKey?: string;
  readonly name?: string;
}

export type SafeConfig<T> = { readonly options?: T; readonly error?: string };

const shown = (value: string | undefined) =>
  value === undefined || value === '' ? '(absent)' : value;

function placed(env: Env, prefix: string): ServiceConfig | undefined {
  const url = env[`${prefix}_URL`];
  if (!url) return undefined;
  checkBaseUrl(`${prefix}_URL`, url);
  // Neither has a silent default: they decide what the policy lets out.
  const location = env[`${prefix}_LOCATION`];
  if (location !== 'local' && location !== 'remote')
    throw new Error(
      `${prefix}_LOCATION doit valoir « local » ou « remote » (reçu : ${shown(location)})`,
    );
  const operator = env[`${prefix}_OPERATOR`];
  if (operator !== 'user' && operator !== 'vendor' && operator !== 'third-party')
    throw new Error(
      `${prefix}_OPERATOR doit valoir « user », « vendor » ou « third-party » (reçu : ${shown(operator)})`,
    );
  return {
    baseUrl: url,
    location,
    operator,
    ...(env[`${prefix}_KEY`] ? { apiKey: env[`${prefix}_KEY`] } : {}),
    ...(env[`${prefix}_NAME`] ? { name: env[`${prefix}_NAME`] } : {}),
  };
}

export function hestramoConfigFromEnv(
  env: Env = process.env,
  prefix = 'PRAVELON_HESTRAMO',
): ServiceConfig | undefined {
  return placed(env, prefix);
}

export function fentrumConfigFromEnv(
  env: Env = process.env,
  prefix = 'PRAVELON_FENTRUM',
): FentrumConfig | undefined {
  const base = placed(env, prefix);
  if (!base) return undefined;
  const space = env[`${prefix}_SPACE`];
  return space ? { ...base, spaceId: space } : base;
}

export function quarnelConfigFromEnv(
  env: Env = process.env,
  prefix = 'PRAVELON_QUARNEL',
): QuarnelConfig | undefined {
  const url = env[`${prefix}_URL`];
  if (!url) return undefined;
  checkBaseUrl(`${prefix}_URL`, url);
  return {
    baseUrl: url,
    ...(env[`${prefix}_PATH`] ? { path: env[`${prefix}_PATH`] } : {}),
    ...(env[`${prefix}_KEY`] ? { apiKey: env[`${prefix}_KEY`] } : {}),
    ...(env[`${prefix}_NAME`] ? { name: env[`${prefix}_NAME`] } : {}),
  };
}

/** The agent's form: the feature stays at rest and the message is shown. */
export function safely<T>(read: () => T | undefined): SafeConfig<T> {
  try {
    const options = read();
    return options === undefined ? {} : { options };
  } catch (error) {
    return { error: (error as Error).message };
  }
}
