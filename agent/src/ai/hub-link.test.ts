// The desktop hub link, through the real agent's methods against the test
// hub on a Unix socket in a temporary runtime folder: detection and its
// reasons, pairing with the token kept as a secret only, the declared
// catalogue, context checks, pushed commands relayed as events and answered
// with the interface's verdict, and a hub that falls silent, floods, talks
// nonsense or hangs up.

import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { hostname } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  startTestHub,
  type HubMode,
  type RunningHub,
  startAgent,
  type AgentProcess,
} from '@voldrane/testkit';

let nextId = 1;
async function call(agent: AgentProcess, method: string, params: unknown = {}): Promise<unknown> {
  const id = nextId++;
  agent.request(id, method, params);
  const reply = await agent.reply(id);
  if (reply.error) throw new Error(JSON.stringify(reply.error));
  return reply.result;
}

const events = (agent: AgentProcess, name: string) =>
  agent.messages().filter((m) => m.event === name) as { event: string; payload: never }[];

async function until<T>(probe: () => T | undefined): Promise<T> {
  for (const end = Date.now() + 60_000; Date.now() < end;) {
    const found = probe();
    if (found !== undefined) return found;
    await new Promise((r) => setTimeout(r, 20));
  }
  throw new Error('délai dépassé');
}

const TOKEN = 'jeton-du-hub-7f3a9c2e51';
const CODE = '428613';

test('detection names why no hub can be reached', async () => {
  const hub = await startTestHub();
  const agent = startAgent({ XDG_RUNTIME_DIR: hub.runtimeDir });
  const noRuntime = startAgent({ XDG_RUNTIME_DIR: '' });
  try {
    assert.deepEqual(await call(noRuntime, 'hubDetect'), {
      etat: 'absent',
      raison: 'pas de dossier privé pour le descripteur',
    });
    const cases: { name: string; descriptor: unknown; mode?: HubMode; etat: unknown }[] = [
      { name: 'the hub answers', descriptor: 'hub', etat: { etat: 'present' } },
      {
        name: 'a refusal still speaks the protocol',
        descriptor: 'hub',
        mode: 'refuse',
        etat: { etat: 'present' },
      },
      { name: 'not JSON', descriptor: 'pas du json', etat: 'pas de descripteur lisible' },
      {
        name: 'another protocol',
        descriptor: { protocole: 'autre', version: 1, canal: hub.socketPath },
        etat: 'descripteur d un autre protocole',
      },
      {
        name: 'another version',
        descriptor: { protocole: 'hestramo-hub', version: 2, canal: hub.socketPath },
        etat: 'descripteur d un autre protocole',
      },
      {
        name: 'a network channel',
        descriptor: { protocole: 'hestramo-hub', version: 1, canal: 'tcp://127.0.0.1:9' },
        etat: 'canal non local refusé',
      },
      {
        name: 'an address dressed as a path',
        descriptor: { protocole: 'hestramo-hub', version: 1, canal: '/x://hub' },
        etat: 'canal non local refusé',
      },
      {
        name: 'nobody on the socket',
        descriptor: {
          protocole: 'hestramo-hub',
          version: 1,
          canal: join(hub.runtimeDir, 'absent.sock'),
        },
        etat: 'le canal ne répond pas',
      },
      { name: 'a silent hub', descriptor: 'hub', mode: 'silent', etat: 'le canal ne répond pas' },
      {
        name: 'an answer without a boolean ok',
        descriptor: 'hub',
        mode: 'unreadable',
        etat: 'le canal ne parle pas le protocole du hub',
      },
    ];
    for (const c of cases) {
      hub.mode = c.mode ?? 'answer';
      if (c.descriptor === 'hub')
        hub.writeDescriptor({ protocole: 'hestramo-hub', version: 1, canal: hub.socketPath });
      else if (typeof c.descriptor === 'string') writeFileSync(hub.descriptorFile, c.descriptor);
      else hub.writeDescriptor(c.descriptor);
      const expected = typeof c.etat === 'string' ? { etat: 'absent', raison: c.etat } : c.etat;
      assert.deepEqual(await call(agent, 'hubDetect'), expected, c.name);
    }
  } finally {
    agent.kill();
    noRuntime.kill();
    await hub.stop();
  }
});

