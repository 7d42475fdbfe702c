// Motion helpers: a critically damped spring, momentum projection, rubber
// banding at edges, snap points, a velocity tracker and a pointer drag.

export const SPRING_RESPONSE_S = 0.35;
export const SPRING_DAMPING = 1;
export const SPRING_SETTLE_DISTANCE = 0.01;
export const SPRING_SETTLE_SPEED = 0.6;
const SUB_STEP_S = 1 / 240;
const MAX_FRAME_S = 0.064;

export interface SpringState {
  value: number;
  velocity: number;
  target: number;
  done: boolean;
}

export interface Spring {
  readonly state: SpringState;
  setTarget(target: number): void;
  /** Advances by dt seconds. */
  step(dt: number): SpringState;
}

export function prefersReducedMotion(win?: Window): boolean {
  const view = win ?? (typeof window === 'undefined' ? undefined : window);
  return view?.matchMedia?.('(prefers-reduced-motion: reduce)').matches ?? false;
}

export function createSpring(options: {
  from: number;
  to: number;
  velocity?: number;
  response?: number;
  damping?: number;
  reducedMotion?: boolean;
}): Spring {
  const omega = (2 * Math.PI) / (options.response ?? SPRING_RESPONSE_S);
  const zeta = options.damping ?? SPRING_DAMPING;
  const reduced = options.reducedMotion ?? prefersReducedMotion();
  const state: SpringState = {
    value: options.from,
    velocity: options.velocity ?? 0,
    target: options.to,
    done: false,
  };
  const settle = (): void => {
    if (
      reduced ||
      (Math.abs(state.value - state.target) < SPRING_SETTLE_DISTANCE &&
        Math.abs(state.velocity) < SPRING_SETTLE_SPEED)
    ) {
      state.value = state.target;
      state.velocity = 0;
      state.done = true;
    }
  };
  settle();
  return {
    state,
    setTarget(target) {
      state.target = target;
      state.done = false;
      settle();
    },
    step(dt) {
      if (state.done) return state;
      let left = Math.max(0, dt);
      while (left > 1e-9) {
        const h = Math.min(SUB_STEP_S, left);
        const acceleration =
          -omega * omega * (state.value - state.target) - 2 * zeta * omega * state.velocity;
        state.velocity += acceleration * h;
        state.value += state.velocity * h;
        left -= h;
      }
      settle();
      return state;
    },
  };
}

/** Runs a spring on animation frames (at most 64 ms per frame); answers a cancel function. */
export function animateSpring(
  spring: Spring,
  onUpdate: (state: SpringState) => void,
  win: Pick<Window, 'requestAnimationFrame' | 'cancelAnimationFrame'> = window,
): () => void {
  let frame = 0;
  let last: number | null = null;
  const tick = (now: number): void => {
    const dt = last === null ? 0 : Math.min(MAX_FRAME_S, (now - last) / 1000);
    last = now;
    const state = spring.step(dt);
    onUpdate(state);
    frame = state.done ? 0 : win.requestAnimationFrame(tick);
  };
  if (spring.state.done) onUpdate(spring.state);
  else frame = win.requestAnimationFrame(tick);
  return () => {
    if (frame) win.cancelAnimationFrame(frame);
    frame = 0;
  };
}

/** How far a flick would carry: velocity per second / 1000 × rate / (1 − rate). */
export function projectMomentum(velocityPerSecond: number, rate = 0.998): number {
  return ((velocityPerSecond / 1000) * rate) / (1 - rate);
}

/** The visible part of an overshoot past an edge. */
export function rubberband(overshoot: number, dimension: number, constant = 0.55): number {
  return (overshoot * dimension * constant) / (dimension + constant * Math.abs(overshoot));
}

export function nearestSnapPoint(value: number, points: readonly number[]): number {
  if (points.length === 0) throw new Error('nearestSnapPoint : aucun point d’accroche');
  let best = points[0] as number;
  for (const point of points) if (Math.abs(point - value) < Math.abs(best - value)) best = point;
  return best;
}

export interface VelocityTracker {
  add(value: number, timeMs: number): void;
  /** Units per second over the recent samples; 0 with fewer than two. */
  velocity(): number;
  reset(): void;
}

export function createVelocityTracker(windowMs = 100, maxSamples = 12): VelocityTracker {
  let samples: { value: number; time: number }[] = [];
  return {
    add(value, time) {
      samples.push({ value, time });
      samples = samples.filter((s) => time - s.time <= windowMs).slice(-maxSamples);
    },
    velocity() {
      const first = samples[0];
      const last = samples[samples.length - 1];
      if (!first || !last || last.time === first.time) return 0;
      return ((last.value - first.value) / (last.time - first.time)) * 1000;
    },
    reset() {
      samples = [];
    },
  };
}

export interface DragOptions {
  axis?: 'x' | 'y';
  /** The position the drag starts from, read at press. */
  origin?: () => number;
  onStart?: () => void;
  onMove?: (position: number) => void;
  onEnd?: (end: { position: number; velocity: number }) => void;
}

export const DRAG_START_DISTANCE = 10;

/** A pointer drag along one axis, starting after 10 px of travel. */
export function attachDrag(element: HTMLElement, options: DragOptions): () => void {
  const axis = options.axis ?? 'y';
  const tracker = createVelocityTracker();
  let press: { pointer: number; at: number; origin: number; started: boolean } | null = null;
  let position = 0;
  const coordinate = (event: PointerEvent): number =>
    axis === 'y' ? event.clientY : event.clientX;

  const onDown = (event: PointerEvent): void => {
    if (event.button !== 0) return;
    press = {
      pointer: event.pointerId,
      at: coordinate(event),
      origin: options.origin?.() ?? 0,
      started: false,
    };
    position = press.origin;
    tracker.reset();
  };
  const onMove = (event: PointerEvent): void => {
    if (!press || event.pointerId !== press.pointer) return;
    const delta = coordinate(event) - press.at;
    if (!press.started) {
      if (Math.abs(delta) < DRAG_START_DISTANCE) return;
      press.started = true;
      try {
        element.setPointerCapture(event.pointerId);
      } catch {
        // Moves keep arriving while the pointer stays over the element.
      }
      options.onStart?.();
    }
    position = press.origin + delta;
    tracker.add(position, event.timeStamp);
    options.onMove?.(position);
  };
  const onUp = (event: PointerEvent): void => {
    if (!press || event.pointerId !== press.pointer) return;
    const started = press.started;
    press = null;
    if (started) options.onEnd?.({ position, velocity: tracker.velocity() });
  };
  element.addEventListener('pointerdown', onDown);
  element.addEventListener('pointermove', onMove);
  element.addEventListener('pointerup', onUp);
  element.addEventListener('pointercancel', onUp);
  return () => {
    element.removeEventListener('pointerdown', onDown);
    element.removeEventListener('pointermove', onMove);
    element.removeEventListener('pointerup', onUp);
    element.removeEventListener('pointercancel', onUp);
  };
}
