import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';
import { builtProgram } from './shell-window.ts';

export const SILENT_SECRET_SERVICE = builtProgram('platform/voldrane-silent-secret-service');

export interface SilentSecretService {
  /** The calls received so far, each left unanswered, by member name. */
  held(): string[];
  /** Resolves once a first call came (and was left unanswered). */
  firstCall(ms?: number): Promise<void>;
  stop(): Promise<void>;
}

/**
 * A Secret Service on the session bus of `env` that never answers
 * (`platform/e2e/silent_secret_service.cpp`): a keyring whose unlock prompt
 * nobody sees. Resolves once it owns the service's name.
 */
export function startSilentSecretService(
  env: NodeJS.ProcessEnv,
  ms = 60_000,
): Promise<SilentSecretService> {
  const child = spawn(SILENT_SECRET_SERVICE, [], { env, stdio: ['pipe', 'pipe', 'inherit'] });
  const calls: string[] = [];
  const waiting: (() => void)[] = [];
  const ended = new Promise<void>((resolve) => child.once('exit', () => resolve()));
  return new Promise((resolve, reject) => {
    const limit = setTimeout(() => {
      child.kill();
      reject(new Error('the silent Secret Service did not take its name'));
    }, ms);
    child.once('exit', (code) => {
      clearTimeout(limit);
      reject(new Error(`the silent Secret Service ended (${code})`));
    });
    createInterface({ input: child.stdout! }).on('line', (line) => {
      const record = JSON.parse(line) as { ready?: boolean; held?: string };
      if (record.ready) {
        clearTimeout(limit);
        resolve(service);
        return;
      }
      calls.push(record.held ?? '');
      for (const wake of waiting.splice(0)) wake();
    });
    const service: SilentSecretService = {
      held: () => [...calls],
      firstCall: (wait = 180_000) =>
        new Promise((found, fail) => {
          if (calls.length) return found();
          const until = setTimeout(() => fail(new Error('no call reached the keyring')), wait);
          waiting.push(() => {
            clearTimeout(until);
            found();
          });
        }),
      stop: async () => {
        child.stdin!.end();
        await ended;
      },
    };
  });
}
