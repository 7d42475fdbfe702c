/** The store's record classes the service works through, opened once on the one store. */

import {
  Accounts,
  AiJournal,
  Erasure,
  Folders,
  MailSearch,
  Messages,
  Summaries,
  Threads,
  type Store,
} from '@voldrane/pravelon-store';

export class Repository {
  readonly store: Store;
  readonly accounts: Accounts;
  readonly folders: Folders;
  readonly messages: Messages;
  readonly threads: Threads;
  readonly search: MailSearch;
  readonly summaries: Summaries;
  readonly journal: AiJournal;
  readonly erasure: Erasure;

  constructor(store: Store) {
    this.store = store;
    this.accounts = new Accounts(store);
    this.folders = new Folders(store);
    this.messages = new Messages(store);
    this.threads = new Threads(store);
    this.search = new MailSearch(store);
    this.summaries = new Summaries(store);
    this.journal = new AiJournal(store);
    this.erasure = new Erasure(store);
  }

  /** "<data_version>:<total_changes()>": any write, here or by another process, changes it. */
  changeStamp(): string {
    const version = this.store.db.prepare('PRAGMA data_version').get()?.['data_version'];
    const changes = this.store.db.prepare('SELECT total_changes() AS n').get()?.['n'];
    return `${String(version)}:${String(changes)}`;
  }
}
