// Quick steps: named batches of actions on messages (settings `sorting.quickSteps`).

export type SimpleQuickAction =
  | 'markRead'
  | 'markUnread'
  | 'flag'
  | 'unflag'
  | 'pin'
  | 'unpin'
  | 'clearTags'
  | 'archive'
  | 'delete'
  | 'createTask';

export type QuickAction =
  | { kind: SimpleQuickAction }
  | { kind: 'addTag'; tag: string }
  | { kind: 'move' | 'copy'; path: string }
  | { kind: 'reply' | 'replyAll'; cc?: string[]; bcc?: string[]; text?: string }
  | {
      kind: 'forward' | 'forwardAsAttachment';
      to?: string[];
      cc?: string[];
      bcc?: string[];
      text?: string;
    }
  | {
      kind: 'newMessage';
      to?: string[];
      cc?: string[];
      bcc?: string[];
      subject?: string;
      text?: string;
    };

export interface QuickStep {
  id: string;
  name: string;
  accountId: string;
  actions: QuickAction[];
}

export const MAX_QUICK_STEPS = 20;
export const MAX_QUICK_ACTIONS = 5;

const SIMPLE = new Set<string>([
  'markRead',
  'markUnread',
  'flag',
  'unflag',
  'pin',
  'unpin',
  'clearTags',
  'archive',
  'delete',
  'createTask',
]);
const COMPOSING = new Set([
  'reply',
  'replyAll',
  'forward',
  'forwardAsAttachment',
  'newMessage',
  'createTask',
]);
const OPPOSITE: Record<string, string> = {
  markRead: 'markUnread',
  markUnread: 'markRead',
  flag: 'unflag',
  unflag: 'flag',
  pin: 'unpin',
  unpin: 'pin',
};
const FINAL = new Set(['move', 'archive', 'delete']);

function recipients(value: unknown): string[] | null {
  if (value === undefined) return [];
  if (!Array.isArray(value)) return null;
  const out: string[] = [];
  for (const entry of value as unknown[]) {
    if (typeof entry !== 'string') return null;
    const inner = /<([^<>]*)>/.exec(entry);
    const address = (inner ? inner[1]! : entry).trim();
    if (!/^[\x21-\x7e]+@[\x21-\x7e]+\.[\x21-\x7e]+$/.test(address) || /[<>@].*@/.test(address))
      return null;
    if (!out.some((a) => a.toLowerCase() === address.toLowerCase())) out.push(address);
  }
  return out.slice(0, 50);
}

function text(value: unknown, limit: number, oneLine = false): string | null {
  if (value === undefined) return '';
  if (typeof value !== 'string') return null;
  const v = oneLine ? value.replace(/[\r\n]+/g, ' ').trim() : value.replace(/\r\n?/g, '\n').trim();
  return v.length > limit ? null : v;
}

/** One action checked and cleaned; null when it is not valid. */
export function normalizeQuickAction(input: unknown): QuickAction | null {
  if (!input || typeof input !== 'object') return null;
  const a = input as Record<string, unknown>;
  const kind = a['kind'];
  if (typeof kind !== 'string') return null;
  if (SIMPLE.has(kind)) return { kind: kind as SimpleQuickAction };
  if (kind === 'addTag') {
    const tag = typeof a['tag'] === 'string' ? a['tag'] : '';
    return tag.length >= 1 && tag.length <= 64 ? { kind, tag } : null;
  }
  if (kind === 'move' || kind === 'copy') {
    const path = typeof a['path'] === 'string' ? a['path'] : '';
    return path.length >= 1 && path.length <= 1024 ? { kind, path } : null;
  }
  if (!['reply', 'replyAll', 'forward', 'forwardAsAttachment', 'newMessage'].includes(kind))
    return null;
  const out: Record<string, unknown> = { kind };
  const lists = kind === 'reply' || kind === 'replyAll' ? ['cc', 'bcc'] : ['to', 'cc', 'bcc'];
  for (const key of lists) {
    const list = recipients(a[key]);
    if (list === null) return null;
    if (list.length) out[key] = list;
  }
  if (kind === 'newMessage') {
    const subject = text(a['subject'], 255, true);
    if (subject === null) return null;
    if (subject) out['subject'] = subject;
  }
  const body = text(a['text'], 2000);
  if (body === null) return null;
  if (body) out['text'] = body;
  return out as QuickAction;
}

