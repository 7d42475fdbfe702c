/** "Name <address>" or a bare address, as the message lists show them. */
export function displayAddress(
  name: string | null | undefined,
  address: string | null | undefined,
): string {
  const n = (name ?? '').trim();
  const a = (address ?? '').trim();
  if (n && a) return `${n} <${a}>`;
  return n || a;
}

const PLAIN_ADDRESS =
  /^[^\s<>"()[\],;:\\\u0000-\u001f\u007f@]+@[^\s<>"()[\],;:\\\u0000-\u001f\u007f@]+\.[^\s<>"()[\],;:\\\u0000-\u001f\u007f@]+$/;

/** Recipients for a MailTips request: plain addresses in lower case, each once, at most 100. */
export function mailTipsRecipients(list: unknown): string[] {
  const out: string[] = [];
  if (!Array.isArray(list)) return out;
  for (const entry of list) {
    if (typeof entry !== 'string') continue;
    const address = entry.trim().toLowerCase();
    if (address.length > 254 || !PLAIN_ADDRESS.test(address) || out.includes(address)) continue;
    out.push(address);
    if (out.length >= 100) break;
  }
  return out;
}
