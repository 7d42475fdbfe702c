/**
 * Measures how late the event loop runs a 100 ms ticker. The probe lines use it
 * to tell a call that blocked the loop from one that only waited. The ticker
 * runs only while someone holds it (a call under way), so an idle agent is
 * never woken for it.
 */
export interface LagSample {
  time: number;
  lag: number;
}

const TICK_MS = 100;
const MAX_SAMPLES = 3_000;

export class LoopLagMonitor {
  readonly #samples: LagSample[] = [];
  #next = 0;
  #previous = performance.now();
  #timer: NodeJS.Timeout | undefined;
  #holders = 0;

  /** Keeps the ticker running until the returned release is called (once is enough). */
  hold(): () => void {
    if (this.#holders++ === 0) this.start();
    let released = false;
    return () => {
      if (released) return;
      released = true;
      if (--this.#holders === 0) this.stop();
    };
  }

  get running(): boolean {
    return this.#timer !== undefined;
  }

  start(): void {
    if (this.#timer) return;
    this.#previous = performance.now();
    this.#timer = setInterval(() => this.#tick(), TICK_MS);
    this.#timer.unref();
  }

  stop(): void {
    if (this.#timer) clearInterval(this.#timer);
    this.#timer = undefined;
  }

  /** Records one sample; exposed so a test can feed known lags. */
  record(sample: LagSample): void {
    if (this.#samples.length < MAX_SAMPLES) this.#samples.push(sample);
    else this.#samples[this.#next] = sample;
    this.#next = (this.#next + 1) % MAX_SAMPLES;
  }

  /**
   * The largest lag seen while a call ran from `start` to `end` (both from
   * performance.now()): a sample counts when its tick fell at or after the
   * start and the stall it measured began no later than one tick after the end.
   */
  worstLag(start: number, end: number): number {
    let worst = 0;
    for (const s of this.#samples) {
      if (s.time >= start && s.time - s.lag <= end + TICK_MS && s.lag > worst) worst = s.lag;
    }
    return worst;
  }

  get size(): number {
    return this.#samples.length;
  }

  #tick(): void {
    const now = performance.now();
    const lag = Math.max(0, now - this.#previous - TICK_MS);
    this.#previous = now;
    this.record({ time: now, lag });
  }
}

/** One monitor per process, shared by every line server. */
export const loopLag = new LoopLagMonitor();
