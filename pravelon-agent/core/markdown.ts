/** A Markdown rendering of a digest, with the display language's labels. */

import { languagePack } from './language/index.ts';
import { participantLabel } from './grouping.ts';
import type { Digest, DigestPoint } from './types.ts';

/** dd/mm/yyyy in UTC; unparseable input is returned unchanged. */
export function formatDate(iso: string): string {
  const t = Date.parse(iso);
  if (Number.isNaN(t)) return iso;
  const d = new Date(t);
  const pad = (n: number) => String(n).padStart(2, '0');
  return `${pad(d.getUTCDate())}/${pad(d.getUTCMonth() + 1)}/${d.getUTCFullYear()}`;
}

function escapeInline(text: string): string {
  return text
    .replace(/\s+/g, ' ')
    .trim()
    .replace(/[\\`*_[\]]/g, '\\$&');
}

export interface RenderOptions {
  readonly language?: string;
}

export function renderDigestMarkdown(digest: Digest, options: RenderOptions = {}): string {
  const labels = languagePack(options.language ?? digest.languages[0] ?? 'fr').labels;
  const position = new Map(digest.sources.map((s, i) => [s.messageId, i + 1]));
  const pointLine = (p: DigestPoint) => {
    const marks = p.citations.map((c) => `[^${position.get(c.messageId) ?? '?'}]`).join('');
    const ocr = p.provenance === 'attachment-ocr' ? labels.ocrMark : '';
    return `- **${formatDate(p.date)}** — ${p.text}${ocr}${marks}`;
  };
  const facts = digest.points.filter((p) => p.kind !== 'to-verify');
  const toVerify = digest.points.filter((p) => p.kind === 'to-verify');
  const mode =
    digest.mode === 'extractive' || !digest.assistance
      ? `_${labels.mode[digest.mode]}_`
      : `_${labels.mode[digest.mode]} — ${escapeInline(digest.assistance.engine)}_`;
  const out: string[] = [
    `# ${escapeInline(digest.label)}`,
    '',
    [
      `**${labels.groupKind[digest.kind]}**`,
      labels.messageCount(digest.messageCount),
      digest.channels.map((c) => labels.channel[c]).join(', '),
      `${formatDate(digest.period.from)} → ${formatDate(digest.period.to)}`,
      mode,
    ].join(' · '),
    '',
    `## ${labels.synthesis}`,
    '',
    ...(facts.length > 0 ? facts.map(pointLine) : [labels.noFacts]),
  ];
  if (digest.omittedPoints > 0) out.push('', labels.omitted(digest.omittedPoints));
  if (toVerify.length > 0) out.push('', `## ${labels.toVerify}`, '', ...toVerify.map(pointLine));
  out.push('', `## ${labels.sources}`, '');
  digest.sources.forEach((s, i) => {
    const subject = s.subject !== undefined ? `« ${escapeInline(s.subject)} »` : '«  »';
    out.push(
      `[^${i + 1}]: ${formatDate(s.date)} — ${labels.channel[s.channel]} — ${subject} — ${escapeInline(participantLabel(s.from))} — \`${s.messageId.replace(/`/g, "'")}\``,
    );
  });
  out.push('', '---', '', ...labels.footer, '');
  const a = digest.assistance;
  if (digest.mode === 'extractive' || !a) out.push(labels.modeNotice.extractive);
  else if (a.location === 'local') out.push(labels.modeNotice.assistedLocal);
  else if (a.operator === 'user') out.push(labels.modeNotice.assistedSelfHosted);
  else out.push(labels.modeNotice.assistedRemote);
  if (digest.points.some((p) => p.provenance === 'attachment-ocr'))
    out.push('', ...labels.ocrNotice);
  return out.join('\n') + '\n';
}
