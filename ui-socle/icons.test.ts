import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  ICON_APPEARANCE,
  ICON_GROUP_NAMES,
  MESSAGE_LIST_ICONS,
  SETTINGS_SECTION_ICONS,
  SPRITE_EQUIVALENTS,
  socleIconAt,
  socleIconFor,
  socleSpriteSymbol,
  spriteViolations,
} from './icons.ts';
import * as icons from './icons.ts';

test('every icon is a hidden, unfocusable 24-unit drawing in the current colour, with a description', () => {
  const paths = Object.keys(ICON_APPEARANCE);
  const groupSizes = Object.fromEntries(
    ICON_GROUP_NAMES.map((g) => [
      g,
      Object.keys((icons as unknown as Record<string, object>)[g] ?? {}).length,
    ]),
  );
  assert.deepEqual(
    {
      settings: groupSizes.SETTINGS_SECTION_ICONS,
      permissions: groupSizes.ADDON_PERMISSION_ICONS,
      list: groupSizes.MESSAGE_LIST_ICONS,
      compose: groupSizes.COMPOSE_FORMAT_ICONS,
      nav: groupSizes.APP_NAV_ICONS,
    },
    { settings: 16, permissions: 12, list: 71, compose: 31, nav: 9 },
  );
  for (const path of paths) {
    const icon = socleIconAt(path);
    assert.ok(icon, path);
    assert.match(
      icon,
      /^<svg viewBox="0 0 24 24" [^>]*fill="none" stroke="currentColor"[^>]* aria-hidden="true" focusable="false"><path d="M[^"]+"\/><\/svg>$/,
      path,
    );
    assert.ok((ICON_APPEARANCE[path] ?? '').length > 2, path);
  }
  // A negation is drawn differently from what it negates.
  assert.notEqual(MESSAGE_LIST_ICONS.toMe, MESSAGE_LIST_ICONS.notToMe);
  assert.match(ICON_APPEARANCE['MESSAGE_LIST_ICONS.notToMe'] ?? '', /barre diagonale/);
});

test('icon paths resolve group keys that hold dots, and single icons by name', () => {
  assert.equal(
    socleIconAt('ADDON_PERMISSION_ICONS.account.provision.read')?.startsWith('<svg'),
    true,
  );
  assert.equal(socleIconAt('SEARCH_ICON'), icons.SEARCH_ICON);
  assert.equal(socleIconAt('SETTINGS_SECTION_ICONS.security'), SETTINGS_SECTION_ICONS.security);
  assert.equal(ICON_APPEARANCE['SETTINGS_SECTION_ICONS.security'], 'bouclier avec une coche');
  assert.equal(ICON_APPEARANCE['SETTINGS_SECTION_ICONS.notifications'], 'cloche');
  for (const missing of [
    'NOPE.x',
    'SETTINGS_SECTION_ICONS.nope',
    'nothing',
    'SETTINGS_SECTION_ICONS.toString',
  ]) {
    assert.equal(socleIconAt(missing), undefined, missing);
  }
});

test('older sprite names map to library icons, or fail with the reason', () => {
  for (const [name, path] of Object.entries(SPRITE_EQUIVALENTS)) {
    if (path) assert.equal(socleIconFor(name), socleIconAt(path));
  }
  assert.throws(() => socleIconFor('rocket'), {
    message: 'icône « rocket » absente de la table de correspondance',
  });
  assert.throws(() => socleIconFor('devices'), {
    message: "icône « devices » : AUCUN ÉQUIVALENT dans le socle, garder l'ancien dessin",
  });
});

test('a sprite symbol carries the drawing without the hiding attributes', () => {
  const symbol = socleSpriteSymbol('shield');
  assert.match(
    symbol,
    /^<symbol id="icon-shield" viewBox="0 0 24 24" fill="none" stroke="currentColor"/,
  );
  assert.doesNotMatch(symbol, /aria-hidden|focusable/);
});

test('sprite violations name unknown symbols and local drawings of library icons', () => {
  const sprite = [
    '<svg>',
    '<symbol id="icon-user" viewBox="0 0 24 24"><circle r="4"/></symbol>',
    socleSpriteSymbol('trash'),
    '<symbol id="icon-devices" viewBox="0 0 24 24"><path d="M1 1"/></symbol>',
    '<symbol id="icon-rocket" viewBox="0 0 24 24"></symbol>',
    '</svg>',
  ].join('');
  assert.deepEqual(spriteViolations(sprite), [
    'user : dessin local alors que le socle a SETTINGS_SECTION_ICONS.accounts',
    'rocket : absente de la table, à trancher',
  ]);
});
