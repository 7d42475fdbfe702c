// format=flowed text (RFC 3676) read back into its paragraphs.

/** Soft-broken lines joined, space-stuffing removed, quote markers rewritten. */
export function unwrapFlowed(text: string, delSp: boolean): string {
  const out: string[] = [];
  let current: { depth: number; text: string } | null = null;
  for (const raw of text.split(/\r?\n/)) {
    let depth = 0;
    while (raw.charCodeAt(depth) === 0x3e) depth++;
    let line = raw.slice(depth);
    if (line.startsWith(' ')) line = line.slice(1);
    const soft = line.endsWith(' ') && line !== '-- ';
    if (current && current.depth === depth) {
      current.text += line;
    } else {
      if (current) out.push(render(current));
      current = { depth, text: line };
    }
    if (soft) {
      if (delSp) current.text = current.text.slice(0, -1);
    } else {
      out.push(render(current));
      current = null;
    }
  }
  if (current) out.push(render(current));
  return out.join('\n');
}

function render(line: { depth: number; text: string }): string {
  return line.depth ? `${'>'.repeat(line.depth)} ${line.text}` : line.text;
}
