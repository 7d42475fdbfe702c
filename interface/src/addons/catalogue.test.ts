import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { after, test } from 'node:test';
import { checkAddonManifest } from '@voldrane/contract/addon-manifest';
import { rolloutBucket } from '@voldrane/contract/release-feed';
import { addonSigner, testManifest } from '@voldrane/contract/testing/addon-signer';
import { createAddonHost } from './addon-host.ts';
import { createAssistantToolRegistry } from './assistant-tools.ts';
import { createCatalogue, type AddonSettingsPort } from './catalogue.ts';
import { checkDeliveredCode, fetchDeliveredAddon, type AddonOffer } from './package-check.ts';
import { createPermissionStore, type AddonGrants } from './permissions.ts';
import type { WorkerLike } from './worker-host.ts';

type Json = Record<string, unknown>;
const signer = addonSigner();
after(() => signer.remove());
const sha = (bytes: string | Uint8Array) => createHash('sha256').update(bytes).digest('hex');

function delivered(id: string, version: string, code = `// ${id} ${version}`, extra: Json = {}) {
  const manifest = signer.sign(
    testManifest({
      id,
      version,
      permissions: ['ui.panel'],
      netFetchDomains: undefined,
      code: { size: Buffer.byteLength(code), sha256: sha(code) },
      ...extra,
    }),
  );
  return { manifest, code };
}

/** A package server in memory: url → bytes. */
function packages() {
  const files = new Map<string, Uint8Array>();
  return {
    download: async (url: string) => files.get(url) ?? null,
    offer(
      addon: { manifest: Json; code: string },
      url = `https://paquets.test/${String(addon.manifest.id)}-${String(addon.manifest.version)}`,
    ) {
      const bytes = new TextEncoder().encode(JSON.stringify(addon));
      files.set(url, bytes);
      return {
        addonId: String(addon.manifest.id),
        version: String(addon.manifest.version),
        url,
        sha256: sha(bytes),
        size: bytes.length,
      };
    },
    put: (url: string, body: string) => files.set(url, new TextEncoder().encode(body)),
  };
}

test('a delivered package is checked whole: bytes, add-on, signature, pinned code, no credential reading', async () => {
  const store = packages();
  const good = delivered('fr.a', '1.0.0');
  const offer = store.offer(good);
  assert.equal((await fetchDeliveredAddon(offer, store.download, signer.trust)).code, good.code);
  const cases: [AddonOffer, string][] = [
    [{ ...offer, url: 'https://paquets.test/absent' }, "Paquet de l'addon « fr.a » introuvable."],
    [
      { ...offer, size: offer.size + 1 },
      "Le paquet de l'addon « fr.a » ne correspond pas au flux signé.",
    ],
    [
      { ...offer, sha256: sha('autre') },
      "Le paquet de l'addon « fr.a » ne correspond pas au flux signé.",
    ],
    [
      { ...offer, version: '1.0.1' },
      "Le paquet ne contient pas l'addon annoncé par le flux (« fr.a » 1.0.1).",
    ],
  ];
  store.put('https://paquets.test/illisible', '{"manifest":');
  const broken = new TextEncoder().encode('{"manifest":');
  cases.push([
    {
      addonId: 'fr.a',
      version: '1.0.0',
      url: 'https://paquets.test/illisible',
      sha256: sha(broken),
      size: broken.length,
    },
    "Paquet de l'addon « fr.a » mal formé.",
  ]);
  const tampered = store.offer({ ...good, code: `${good.code} ` }, 'https://paquets.test/altere');
  cases.push([tampered, "Le code de l'addon « fr.a » ne correspond pas à son manifeste signé."]);
  const reader = store.offer(
    delivered('fr.a', '1.0.0', 'x', { permissions: ['ui.panel', 'account.provision.read'] }),
    'https://paquets.test/lecteur',
  );
  cases.push([reader, "L'addon livré « fr.a » demande à lire les identifiants de boîte : refusé."]);
  const unpinned = { manifest: signer.sign(testManifest({ id: 'fr.a' })), code: '' };
  cases.push([
    store.offer(unpinned, 'https://paquets.test/sans-empreinte'),
    "L'addon « fr.a » ne déclare pas l'empreinte de son code.",
  ]);
  for (const [bad, message] of cases)
    await assert.rejects(fetchDeliveredAddon(bad, store.download, signer.trust), {
      name: 'AddonPackageError',
      message,
    });
  await assert.rejects(
    checkDeliveredCode({ ...good, manifest: { ...good.manifest, name: 'Autre' } }, signer.trust),
    {
      name: 'InvalidAddonSignatureError',
    },
  );
});

