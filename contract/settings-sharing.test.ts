import assert from 'node:assert/strict';
import { test } from 'node:test';
import { defaultSettings } from './settings-record.ts';
import { BACKUP_SECTIONS, deviceMembers, SYNCED_SECTIONS } from './settings-sharing.ts';

test('each section of the record leaves by the roads it should, and no unknown one leaves', () => {
  const roads: Record<string, [synced: boolean, backedUp: boolean]> = {
    appearance: [true, true],
    security: [true, true],
    language: [true, true],
    junk: [true, true],
    contacts: [true, true],
    tasks: [true, true],
    network: [false, true],
    addons: [true, false],
    updates: [false, false],
    health: [false, false],
    organization: [false, false],
  };
  for (const [section, expected] of Object.entries(roads))
    assert.deepEqual(
      [
        (SYNCED_SECTIONS as readonly string[]).includes(section),
        (BACKUP_SECTIONS as readonly string[]).includes(section),
      ],
      expected,
      section,
    );
  const known = new Set([...Object.keys(defaultSettings()), 'addons']);
  for (const section of [...SYNCED_SECTIONS, ...BACKUP_SECTIONS])
    assert.ok(known.has(section), `${section} is a section of the record`);
});

test("a section's device members, by what binds them here", () => {
  const cases: [string, Parameters<typeof deviceMembers>[1][], string[]][] = [
    ['security', [], ['appLock']],
    ['aiAssistant', [], ['remote', 'hubTokenSecretRef']],
    ['aiAssistant', ['lock', 'secret'], ['hubTokenSecretRef']],
    ['aiAssistant', ['connection'], ['remote']],
    ['contacts', ['connection'], ['carddav', 'directories']],
    ['calendar', ['secret'], []],
    ['addons', ['lock', 'secret', 'installation'], ['accounts', 'delivered', 'developerMode']],
    ['appearance', [], []],
    ['unknown', ['connection'], []],
  ];
  for (const [section, bindings, expected] of cases)
    assert.deepEqual(deviceMembers(section, ...bindings), expected, `${section} ${bindings}`);
});
