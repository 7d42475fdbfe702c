// The security, sorting and rules pages' own rules: reminder keywords, the
// report key kept out of the page, tags against the translated standard ones,
// sender lists, the rule form's rows and order, and quick steps normalised.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import type { MailRule } from '../mail/rules.ts';
import { ruleFromForm } from '../mail/rules.ts';
import type { RegistryEntry } from '../accounts/registry.ts';
import { quickActionsOf, ruleFormOf, orderAfterRuleMove } from './rules-forms.ts';
import { rulesPage } from './rules-page.ts';
import type { RulesService } from './rules-panes.ts';
import { createCatalogues, format, translate } from '../i18n/catalogues.ts';
import { en } from '../i18n/en/index.ts';
import { fr } from '../i18n/fr/index.ts';
import { parseAttachmentKeywords, securityPage, securityPatch } from './security-page.ts';
import { createSettingsService, memorySettingsStore } from './service.ts';
import { createSettingsController, fieldsOf } from './settings-page.ts';
import {
  changeTags,
  firstUnusedColour,
  senderFilterOf,
  senderRows,
  standardTagNames,
} from './sorting-page.ts';

test('reminder keywords: trimmed, blanks collapsed, folded duplicates and long ones dropped, 50 at most', () => {
  assert.deepEqual(parseAttachmentKeywords('Pièce jointe\npiece JOINTE,  ci   joint \n\n'), [
    'Pièce jointe',
    'ci joint',
  ]);
  assert.deepEqual(parseAttachmentKeywords(`${'x'.repeat(61)}\nannexe`), ['annexe']);
  const many = Array.from({ length: 60 }, (_, i) => `mot${i}`).join('\n');
  assert.equal(parseAttachmentKeywords(many).length, 50);
});

test('the security form: report key cases and an undo delay outside the list left out', () => {
  const valid = 'cle_personnelle-0123';
  const cases: [Record<string, string>, unknown][] = [
    [{ bristaneReportKey: '' }, 'absent'],
    [{ bristaneReportKey: 'quinze-car-1234' }, 'absent'],
    [{ bristaneReportKey: valid }, valid],
    [{ bristaneReportKey: 'avec des blancs dedans' }, 'absent'],
    [{ bristaneReportKey: valid, removeReportKey: 'on' }, undefined],
  ];
  for (const [fields, expected] of cases) {
    const patch = securityPatch(fieldsOf(fields)).security as Record<string, unknown>;
    if (expected === 'absent') assert.ok(!('bristaneReportKey' in patch), JSON.stringify(fields));
    else {
      assert.ok('bristaneReportKey' in patch);
      assert.equal(patch.bristaneReportKey, expected);
    }
  }
  const security = (undo: string) =>
    securityPatch(fieldsOf({ undoSendSeconds: undo, blockRemoteContent: 'on' })).security as Record<
      string,
      unknown
    >;
  assert.equal(security('20').undoSendSeconds, 20);
  assert.ok(!('undoSendSeconds' in security('15')));
  assert.equal(security('0').blockRemoteContent, true);
  assert.equal(security('0').clickLinksInMessage, false);
});

test('the stored report key is never drawn into the page; a locked setting is disabled and left out', async () => {
  const service = createSettingsService({ settingsStore: memorySettingsStore() });
  await service.updateSettings({
    security: { bristaneReportKey: 'secret-du-medecin-42' },
    organization: { policy: { blockRemoteContent: true } },
  });
  const controller = createSettingsController({
    service,
    services: { settings: service },
    pages: [securityPage],
    t: (k) => k,
    locale: () => 'fr',
    setTimer: () => undefined,
  });
  await controller.load();
  const html = securityPage.render(controller.view());
  assert.ok(!html.includes('secret-du-medecin-42'));
  assert.match(html, /placeholder="settings\.security\.bristaneReportKey\.kept"/);
  assert.match(html, /name="blockRemoteContent" value="on" checked disabled/);
  await controller.submit('settings.security', fieldsOf({ bristaneReportKey: '' }));
  const stored = (await service.getSettings()).security!;
  assert.equal(stored.bristaneReportKey, 'secret-du-medecin-42');
  assert.equal(stored.blockRemoteContent, true);
});

