// What the migration section draws from the campaign controller's model.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import { fr } from '../i18n/fr/index.ts';
import { createCampaignController, type CampaignPort } from './migration-campaigns.ts';
import { MIGRATION_PAGE } from './migration-page.ts';

const t = (key: string, params: Record<string, string | number> = {}) =>
  (fr[key] ?? key).replace(/\{(\w+)\}/g, (_, name: string) => String(params[name] ?? ''));

async function drawn(accounts: { id: string; label: string }[], port: Partial<CampaignPort> = {}) {
  const controller = createCampaignController({
    port: {
      start: async () => {
        throw new RangeError('compte inconnu');
      },
      runNow: async () => undefined,
      status: async () => ({ running: false, history: [] }),
      stop: async () => undefined,
      configList: async () => [],
      configSave: async () => undefined,
      configRemove: async () => undefined,
      accounts: () => accounts,
      ...port,
    },
    setTimer: () => null,
  });
  await controller.load();
  return MIGRATION_PAGE.render({ services: { migration: controller }, t, locale: 'fr' } as never);
}

test('with fewer than two mailboxes the section offers to add one instead of the form', async () => {
  const html = await drawn([
    { id: 'demo', label: 'Voldrane' },
    { id: 'a', label: 'Cabinet' },
  ]);
  assert.match(html, /data-role="lomerand-needs-two"/);
  assert.match(html, /data-action="settings\.section" data-section="accounts"/);
  assert.doesNotMatch(html, /data-form="lomerand.start"/);
  assert.match(html, /Aucune campagne de migration\./);
});

test('a stored campaign that could not be resumed shows why, its skipped facets and a resume button', async () => {
  const html = await drawn(
    [
      { id: 'a', label: 'Ancienne <a@x.fr>' },
      { id: 'b', label: 'Nouvelle' },
    ],
    {
      configList: async () => [
        { campaignId: 'lomerand:a->b', sourceAccountId: 'a', targetAccountId: 'b' },
      ],
      status: async () => ({
        running: false,
        history: [
          {
            finishedAt: '2026-03-02T08:00:00Z',
            volets: [
              { volet: 'mail', status: 'partial', copied: 12, updated: 1, failed: 2, notCopied: 0 },
              { volet: 'calendar', status: 'skipped' },
              { volet: 'contacts', status: 'skipped' },
            ],
          },
        ],
      }),
    },
  );
  assert.match(html, /Ancienne &lt;a@x\.fr&gt; → Nouvelle/);
  assert.match(html, /data-health="partial"/);
  assert.match(html, /La reprise au démarrage a échoué : RangeError/);
  assert.match(html, /data-role="lomerand-skipped"/);
  assert.match(html, /data-action="lomerand\.resume" data-campaign-id="lomerand:a-&gt;b"/);
  assert.doesNotMatch(html, /lomerand\.runNow/);
  assert.match(html, /<td>12<\/td><td>1<\/td><td>2<\/td><td>0<\/td><td>12<\/td>/);
});
