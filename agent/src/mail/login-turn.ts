/**
 * The logins of an account's main connection and of the bulk reader's
 * opened beside it. Whichever is ready first logs in, and the other waits
 * for its answer, so that a wrong password is refused once:
 * - after the bulk reader's login, the main connection logs in unless the
 *   server refused the credentials, in which case it fails with that
 *   refusal without trying; any other failure (a login the bulk reader
 *   leaves to the library, trouble on its wire) lets it try as usual;
 * - after the main connection's login, the bulk reader logs in only if it
 *   succeeded, and not at all once the main connection failed.
 */
export class LoginTurn {
  /** The bulk reader's login under way or answered: the server's refusal, or null. */
  #bulk: Promise<unknown> | null = null;
  /** The main connection's login under way or answered: whether it succeeded. */
  #main: Promise<boolean> | null = null;
  #mainFailed = false;

  /** The main connection's login, `login` run when its turn comes. */
  async main<T>(login: () => Promise<T>): Promise<T> {
    if (this.#bulk) {
      const refusal = await this.#bulk;
      if (refusal) throw refusal;
    }
    const attempt = login();
    this.#main = attempt.then(
      () => true,
      () => false,
    );
    return attempt;
  }

  /**
   * The bulk reader's login; `refused` tells the server's refusal of the
   * credentials from any other failure.
   */
  async bulk<T>(login: () => Promise<T>, refused: (error: unknown) => boolean): Promise<T> {
    if (this.#main && !(await this.#main)) this.#mainFailed = true;
    if (this.#mainFailed) throw new Error('connexion principale refusée');
    const attempt = login();
    this.#bulk = attempt.then(
      () => null,
      (error: unknown) => (refused(error) ? error : null),
    );
    return attempt;
  }

  /** The main connection failed, at its login or before: the bulk reader does not log in. */
  mainFailed(): void {
    this.#mainFailed = true;
  }
}