test('the application lock from the page: too short, mismatch, set, wrong current code, removed', async () => {
  const service = createSettingsService({ settingsStore: memorySettingsStore() });
  const controller = createSettingsController({
    service,
    services: { settings: service },
    pages: [securityPage],
    t: (k) => k,
    locale: () => 'fr',
    setTimer: () => undefined,
  });
  await controller.load();
  const error = () => controller.getModel().states.appLock?.error;
  await controller.submit(
    'settings.appLock.enable',
    fieldsOf({ code: 'court', confirmation: 'court' }),
  );
  assert.equal(error(), 'too-short');
  await controller.submit(
    'settings.appLock.enable',
    fieldsOf({ code: 'code-long', confirmation: 'autre-code' }),
  );
  assert.equal(error(), 'mismatch');
  await controller.submit(
    'settings.appLock.enable',
    fieldsOf({ code: 'code-long', confirmation: 'code-long', idleMinutes: '15' }),
  );
  assert.equal(error(), null);
  assert.equal(
    ((await service.getSettings()).security!.appLock as { idleMinutes: number }).idleMinutes,
    15,
  );
  await controller.submit('settings.appLock.disable', fieldsOf({ current: 'pas-le-bon' }));
  assert.equal(error(), 'wrong-code');
  await controller.submit('settings.appLock.disable', fieldsOf({ current: 'code-long' }));
  assert.equal((await service.getSettings()).security!.appLock, undefined);
});

test('tags: a standard name translated is a duplicate, the 51st is refused, a rename keeps the keyword', () => {
  const english = standardTagNames((k) => ({ 'tags.standard.label1': 'Important' })[k] ?? k);
  const cases: [Parameters<typeof changeTags>[1], string][] = [
    [{ name: 'important', color: 'red' }, 'duplicate'],
    [{ name: '  ', color: 'red' }, 'invalid'],
    [{ name: 'x'.repeat(33), color: 'red' }, 'invalid'],
    [{ name: 'Cardio', color: 'fuchsia' }, 'invalid'],
    [{ name: 'CARDIO', color: 'blue' }, 'duplicate'],
  ];
  const tags = [{ keyword: 'cardio', name: 'Cardio', color: 'red' as const }];
  for (const [input, rejection] of cases)
    assert.deepEqual(changeTags(tags, input, english), { rejection }, JSON.stringify(input));
  assert.deepEqual(
    changeTags(tags, { keyword: 'cardio', name: 'Cardiologie', color: 'blue' }, english),
    {
      tags: [{ keyword: 'cardio', name: 'Cardiologie', color: 'blue' }],
    },
  );
  assert.deepEqual(changeTags(tags, { name: 'Mes patients', color: 'green' }, english), {
    tags: [...tags, { keyword: 'mes_patients', name: 'Mes patients', color: 'green' }],
  });
  const fifty = Array.from({ length: 50 }, (_, i) => ({
    keyword: `t${i}`,
    name: `T${i}`,
    color: 'gray' as const,
  }));
  assert.deepEqual(changeTags(fifty, { name: 'Encore', color: 'red' }, english), {
    rejection: 'limit',
  });
  assert.equal(firstUnusedColour(tags), 'orange');
  assert.equal(firstUnusedColour([]), 'red');
});

test('sender categories: filtered by address and category, in the four orders, with counts', () => {
  const map = {
    'b@zeta.example': 'social',
    'a@alpha.example': 'promotions',
    'c@alpha.example': 'social',
    'z@beta.example': 'primary',
    'bad@example.org': 'nonsense',
  };
  const order = (o: string, category = 'all', query = '') =>
    senderRows(map, senderFilterOf(fieldsOf({ order: o, category, query }))).rows.map(([a]) => a);
  assert.deepEqual(order('az'), [
    'a@alpha.example',
    'b@zeta.example',
    'c@alpha.example',
    'z@beta.example',
  ]);
  assert.deepEqual(order('za'), [
    'z@beta.example',
    'c@alpha.example',
    'b@zeta.example',
    'a@alpha.example',
  ]);
  assert.deepEqual(order('domain'), [
    'a@alpha.example',
    'c@alpha.example',
    'z@beta.example',
    'b@zeta.example',
  ]);
  assert.deepEqual(order('category'), [
    'z@beta.example',
    'b@zeta.example',
    'c@alpha.example',
    'a@alpha.example',
  ]);
  assert.deepEqual(order('az', 'social', 'ALPHA'), ['c@alpha.example']);
  assert.deepEqual(order('nope', 'nope'), order('az'));
  const { counts } = senderRows(map, senderFilterOf(fieldsOf({})));
  assert.equal(counts.all, 4);
  assert.equal(counts.social, 2);
  assert.equal(senderFilterOf(fieldsOf({ query: 'q'.repeat(300) })).query.length, 200);
});

