import { SqlCipherDatabase } from './database.ts';

/** A scheduled action of the interface (send later, snooze, reminders): the agent only keeps it. */
export interface ProductivityTask {
  id: string;
  dueAt?: string;
  [member: string]: unknown;
}

export interface ProductivityStore {
  schedule(task: ProductivityTask): void;
  list(): ProductivityTask[];
  get(id: string): ProductivityTask | null;
  cancel(id: string): void;
  close(): void;
}

export class SqlCipherProductivityStore implements ProductivityStore {
  readonly #db: SqlCipherDatabase;
  constructor(path: string, key: string) {
    this.#db = new SqlCipherDatabase(path, key, 'SqlCipherProductivityStore');
    this.#db.db.exec(
      'CREATE TABLE IF NOT EXISTS productivity_tasks (id TEXT PRIMARY KEY, due_at TEXT NOT NULL, task_json TEXT NOT NULL)',
    );
  }
  schedule(task: ProductivityTask): void {
    this.#db.run(
      'INSERT OR REPLACE INTO productivity_tasks (id, due_at, task_json) VALUES (?, ?, ?)',
      task.id,
      String(task.dueAt ?? ''),
      JSON.stringify(task),
    );
  }
  list(): ProductivityTask[] {
    return this.#db
      .all<{ task_json: string }>('SELECT task_json FROM productivity_tasks ORDER BY due_at, rowid')
      .map((r) => JSON.parse(r.task_json));
  }
  get(id: string): ProductivityTask | null {
    const row = this.#db.get<{ task_json: string }>(
      'SELECT task_json FROM productivity_tasks WHERE id = ?',
      id,
    );
    return row ? JSON.parse(row.task_json) : null;
  }
  cancel(id: string): void {
    this.#db.run('DELETE FROM productivity_tasks WHERE id = ?', id);
  }
  close(): void {
    this.#db.close();
  }
}

export class MemoryProductivityStore implements ProductivityStore {
  readonly #tasks = new Map<string, ProductivityTask>();
  schedule(task: ProductivityTask): void {
    this.#tasks.delete(task.id);
    this.#tasks.set(task.id, structuredClone(task));
  }
  list(): ProductivityTask[] {
    // Map order is insertion order, which the stable sort keeps for equal times.
    return [...this.#tasks.values()]
      .map((t) => structuredClone(t))
      .sort((a, b) => String(a.dueAt ?? '').localeCompare(String(b.dueAt ?? '')));
  }
  get(id: string): ProductivityTask | null {
    const task = this.#tasks.get(id);
    return task ? structuredClone(task) : null;
  }
  cancel(id: string): void {
    this.#tasks.delete(id);
  }
  close(): void {}
}
