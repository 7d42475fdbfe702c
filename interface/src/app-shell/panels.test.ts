import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  badgeText,
  builtInPanels,
  createPanelRegistry,
  renderRail,
  UnknownAppPanelError,
} from './panels.ts';

test('badges are written in the language, 999 and a plus sign above that', () => {
  const cases: [number, string, string][] = [
    [7, 'fr', '7'],
    [999, 'en', '999'],
    [1000, 'en', '999+'],
    [12_345, 'fr', '999+'],
    [1234, 'ar-EG', '٩٩٩+'],
  ];
  for (const [count, locale, want] of cases) assert.equal(badgeText(count, locale), want);
});

test('the rail lists panels in registration order, hides validation without its setting, settings last', () => {
  let validation = false;
  const registry = createPanelRegistry(builtInPanels({ crValidation: () => validation }));
  const ids = () => registry.rail().map((p) => p.id);
  assert.deepEqual(ids(), [
    'mail',
    'contacts',
    'agenda',
    'tasks',
    'notes',
    'feeds',
    'addons',
    'settings',
  ]);
  validation = true;
  assert.deepEqual(ids().slice(-2), ['validation', 'settings']);
  // A screen's own registration keeps the panel's place.
  registry.register({ id: 'agenda', titleKey: 'app.panel.agenda', mount: () => undefined });
  assert.equal(ids()[2], 'agenda');
  assert.equal(typeof registry.get('agenda').mount, 'function');
  assert.throws(
    () => registry.get('calendrier'),
    (error: unknown) => {
      assert.ok(error instanceof UnknownAppPanelError);
      assert.equal(
        error.message,
        'Panneau inconnu : "calendrier". Les panneaux doivent être enregistrés au montage de l\'application (voir createApp()).',
      );
      return true;
    },
  );
});

test('a badge shows above 0 with its spoken label; odd counts count as 0', () => {
  const registry = createPanelRegistry(builtInPanels({ crValidation: () => false }));
  const changes: number[] = [];
  registry.subscribe(() => changes.push(registry.badge('mail')));
  registry.setBadge('mail', 1500);
  registry.setBadge('mail', 1500);
  const text = {
    t: (key: string) => key,
    plural: (key: string, count: number) => `${key}:${count}`,
    locale: 'fr',
  };
  const html = renderRail(registry, 'mail', text);
  assert.match(html, /data-panel="mail" aria-current="page"/);
  assert.match(html, /<span data-role="nav-badge" aria-hidden="true">999\+<\/span>/);
  assert.match(html, /app\.badge\.mailUnread:1500/);
  assert.match(html, /data-panel="settings" data-nav-bottom=""/);
  registry.setBadge('mail', -3);
  registry.setBadge('mail', 2.5);
  assert.deepEqual(changes, [1500, 0]);
  assert.doesNotMatch(renderRail(registry, 'contacts', text), /nav-badge/);
});
