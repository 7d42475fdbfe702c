/**
 * Which accounts are still opening. The session manager announces each opening;
 * methods that name an account wait for it first, so that a call made right
 * after `addAccount` sees the account open.
 */
export class AccountOpenings {
  readonly #opening = new Map<string, Promise<unknown>>();

  /** Records an opening; the account counts as open once it settles, failed or not. */
  opening(accountId: string, done: Promise<unknown>): void {
    const settled = done.then(
      () => undefined,
      () => undefined,
    );
    this.#opening.set(accountId, settled);
    void settled.then(() => {
      if (this.#opening.get(accountId) === settled) this.#opening.delete(accountId);
    });
  }

  /** Resolves once the account is not opening any more. */
  async waitUntilOpen(accountId: string): Promise<void> {
    for (;;) {
      const pending = this.#opening.get(accountId);
      if (!pending) return;
      await pending;
    }
  }
}
