// Replacing the spans of markup that a stranger's text holds (tags, comments,
// whole elements) in one pass over the text.
//
// A regular expression such as /<[^>]*>/g or /<style\b[\s\S]*?<\/style>/gi
// rescans the rest of the text from every start whose closer never comes:
// "<<<<…" or "<style<style…" cost time quadratic in their length. Once the
// search for a closer fails from one place it fails from every later place,
// so here each closer is looked for at most once past the last span found.

/** Where one span starts and ends, and the opener's match. */
export interface MarkupSpan {
  start: number;
  /** Just after the opener. */
  inner: number;
  /** Where the closer starts. */
  close: number;
  /** Just after the closer. */
  end: number;
  open: RegExpExecArray;
}

/**
 * Each span that starts where `opener` matches and ends with the first match
 * of `closer(open)` after it, in order, spans never overlapping: what
 * `opener` followed by a lazy run to the closer finds. The opener should be
 * a short fixed shape ("<", "<!--", "<style"): one with a run of its own
 * would be read again from each start whose closer never comes.
 */
export function* markupSpans(
  text: string,
  opener: RegExp,
  closer: (open: RegExpExecArray) => RegExp,
): Generator<MarkupSpan> {
  const exhausted = new Set<string>();
  const find = new RegExp(
    opener.source,
    opener.flags.includes('g') ? opener.flags : `${opener.flags}g`,
  );
  let at = 0;
  while (at <= text.length) {
    find.lastIndex = at;
    const open = find.exec(text);
    if (!open) return;
    const inner = open.index + open[0].length;
    const shape = closer(open);
    const key = `${shape.flags}/${shape.source}`;
    let found: RegExpExecArray | null = null;
    if (!exhausted.has(key)) {
      const search = new RegExp(
        shape.source,
        shape.flags.includes('g') ? shape.flags : `${shape.flags}g`,
      );
      search.lastIndex = inner;
      found = search.exec(text);
      if (!found) exhausted.add(key);
    }
    if (!found) {
      at = open.index + 1;
      continue;
    }
    const end = found.index + found[0].length;
    yield { start: open.index, inner, close: found.index, end, open };
    at = end > open.index ? end : open.index + 1;
  }
}

/** The text with each span of `markupSpans` replaced by what `by` gives for it. */
export function replaceMarkupSpans(
  text: string,
  opener: RegExp,
  closer: (open: RegExpExecArray) => RegExp,
  by: string | ((span: MarkupSpan) => string),
): string {
  let out = '';
  let last = 0;
  for (const span of markupSpans(text, opener, closer)) {
    out += text.slice(last, span.start) + (typeof by === 'string' ? by : by(span));
    last = span.end;
  }
  return out + text.slice(last);
}

/**
 * The text up to its last ">", where every tag ends. A pattern such as
 * "<[^>]*>" finds nothing past it, but run over a tail without ">" it would
 * scan to the end again from each "<" of the tail.
 */
export function tagRegion(text: string): string {
  return text.slice(0, text.lastIndexOf('>') + 1);
}

/**
 * `text.replace(pattern, by)` for a global pattern each of whose matches runs
 * from a "<" to the first ">" after it (`<[^>]*>` unless told), in time
 * linear in the text: a "<" before the last ">" always finds its ">", the
 * ones after it never do.
 */
export function replaceTags(text: string, by: string, pattern: RegExp = /<[^>]*>/g): string {
  const region = tagRegion(text);
  return region.replace(pattern, by) + text.slice(region.length);
}

/**
 * `text.replace(/<(names)\b[\s\S]*?<\/\1\s*>/gi, by)`: whole elements of the
 * given names, case ignored, in time linear in the text.
 */
export function replaceElements(text: string, names: readonly string[], by: string): string {
  const opener = new RegExp(`<(${names.join('|')})\\b`, 'gi');
  return replaceMarkupSpans(
    text,
    opener,
    (open) => new RegExp(`<\\/${open[1]!.toLowerCase()}\\s*>`, 'i'),
    by,
  );
}
