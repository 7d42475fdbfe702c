import { randomUUID } from 'node:crypto';

/** One pairing request as the test identity service keeps it: public keys, nonces and ciphertext. */
export type PairingMailboxRecord = Record<string, unknown> & {
  id: string;
  status: 'pending' | 'approved' | 'refused';
  createdAt: number;
  expiresAt: number;
};

export interface PairingMailboxOptions {
  /** Pending requests allowed per user before a creation answers 429 (3 by default). */
  maxPending?: number;
  /** Lifetime of a request (10 minutes by default). */
  ttlMs?: number;
}

export interface PairingMailbox {
  /** Answers one request under /api/device-pairing; null when the path is not the mailbox's. */
  handle(
    method: string,
    path: string,
    subject: string,
    body: unknown,
  ): { status: number; json?: unknown } | null;
  /** Hostile: serves every request of the user with these members replaced (null stops). */
  alter(subject: string, members: Record<string, unknown> | null): void;
  /** Hostile: refuses the creation of requests whose key is hybrid. */
  refuseHybrid(on: boolean): void;
  records(subject: string): PairingMailboxRecord[];
}

const MEMBERS = ['approverKey', 'approverNonce', 'newNonce', 'sealed', 'status'];

/**
 * The mailbox of pairing requests per user: creation with createdAt and
 * expiresAt, 429 above the pending limit, steps only on pending requests
 * (409 otherwise), "approved" once `sealed` is stepped in, expiry.
 */
export function pairingMailbox(options: PairingMailboxOptions = {}): PairingMailbox {
  const maxPending = options.maxPending ?? 3;
  const ttl = options.ttlMs ?? 600_000;
  const bySubject = new Map<string, Map<string, PairingMailboxRecord>>();
  const altered = new Map<string, Record<string, unknown>>();
  let noHybrid = false;

  const mine = (subject: string) => {
    let box = bySubject.get(subject);
    if (!box) bySubject.set(subject, (box = new Map()));
    for (const [id, r] of box) if (r.expiresAt <= Date.now()) box.delete(id);
    return box;
  };
  const served = (subject: string, r: PairingMailboxRecord) => ({
    ...r,
    ...(altered.get(subject) ?? {}),
  });

  return {
    handle(method, path, subject, body) {
      const match = /^\/api\/device-pairing(?:\/([^/]+))?$/.exec(path);
      if (!match) return null;
      const box = mine(subject);
      const id = match[1] === undefined ? null : decodeURIComponent(match[1]);
      if (id === null) {
        if (method === 'GET')
          return { status: 200, json: [...box.values()].map((r) => served(subject, r)) };
        if (method !== 'POST') return { status: 405 };
        const b = body as Record<string, unknown> | null;
        if (!b || typeof b.newKey !== 'string' || typeof b.commitment !== 'string')
          return { status: 400 };
        if (noHybrid && b.newKey.includes('.')) return { status: 400 };
        if ([...box.values()].filter((r) => r.status === 'pending').length >= maxPending)
          return { status: 429 };
        const now = Date.now();
        const record: PairingMailboxRecord = {
          id: randomUUID(),
          label: typeof b.label === 'string' ? b.label : '',
          newKey: b.newKey,
          commitment: b.commitment,
          status: 'pending',
          createdAt: now,
          expiresAt: now + ttl,
        };
        box.set(record.id, record);
        return { status: 201, json: { id: record.id, expiresAt: record.expiresAt } };
      }
      const record = box.get(id);
      if (!record) return { status: 404 };
      if (method === 'GET') return { status: 200, json: served(subject, record) };
      if (method === 'DELETE') {
        box.delete(id);
        return { status: 204 };
      }
      if (method !== 'PATCH') return { status: 405 };
      if (record.status !== 'pending') return { status: 409 };
      const b = (body ?? {}) as Record<string, unknown>;
      for (const member of MEMBERS) if (typeof b[member] === 'string') record[member] = b[member];
      if (typeof b.sealed === 'string') record.status = 'approved';
      return { status: 200, json: record };
    },
    alter(subject, members) {
      if (members === null) altered.delete(subject);
      else altered.set(subject, members);
    },
    refuseHybrid(on) {
      noHybrid = on;
    },
    records: (subject) => [...mine(subject).values()],
  };
}