function memorySettings(initial: Json = {}): AddonSettingsPort & { value: () => Json } {
  let addons = structuredClone(initial);
  return {
    read: async () => structuredClone(addons),
    write: async (next) => void (addons = structuredClone(next)),
    value: () => addons,
  };
}

const SEED = '0'.repeat(32);
const feedEntry = (offer: AddonOffer, extra: Json = {}) => ({
  ...offer,
  minHostVersion: '1.0.0',
  channel: 'stable',
  status: 'active',
  rolloutPercent: 100,
  ...extra,
});

test('load refuses tampered stored add-ons; the feed brings updates, revocations and admitted offers', async () => {
  const store = packages();
  const a1 = delivered('fr.a', '1.0.0');
  const b1 = delivered('fr.b', '1.0.0');
  const settings = memorySettings({
    delivered: [a1, b1, { ...delivered('fr.c', '1.0.0'), code: 'altéré' }],
  });
  let feed: Json | null = null;
  const catalogue = createCatalogue({
    builtIns: [],
    settings,
    readFeed: async () => feed as never,
    feedContext: async () => ({ channel: 'stable', hostVersion: '2.0.0', installSeed: SEED }),
    download: store.download,
    trust: signer.trust,
  });
  await catalogue.load();
  assert.deepEqual(
    catalogue.entries().map((e) => e.manifest.id),
    ['fr.a', 'fr.b'],
  );
  assert.deepEqual(catalogue.refused(), ['fr.c']);
  assert.deepEqual(settings.value().installed, ['fr.a', 'fr.b', 'fr.c']);
  assert.deepEqual(await catalogue.synchronise(), []);

  // The bucket of this seed for each candidate decides what is admitted.
  const inBucket = (key: string) => rolloutBucket(SEED, key) + 1;
  const outBucket = (key: string) => rolloutBucket(SEED, key);
  const a2 = store.offer(delivered('fr.a', '1.1.0'));
  const a3 = store.offer(delivered('fr.a', '1.2.0'));
  const d1 = store.offer(delivered('fr.d', '1.0.0'));
  const d2 = store.offer(delivered('fr.d', '2.0.0'));
  const e1 = store.offer(delivered('fr.e', '1.0.0'));
  feed = {
    addons: [
      feedEntry(a2, { rolloutPercent: inBucket('fr.a@1.1.0') }),
      feedEntry(a3, { rolloutPercent: outBucket('fr.a@1.2.0') }),
      { ...feedEntry(store.offer(b1)), status: 'revoked' },
      feedEntry(d1),
      feedEntry(d2, { minHostVersion: '3.0.0' }),
      feedEntry(e1, { channel: 'beta' }),
    ],
  };
  assert.deepEqual(await catalogue.synchronise(), ['fr.a', 'fr.b']);
  assert.deepEqual(
    catalogue.entries().map((e) => `${e.manifest.id}@${e.manifest.version}`),
    ['fr.a@1.1.0'],
  );
  assert.deepEqual(catalogue.revoked(), ['fr.b']);
  assert.deepEqual(
    catalogue.offers().map((o) => `${o.addonId}@${o.version}`),
    ['fr.d@1.0.0'],
  );
  assert.equal(
    (settings.value().delivered as { manifest: Json }[]).find((a) => a.manifest.id === 'fr.a')!
      .manifest.version,
    '1.1.0',
  );

  await assert.rejects(catalogue.install('fr.e'), { message: 'Addon non proposé : fr.e' });
  await catalogue.install('fr.d');
  assert.deepEqual(catalogue.offers(), []);
  assert.ok((settings.value().installed as string[]).includes('fr.d'));
  await catalogue.uninstall('fr.b');
  assert.deepEqual(catalogue.revoked(), []);
  assert.deepEqual(
    catalogue.entries().map((e) => e.manifest.id),
    ['fr.a', 'fr.d'],
  );
  assert.ok(!(settings.value().installed as string[]).includes('fr.b'));
});

function grantsPort(initial: AddonGrants = {}) {
  let stored = structuredClone(initial);
  const saves: AddonGrants[] = [];
  return {
    saves,
    set: (grants: AddonGrants) => (stored = structuredClone(grants)),
    load: async () => structuredClone(stored),
    save: async (grants: AddonGrants) => {
      saves.push(structuredClone(grants));
      stored = structuredClone(grants);
    },
  };
}

