import { test } from 'node:test';
import assert from 'node:assert/strict';
import { buildDigest, formatDate, normalizeMessage, renderDigestMarkdown } from './index.ts';

test('dates are shown as dd/mm/yyyy in UTC, unparseable ones as given', () => {
  assert.equal(formatDate('2026-03-01T23:30:00-02:00'), '02/03/2026');
  assert.equal(formatDate('hier'), 'hier');
});

test('a digest renders with the display language, escaped labels and footnotes', () => {
  const m = normalizeMessage(
    {
      id: 'id`1',
      channel: 'sms',
      from: { address: 'a@b.fr', kind: 'email', name: 'Dr *X*' },
      to: [],
      date: '2026-03-01T08:00:00Z',
      subject: 'Bilan [urgent]',
      bodyText: 'Glycémie 1,42 g/L',
      attachments: [
        {
          filename: 's.pdf',
          contentType: 'application/pdf',
          text: 'Kyste 12 mm',
          textSource: 'ocr',
        },
      ],
    },
    { language: 'fr' },
  );
  const digest = buildDigest({ kind: 'sender', key: 'k', label: 'Dr  *X*', messages: [m] });
  const fr = renderDigestMarkdown(digest);
  assert.ok(
    fr.startsWith(
      '# Dr \\*X\\*\n\n**expéditeur** · 1 message(s) · SMS · 01/03/2026 → 01/03/2026 · _extraction verbatim_\n',
    ),
  );
  assert.ok(fr.includes('- **01/03/2026** — Glycémie 1,42 g/L[^1]'));
  assert.ok(fr.includes('- **01/03/2026** — Kyste 12 mm _(lu par OCR — à contrôler)_[^1]'));
  assert.ok(
    fr.includes("[^1]: 01/03/2026 — SMS — « Bilan \\[urgent\\] » — Dr \\*X\\* <a@b.fr> — `id'1`"),
  );
  assert.ok(fr.includes("rien n'a quitté cet appareil"));
  assert.ok(
    fr
      .trimEnd()
      .endsWith('comme des faits établis et doivent être contrôlés sur le document source._'),
  );
  const en = renderDigestMarkdown(
    {
      ...digest,
      mode: 'llm-grounded',
      assistance: { engine: 'hub', location: 'remote', operator: 'vendor' },
    },
    { language: 'en' },
  );
  assert.ok(en.includes('_assisted condensation — hub_'));
  assert.ok(en.includes('**remote model**'));
});
