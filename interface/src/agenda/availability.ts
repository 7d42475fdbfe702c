// Who is free when: slots of the event's length every 30 minutes within the
// work hours, each with its free, busy and unknown participants.

export const SLOT_STEP_MINUTES = 30;
export const MAX_SLOTS = 512;
export const MAX_DAYS = 62;

export type Busy = { start: number; end: number };
export type Participation = { email: string; status: 'ok' | 'unknown'; busy: Busy[] };
export type Slot = {
  start: number;
  end: number;
  free: string[];
  busy: string[];
  unknown: string[];
};

/**
 * Slots from `day` (local midnight, ms) over `days` days; `work` in minutes of
 * the day; the event's duration at least 5 minutes.
 */
export function availabilitySlots(
  dayStarts: readonly number[],
  work: { start: number; end: number },
  durationMinutes: number,
  people: readonly Participation[],
): Slot[] {
  const duration = Math.max(5, durationMinutes) * 60_000;
  const slots: Slot[] = [];
  for (const midnight of dayStarts.slice(0, MAX_DAYS)) {
    for (
      let start = midnight + work.start * 60_000;
      start + duration <= midnight + work.end * 60_000;
      start += SLOT_STEP_MINUTES * 60_000
    ) {
      if (slots.length >= MAX_SLOTS) return slots;
      const end = start + duration;
      const slot: Slot = { start, end, free: [], busy: [], unknown: [] };
      for (const p of people) {
        if (p.status === 'unknown') slot.unknown.push(p.email);
        else if (p.busy.some((b) => b.start < end && b.end > start)) slot.busy.push(p.email);
        else slot.free.push(p.email);
      }
      slots.push(slot);
    }
  }
  return slots;
}
