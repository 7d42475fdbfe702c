// The built-in add-ons as their own code judges messages, keeps its lists
// and draws its panels; then both signed for a build and loaded by the real
// catalogue and host, reading an inbox and writing their private storage.

import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { fasterThanLinear, repeated } from '@voldrane/testkit';
import { WITHDRAWN_KEY_IDS } from '@voldrane/contract/addon-manifest';
import type { MailPort } from '../addon-api.ts';
import { createAddonHost } from '../addon-host.ts';
import { createAssistantToolRegistry } from '../assistant-tools.ts';
import { createCatalogue } from '../catalogue.ts';
import { createPermissionStore } from '../permissions.ts';
import {
  judge,
  MAX_ALERTS,
  recordMessage,
  renderBristanePanel,
  scamSignals,
  emptyBristaneState,
  type ReadMessage,
} from './bristane.ts';
import { BRISTANE_TEXTS } from './bristane-texts.ts';
import { builtInAddons, BUILT_IN_MANIFESTS } from './index.ts';
import {
  emptyQuirdelState,
  invoiceWord,
  MAX_INVOICES,
  recordInvoice,
  renderQuirdelPanel,
} from './quirdel.ts';
import { QUIRDEL_TEXTS } from './quirdel-texts.ts';
import { signBuiltIns } from './sign-builtins.ts';

const DECEPTIVE = '<p>Voir <a href="https://collecte.example.net/x">www.ameli.fr</a></p>';
const URGENT = 'Votre compte suspendu sous 24 h si vous ne réagissez pas.';
const PASSWORD = 'Merci de confirmer votre mot de passe.';

describe('scam signals and alerts', () => {
  const cases: {
    name: string;
    message: ReadMessage;
    kinds: string[];
    risk: 'high' | 'check' | null;
  }[] = [
    {
      name: 'deceptive link alone',
      message: { html: DECEPTIVE },
      kinds: ['deceptive-link'],
      risk: null,
    },
    {
      name: 'deceptive link with urgency',
      message: { html: DECEPTIVE, text: URGENT },
      kinds: ['deceptive-link', 'urgency-language'],
      risk: 'high',
    },
    {
      name: 'disguised executable',
      message: { text: 'Ci-joint.', attachments: [{ filename: 'ordonnance.PDF.exe' }] },
      kinds: ['dangerous-attachment'],
      risk: 'high',
    },
    { name: 'urgency alone', message: { text: URGENT }, kinds: ['urgency-language'], risk: null },
    {
      name: 'password alone',
      message: { text: PASSWORD },
      kinds: ['sensitive-request'],
      risk: null,
    },
    {
      name: 'urgency and password',
      message: { text: `${URGENT} ${PASSWORD}` },
      kinds: ['urgency-language', 'sensitive-request'],
      risk: 'high',
    },
    {
      name: 'raw IPv4 link',
      message: { text: 'Connectez-vous sur http://192.0.2.7/login' },
      kinds: ['ip-literal-link'],
      risk: 'check',
    },
    {
      name: 'mixed-script host',
      message: { html: '<a href="https://xn--mazon-3ve.fr/">https://xn--mazon-3ve.fr/</a>' },
      kinds: ['lookalike-domain'],
      risk: 'check',
    },
    {
      name: 'words inside other words are not signals',
      message: { text: 'Attribut du fichier, libérez la cour sous 240 heures.' },
      kinds: [],
      risk: null,
    },
    {
      name: 'ordinary newsletter',
      message: {
        html: '<p>Le programme du congrès : <a href="https://www.congres-cardio.fr/p">www.congres-cardio.fr</a></p>',
      },
      kinds: [],
      risk: null,
    },
  ];
  for (const c of cases)
    test(c.name, () => {
      const signals = scamSignals(c.message);
      assert.deepEqual(
        signals.map((s) => s.kind),
        c.kinds,
      );
      assert.equal(judge(signals), c.risk);
    });

  test('evidence is the match with up to forty characters around it', () => {
    const before = 'x'.repeat(60);
    const [signal] = scamSignals({ text: `${before} mot de passe ${'y'.repeat(60)}` });
    assert.equal(signal?.evidence, `…${'x'.repeat(39)} mot de passe ${'y'.repeat(39)}…`);
  });

  test('the 101st alert pushes the oldest out; a message seen twice counts once', () => {
    let state = emptyBristaneState();
    for (let n = 1; n <= MAX_ALERTS + 1; n++)
      state = recordMessage(
        state,
        { id: `m${n}`, subject: `n${n}` },
        {
          attachments: [{ filename: 'a.scr' }],
        },
      );
    assert.equal(state.alerts.length, MAX_ALERTS);
    assert.equal(state.alerts[0]?.messageId, `m${MAX_ALERTS + 1}`);
    assert.ok(!state.alerts.some((a) => a.messageId === 'm1'));
    assert.equal(state.scanned, MAX_ALERTS + 1);
    assert.ok(state.seen.includes('m1'));
    state = recordMessage(state, { id: 'm-x' }, null);
    assert.equal(state.unreadable, 1);
  });

  test('the panel escapes what messages say and links each alert to its message', () => {
    const state = recordMessage(
      emptyBristaneState(),
      {
        id: 'm"1',
        subject: '<img src=x onerror=alert(1)>',
        from: 'a@b.test',
        date: '2026-12-01T10:00:00Z',
      },
      { html: DECEPTIVE, text: URGENT },
    );
    const html = renderBristanePanel(state, 'fr');
    assert.ok(!html.includes('<img'));
    assert.match(html, /data-message-ref="m&quot;1" data-message-folder="INBOX"/);
    assert.match(html, /Alertes à examiner : 1/);
    assert.match(
      html,
      /« www\.ameli\.fr » pointe en réalité vers https:\/\/collecte\.example\.net\/x/,
    );
    assert.match(renderBristanePanel(emptyBristaneState(), 'de'), /Schutz aktiv/);
    // A language absent from the table reads English.
    assert.match(renderBristanePanel(emptyBristaneState(), 'ja'), /Protection on/);
  });
});

