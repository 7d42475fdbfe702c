/** The OCR engine port and the local OCR program behind it. */

import { execFile } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { Operator } from '@voldrane/pravelon-core';
import { OCR_IMAGE_EXTENSIONS } from './attachment-kind.ts';

export interface OcrEngine {
  readonly name: string;
  readonly location: 'local' | 'remote';
  /** No silent default: absent counts as the most restrictive in the policy. */
  readonly operator?: Operator;
  /** Text of a PDF's pages; empty when nothing is readable. */
  recognize(pdf: Uint8Array): Promise<string>;
  recognizeImage?(image: Uint8Array, extension: string): Promise<string>;
}

export const LOCAL_OCR_ENGINE = 'ocr-local-vision';
export const LOCAL_OCR_TIMEOUT_MS = 180_000;
export const LOCAL_OCR_MAX_PAGES = 30;
export const LOCAL_OCR_MAX_OUTPUT = 16 * 1024 * 1024;

/** Never a path or content: only how the program ended. */
export class LocalOcrFailedError extends Error {
  readonly reason: string;
  constructor(reason: string) {
    super(`outil OCR en échec (${reason})`);
    this.name = 'LocalOcrFailedError';
    this.reason = reason;
  }
}

export type OcrRunner = (program: string, args: readonly string[]) => Promise<string>;

const runProgram: OcrRunner = (program, args) =>
  new Promise((resolve, reject) => {
    execFile(
      program,
      [...args],
      { timeout: LOCAL_OCR_TIMEOUT_MS, maxBuffer: LOCAL_OCR_MAX_OUTPUT, encoding: 'utf8' },
      (error, stdout) => {
        if (!error) return resolve(stdout);
        const e = error as NodeJS.ErrnoException & { code?: unknown; signal?: unknown };
        const reason =
          typeof e.code === 'number'
            ? String(e.code)
            : typeof e.signal === 'string' && e.signal
              ? e.signal
              : typeof e.code === 'string'
                ? e.code
                : 'inconnu';
        reject(new LocalOcrFailedError(reason));
      },
    );
  });

/** The program sees only a private copy in a 0700 folder, removed in every case. */
async function withPrivateCopy<T>(
  name: string,
  bytes: Uint8Array,
  work: (path: string) => Promise<T>,
): Promise<T> {
  const dir = mkdtempSync(join(tmpdir(), 'pravelon-ocr-'));
  try {
    const path = join(dir, name);
    writeFileSync(path, bytes, { mode: 0o600 });
    return await work(path);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

export function createLocalOcrEngine(program: string, runner: OcrRunner = runProgram): OcrEngine {
  const run = async (args: readonly string[]) => {
    try {
      return await runner(program, args);
    } catch (error) {
      throw error instanceof LocalOcrFailedError ? error : new LocalOcrFailedError('inconnu');
    }
  };
  return {
    name: LOCAL_OCR_ENGINE,
    location: 'local',
    operator: 'user',
    recognize: (pdf) =>
      withPrivateCopy('document.pdf', pdf, async (path) => {
        const out = await run([path, String(LOCAL_OCR_MAX_PAGES)]);
        return out
          .split('\f')
          .map((page) => page.trim())
          .filter((page) => page !== '')
          .join('\n\n');
      }),
    recognizeImage: (image, extension) => {
      const ext = (OCR_IMAGE_EXTENSIONS as readonly string[]).includes(extension.toLowerCase())
        ? extension.toLowerCase()
        : 'png';
      return withPrivateCopy(`image.${ext}`, image, async (path) => (await run([path])).trim());
    },
  };
}
