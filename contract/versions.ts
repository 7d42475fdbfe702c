// Release versions: "major.minor.patch", an optional "-" pre-release of
// dot-separated identifiers, and a "+" build part that never counts.

export interface Version {
  core: [bigint, bigint, bigint];
  pre: string[];
}

const CORE = /^(\d+)\.(\d+)\.(\d+)(?:-(.+))?$/;

/** The parsed version, or undefined when the text is not one. */
export function parseVersion(text: string): Version | undefined {
  const plus = text.indexOf('+');
  const main = plus === -1 ? text : text.slice(0, plus);
  const match = CORE.exec(main);
  if (!match) return undefined;
  const pre = match[4] === undefined ? [] : match[4].split('.');
  if (pre.some((id) => id.length === 0)) return undefined;
  return { core: [BigInt(match[1]!), BigInt(match[2]!), BigInt(match[3]!)], pre };
}

export function isVersion(value: unknown): value is string {
  return typeof value === 'string' && parseVersion(value) !== undefined;
}

const NUMERIC = /^\d+$/;

function compareIdentifiers(a: string, b: string): number {
  const an = NUMERIC.test(a);
  const bn = NUMERIC.test(b);
  if (an && bn) return Math.sign(Number(BigInt(a) - BigInt(b)));
  if (an !== bn) return an ? -1 : 1;
  return a < b ? -1 : a > b ? 1 : 0;
}

/** SemVer precedence; throws on a text that is not a version. */
export function compareVersions(left: string, right: string): number {
  const a = parseVersion(left);
  const b = parseVersion(right);
  if (!a || !b) throw new RangeError(`version illisible : "${a ? right : left}"`);
  for (let i = 0; i < 3; i++) {
    if (a.core[i]! !== b.core[i]!) return a.core[i]! < b.core[i]! ? -1 : 1;
  }
  if (a.pre.length === 0 || b.pre.length === 0) {
    return a.pre.length === b.pre.length ? 0 : a.pre.length === 0 ? 1 : -1;
  }
  for (let i = 0; i < Math.min(a.pre.length, b.pre.length); i++) {
    const order = compareIdentifiers(a.pre[i]!, b.pre[i]!);
    if (order !== 0) return order;
  }
  return Math.sign(a.pre.length - b.pre.length);
}
