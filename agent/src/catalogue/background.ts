/**
 * The agent's periodic and deferred work. Every timer is unref'd: background
 * work never keeps the process alive once its input has ended.
 */
export class BackgroundWork {
  readonly #timers = new Set<NodeJS.Timeout>();
  readonly #debounced = new Map<string, NodeJS.Timeout>();
  readonly #onError: (name: string, error: unknown) => void;
  #stopped = false;

  constructor(onError: (name: string, error: unknown) => void) {
    this.#onError = onError;
  }

  #run(name: string, work: () => unknown): void {
    try {
      Promise.resolve(work()).catch((error) => this.#onError(name, error));
    } catch (error) {
      this.#onError(name, error);
    }
  }

  /** Runs `work` every `ms`. */
  every(name: string, ms: number, work: () => unknown): void {
    if (this.#stopped) return;
    const timer = setInterval(() => this.#run(name, work), ms);
    timer.unref();
    this.#timers.add(timer);
  }

  /** Runs `work` once after `ms`. */
  after(name: string, ms: number, work: () => unknown): void {
    if (this.#stopped) return;
    const timer = setTimeout(() => {
      this.#timers.delete(timer);
      this.#run(name, work);
    }, ms);
    timer.unref();
    this.#timers.add(timer);
  }

  /** Runs `work` `ms` after the last call under the same name; each call moves the schedule. */
  debounce(name: string, ms: number, work: () => unknown): void {
    if (this.#stopped) return;
    const previous = this.#debounced.get(name);
    if (previous) clearTimeout(previous);
    const timer = setTimeout(() => {
      this.#debounced.delete(name);
      this.#run(name, work);
    }, ms);
    timer.unref();
    this.#debounced.set(name, timer);
  }

  isScheduled(name: string): boolean {
    return this.#debounced.has(name);
  }

  stop(): void {
    this.#stopped = true;
    for (const timer of this.#timers) clearTimeout(timer);
    for (const timer of this.#debounced.values()) clearTimeout(timer);
    this.#timers.clear();
    this.#debounced.clear();
  }
}
