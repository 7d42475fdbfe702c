import assert from 'node:assert/strict';
import { test } from 'node:test';
import { checkAddonManifest } from '@voldrane/contract/addon-manifest';
import { testManifest } from '@voldrane/contract/testing/addon-signer';
import { createAddonApi, type AddonApiContext, type MailEvent } from './addon-api.ts';
import { createAssistantToolRegistry } from './assistant-tools.ts';

type Json = Record<string, unknown>;

function context(permissions: string[], extra: Partial<AddonApiContext> = {}) {
  const granted = new Set(permissions);
  const panels: string[] = [];
  const fetched: Json[] = [];
  const ctx: AddonApiContext = {
    manifest: checkAddonManifest(
      testManifest({
        permissions: [...permissions, 'ui.panel', 'net.fetch', 'assistant.tools'],
        assistantTools: [{ name: 'resumer', description: '  Résume.  ' }],
        netFetchDomains: ['api.exemple.fr', '127.0.0.1:7847', 'outil.localhost'],
      }),
    ),
    granted: () => granted,
    accountId: 'compte-1',
    mail: null,
    panels: {
      setContent: (id, panel, content) => panels.push(`${id}/${panel}:${content.html}`),
      clear: (id, panel) => panels.push(`${id}/${panel}:vide`),
    },
    storage: new Map(),
    netFetchJson: async (params) => {
      fetched.push(params as unknown as Json);
      return { status: 200, ok: true, json: { recu: true } };
    },
    tools: createAssistantToolRegistry(),
    locale: { getLocale: () => 'fr', subscribe: () => () => {} },
    provisioning: null,
    ...extra,
  };
  return { ctx, granted, panels, fetched };
}

/** A folder of `count` messages, newest first, listed by cursor like the agent. */
function folderOf(count: number) {
  const messages = Array.from({ length: count }, (_, i) => ({ id: `m${i + 1}` }));
  const asked: { limit?: number; cursor?: string }[] = [];
  let watcher: ((message: Json) => void) | null = null;
  return {
    asked,
    add: (message: Json) => watcher?.(message),
    mail: {
      listMessages: async (_folder: string, options: { limit?: number; cursor?: string }) => {
        asked.push(options);
        const start = options.cursor ? messages.findIndex((m) => m.id === options.cursor) + 1 : 0;
        return messages.slice(start, start + (options.limit ?? 50));
      },
      watchFolder: (_folder: string, listener: (message: Json) => void) => {
        watcher = listener;
        return () => (watcher = null);
      },
    },
  };
}

test('subscribeMail backfills by pages of 50 up to the limit, tells whether older ones remain, then goes live', async () => {
  const cases: [number, number | undefined, number, boolean, number][] = [
    // folder size, limit, delivered, truncated, list calls
    [30, undefined, 30, false, 1],
    [200, undefined, 200, false, 5],
    [230, undefined, 200, true, 5],
    [120, 100, 100, true, 3],
    [100, 100, 100, false, 3],
  ];
  for (const [size, limit, delivered, truncated, calls] of cases) {
    const folder = folderOf(size);
    const { ctx } = context(['mail.subscribe'], { mail: folder.mail });
    const events: MailEvent[] = [];
    const { api } = createAddonApi(ctx);
    const answer = await api.subscribeMail(
      limit === undefined ? { folder: 'INBOX' } : { folder: 'INBOX', backfillLimit: limit },
      (e) => events.push(e),
    );
    const label = `${size}/${limit}`;
    assert.equal(events.length, delivered, label);
    assert.ok(events.every((e) => e.origin === 'backfill'));
    assert.equal(answer.backfillTruncated, truncated, label);
    assert.equal(folder.asked.length, calls, label);
    assert.deepEqual(folder.asked[1] ?? {}, size > 50 ? { limit: 50, cursor: 'm50' } : {});
    folder.add({ id: 'nouveau' });
    assert.deepEqual(events.at(-1), { origin: 'live', message: { id: 'nouveau' } });
    answer.unsubscribe();
    folder.add({ id: 'après' });
    assert.equal(events.at(-1)!.message.id, 'nouveau');
  }
});