test('grants follow the manifest: undeclared ones drop, changed domains withdraw net.fetch until granted again', async () => {
  const manifest = checkAddonManifest(
    testManifest({
      permissions: ['ui.panel', 'net.fetch'],
      netFetchDomains: ['b.exemple.fr', '127.0.0.1'],
    }),
  );
  const port = grantsPort({
    'fr.exemple.rappels': [
      'ui.panel',
      'net.fetch',
      'mail.read',
      'net.fetch.domains:["a.exemple.fr"]',
    ],
    'fr.ailleurs': ['mail.read'],
  });
  const store = createPermissionStore(port);
  await store.hydrate([manifest]);
  assert.deepEqual([...store.granted('fr.exemple.rappels')], ['ui.panel']);
  assert.deepEqual(port.saves.at(-1), {
    'fr.ailleurs': ['mail.read'],
    'fr.exemple.rappels': ['ui.panel'],
  });

  await store.grant(manifest, 'net.fetch');
  assert.deepEqual(port.saves.at(-1)!['fr.exemple.rappels'], [
    'ui.panel',
    'net.fetch',
    'net.fetch.domains:["127.0.0.1","b.exemple.fr"]',
  ]);
  // The same domains read back keep the grant; a grant without a recorded set records the current one.
  await createPermissionStore(port).hydrate([manifest]);
  port.set({ 'fr.exemple.rappels': ['net.fetch', 'ui.panel'] });
  const fresh = createPermissionStore(port);
  await fresh.hydrate([manifest]);
  assert.ok(fresh.granted('fr.exemple.rappels').has('net.fetch'));
  assert.ok(
    port.saves
      .at(-1)!
      ['fr.exemple.rappels']!.includes('net.fetch.domains:["127.0.0.1","b.exemple.fr"]'),
  );

  // Another device revoked ui.panel: re-applying drops it here too.
  port.set({
    'fr.exemple.rappels': ['net.fetch', 'net.fetch.domains:["127.0.0.1","b.exemple.fr"]'],
  });
  await fresh.reapplyRevocations();
  assert.deepEqual([...fresh.granted('fr.exemple.rappels')], ['net.fetch']);
  await fresh.revokeAll('fr.exemple.rappels');
  assert.deepEqual(port.saves.at(-1)!['fr.exemple.rappels'], []);
});

/** A worker that answers nothing: what the host posts, and its end. */
function silentWorker() {
  const posted: Json[] = [];
  let listener: ((event: { data: unknown }) => void) | null = null;
  let terminated = false;
  const worker: WorkerLike = {
    postMessage: (m) => void posted.push(m as Json),
    addEventListener: (_type, l) => void (listener = l),
    terminate: () => void (terminated = true),
  };
  return {
    worker,
    posted,
    say: (data: Json) => listener?.({ data }),
    terminated: () => terminated,
  };
}