describe('a paired agent', () => {
  let hub: RunningHub;
  let agent: AgentProcess;
  let ref: string;
  const commands = [
    { id: 'mail.archive', title: 'Archiver', nature: 'executer' },
    { id: 'agenda.new', title: 'Nouveau rendez-vous' },
    { id: 'mail.archive', title: 'Archiver encore', nature: 'executer' },
    { id: '', title: 'Sans identifiant' },
    { id: 'compose.prepare', title: 'Doublon réservé' },
    { id: 'sans.titre' },
    'pas un objet',
  ];
  const context = { produit: 'voldrane', type: 'message', id: 'm-1', libelle: 'Compte rendu' };

  before(async () => {
    hub = await startTestHub({ code: CODE, token: TOKEN, refusal: 'code inconnu\nou expiré' });
    agent = startAgent({ XDG_RUNTIME_DIR: hub.runtimeDir, VOLDRANE_APP_VERSION: '4.2.0' });
  });
  after(async () => {
    agent.kill();
    await hub.stop();
  });

  test('pairing checks the code and keeps the token as a secret, out of the log', async () => {
    for (const code of ['12345', 123456, '12345a'])
      assert.deepEqual(await call(agent, 'hubPair', { code }), {
        ok: false,
        erreur: 'code d appariement mal formé (6 chiffres)',
      });
    assert.deepEqual(await call(agent, 'hubPair', { code: '000000' }), {
      ok: false,
      erreur: 'code inconnu\nou expiré',
    });
    // The hub's text cannot start a line of its own in the log.
    await agent.logLine(/^\[hestramo-hub\] appariement refusé : code inconnu ou expiré$/);
    const paired = (await call(agent, 'hubPair', { code: CODE })) as Record<string, string>;
    assert.equal(paired.ok, true);
    ref = paired.tokenSecretRef!;
    assert.deepEqual(Object.keys(paired), ['ok', 'tokenSecretRef']);
    await agent.logLine(/^\[hestramo-hub\] appariement réussi, jeton scellé$/);
    const sent = hub.received.find((m) => m.op === 'appairer' && m.code === CODE)!;
    assert.equal(sent.produit, 'voldrane');
    assert.equal(sent.machine, hostname());
    assert.equal(typeof sent.utilisateur, 'string');
  });

  test('declaring sends the catalogue with compose.prepare last, then listens', async () => {
    assert.deepEqual(
      await call(agent, 'hubDeclare', { tokenSecretRef: ref, commands, composePrepareTitle: '' }),
      { ok: false, erreur: 'titre de compose.prepare absent' },
    );
    assert.deepEqual(
      await call(agent, 'hubDeclare', {
        tokenSecretRef: 'inconnue',
        commands,
        composePrepareTitle: 'Rédiger',
      }),
      { ok: false, erreur: 'non apparié' },
    );
    hub.received.length = 0;
    assert.deepEqual(
      await call(agent, 'hubDeclare', {
        tokenSecretRef: ref,
        commands,
        composePrepareTitle: 'Rédiger un message',
        context,
      }),
      { ok: true },
    );
    assert.deepEqual(hub.received, [
      {
        op: 'declarer',
        token: TOKEN,
        version: '4.2.0',
        catalogue: [
          { id: 'mail.archive', title: 'Archiver', available: true, nature: 'executer' },
          { id: 'agenda.new', title: 'Nouveau rendez-vous', available: true, nature: 'preparer' },
          {
            id: 'compose.prepare',
            title: 'Rédiger un message',
            available: true,
            nature: 'preparer',
          },
        ],
        contexte: context,
      },
      { op: 'ecouter', token: TOKEN },
    ]);
  });

  test('contexts are checked before anything is sent', async () => {
    const cases: { context: unknown; erreur: string }[] = [
      { context: undefined, erreur: 'contexte refusé : absent' },
      { context: ['voldrane'], erreur: 'contexte refusé : absent' },
      { context: { ...context, extra: 'w' }, erreur: 'contexte refusé : champ en trop (extra)' },
      { context: { ...context, id: 7 }, erreur: 'contexte refusé : « id » absent ou non texte' },
      {
        context: { produit: 'voldrane', type: 'x', id: 'y' },
        erreur: 'contexte refusé : « libelle » absent ou non texte',
      },
      {
        context: { ...context, produit: 'autre' },
        erreur: 'contexte refusé : « produit » doit être voldrane',
      },
      {
        context: { ...context, libelle: 'é'.repeat(201) },
        erreur: 'contexte refusé : libellé de plus de 200 caractères',
      },
    ];
    hub.received.length = 0;
    for (const c of cases)
      assert.deepEqual(
        await call(agent, 'hubContext', { tokenSecretRef: ref, context: c.context }),
        { ok: false, erreur: c.erreur },
        c.erreur,
      );
    assert.deepEqual(hub.received, []);
    const longest = { ...context, libelle: 'é'.repeat(200) };
    assert.deepEqual(await call(agent, 'hubContext', { tokenSecretRef: ref, context: longest }), {
      ok: true,
    });
    assert.deepEqual(hub.received, [{ op: 'contexte', token: TOKEN, contexte: longest }]);
    assert.deepEqual(await call(agent, 'hubOpen', { tokenSecretRef: ref }), { ok: true });
    assert.deepEqual(hub.received[1], { op: 'ouvrir', token: TOKEN, product: 'voldrane' });
  });

  test('a declared command is relayed and the hub hears the interface’s verdict', async () => {
    const cases: {
      push: Record<string, unknown>;
      verdict?: unknown;
      relayed: boolean;
      ok: boolean;
    }[] = [
      {
        push: { op: 'runCommand', commande: 'mail.archive', args: { dossier: 'Archives' } },
        verdict: true,
        relayed: true,
        ok: true,
      },
      {
        push: { op: 'runCommand', commande: 'agenda.new' },
        verdict: 'true',
        relayed: true,
        ok: false,
      },
      {
        push: { op: 'runCommand', commande: 'compose.prepare' },
        verdict: false,
        relayed: true,
        ok: false,
      },
      { push: { op: 'runCommand', commande: 'inconnue' }, relayed: false, ok: false },
      {
        push: { op: 'runCommand', commande: 'mail.archive', args: [1] },
        relayed: false,
        ok: false,
      },
      { push: { op: 'runCommand', commande: 'sans.titre' }, relayed: false, ok: false },
      { push: { op: 'autre', commande: 'mail.archive' }, relayed: false, ok: false },
    ];
    for (const c of cases) {
      const before = events(agent, 'hub-command').length;
      const answered = hub.push(c.push);
      if (c.relayed) {
        const event = await until(() => events(agent, 'hub-command')[before]);
        const payload = event.payload as Record<string, unknown>;
        assert.deepEqual(Object.keys(payload), ['id', 'commande', 'nature', 'args']);
        assert.equal(payload.commande, c.push.commande);
        assert.deepEqual(payload.args, c.push.args ?? {});
        assert.match(payload.id as string, /^[0-9a-f-]{36}$/);
        await call(agent, 'hubCommandResult', { id: payload.id, ok: c.verdict });
      }
      const answer = await answered;
      assert.equal(answer.ok, c.ok, JSON.stringify(c.push));
      assert.equal(events(agent, 'hub-command').length, before + (c.relayed ? 1 : 0));
    }
    const first = events(agent, 'hub-command')[0]!.payload as Record<string, unknown>;
    assert.equal(first.nature, 'executer');
    await agent.logLine(/^\[hestramo-hub\] commande poussée : mail\.archive$/);
  });

  test('an unanswered command is refused to the hub after 4 s', async () => {
    const before = events(agent, 'hub-command').length;
    const answered = hub.push({ op: 'runCommand', commande: 'mail.archive' });
    await until(() => events(agent, 'hub-command')[before]);
    assert.equal((await answered).ok, false);
  });

  test('a hub that fails closes the link; the next call opens it again', async () => {
    const cases: { mode: HubMode; erreur: string; closes: boolean }[] = [
      { mode: 'unreadable', erreur: 'réponse du hub illisible', closes: false },
      { mode: 'refuse', erreur: 'refus du hub sans raison', closes: false },
      { mode: 'silent', erreur: 'le hub ne répond pas', closes: true },
      { mode: 'oversized', erreur: 'réponse du hub démesurée', closes: true },
      { mode: 'close', erreur: 'canal du hub fermé', closes: true },
    ];
    for (const c of cases) {
      hub.mode = 'answer';
      assert.deepEqual(await call(agent, 'hubOpen', { tokenSecretRef: ref }), { ok: true }, c.mode);
      hub.mode = c.mode;
      assert.deepEqual(
        await call(agent, 'hubOpen', { tokenSecretRef: ref }),
        { ok: false, erreur: c.erreur },
        c.mode,
      );
    }
    hub.mode = 'answer';
    assert.deepEqual(await call(agent, 'hubOpen', { tokenSecretRef: ref }), { ok: true });
    assert.ok(!agent.stderr().includes(TOKEN));
  });

  test('losing a listening link raises hub-lost; forgetting deletes the token', async () => {
    // The failures above closed the listening link once: declare again to listen.
    const lostBefore = events(agent, 'hub-lost').length;
    assert.ok(lostBefore >= 1);
    assert.deepEqual(
      await call(agent, 'hubDeclare', {
        tokenSecretRef: ref,
        commands,
        composePrepareTitle: 'Rédiger',
      }),
      { ok: true },
    );
    hub.dropConnections();
    const lost = await until(() => events(agent, 'hub-lost')[lostBefore]);
    assert.deepEqual(lost.payload, {});
    // Detection closes the link it finds, and says so when it was listening.
    assert.deepEqual(
      await call(agent, 'hubDeclare', {
        tokenSecretRef: ref,
        commands,
        composePrepareTitle: 'Rédiger',
      }),
      { ok: true },
    );
    assert.deepEqual(await call(agent, 'hubDetect'), { etat: 'present' });
    await until(() => events(agent, 'hub-lost')[lostBefore + 1]);

    assert.equal(await call(agent, 'hubForget', { tokenSecretRef: ref }), undefined);
    assert.equal(await call(agent, 'hubForget', { tokenSecretRef: 'inconnue' }), undefined);
    assert.deepEqual(await call(agent, 'hubOpen', { tokenSecretRef: ref }), {
      ok: false,
      erreur: 'non apparié',
    });

    // The hub gone, its descriptor with it.
    await hub.stop();
    assert.deepEqual(await call(agent, 'hubPair', { code: CODE }), {
      ok: false,
      erreur: 'hub absent : pas de descripteur lisible',
    });
    assert.ok(!agent.stderr().includes(TOKEN));
  });
});

test('an agent linked to a listening hub still stops at the end of its input', async () => {
  const hub = await startTestHub({ code: CODE });
  const agent = startAgent({ XDG_RUNTIME_DIR: hub.runtimeDir });
  try {
    const { tokenSecretRef } = (await call(agent, 'hubPair', { code: CODE })) as {
      tokenSecretRef: string;
    };
    assert.deepEqual(
      await call(agent, 'hubDeclare', {
        tokenSecretRef,
        commands: [],
        composePrepareTitle: 'Rédiger',
      }),
      { ok: true },
    );
    agent.endInput();
    assert.deepEqual(await agent.exited(), { code: 0, signal: null });
    assert.deepEqual(events(agent, 'hub-lost'), []);
  } finally {
    agent.kill();
    await hub.stop();
  }
});
