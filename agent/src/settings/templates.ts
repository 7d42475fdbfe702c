import type { MessageTemplate } from '../stores/drafts.ts';

export class InvalidMessageTemplateError extends Error {
  override name = 'InvalidMessageTemplateError';
}

function text(value: unknown): string {
  return typeof value === 'string' ? value : '';
}

/** The HTML body the interface shows for a text-only template. */
export function templateHtml(bodyText: string): string {
  return bodyText
    .replaceAll('&', '&amp;')
    .replaceAll('<', '&lt;')
    .replaceAll('>', '&gt;')
    .replaceAll('\n', '<br>');
}

/**
 * Builds a template from what the interface sent: members that are not texts
 * count as empty, and a given HTML body is ignored (it always follows the text).
 */
export function buildMessageTemplate(input: unknown): Readonly<MessageTemplate> {
  const source = (typeof input === 'object' && input !== null ? input : {}) as Record<
    string,
    unknown
  >;
  const id = text(source.id);
  const name = text(source.name);
  const bodyText = text(source.bodyText);
  if (!id.trim()) throw new InvalidMessageTemplateError('Identifiant de modèle requis.');
  if (!name.trim()) throw new InvalidMessageTemplateError('Nom du modèle requis.');
  if (!bodyText.trim()) throw new InvalidMessageTemplateError('Corps du modèle requis.');
  return Object.freeze({
    id,
    name,
    subject: text(source.subject),
    bodyText,
    bodyHtml: templateHtml(bodyText),
  });
}