test('every call checks its permission first; mail needs a transport that has the method', async () => {
  const { ctx } = context([]);
  const { api } = createAddonApi(ctx);
  const denied = (permission: string) => ({
    message: `L'addon "fr.exemple.rappels" n'a pas la permission "${permission}".`,
  });
  await assert.rejects(api.mail.listMessages('INBOX'), {
    name: 'MailPermissionDeniedError',
    ...denied('mail.read'),
  });
  await assert.rejects(api.mail.sendMessage({}), denied('mail.send'));
  await assert.rejects(api.mail.moveMessage('m1', 'Archives'), denied('mail.write'));
  await assert.rejects(
    api.subscribeMail({ folder: 'INBOX' }, () => {}),
    denied('mail.subscribe'),
  );
  assert.throws(() => api.panel.setContent('rappels', {}), {
    name: 'AddonPermissionDeniedError',
    ...denied('ui.panel'),
  });
  assert.throws(() => api.storage.read('x'), denied('storage.private'));
  await assert.rejects(api.net.fetchJson('https://api.exemple.fr/'), denied('net.fetch'));
  await assert.rejects(api.ai.assist({}), denied('ai.assist'));
  await assert.rejects(api.account.deliverToLocalAgent(), denied('account.provision'));
  assert.throws(() => api.assistant.registerTool('resumer', () => ''), denied('assistant.tools'));
  assert.throws(() => api.copilot.registerProvider({}), denied('copilot.provide'));
  assert.equal(api.locale.getLocale(), 'fr');

  const granted = context([
    'mail.read',
    'mail.send',
    'ai.assist',
    'account.provision',
    'assistant.tools',
  ]);
  const sent: Json[] = [];
  granted.ctx.mail = { sendMessage: async (m) => void sent.push(m) };
  const open = createAddonApi(granted.ctx).api;
  await assert.rejects(open.mail.getMessage('m1'), {
    name: 'MailTransportCapabilityError',
    message: 'Le transport mail branché ne fournit pas la capacité "getMessage".',
  });
  await open.mail.sendMessage({
    to: ['a@exemple.fr'],
    from: 'usurpe@exemple.fr',
    replyTo: 'x',
    forwardOf: 'm1',
  });
  assert.deepEqual(sent, [{ to: ['a@exemple.fr'] }]);
  await assert.rejects(open.ai.assist({}), {
    message:
      "Consentement global manquant pour l'assistant IA Hestramo (AppSettings.aiAssistant.enabled).",
  });
  await assert.rejects(open.account.deliverToLocalAgent(), {
    name: 'AccountProvisioningUnavailableError',
    message:
      "Aucun magasin d'identifiants n'est branché sur cette plateforme : l'addon \"fr.exemple.rappels\" ne peut pas provisionner de compte.",
  });
  assert.throws(() => open.assistant.registerTool('traduire', () => ''), {
    name: 'UndeclaredAssistantToolError',
    message:
      'L\'addon "fr.exemple.rappels" n\'a pas déclaré l\'outil "traduire" dans son manifeste (assistantTools).',
  });
  open.assistant.registerTool('resumer', () => 'ok');
  assert.deepEqual(granted.ctx.tools.listTools(), [
    {
      id: 'fr.exemple.rappels/resumer',
      addonId: 'fr.exemple.rappels',
      name: 'resumer',
      description: 'Résume.',
    },
  ]);
});

