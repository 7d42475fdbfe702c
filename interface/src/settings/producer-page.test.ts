// The health producer section: card errors, the PIN never kept, the
// identity form's checks and situations, and the section in every language.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import { cardErrorCode, producerPage } from './producer-page.ts';
import { createSettingsService, memorySettingsStore } from './service.ts';
import { createSettingsController, fieldsOf } from './settings-page.ts';

test('card errors as the page shows them', () => {
  const cards: [unknown, string][] = [
    ['cryptolib-absente', 'cryptolib-absente'],
    [new Error('carte-bloquee'), 'carte-bloquee'],
    ['lecteur débranché', 'lecture-impossible'],
    [{ code: 42 }, 'lecture-impossible'],
  ];
  for (const [error, code] of cards) assert.equal(cardErrorCode(error), code);
});

test('a card read: an unknown error shows as unreadable, the PIN is never kept', async () => {
  const pins: (string | null)[] = [];
  const service = createSettingsService({ settingsStore: memorySettingsStore() });
  const controller = createSettingsController({
    service,
    services: {
      readCard: async (pin: string | null) => {
        pins.push(pin);
        throw new Error('lecteur débranché');
      },
    },
    pages: [producerPage],
    t: (k) => k,
    locale: () => 'fr',
    setTimer: () => undefined,
  });
  await controller.load();
  await controller.submit('settings.producer.readCpsWithPin', fieldsOf({ pin: '1234' }));
  const html = producerPage.render(controller.view());
  assert.match(html, /settings\.producer\.cps\.error\.lecture-impossible/);
  assert.doesNotMatch(JSON.stringify(controller.getModel().states), /1234/);
  assert.doesNotMatch(html, /1234/);
  assert.deepEqual(pins, ['1234']);
  // Not digits, or more than eight: the reader is not asked.
  await controller.submit('settings.producer.readCpsWithPin', fieldsOf({ pin: '123456789' }));
  assert.deepEqual(pins, ['1234']);
});

test('the producer form: problems listed and fields marked, a valid identity stored, situations and clear', async () => {
  const service = createSettingsService({ settingsStore: memorySettingsStore() });
  const controller = createSettingsController({
    service,
    services: {},
    pages: [producerPage],
    t: (k) => k,
    locale: () => 'fr',
    setTimer: () => undefined,
  });
  await controller.load();
  const identity = {
    idNatPs: '810001234567',
    family: 'Martin',
    given: 'Paul',
    specialtyCode: 'G15_10',
    telecom: '',
    idNatSt: '1751234567',
    name: 'Cabinet Martin',
    practiceSettingCode: 'AMBULATOIRE',
    healthcareFacilityTypeCode: 'SA01',
  };
  await controller.submit(
    'settings.producer',
    fieldsOf({ ...identity, idNatPs: '12', name: ' ', intent: 'save' }),
  );
  let html = producerPage.render(controller.view());
  assert.match(html, /settings\.producer\.problem\.idNatPs-invalide/);
  assert.match(html, /settings\.producer\.problem\.structure-sans-nom/);
  assert.match(html, /name="idNatPs" value="12" aria-invalid="true"/);
  assert.equal((await service.getSettings()).health!.producer, undefined);

  await controller.submit('settings.producer', fieldsOf({ ...identity, intent: 'save' }));
  let health = (await service.getSettings()).health as Record<string, any>;
  assert.equal(health.producer.organization.name, 'Cabinet Martin');
  assert.equal(health.producer.professional.telecom, undefined);
  html = producerPage.render(controller.view());
  assert.match(html, /settings\.producer\.unverified/);

  // A second structure, then made the default: the first joins the list.
  await controller.submit(
    'settings.producer',
    fieldsOf({
      ...identity,
      idNatSt: '1759999999',
      name: 'Clinique du Parc',
      intent: 'addSituation',
    }),
  );
  await controller.act('settings.producer.defaultSituation', () => '1759999999');
  health = (await service.getSettings()).health as Record<string, any>;
  assert.equal(health.producer.organization.name, 'Clinique du Parc');
  assert.deepEqual(
    health.producerSituations.map((o: { name: string }) => o.name),
    ['Cabinet Martin'],
  );

  await controller.act('settings.producer.clear', () => null);
  health = (await service.getSettings()).health as Record<string, any>;
  assert.equal(health.producer, undefined);
  assert.equal(health.producerSituations, undefined);
});

test('the producer section is offered in every interface language', async () => {
  for (const language of ['fr', 'en', 'de']) {
    const controller = createSettingsController({
      service: createSettingsService({ settingsStore: memorySettingsStore() }),
      services: {},
      pages: [producerPage],
      t: (k) => k,
      locale: () => language,
      setTimer: () => undefined,
    });
    await controller.load();
    assert.equal(producerPage.shown?.(controller.view()) ?? true, true, language);
  }
});