describe('invoices', () => {
  const cases: [string, string | null][] = [
    ['Facture n° 2026-114', 'Facture'],
    ['Votre préfacture de décembre', null],
    ['Rechnungen Dezember', 'Rechnungen'],
    ['RE: invoice#42', 'invoice'],
    ['Nouvelle τιμολόγιο', 'τιμολόγιο'],
    ['ФАКТУРА за декември', 'ФАКТУРА'],
    ['Számlája elkészült', 'Számlája'],
    ['facturation trimestrielle', null],
    ['Compte rendu opératoire', null],
  ];
  for (const [subject, word] of cases)
    test(`"${subject}"`, () => assert.equal(invoiceWord(subject), word));

  test('the 51st invoice pushes the oldest out, and the panel keeps to reporting', () => {
    let state = emptyQuirdelState();
    for (let n = 1; n <= MAX_INVOICES + 1; n++)
      state = recordInvoice(state, {
        id: `f${n}`,
        subject: `Facture ${n}`,
        hasAttachments: n === 2,
      });
    assert.equal(state.invoices.length, MAX_INVOICES);
    assert.equal(state.invoices.at(-1)?.messageId, 'f2');
    const html = renderQuirdelPanel(state, 'fr');
    assert.match(html, /Factures signalées : 50/);
    assert.match(html, /pièce jointe/);
    assert.match(html, /Signalement seul/);
  });
});

test('both text tables carry the same keys in every language', () => {
  for (const table of [BRISTANE_TEXTS, QUIRDEL_TEXTS]) {
    const keys = Object.keys(table.fr!).sort();
    assert.equal(Object.keys(table).length, 25);
    for (const [language, texts] of Object.entries(table))
      assert.deepEqual(Object.keys(texts).sort(), keys, language);
  }
});