test('net.fetchJson goes to the agent only for a declared host, https or http on loopback', async () => {
  const { ctx, fetched } = context(['net.fetch']);
  const { api } = createAddonApi(ctx);
  const allowed = [
    'https://api.exemple.fr/patients',
    'https://api.exemple.fr:8443/patients',
    'http://127.0.0.1:7847/mcp',
  ];
  for (const url of allowed) await api.net.fetchJson(url, { method: 'POST', body: { a: 1 } });
  assert.deepEqual(
    fetched.map((f) => [f.url, f.method, (f.manifest as Json).id]),
    allowed.map((url) => [url, 'POST', 'fr.exemple.rappels']),
  );
  const refused: [string, string][] = [
    ['http://api.exemple.fr/', 'api.exemple.fr'],
    ['https://autre.exemple.fr/', 'autre.exemple.fr'],
    ['http://127.0.0.1:8080/', '127.0.0.1:8080'],
    ['http://outil.localhost/', 'outil.localhost'],
    ['http://[::1]:7847/', '[::1]:7847'],
    ['ftp://api.exemple.fr/', 'api.exemple.fr'],
  ];
  for (const [url, host] of refused)
    await assert.rejects(api.net.fetchJson(url), {
      name: 'NetFetchDomainDeniedError',
      message: `L'addon "fr.exemple.rappels" n'est pas autorisé à contacter le domaine "${host}".`,
    });
  assert.equal(fetched.length, allowed.length);
});

test('after deactivation mail fails, writes are dropped, reads fail and subscriptions stop', async () => {
  const folder = folderOf(2);
  const { ctx, panels } = context(
    ['mail.read', 'mail.subscribe', 'storage.private', 'assistant.tools', 'ui.panel'],
    {
      mail: folder.mail,
    },
  );
  const { api, deactivate } = createAddonApi(ctx);
  const events: MailEvent[] = [];
  await api.subscribeMail({ folder: 'INBOX' }, (e) => events.push(e));
  api.storage.write('cle', { n: 1 });
  assert.deepEqual(api.storage.read('cle'), { n: 1 });
  api.panel.setContent('rappels', { title: 'T', html: '<p>1</p>' });
  api.assistant.registerTool('resumer', () => 'ok');
  deactivate();
  folder.add({ id: 'tard' });
  assert.equal(events.length, 2);
  await assert.rejects(api.mail.listMessages('INBOX'), {
    name: 'AddonDeactivatedError',
    message: 'L\'addon "fr.exemple.rappels" a été désactivé.',
  });
  api.storage.write('cle', { n: 2 });
  assert.throws(() => api.storage.read('cle'), { name: 'AddonDeactivatedError' });
  api.panel.setContent('rappels', { title: 'T', html: '<p>2</p>' });
  assert.deepEqual(panels, ['fr.exemple.rappels/rappels:<p>1</p>']);
  assert.deepEqual(ctx.tools.listTools(), []);
  assert.deepEqual(ctx.storage.get('cle'), { n: 1 });
});

test('the assistant registry keeps text fields, wants text back and cuts long answers', async () => {
  const tools = createAssistantToolRegistry();
  let received: unknown;
  tools.register('fr.a', 'echo', 'Renvoie.', (input) => {
    received = input;
    return input.texte ?? '';
  });
  tools.register('fr.a', 'nombre', 'Un nombre.', () => 42);
  tools.register('fr.a', 'long', 'Long.', () => 'x'.repeat(20_001));
  assert.equal(await tools.run('fr.a/echo', { texte: 'bonjour', n: 2, o: { a: 1 } }), 'bonjour');
  assert.deepEqual(received, { texte: 'bonjour' });
  assert.ok(Object.isFrozen(received));
  await assert.rejects(tools.run('fr.a/nombre', {}), {
    message: "L'outil « fr.a/nombre » n'a pas rendu de texte.",
  });
  assert.equal(await tools.run('fr.a/long', {}), `${'x'.repeat(20_000)}…`);
  await assert.rejects(tools.run('fr.b/rien', {}), {
    name: 'UnknownAssistantToolError',
    message: "Aucun outil d'assistant enregistré sous « fr.b/rien ».",
  });
  tools.unregisterAddon('fr.a');
  assert.deepEqual(tools.listTools(), []);
});