test('the rule form: empty rows skipped, a move without folder or an unknown tag refuses the whole rule', () => {
  const form = (extra: Record<string, string>) =>
    ruleFormOf(
      fieldsOf({
        name: 'Factures',
        match: 'any',
        'field.0': 'subject',
        'operator.0': 'contains',
        'value.0': 'facture',
        'field.1': 'from',
        'operator.1': 'contains',
        'value.1': '',
        'kind.0': 'move',
        'folder.0': '',
        'label.0': '',
        'kind.1': '',
        'folder.1': '',
        'label.1': '',
        ...extra,
      }),
    );
  assert.throws(() => ruleFromForm(form({}), []));
  assert.throws(() =>
    ruleFromForm(
      form({ 'folder.0': 'acc:Factures', 'kind.1': 'addLabel', 'label.1': 'inconnu' }),
      [],
    ),
  );
  assert.throws(() => ruleFromForm(form({ 'folder.0': 'acc:Factures', 'field.0': 'cc' }), []));
  const rule = ruleFromForm(form({ 'folder.0': 'acc:Factures', 'kind.1': 'flag' }), []);
  assert.deepEqual(rule.conditions, [{ field: 'subject', operator: 'contains', value: 'facture' }]);
  assert.deepEqual(rule.actions, [
    { kind: 'move', destFolderId: 'acc:Factures' },
    { kind: 'flag' },
  ]);
  assert.equal(rule.match, 'any');
});

test('moving a rule keeps blocked senders first and numbers from 0', () => {
  const rule = (id: string, order: number) => ({ id, order }) as MailRule;
  const rules = [rule('a', 1), rule('blocked-sender:x@y.example', 0), rule('b', 2), rule('c', 3)];
  assert.deepEqual(orderAfterRuleMove(rules, 'c', -1), [
    'blocked-sender:x@y.example',
    'a',
    'c',
    'b',
  ]);
  assert.equal(orderAfterRuleMove(rules, 'a', -1), null);
  assert.equal(orderAfterRuleMove(rules, 'blocked-sender:x@y.example', 1), null);
});

test('quick steps from their rows: opposites cancel, the final action last, unknown folders refused', () => {
  const rows = (...kinds: [string, Record<string, string>?][]) =>
    fieldsOf(
      Object.fromEntries(
        kinds.flatMap(([kind, extra], i) => [
          [`qkind.${i}`, kind],
          ...Object.entries(extra ?? {}).map(([k, v]) => [`${k}.${i}`, v]),
        ]),
      ),
    );
  const folders = ['INBOX', 'Factures'];
  assert.deepEqual(quickActionsOf(rows(['markRead'], ['markUnread'], ['flag']), folders, []), [
    { kind: 'markUnread' },
    { kind: 'flag' },
  ]);
  assert.deepEqual(
    quickActionsOf(rows(['move', { qfolder: 'Factures' }], ['delete']), folders, []),
    [{ kind: 'delete' }],
  );
  assert.equal(quickActionsOf(rows(['move', { qfolder: 'Ailleurs' }]), folders, []), null);
  assert.equal(quickActionsOf(rows(['addTag', { qtag: 'inconnu' }]), folders, ['$label1']), null);
  assert.deepEqual(
    quickActionsOf(
      rows(['forward', { qto: 'a@x.example, b@x.example', qtext: 'Pour avis' }]),
      folders,
      [],
    ),
    [{ kind: 'forward', to: ['a@x.example', 'b@x.example'], text: 'Pour avis' }],
  );
});