test('the host runs nothing before the checks and the grants, and serves worker calls by name only', async () => {
  const store = packages();
  const code = 'voldrane.call("panel.setContent", ["rappels", {}]);';
  const addon = delivered('fr.a', '1.0.0', code, {
    permissions: ['ui.panel', 'assistant.tools'],
    assistantTools: [{ name: 'resumer', description: 'Résume.' }],
  });
  const workers: ReturnType<typeof silentWorker>[] = [];
  const tools = createAssistantToolRegistry();
  const settings = memorySettings({ delivered: [addon] });
  const grants = grantsPort({ 'fr.a': ['ui.panel'] });
  const logs: string[] = [];
  const host = createAddonHost({
    catalogue: createCatalogue({
      builtIns: [],
      settings,
      readFeed: async () => null,
      feedContext: async () => ({ channel: 'stable', hostVersion: '1.0.0', installSeed: SEED }),
      download: store.download,
      trust: signer.trust,
    }),
    permissions: createPermissionStore(grants),
    tools,
    settings,
    accounts: () => ({ shown: 'c1', all: ['c1'] }),
    mailFor: () => null,
    netFetchJson: async () => ({ status: 200, ok: true }),
    locale: { getLocale: () => 'fr', subscribe: () => () => {} },
    t: (key, params) => (params ? `${key} ${JSON.stringify(params)}` : key),
    startWorker: () => {
      const w = silentWorker();
      workers.push(w);
      return w.worker;
    },
    trust: signer.trust,
    log: (line) => logs.push(line),
    every: () => () => {},
  });
  await host.start();
  assert.equal(workers.length, 0);
  assert.deepEqual(
    host.panels().map((p) => p.notice),
    [
      'addons.panel.awaitingPermissions {"name":"Rappels patients","permissions":"addons.permission.assistant.tools.label"}',
    ],
  );
  await host.grant('fr.a', 'assistant.tools');
  assert.equal(workers.length, 1);
  const w = workers[0]!;
  assert.deepEqual(w.posted[0], { type: 'load', source: code });

  // Calls by name: only the add-on namespaces, own methods, locale.getLocale and the two account hand-overs.
  const answers: Json[] = [];
  for (const [id, method, args] of [
    [1, 'locale.getLocale', null],
    [2, 'locale.subscribe', null],
    [3, 'panel.constructor', null],
    [4, 'mail.__proto__', null],
    [5, 'account.read', null],
    [6, 'assistant.registerTool', ['resumer', null]],
    [7, 'account.deliverToLocalAgent', null],
    [
      8,
      'panel.setContent',
      ['rappels', { title: 'T', html: '<p onclick="x()">ok</p><script>x()</script>' }],
    ],
  ] as const) {
    w.say({ type: 'call', id, method, args });
    await new Promise((r) => setTimeout(r, 5));
    answers.push(w.posted.at(-1)!);
  }
  const refused = (id: number, method: string) => ({
    type: 'error',
    id,
    message: `Méthode non disponible pour un addon : « ${method} ».`,
  });
  assert.deepEqual(answers, [
    { type: 'result', id: 1, value: 'fr' },
    refused(2, 'locale.subscribe'),
    refused(3, 'panel.constructor'),
    refused(4, 'mail.__proto__'),
    refused(5, 'account.read'),
    refused(6, 'assistant.registerTool'),
    {
      type: 'error',
      id: 7,
      message: 'L\'addon "fr.a" n\'a pas la permission "account.provision".',
    },
    { type: 'result', id: 8, value: null },
  ]);
  assert.deepEqual(
    host.panels().map((p) => p.html),
    ['<p>ok</p>'],
  );

  // A tool the worker provides, run by the assistant, times out; stopping fails what is pending.
  w.say({ type: 'provideTool', name: 'resumer' });
  w.say({ type: 'provideTool', name: 'non_declare' });
  assert.deepEqual(
    tools.listTools().map((t) => t.id),
    ['fr.a/resumer'],
  );
  const pending = tools.run('fr.a/resumer', { texte: 'a' });
  await new Promise((r) => setTimeout(r, 5));
  assert.deepEqual(w.posted.at(-1), {
    type: 'invoke',
    id: 1,
    name: 'resumer',
    input: { texte: 'a' },
  });
  w.say({ type: 'invoked', id: 1, value: 'résumé' });
  assert.equal(await pending, 'résumé');
  const stopped = tools.run('fr.a/resumer', {});
  await host.revoke('fr.a', 'ui.panel');
  await assert.rejects(stopped, { message: "L'addon a été arrêté." });
  assert.ok(w.terminated());
  assert.deepEqual(tools.listTools(), []);
  assert.deepEqual(logs, []);
});

test('a worker tool that never answers fails after its time limit', async () => {
  const { startWorkerAddon } = await import('./worker-host.ts');
  const { createAddonApi } = await import('./addon-api.ts');
  const manifest = checkAddonManifest(
    testManifest({
      permissions: ['assistant.tools'],
      panels: [],
      netFetchDomains: undefined,
      assistantTools: [{ name: 'lent', description: 'Lent.' }],
    }),
  );
  const tools = createAssistantToolRegistry();
  const { api } = createAddonApi({
    manifest,
    granted: () => new Set(['assistant.tools']),
    accountId: '',
    mail: null,
    panels: { setContent: () => {}, clear: () => {} },
    storage: new Map(),
    netFetchJson: async () => ({ status: 200, ok: true }),
    tools,
    locale: { getLocale: () => 'fr', subscribe: () => () => {} },
    provisioning: null,
  });
  const w = silentWorker();
  startWorkerAddon({
    manifest,
    code: '',
    api,
    tools,
    startWorker: () => w.worker,
    toolTimeoutMs: 30,
  });
  w.say({ type: 'provideTool', name: 'lent' });
  await assert.rejects(tools.run('fr.exemple.rappels/lent', {}), {
    message: "L'outil « lent » n'a pas répondu en 60 s.",
  });
});
