// The adaptive junk filter: word counts learnt from the user's verdicts,
// combined the naive-Bayes way over the fifteen most telling words.

export interface JunkModel {
  junk: Record<string, number>;
  ham: Record<string, number>;
  junkMessages: number;
  hamMessages: number;
}

export interface JunkMessage {
  from: string;
  subject: string;
  headerSignals?: readonly string[];
  body?: string | null;
}

export const EMPTY_JUNK_MODEL: JunkModel = { junk: {}, ham: {}, junkMessages: 0, hamMessages: 0 };
const MAX_SIDE_TOKENS = 4000;

function words(text: string): string[] {
  return (text.match(/[\p{L}\p{N}]+/gu) ?? [])
    .filter((w) => w.length >= 3 && w.length <= 24)
    .map((w) => w.toLowerCase());
}

export function junkTokens(message: JunkMessage): string[] {
  const all = [
    ...words(message.from).map((w) => 'f:' + w),
    ...words(message.subject).map((w) => 's:' + w),
    ...(message.headerSignals ?? []).flatMap((s) => words(s).map((w) => 'h:' + w)),
    ...words((message.body ?? '').slice(0, 20_000)).map((w) => 'b:' + w),
  ];
  return [...new Set(all)].slice(0, 200);
}

function counts(value: unknown): Record<string, number> {
  const out: Record<string, number> = {};
  if (!value || typeof value !== 'object') return out;
  for (const [token, n] of Object.entries(value as Record<string, unknown>)) {
    if (typeof n === 'number' && Number.isFinite(n) && n > 0) out[token] = Math.floor(n) || 1;
  }
  return out;
}

export function readJunkModel(stored: unknown): JunkModel {
  if (!stored || typeof stored !== 'object') return { ...EMPTY_JUNK_MODEL, junk: {}, ham: {} };
  const s = stored as Record<string, unknown>;
  const n = (v: unknown) =>
    typeof v === 'number' && Number.isFinite(v) && v > 0 ? Math.floor(v) : 0;
  return {
    junk: counts(s['junk']),
    ham: counts(s['ham']),
    junkMessages: n(s['junkMessages']),
    hamMessages: n(s['hamMessages']),
  };
}

function capSide(side: Record<string, number>): Record<string, number> {
  const entries = Object.entries(side);
  if (entries.length <= MAX_SIDE_TOKENS) return side;
  entries.sort((a, b) => b[1] - a[1] || (a[0] < b[0] ? -1 : a[0] > b[0] ? 1 : 0));
  return Object.fromEntries(entries.slice(0, MAX_SIDE_TOKENS));
}

export function trainJunk(
  model: JunkModel,
  message: JunkMessage,
  verdict: 'junk' | 'ham',
): JunkModel {
  const side = { ...model[verdict] };
  for (const token of junkTokens(message)) side[token] = (side[token] ?? 0) + 1;
  return {
    ...model,
    [verdict]: capSide(side),
    junkMessages: model.junkMessages + (verdict === 'junk' ? 1 : 0),
    hamMessages: model.hamMessages + (verdict === 'ham' ? 1 : 0),
  };
}

export function junkVerdict(
  model: JunkModel,
  message: JunkMessage,
): { probability: number; junk: boolean } | null {
  if (model.junkMessages < 3 || model.hamMessages < 3) return null;
  const values: number[] = [];
  for (const token of junkTokens(message)) {
    const j = model.junk[token] ?? 0;
    const h = model.ham[token] ?? 0;
    if (!j && !h) continue;
    const r = Math.min(1, j / Math.max(1, model.junkMessages));
    const s = Math.min(1, (2 * h) / Math.max(1, model.hamMessages));
    values.push(Math.min(0.99, Math.max(0.01, r / (r + s))));
  }
  values.sort((a, b) => Math.abs(b - 0.5) - Math.abs(a - 0.5));
  let probability = 0.5;
  const chosen = values.slice(0, 15);
  if (chosen.length) {
    const p = chosen.reduce((acc, v) => acc * v, 1);
    const q = chosen.reduce((acc, v) => acc * (1 - v), 1);
    probability = p + q > 0 ? p / (p + q) : 0.5;
  }
  return { probability, junk: probability >= 0.9 };
}
