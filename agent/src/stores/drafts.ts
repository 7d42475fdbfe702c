import { SqlCipherDatabase } from './database.ts';

export interface Draft {
  id: string;
  updatedAt: string;
  fields: Record<string, unknown>;
}

export interface DraftStore {
  save(draft: Draft): void;
  list(): Draft[];
  get(id: string): Draft | null;
  remove(id: string): void;
  close(): void;
}

export class SqlCipherDraftStore implements DraftStore {
  readonly #db: SqlCipherDatabase;
  constructor(path: string, key: string) {
    this.#db = new SqlCipherDatabase(path, key, 'SqlCipherDraftStore');
    this.#db.db.exec(
      'CREATE TABLE IF NOT EXISTS drafts (id TEXT PRIMARY KEY, updated_at TEXT NOT NULL, draft_json TEXT NOT NULL)',
    );
  }
  save(draft: Draft): void {
    this.#db.run(
      'INSERT OR REPLACE INTO drafts (id, updated_at, draft_json) VALUES (?, ?, ?)',
      draft.id,
      draft.updatedAt,
      JSON.stringify(draft),
    );
  }
  list(): Draft[] {
    return this.#db
      .all<{ draft_json: string }>(
        'SELECT draft_json FROM drafts ORDER BY updated_at DESC, rowid DESC',
      )
      .map((r) => JSON.parse(r.draft_json));
  }
  get(id: string): Draft | null {
    const row = this.#db.get<{ draft_json: string }>(
      'SELECT draft_json FROM drafts WHERE id = ?',
      id,
    );
    return row ? JSON.parse(row.draft_json) : null;
  }
  remove(id: string): void {
    this.#db.run('DELETE FROM drafts WHERE id = ?', id);
  }
  close(): void {
    this.#db.close();
  }
}

export class MemoryDraftStore implements DraftStore {
  readonly #drafts = new Map<string, Draft>();
  save(draft: Draft): void {
    this.#drafts.delete(draft.id);
    this.#drafts.set(draft.id, structuredClone(draft));
  }
  list(): Draft[] {
    return [...this.#drafts.values()]
      .reverse()
      .map((d) => structuredClone(d))
      .sort((a, b) => (a.updatedAt < b.updatedAt ? 1 : a.updatedAt > b.updatedAt ? -1 : 0));
  }
  get(id: string): Draft | null {
    const draft = this.#drafts.get(id);
    return draft ? structuredClone(draft) : null;
  }
  remove(id: string): void {
    this.#drafts.delete(id);
  }
  close(): void {}
}

export interface MessageTemplate {
  id: string;
  name: string;
  subject?: string;
  bodyText?: string;
  bodyHtml?: string;
}

export interface MessageTemplateStore {
  listMessageTemplates(): MessageTemplate[];
  getMessageTemplate(id: string): MessageTemplate | null;
  saveMessageTemplate(template: MessageTemplate): void;
  deleteMessageTemplate(id: string): void;
  close(): void;
}

export class SqlCipherMessageTemplateStore implements MessageTemplateStore {
  readonly #db: SqlCipherDatabase;
  constructor(path: string, key: string) {
    this.#db = new SqlCipherDatabase(path, key, 'SqlCipherMessageTemplateStore');
    this.#db.db.exec(
      'CREATE TABLE IF NOT EXISTS message_templates (id TEXT PRIMARY KEY, name TEXT NOT NULL, template_json TEXT NOT NULL)',
    );
  }
  listMessageTemplates(): MessageTemplate[] {
    return this.#db
      .all<{ template_json: string }>(
        'SELECT template_json FROM message_templates ORDER BY name COLLATE NOCASE, rowid',
      )
      .map((r) => JSON.parse(r.template_json));
  }
  getMessageTemplate(id: string): MessageTemplate | null {
    const row = this.#db.get<{ template_json: string }>(
      'SELECT template_json FROM message_templates WHERE id = ?',
      id,
    );
    return row ? JSON.parse(row.template_json) : null;
  }
  saveMessageTemplate(template: MessageTemplate): void {
    this.#db.run(
      'INSERT OR REPLACE INTO message_templates (id, name, template_json) VALUES (?, ?, ?)',
      template.id,
      template.name,
      JSON.stringify(template),
    );
  }
  deleteMessageTemplate(id: string): void {
    this.#db.run('DELETE FROM message_templates WHERE id = ?', id);
  }
  close(): void {
    this.#db.close();
  }
}

export class MemoryMessageTemplateStore implements MessageTemplateStore {
  readonly #templates = new Map<string, MessageTemplate>();
  listMessageTemplates(): MessageTemplate[] {
    return [...this.#templates.values()].map((t) => structuredClone(t));
  }
  getMessageTemplate(id: string): MessageTemplate | null {
    const t = this.#templates.get(id);
    return t ? structuredClone(t) : null;
  }
  saveMessageTemplate(template: MessageTemplate): void {
    this.#templates.set(template.id, structuredClone(template));
  }
  deleteMessageTemplate(id: string): void {
    this.#templates.delete(id);
  }
  close(): void {}
}
