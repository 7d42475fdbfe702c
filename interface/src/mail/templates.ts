// Message templates, kept by the agent (`templateList`, `templateSave`, `templateRemove`).

import type { AgentClient } from '../host/agent-client.ts';

export interface MessageTemplate {
  id: string;
  name: string;
  subject: string;
  bodyText: string;
  bodyHtml: string;
}

export class InvalidMessageTemplateError extends Error {
  override name = 'InvalidMessageTemplateError';
}

export function templateHtml(text: string): string {
  return text
    .replace(/&/g, '&amp;')
    .replace(/</g, '&lt;')
    .replace(/>/g, '&gt;')
    .replace(/\r\n|\r|\n/g, '<br>');
}

/** Checks a template and fills its defaults (empty subject, HTML made from the text). */
export function validateTemplate(input: Partial<MessageTemplate>): MessageTemplate {
  const text = (v: unknown) => (typeof v === 'string' ? v : '');
  const id = text(input.id).trim();
  const name = text(input.name).trim();
  const bodyText = text(input.bodyText);
  if (!id) throw new InvalidMessageTemplateError('Identifiant de modèle requis.');
  if (!name) throw new InvalidMessageTemplateError('Nom du modèle requis.');
  if (!bodyText.trim()) throw new InvalidMessageTemplateError('Corps du modèle requis.');
  return {
    id,
    name,
    subject: text(input.subject),
    bodyText,
    bodyHtml: text(input.bodyHtml) || templateHtml(bodyText),
  };
}

export function templatesService(
  agent: AgentClient,
  newId: () => string = () => `template_${crypto.randomUUID()}`,
) {
  return {
    async list(): Promise<MessageTemplate[]> {
      const stored = (await agent.templateList({})) as Partial<MessageTemplate>[] | null;
      const out: MessageTemplate[] = [];
      for (const t of stored ?? []) {
        try {
          out.push(validateTemplate(t));
        } catch {
          // an unreadable stored template is left out
        }
      }
      return out;
    },
    async save(input: Partial<MessageTemplate>): Promise<MessageTemplate> {
      const template = validateTemplate({ ...input, id: input.id || newId() });
      await agent.templateSave({
        template: {
          id: template.id,
          name: template.name,
          subject: template.subject,
          bodyText: template.bodyText,
        },
      });
      return template;
    },
    async remove(id: string): Promise<void> {
      await agent.templateRemove({ id });
    },
  };
}