function sameAction(a: QuickAction, b: QuickAction): boolean {
  if (a.kind !== b.kind) return false;
  if (a.kind === 'addTag') return a.tag === (b as { tag: string }).tag;
  if (a.kind === 'copy') return a.path === (b as { path: string }).path;
  return true;
}

/** Cleans a step's actions: opposites and duplicates replaced by the later one, one composing action, the final move/archive/delete last, at most five. */
export function normalizeQuickActions(input: readonly unknown[]): QuickAction[] {
  let kept: QuickAction[] = [];
  let final: QuickAction | null = null;
  for (const raw of input) {
    const action = normalizeQuickAction(raw);
    if (!action) continue;
    if (FINAL.has(action.kind)) {
      final = action;
      continue;
    }
    kept = kept.filter((earlier) => {
      if (OPPOSITE[action.kind] === earlier.kind) return false;
      if (COMPOSING.has(action.kind) && COMPOSING.has(earlier.kind)) return false;
      if (sameAction(action, earlier)) return false;
      if (action.kind === 'clearTags' && earlier.kind === 'addTag') return false;
      return true;
    });
    kept.push(action);
  }
  if (final) kept.push(final);
  return kept.slice(-MAX_QUICK_ACTIONS);
}

export function normalizeQuickStep(input: unknown): QuickStep | null {
  if (!input || typeof input !== 'object') return null;
  const s = input as Record<string, unknown>;
  if (typeof s['id'] !== 'string' || !s['id'].startsWith('quickstep_')) return null;
  const name = typeof s['name'] === 'string' ? s['name'].trim() : '';
  if (name.length < 1 || name.length > 60) return null;
  if (typeof s['accountId'] !== 'string' || !s['accountId']) return null;
  const actions = normalizeQuickActions(Array.isArray(s['actions']) ? s['actions'] : []);
  if (!actions.length) return null;
  return { id: s['id'], name, accountId: s['accountId'], actions };
}

export function normalizeQuickSteps(stored: unknown): QuickStep[] {
  if (!Array.isArray(stored)) return [];
  const out: QuickStep[] = [];
  for (const entry of stored as unknown[]) {
    const step = normalizeQuickStep(entry);
    if (step && !out.some((s) => s.id === step.id)) out.push(step);
    if (out.length >= MAX_QUICK_STEPS) break;
  }
  return out;
}

/** Adds or replaces a step (by id); null when the list is full or the step is not valid. */
export function upsertQuickStep(list: readonly QuickStep[], step: unknown): QuickStep[] | null {
  const clean = normalizeQuickStep(step);
  if (!clean) return null;
  const at = list.findIndex((s) => s.id === clean.id);
  if (at >= 0) return list.map((s, i) => (i === at ? clean : s));
  if (list.length >= MAX_QUICK_STEPS) return null;
  return [...list, clean];
}

export function removeQuickStep(list: readonly QuickStep[], id: string): QuickStep[] {
  return list.filter((s) => s.id !== id);
}

/** Swaps the step with the nearest step of the same account in that direction. */
export function moveQuickStep(
  list: readonly QuickStep[],
  id: string,
  direction: 'up' | 'down',
): QuickStep[] {
  const at = list.findIndex((s) => s.id === id);
  if (at < 0) return [...list];
  const step = list[at]!;
  const delta = direction === 'up' ? -1 : 1;
  let other = at + delta;
  while (other >= 0 && other < list.length && list[other]!.accountId !== step.accountId)
    other += delta;
  if (other < 0 || other >= list.length) return [...list];
  const out = [...list];
  out[at] = list[other]!;
  out[other] = step;
  return out;
}