test('rules the server could not take are named with why, in French and in English', async () => {
  const catalogues = createCatalogues({ fr, en }, {});
  const shown = async (language: 'fr' | 'en') => {
    const service = createSettingsService({ settingsStore: memorySettingsStore() });
    const controller = createSettingsController({
      service,
      services: {
        accounts: {
          listAccounts: () =>
            [{ account: { id: 'cab', displayName: 'Cabinet' }, identity: {} }] as RegistryEntry[],
        },
        rules: () => ({ listRules: async () => [] }) as unknown as RulesService,
        applyServerRules: async () => ({
          ok: true as const,
          report: {
            deployed: ['r2'],
            skipped: [
              { ruleId: 'r1', name: 'Résultats', reason: 'unsupported-comparator' },
              { ruleId: 'r3', name: 'Urgent', reason: 'local-only' },
            ],
          },
        }),
      },
      pages: [rulesPage],
      t: (k, p) => format(translate(catalogues, language, k), p),
      locale: () => language,
      setTimer: () => undefined,
    });
    await controller.load();
    await controller.act('settings.rules.pane', (n) => (n === 'data-pane' ? 'server' : null));
    await controller.act('settings.rules.server.apply', () => null);
    const html = rulesPage.render(controller.view());
    return [...html.matchAll(/<li>([^<]*)<\/li>/g)].map((m) =>
      m[1]!.replace(/&#39;|&rsquo;/g, '’').replace(/&quot;/g, '"'),
    );
  };
  assert.deepEqual(await shown('fr'), [
    '« Résultats » : le serveur ne sait pas comparer les lettres accentuées ; cette règle n’agit que lorsque VOLDRANE est ouvert.',
    '« Urgent » : règle intelligente, appliquée par VOLDRANE seul, lorsqu’il est ouvert.',
  ]);
  assert.deepEqual(await shown('en'), [
    '“Résultats”: the server cannot compare accented letters; this rule acts only while VOLDRANE is open.',
    '“Urgent”: a smart rule, applied by VOLDRANE alone, while it is open.',
  ]);
});

test('a refused quick step is drawn again as typed with the refusal; saving, editing or cancelling starts afresh', async () => {
  const service = createSettingsService({ settingsStore: memorySettingsStore() });
  const stored = {
    id: 'quickstep_1',
    name: 'À relire',
    accountId: 'cab',
    actions: [{ kind: 'flag' }],
  };
  await service.updateSettings({ sorting: { quickSteps: [stored] } });
  const controller = createSettingsController({
    service,
    services: {
      accounts: {
        listAccounts: () =>
          [{ account: { id: 'cab', displayName: 'Cabinet' }, identity: {} }] as RegistryEntry[],
      },
      rules: () => ({ listRules: async () => [] }) as unknown as RulesService,
      folders: async () => [{ id: 'f1', path: 'Factures', name: 'Factures' }],
    },
    pages: [rulesPage],
    t: (k) => k,
    locale: () => 'fr',
    setTimer: () => undefined,
  });
  await controller.load();
  await controller.act('settings.rules.pane', (n) => (n === 'data-pane' ? 'quickSteps' : null));
  const form = () => {
    const html = rulesPage.render(controller.view());
    const at = html.indexOf('data-form="settings.quickStep.add"');
    return html.slice(at, html.indexOf('</form>', at));
  };
  const typed = (html: string, name: string) =>
    new RegExp(`<input name="${name.replace('.', '\\.')}" value="([^"]*)"`).exec(html)?.[1];
  const chosen = (html: string, name: string) =>
    new RegExp(
      `<select name="${name.replace('.', '\\.')}"[^>]*>(?:(?!</select>).)*?<option value="([^"]*)" selected`,
    ).exec(html)?.[1] ?? '';
  const quickSteps = async () =>
    ((await service.getSettings()) as { sorting: { quickSteps: { name: string }[] } }).sorting
      .quickSteps;

  // A move without its folder refuses the whole step (and the address lacks a dot in its domain).
  const newMessage = {
    name: 'Secrétariat',
    'qkind.0': 'newMessage',
    'qto.0': 'secretariat@chu',
    'qsubject.0': 'Rendez-vous',
    'qtext.0': 'Merci de rappeler le patient.',
    'qkind.1': 'move',
    'qfolder.1': '',
  };
  await controller.submit('settings.quickStep.add', fieldsOf(newMessage));
  let html = form();
  assert.match(html, /data-role="quick-rejected"/);
  assert.deepEqual(
    {
      name: typed(html, 'name'),
      'qkind.0': chosen(html, 'qkind.0'),
      'qto.0': typed(html, 'qto.0'),
      'qsubject.0': typed(html, 'qsubject.0'),
      'qtext.0': typed(html, 'qtext.0'),
      'qkind.1': chosen(html, 'qkind.1'),
      'qfolder.1': chosen(html, 'qfolder.1'),
    },
    newMessage,
  );
  assert.match(html, /data-role="quick-row" data-kind="newMessage"/);
  assert.deepEqual(
    (await quickSteps()).map((s) => s.name),
    ['À relire'],
  );

  // Mended, it is stored and the form is empty again.
  await controller.submit(
    'settings.quickStep.add',
    fieldsOf({ ...newMessage, 'qto.0': 'secretariat@chu.example', 'qfolder.1': 'Factures' }),
  );
  html = form();
  assert.doesNotMatch(html, /quick-rejected/);
  assert.equal(typed(html, 'name'), '');
  assert.equal(chosen(html, 'qkind.0'), '');
  assert.deepEqual(
    (await quickSteps()).map((s) => s.name),
    ['À relire', 'Secrétariat'],
  );

  // A refused edit shows what was typed, not the stored step; cancelling shows neither.
  await controller.act('settings.quickStep.edit', (n) => (n === 'data-step-id' ? stored.id : null));
  const tooLong = 'x'.repeat(61);
  await controller.submit(
    'settings.quickStep.add',
    fieldsOf({ stepId: stored.id, name: tooLong, 'qkind.0': 'markRead' }),
  );
  html = form();
  assert.match(html, /data-role="quick-rejected"/);
  assert.equal(typed(html, 'name'), tooLong);
  assert.equal(chosen(html, 'qkind.0'), 'markRead');
  await controller.act('settings.quickStep.cancelEdit', () => null);
  html = form();
  assert.doesNotMatch(html, /quick-rejected/);
  assert.equal(typed(html, 'name'), '');
  assert.equal(chosen(html, 'qkind.0'), '');
});

test('a refused rule stays as typed until another rule is opened, the edit is cancelled or a rule is saved', async () => {
  const stored: MailRule = {
    id: 'rule_factures',
    name: 'Factures',
    enabled: true,
    order: 0,
    match: 'all',
    conditions: [{ field: 'subject', operator: 'contains', value: 'facture' }],
    actions: [{ kind: 'flag' }],
    stopProcessing: false,
  } as MailRule;
  const service = createSettingsService({ settingsStore: memorySettingsStore() });
  const controller = createSettingsController({
    service,
    services: {
      accounts: {
        listAccounts: () =>
          [{ account: { id: 'cab', displayName: 'Cabinet' }, identity: {} }] as RegistryEntry[],
      },
      rules: () => ({ listRules: async () => [stored] }) as unknown as RulesService,
      folders: async () => [],
    },
    pages: [rulesPage],
    t: (k) => k,
    locale: () => 'fr',
    setTimer: () => undefined,
  });
  await controller.load();
  const form = () => {
    const html = rulesPage.render(controller.view());
    const at = html.indexOf('data-form="settings.rule.save"');
    return html.slice(at, html.indexOf('</form>', at));
  };
  const typed = (name: string) =>
    new RegExp(`<input (?:type="hidden" )?name="${name.replace('.', '\\.')}" value="([^"]*)"`).exec(
      form(),
    )?.[1];
  // A move without its folder: refused, kept as typed.
  await controller.submit(
    'settings.rule.save',
    fieldsOf({ ruleId: '', name: 'Lettres', 'value.0': 'lettre', 'kind.0': 'move' }),
  );
  assert.match(form(), /data-role="rule-invalid"/);
  assert.equal(typed('name'), 'Lettres');
  // Opening the stored rule shows it, not the refused one, and saves under its id.
  await controller.act('settings.rule.edit', (n) => (n === 'data-rule-id' ? stored.id : null));
  assert.doesNotMatch(form(), /rule-invalid/);
  assert.equal(typed('name'), 'Factures');
  assert.equal(typed('ruleId'), stored.id);
  // Refused again while editing; cancelling leaves an empty form for a new rule.
  await controller.submit(
    'settings.rule.save',
    fieldsOf({ ruleId: stored.id, name: 'Factures', 'value.0': 'facture', 'kind.0': 'move' }),
  );
  assert.match(form(), /data-role="rule-invalid"/);
  await controller.act('settings.rule.cancelEdit', () => null);
  assert.equal(typed('name'), '');
  assert.equal(typed('ruleId'), '');
});
