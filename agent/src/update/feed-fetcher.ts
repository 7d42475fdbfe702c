// One fetcher per agent: the last verified feed, kept on disk, replaced only
// by a strictly newer one, and the update server asked at most once a minute.

import { readFileSync } from 'node:fs';
import { get } from 'node:https';
import { join } from 'node:path';
import type { ReleaseFeed } from '@voldrane/contract/release-feed';
import { writeFileDurably } from '../stores/durable-file.ts';
import { verifyReleaseFeed, type TrustedKey } from './release-feed.ts';

export const FEED_FILE = 'release-feed.json';
export const FETCH_EVERY_MS = 60_000;
export const FETCH_DEADLINE_MS = 10_000;
const FEED_MAX_BYTES = 4 * 1024 * 1024;

export interface HttpAnswer {
  status: number;
  body: string;
}

export type FetchText = (url: string, deadlineMs: number) => Promise<HttpAnswer>;

/** A GET over https; `ca` replaces the trusted roots (tests only). */
export function httpsGetText(ca?: string): FetchText {
  return (url, deadlineMs) =>
    new Promise((resolve, reject) => {
      const request = get(url, { ca, timeout: deadlineMs }, (response) => {
        const chunks: Buffer[] = [];
        let size = 0;
        response.on('data', (chunk: Buffer) => {
          size += chunk.length;
          if (size > FEED_MAX_BYTES) request.destroy(new Error('flux trop volumineux'));
          else chunks.push(chunk);
        });
        response.on('end', () =>
          resolve({
            status: response.statusCode ?? 0,
            body: Buffer.concat(chunks).toString('utf8'),
          }),
        );
        response.on('error', reject);
      });
      const timer = setTimeout(() => request.destroy(new Error('délai dépassé')), deadlineMs);
      timer.unref();
      request.on('close', () => clearTimeout(timer));
      request.on('timeout', () => request.destroy(new Error('délai dépassé')));
      request.on('error', reject);
    });
}

export interface FeedFetcherOptions {
  url: string;
  keys: readonly TrustedKey[];
  /** The agent's data folder; without it nothing is read or written. */
  dataDir?: string;
  fetchText: FetchText;
  now?: () => number;
}

export class ReleaseFeedFetcher {
  readonly #options: FeedFetcherOptions;
  #current: ReleaseFeed | undefined;
  #loaded = false;
  #lastAttempt: number | undefined;

  constructor(options: FeedFetcherOptions) {
    this.#options = options;
  }

  /** The current verified feed, after at most one fetch a minute. Never fails. */
  async feed(): Promise<ReleaseFeed | undefined> {
    const { dataDir, keys, url, fetchText } = this.#options;
    if (!this.#loaded) {
      this.#loaded = true;
      if (dataDir) {
        try {
          const stored = JSON.parse(readFileSync(join(dataDir, FEED_FILE), 'utf8')) as unknown;
          const verdict = verifyReleaseFeed(stored, keys);
          if (verdict.kind === 'accepted') this.#current = verdict.feed;
        } catch {
          // No stored feed, or an unreadable one: start without.
        }
      }
    }
    const now = (this.#options.now ?? Date.now)();
    if (this.#lastAttempt === undefined || now - this.#lastAttempt >= FETCH_EVERY_MS) {
      // Noted before the fetch starts, so concurrent calls fetch once.
      this.#lastAttempt = now;
      try {
        const answer = await fetchText(url, FETCH_DEADLINE_MS);
        if (answer.status >= 200 && answer.status < 300) {
          const verdict = verifyReleaseFeed(
            JSON.parse(answer.body) as unknown,
            keys,
            this.#current?.generatedAt,
          );
          if (verdict.kind === 'accepted') {
            this.#current = verdict.feed;
            if (dataDir) {
              try {
                writeFileDurably(join(dataDir, FEED_FILE), JSON.stringify(verdict.feed));
              } catch {
                // The feed stays in memory; the file is written next time.
              }
            }
          }
        }
      } catch {
        // Network, deadline or parse failure: the current feed stays in force.
      }
    }
    return this.#current;
  }
}
