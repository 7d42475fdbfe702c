// A value made safe to stand in a CSS selector, as CSS.escape makes it, for
// engines without it.

/** CSS.escape where the engine has it; the same escaping rules otherwise. */
export function cssEscape(value: string): string {
  const native = (globalThis as { CSS?: { escape?: (v: string) => string } }).CSS?.escape;
  if (native) return native(value);
  let out = '';
  for (let i = 0; i < value.length; i += 1) {
    const code = value.charCodeAt(i);
    const char = value[i]!;
    if (code === 0) out += '\uFFFD';
    else if (
      (code >= 1 && code <= 31) ||
      code === 127 ||
      (i === 0 && code >= 48 && code <= 57) ||
      (i === 1 && code >= 48 && code <= 57 && value.charCodeAt(0) === 45)
    )
      out += `\\${code.toString(16)} `;
    else if (i === 0 && value.length === 1 && code === 45) out += `\\${char}`;
    else if (code >= 128 || code === 45 || code === 95 || /[0-9A-Za-z]/.test(char)) out += char;
    else out += `\\${char}`;
  }
  return out;
}
