/** Work done in steps: each `yield` is a point where a caller holding other work may let it run. */

export type Steps<T> = Generator<void, T, void>;

/** Runs steps to their end at once. */
export function runSteps<T>(steps: Steps<T>): T {
  for (;;) {
    const step = steps.next();
    if (step.done) return step.value;
  }
}

/** Whether a builder answered with steps rather than with its result. */
export function isSteps<T>(value: T | Steps<T>): value is Steps<T> {
  return (
    typeof value === 'object' &&
    value !== null &&
    typeof (value as Partial<Steps<T>>).next === 'function' &&
    typeof (value as Partial<Steps<T>>)[Symbol.iterator] === 'function'
  );
}
