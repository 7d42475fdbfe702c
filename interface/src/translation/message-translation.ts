// Translating an open message on this device: the language it seems to be
// in, and its body translated, HTML first (the parts the engine must not
// touch set aside behind markers, the result made quiet again like any
// message body), else as text paragraphs.

import { MAIL_DETECTION, detectTextLanguage } from '@voldrane/contract/language-detection';
import { baseLanguage } from '@voldrane/contract/translation-models';
import { rewriteAllStartTags } from '../mail/html.ts';
import { quietBody } from '../mail/remote-content.ts';
import { htmlToText } from '../mail/text.ts';
import type { LocalTranslator } from './local-translator.ts';

export const EXAMINED_CHARACTERS = 4000;
export const TEXT_PARAGRAPHS = 300;
const KEPT = 'data-vd-kept';

/** The text detection reads: the body without its quoted lines, cut to its first 4,000 characters. */
export function examinedText(text: string, safeHtml?: string | null): string {
  const source = safeHtml ? htmlToText(safeHtml) : text;
  return source
    .split('\n')
    .filter((line) => !line.trimStart().startsWith('>'))
    .join('\n')
    .slice(0, EXAMINED_CHARACTERS);
}

export function detectLanguage(text: string, safeHtml?: string | null): string | null {
  return detectTextLanguage(examinedText(text, safeHtml), MAIL_DETECTION);
}

/**
 * Sets aside what the engine must not touch (style elements, comments, and
 * white space holding a non-breaking space between two tags) behind empty
 * marker elements. Markers the message carries itself are removed first, so
 * that a message cannot have its own text put back in place of one.
 */
export function protectHtml(html: string): { html: string; kept: string[] } {
  const kept: string[] = [];
  const marker = (part: string) => `<span ${KEPT}="${kept.push(part) - 1}"></span>`;
  const unmarked = rewriteAllStartTags(html, (tag) => {
    if (!tag.attributes.some((a) => a.lower === KEPT)) return null;
    return { ...tag, attributes: tag.attributes.filter((a) => a.lower !== KEPT) };
  });
  const aside = unmarked.replace(
    /<!--[\s\S]*?(?:-->|$)|<style\b[\s\S]*?(?:<\/style\s*>|$)/gi,
    marker,
  );
  const spaced = aside.replace(
    />((?:[\t\n\f\r \u00a0]|&nbsp;|&#160;|&#x0*a0;)+)</gi,
    (whole, run: string) =>
      /\u00a0|&nbsp;|&#160;|&#x0*a0;/i.test(run) ? `>${marker(run)}<` : whole,
  );
  return { html: spaced, kept };
}

/** Puts the set-aside parts back in place of their markers. */
export function restoreHtml(html: string, kept: readonly string[]): string {
  return html.replace(
    /<span\s+data-vd-kept\s*=\s*["']?(\d+)["']?\s*>\s*<\/span>/gi,
    (whole, n: string) => kept[Number(n)] ?? '',
  );
}

export class TranslationUnavailable extends Error {}

export interface MessageTranslation {
  from: string;
  to: string;
  /** The translated body ready for the frame, or null for a text result. */
  safeHtml: string | null;
  text: string;
}

export interface MessageToTranslate {
  /** The body's HTML as the message holds it, or null. */
  html: string | null;
  text: string;
  remoteContentAllowed: boolean;
  clickableLinks: boolean;
  /** False when the text view is shown: the text is translated. */
  htmlView: boolean;
}

/** Splits a text into its paragraphs at blank lines, at most 300 of them. */
export function paragraphs(text: string): string[] {
  return text
    .split(/\n[\t\f\r \u00a0]*\n/)
    .map((p) => p.trim())
    .filter(Boolean)
    .slice(0, TEXT_PARAGRAPHS);
}

export async function translateMessage(
  message: MessageToTranslate,
  target: string,
  translator: LocalTranslator,
  log: (line: string) => void = (line) => console.warn(line),
): Promise<MessageTranslation> {
  const html = message.html?.trim() ? message.html : null;
  const from = detectLanguage(message.text, html);
  const to = baseLanguage(target);
  if (!from || !translator.canTranslate(from, to)) throw new TranslationUnavailable();
  if (html && message.htmlView) {
    try {
      const protectedHtml = protectHtml(html);
      const [translated] = await translator.translate([protectedHtml.html], from, to, {
        html: true,
      });
      if (typeof translated !== 'string') throw new Error('réponse vide');
      const safeHtml = quietBody(restoreHtml(translated, protectedHtml.kept), message).html;
      return { from, to, safeHtml, text: htmlToText(safeHtml) };
    } catch {
      log('[traduction] HTML refusé, repli sur le texte');
    }
  }
  const source = message.text || (html ? htmlToText(html) : '');
  const translated = await translator.translate(paragraphs(source), from, to, { html: false });
  return { from, to, safeHtml: null, text: translated.join('\n\n') };
}
