// Signatures shared between accounts: the same "shared-" id in several
// identities is one signature.

import type { Identity, Signature } from './registry.ts';

export interface SharedSignature extends Signature {
  accountIds: string[];
}

export function isShared(id: string): boolean {
  return id.startsWith('shared-');
}

/** The shared signatures in use, each once, with the accounts using it. */
export function listSharedSignatures(
  entries: readonly { account: { id: string }; identity: Identity }[],
): SharedSignature[] {
  const found = new Map<string, SharedSignature>();
  for (const { account, identity } of entries) {
    for (const signature of identity.signatures ?? []) {
      if (!isShared(signature.id)) continue;
      const known = found.get(signature.id);
      if (known) known.accountIds.push(account.id);
      else found.set(signature.id, { ...signature, accountIds: [account.id] });
    }
  }
  return [...found.values()];
}

/** "shared-" and one more than the largest numeric suffix in use. */
export function nextSharedSignatureId(ids: readonly string[]): string {
  let largest = 0;
  for (const id of ids) {
    if (!isShared(id)) continue;
    const suffix = id.slice('shared-'.length);
    const n = /^\d+$/.test(suffix) ? Number(suffix) : 0;
    if (n > largest) largest = n;
  }
  return `shared-${largest + 1}`;
}

export function upsertSignature(identity: Identity, signature: Signature): Identity {
  const list = [...(identity.signatures ?? [])];
  const at = list.findIndex((s) => s.id === signature.id);
  if (at >= 0) list[at] = signature;
  else list.push(signature);
  return { ...identity, signatures: list };
}

export function removeSignature(identity: Identity, id: string): Identity {
  const { signatures, newMessageSignature, replySignature, ...rest } = identity;
  const list = (signatures ?? []).filter((s) => s.id !== id);
  const result: Identity = { ...rest };
  if (list.length) result.signatures = list;
  if (newMessageSignature && newMessageSignature !== id)
    result.newMessageSignature = newMessageSignature;
  if (replySignature && replySignature !== id) result.replySignature = replySignature;
  return result;
}