describe('signed for a build and run by the host', () => {
  const inbox = [
    {
      id: 'm1',
      subject: 'Facture de décembre',
      from: 'compta@fournisseur.test',
      hasAttachments: true,
    },
    { id: 'm2', subject: 'Dernier rappel', from: 'alerte@banque-x.test' },
    { id: 'm3', subject: 'Compte rendu', from: 'dr.lemoine@example.org' },
  ];
  const bodies: Record<string, ReadMessage> = {
    m1: { text: 'Veuillez trouver la facture.' },
    m2: { text: `${URGENT} ${PASSWORD}` },
    m3: { text: 'Bonjour, voici le compte rendu.' },
  };
  const mail: MailPort = {
    listMessages: async (_folder, options) => inbox.slice(0, Number(options.limit ?? 50)),
    getMessage: async (id) => bodies[id],
  };

  const start = async (signing: ReturnType<typeof signBuiltIns> | null, tamper = false) => {
    const logs: string[] = [];
    let settings: Record<string, unknown> = {};
    const addons = builtInAddons(signing).map((a) =>
      tamper ? { ...a, manifest: { ...(a.manifest as object), version: '9.9.9' } } : a,
    );
    const grants: Record<string, string[]> = Object.fromEntries(
      BUILT_IN_MANIFESTS.map((m) => [String(m.id), m.permissions as string[]]),
    );
    const host = createAddonHost({
      catalogue: createCatalogue({
        builtIns: addons,
        settings: { read: async () => settings, write: async (next) => void (settings = next) },
        readFeed: async () => null,
        feedContext: async () => ({ channel: 'stable', hostVersion: '1.0.0', installSeed: '0' }),
        log: (line) => logs.push(line),
      }),
      permissions: createPermissionStore({ load: async () => grants, save: async () => {} }),
      tools: createAssistantToolRegistry(),
      settings: { read: async () => settings, write: async (next) => void (settings = next) },
      accounts: () => ({ shown: 'compte-1', all: ['compte-1'] }),
      mailFor: () => mail,
      netFetchJson: async () => {
        throw new Error('no network here');
      },
      locale: { getLocale: () => 'fr-FR', subscribe: () => () => {} },
      t: (key) => key,
      startWorker: () => {
        throw new Error('no worker for built-ins');
      },
      log: (line) => logs.push(line),
      every: () => () => {},
    });
    await host.start();
    return { host, logs };
  };

  test('a build key signs both manifests; the host runs them on the inbox', async () => {
    const signing = signBuiltIns(BUILT_IN_MANIFESTS, {});
    assert.notEqual(signing.key.keyId, 'calwend-first-party-2026-09');
    const { host, logs } = await start(signing);
    assert.deepEqual(logs, []);
    assert.ok(host.isActive('voldrane.bristane') && host.isActive('voldrane.quirdel'));
    assert.ok(host.isActive('voldrane.pravelon'));
    const done: Record<string, RegExp> = {
      'voldrane.bristane': /Messages analysés : 3/,
      'voldrane.quirdel': /Messages analysés : 3/,
      'voldrane.pravelon': /sur 3 message\(s\) analysé\(s\)/,
    };
    const panels = async () => {
      for (let i = 0; i < 100; i++) {
        const all = host.panels();
        if (all.every((p) => done[p.addonId]!.test(p.html))) return all;
        await new Promise((r) => setTimeout(r, 10));
      }
      return host.panels();
    };
    const all = await panels();
    const [alerts, invoices, digest] = Object.keys(done).map((id) =>
      all.find((p) => p.addonId === id),
    );
    // Without a paired agent the digest says so and condenses what is loaded here.
    assert.match(digest!.html, /Aucun agent Pravelon apparié/);
    assert.match(digest!.html, /3 expéditeur\(s\) condensé\(s\)/);
    assert.match(alerts!.html, /Alertes à examiner : 1/);
    assert.match(alerts!.html, /data-message-ref="m2"/);
    assert.match(invoices!.html, /Factures signalées : 1/);
    assert.match(invoices!.html, /« Facture »/);
    host.stop();
  });

  test('unsigned or altered built-ins never run', async () => {
    for (const [signing, tamper] of [
      [null, false],
      [signBuiltIns(BUILT_IN_MANIFESTS, {}), true],
    ] as const) {
      const { host, logs } = await start(signing, tamper);
      assert.equal(host.isActive('voldrane.bristane'), false);
      assert.equal(
        logs.filter((l) => l.includes('addon intégré refusé')).length,
        BUILT_IN_MANIFESTS.length,
      );
      host.stop();
    }
  });

  test('a release build signs with the named key under the first-party id', async () => {
    const { makeEd25519Key } = await import('@voldrane/testkit');
    const key = makeEd25519Key();
    try {
      const signing = signBuiltIns(BUILT_IN_MANIFESTS, {
        VOLDRANE_ADDON_SIGNING_KEY: key.privateKeyFile,
      });
      assert.deepEqual(signing.key, {
        keyId: 'calwend-first-party-2026-09',
        algorithm: 'Ed25519',
        publicKey: key.publicKey,
      });
      assert.ok(!WITHDRAWN_KEY_IDS.includes(signing.key.keyId));
    } finally {
      key.remove();
    }
  });
});

test('the scam signals of an HTML body cost time linear in it, whatever tags it leaves open', () => {
  const cases = [
    ['runs of "<"', repeated('<')],
    ['tags never closed after a tag', (n: number) => `<p>${repeated('<b ')(n)}`],
  ] as const;
  assert.deepEqual(
    fasterThanLinear((html: string) => scamSignals({ html }), cases),
    [],
  );
});
