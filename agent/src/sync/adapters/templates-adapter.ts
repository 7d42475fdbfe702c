import type { MessageTemplate, MessageTemplateStore } from '../../stores/drafts.ts';
import type { DomainAdapter } from '../domain-merge.ts';

const PREFIX = 'template:';

/** The templates domain: one item per message template. */
export function templatesAdapter(templates: MessageTemplateStore): DomainAdapter {
  return {
    list: () =>
      new Map(templates.listMessageTemplates().map((t) => [`${PREFIX}${t.id}`, t as unknown])),
    put(id, value) {
      const t = value as MessageTemplate | null;
      if (!id.startsWith(PREFIX) || typeof t !== 'object' || t === null) return false;
      if (t.id !== id.slice(PREFIX.length) || typeof t.name !== 'string') return false;
      templates.saveMessageTemplate(t);
      return true;
    },
    remove(id) {
      if (id.startsWith(PREFIX)) templates.deleteMessageTemplate(id.slice(PREFIX.length));
    },
  };
}
