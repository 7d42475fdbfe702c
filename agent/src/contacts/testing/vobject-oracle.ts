// Another device's reading of cards: Debian's python3-vobject through
// vcard-oracle.py, projected on the fields a contact is made of.
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';

export interface Projection {
  fn: string;
  n: string[];
  emails: [string, string][];
  tels: [string, string][];
  org: string[];
  title: string;
  adr: string[];
  note: string;
  bday: string;
  uid: string;
}

export function vobjectRead(text: string): Projection[] {
  const script = fileURLToPath(new URL('./vcard-oracle.py', import.meta.url));
  const out = execFileSync('/usr/bin/python3', [script], {
    input: text,
    encoding: 'utf8',
    env: { ...process.env, PYTHONDONTWRITEBYTECODE: '1' },
  });
  type Line = { value: unknown; params: Record<string, string[]> };
  return (JSON.parse(out) as Record<string, Line[]>[]).map((c) => ({
    fn: String(c.fn?.[0]?.value ?? ''),
    n: c.n?.[0]?.value as string[],
    emails: (c.email ?? []).map((l) => [
      String(l.value),
      (l.params.type ?? []).join(',').toLowerCase(),
    ]),
    tels: (c.tel ?? []).map((l) => [
      String(l.value),
      (l.params.type ?? []).join(',').toLowerCase(),
    ]),
    org: c.org?.[0]?.value as string[],
    title: String(c.title?.[0]?.value ?? ''),
    adr: c.adr?.[0]?.value as string[],
    note: String(c.note?.[0]?.value ?? ''),
    bday: String(c.bday?.[0]?.value ?? ''),
    uid: String(c.uid?.[0]?.value ?? ''),
  }));
}
