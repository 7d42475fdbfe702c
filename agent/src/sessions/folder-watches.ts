import type { FolderSynchronizer } from '../folders/folder-tree-sync.ts';
import type { WatchListener } from './session-options.ts';

/** What a session's folder watches need of it. */
export interface WatchHost {
  /** The folders over the connection now; null while disconnected. */
  folders(): FolderSynchronizer | null;
  /** Whether the tree holds the folder (one gone from the server has nothing to watch). */
  holds(path: string): boolean;
  /** The server reported a change in the folder. */
  changed(path: string): void;
}

/**
 * The folders the window listens to, each watched on the server while the
 * session is connected; their listeners hear of changes and new messages.
 */
export class FolderWatches {
  readonly #host: WatchHost;
  readonly #listeners = new Map<string, Set<WatchListener>>();
  readonly #stops = new Map<string, () => void>();

  constructor(host: WatchHost) {
    this.#host = host;
  }

  watch(path: string, listener: WatchListener): () => void {
    let set = this.#listeners.get(path);
    if (!set) {
      set = new Set();
      this.#listeners.set(path, set);
      this.#start(path);
    }
    set.add(listener);
    return () => {
      const s = this.#listeners.get(path);
      if (!s) return;
      s.delete(listener);
      if (!s.size) {
        this.#listeners.delete(path);
        this.stop(path);
      }
    };
  }

  /** Tells a folder's listeners that its messages changed, or that one arrived. */
  notify(path: string, added?: Record<string, unknown>): void {
    for (const listener of this.#listeners.get(path) ?? []) {
      try {
        listener(added);
      } catch {
        // one failing listener never stops the others
      }
    }
  }

  /** Stops watching one folder on the server; its listeners stay. */
  stop(path: string): void {
    this.#stops.get(path)?.();
    this.#stops.delete(path);
  }

  stopAll(): void {
    for (const stop of this.#stops.values()) stop();
    this.#stops.clear();
  }

  /** Watches every listened folder the tree holds anew (after a reconnection). */
  restart(): void {
    this.stopAll();
    for (const path of this.#listeners.keys()) this.#start(path);
  }

  #start(path: string): void {
    const folders = this.#host.folders();
    if (!folders || this.#stops.has(path) || !this.#host.holds(path)) return;
    try {
      this.#stops.set(
        path,
        folders.watchFolder(path, () => this.#host.changed(path)),
      );
    } catch {
      // A connection that cannot watch leaves the folder to the periodic check.
    }
  }
}
