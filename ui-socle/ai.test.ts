import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  aiMarkdownHtml,
  aiMention,
  decideAiProposal,
  isAiMarked,
  markAiGenerated,
  mountAssistantThinking,
  requestAiProposal,
  thinkingKey,
  type AiDecision,
} from './ai.ts';
import { makeDom, showKey } from './test-dom.ts';

test('the mention names the provider, the kind, or both', () => {
  assert.equal(aiMention(showKey), '<span data-vd-ai-mention="inline">socle.ai.mention</span>');
  assert.match(
    aiMention(showKey, { provider: 'Hestramo', variant: 'block' }),
    /data-vd-ai-mention="block">socle.ai.mention.provider\{&quot;provider&quot;:&quot;Hestramo&quot;\}/,
  );
  assert.match(
    aiMention(showKey, { kind: 'une traduction', provider: 'local' }),
    /socle\.ai\.mention\.kind\.provider/,
  );
});

test('marking generated content appends the mention once', () => {
  const dom = makeDom('<div id="app"><div id="out">Texte</div></div>');
  const out = dom.document.getElementById('out') as HTMLElement;
  markAiGenerated(out, showKey);
  markAiGenerated(out, showKey);
  assert.equal(isAiMarked(out), true);
  assert.equal(out.querySelectorAll('[data-vd-ai-mention]').length, 1);
});

test('only sovereign engines may draft; every decision is journaled and only "applied" writes', async () => {
  const journal: AiDecision[] = [];
  const now = () => new Date('2026-12-14T06:00:00Z');
  await assert.rejects(
    requestAiProposal({
      engine: 'openworld',
      author: 'dr.x',
      draft: async () => 'x',
      journal: (d) => journal.push(d),
      now,
    }),
    {
      name: 'ThirdPartyEngineRefused',
      message: "moteur « openworld » refusé : l'IA d'aide est souveraine (hestramo ou local)",
    },
  );
  const proposal = await requestAiProposal({
    engine: 'local',
    author: 'dr.x',
    draft: async () => 'Bonjour',
    journal: (d) => journal.push(d),
    now,
  });
  const applied: string[] = [];
  decideAiProposal(proposal, 'dismissed', {
    journal: (d) => journal.push(d),
    apply: (t) => applied.push(t),
    now,
  });
  decideAiProposal(proposal, 'applied', {
    journal: (d) => journal.push(d),
    apply: (t) => applied.push(t),
    now,
  });
  assert.deepEqual(applied, ['Bonjour']);
  assert.deepEqual(
    journal.map((d) => [d.engine, d.decision, d.author, d.at]),
    [
      ['openworld', 'refused-third-party', 'dr.x', '2026-12-14T06:00:00.000Z'],
      ['local', 'dismissed', 'dr.x', '2026-12-14T06:00:00.000Z'],
      ['local', 'applied', 'dr.x', '2026-12-14T06:00:00.000Z'],
    ],
  );
});

test('the Markdown subset renders lists, headings, rules and inline marks, and nothing else', () => {
  const answer = [
    '## **Synthèse**',
    'Première ligne avec **gras**, *accent* et `code <b>`',
    'suite du paragraphe',
    '',
    '- un',
    '* deux',
    '1. premier',
    '2) second',
    '---',
    'snake_case_name et 2*3*4 restent tels quels <script>alert(1)</script>',
  ].join('\n');
  assert.equal(
    aiMarkdownHtml(answer),
    '<div data-role="ai-markdown"><h4>Synthèse</h4>' +
      '<p>Première ligne avec <strong>gras</strong>, <em>accent</em> et <code>code &lt;b&gt;</code><br>suite du paragraphe</p>' +
      '<ul><li>un</li><li>deux</li></ul><ol><li>premier</li><li>second</li></ol><hr>' +
      '<p>snake_case_name et 2*3*4 restent tels quels &lt;script&gt;alert(1)&lt;/script&gt;</p></div>',
  );
});

test('the thinking bubble advances every 2.5 s, stays on the sixth sentence, and leaves on unmount', (t) => {
  t.mock.timers.enable({ apis: ['setInterval'] });
  const dom = makeDom();
  const stop = mountAssistantThinking(dom.app, showKey);
  const text = () => dom.app.querySelector('[data-role="thinking-text"]')?.textContent;
  const bubble = dom.app.querySelector('[data-vd-thinking]');
  assert.equal(bubble?.getAttribute('aria-busy'), 'true');
  assert.equal(text(), 'socle.assistant.thinking.1');
  t.mock.timers.tick(2_500);
  assert.equal(text(), 'socle.assistant.thinking.2');
  t.mock.timers.tick(2_500 * 10);
  assert.equal(text(), 'socle.assistant.thinking.6');
  assert.equal(thinkingKey(9), 'socle.assistant.thinking.6');
  stop();
  assert.equal(dom.app.querySelector('[data-vd-thinking]'), null);
});
