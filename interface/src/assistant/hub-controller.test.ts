import assert from 'node:assert/strict';
import { test } from 'node:test';
import { makeDom } from '@voldrane/ui-socle/test-dom';
import {
  createHubController,
  pushNeedsConfirmation,
  refreshOnUse,
  type HubAgent,
} from './hub-controller.ts';

/** An agent answering from a table, recording every call. */
function agent(answers: Partial<Record<keyof HubAgent, unknown>>) {
  const calls: [string, unknown][] = [];
  const fake = new Proxy({} as HubAgent, {
    get: (_, name: string) => async (params: unknown) => {
      calls.push([name, params]);
      const answer = answers[name as keyof HubAgent];
      if (answer instanceof Error) throw answer;
      return answer ?? { ok: true };
    },
  });
  return { fake, calls };
}

/** On-screen controls by selector-like key ("action|name=value…"), with their labels. */
type Screen = Record<string, string>;

function controller(
  answers: Partial<Record<keyof HubAgent, unknown>>,
  token: string | null = 'ref-1',
  screen: Screen = {},
  answer = true,
) {
  const { fake, calls } = agent({ hubDetect: { etat: 'present' }, ...answers });
  let stored = token;
  let now = 0;
  const ran: string[] = [];
  const asked: string[] = [];
  const hub = createHubController({
    agent: fake,
    tokenRef: async () => stored,
    setTokenRef: async (ref) => {
      stored = ref;
      return true;
    },
    catalogue: () => [{ id: 'app.contacts', title: 'Contacts', nature: 'executer' }],
    composePrepareTitle: () => 'Préparer un courriel',
    context: () => null,
    composePrepare: () => true,
    runCommand: async (id) => {
      ran.push(id);
      return true;
    },
    findUi: ({ action, data }) => {
      const key = [action, ...Object.entries(data).map(([n, v]) => `${n}=${v}`)].join('|');
      const label = screen[key];
      return label === undefined ? null : { label, click: () => ran.push(`click ${key}`) };
    },
    confirm: async (title) => {
      asked.push(title);
      return answer;
    },
    now: () => now,
  });
  return { hub, calls, ran, asked, stored: () => stored, advance: (ms: number) => (now += ms) };
}

test('a declaration failure moves the state as its text says', async () => {
  const cases: [unknown, string, boolean][] = [
    [{ ok: false, erreur: 'non apparié' }, 'a-apparier', true],
    [{ ok: false, erreur: 'non apparie' }, 'a-apparier', true],
    [{ ok: false, erreur: 'canal du hub injoignable' }, 'absent', false],
    [{ ok: false, erreur: 'hub absent : pas de descripteur' }, 'absent', false],
    [{ ok: false }, 'erreur', false],
    ['n importe quoi', 'erreur', false],
  ];
  for (const [answer, etat, forgotten] of cases) {
    const { hub, calls, stored } = controller({ hubDeclare: answer });
    await hub.start();
    assert.equal(hub.getState().etat, etat, JSON.stringify(answer));
    assert.equal(stored() === null, forgotten);
    assert.equal(
      calls.some(([name]) => name === 'hubForget'),
      forgotten,
    );
  }
  const { hub } = controller({ hubDeclare: { ok: false } });
  await hub.start();
  assert.deepEqual(hub.getState(), { etat: 'erreur', erreur: 'refus sans raison' });
});

test('an absent hub is probed again only after a minute', async () => {
  const { hub, calls, advance } = controller({
    hubDetect: { etat: 'absent', raison: 'hub absent : x' },
  });
  await hub.start();
  assert.deepEqual(hub.getState(), { etat: 'absent', raison: 'hub absent : x' });
  advance(5_000);
  await hub.refresh();
  assert.equal(calls.filter(([n]) => n === 'hubDetect').length, 1);
  advance(60_000);
  await hub.refresh();
  assert.equal(calls.filter(([n]) => n === 'hubDetect').length, 2);
});

test('pairing: a malformed code makes no call; a token is stored and declared', async () => {
  const { hub, calls, stored } = controller(
    { hubPair: { ok: true, tokenSecretRef: 'ref-2' } },
    null,
  );
  await hub.start();
  assert.equal(hub.getState().etat, 'a-apparier');
  assert.deepEqual(await hub.pair('12345'), {
    ok: false,
    erreur: 'code d appariement mal formé (6 chiffres)',
  });
  assert.ok(!calls.some(([n]) => n === 'hubPair'));
  assert.deepEqual(await hub.pair('428613'), { ok: true });
  assert.equal(stored(), 'ref-2');
  assert.equal(hub.getState().etat, 'apparie');
  assert.ok(calls.some(([n]) => n === 'hubDeclare'));
});

test('a pushed command runs only while paired, and is always answered', async () => {
  const unpaired = controller({}, null);
  await unpaired.hub.start();
  await unpaired.hub.command({ id: 'c1', commande: 'app.contacts', nature: 'executer', args: {} });
  assert.deepEqual(unpaired.calls.at(-1), ['hubCommandResult', { id: 'c1', ok: false }]);
  assert.deepEqual(unpaired.ran, []);

  const paired = controller({});
  await paired.hub.start();
  await paired.hub.command({ id: 'c2', commande: 'app.contacts', nature: 'executer', args: {} });
  assert.deepEqual(paired.calls.at(-1), ['hubCommandResult', { id: 'c2', ok: true }]);
  assert.deepEqual(paired.ran, ['app.contacts']);
});

test('pushed commands that send, delete or empty wait for the user', () => {
  const cases: [string, boolean][] = [
    ['message.delete', true],
    ['folder.emptyTrash', true],
    ['compose.send', true],
    ['ui:messageList.deleteSelected|folder=INBOX', true],
    ['message.confirmUnsubscribe', true],
    ['settings.addon.enable:scam', true],
    ['app.contacts', false],
    ['message.archiveNext', false],
    ['message.reply', false],
  ];
  for (const [id, asks] of cases) assert.equal(pushNeedsConfirmation(id), asks, id);
});

test('an on-screen command clicks its control, asking first when it deletes', async () => {
  const screen: Screen = {
    'messageList.markRead|folder=INBOX': 'Marquer comme lu',
    'messageList.deleteSelected|folder=INBOX': 'Supprimer',
  };
  const cases: [string, boolean, string[], string[], boolean][] = [
    // command, user's answer, asked, ran, ok
    [
      'ui:messageList.markRead|folder=INBOX',
      true,
      [],
      ['click messageList.markRead|folder=INBOX'],
      true,
    ],
    [
      'ui:messageList.deleteSelected|folder=INBOX',
      true,
      ['Supprimer'],
      ['click messageList.deleteSelected|folder=INBOX'],
      true,
    ],
    ['ui:messageList.deleteSelected|folder=INBOX', false, ['Supprimer'], [], false],
    // No such control on screen: refused without asking.
    ['ui:messageList.deleteSelected|folder=Archives', true, [], [], false],
    ['ui:messageList.markRead', true, [], [], false],
    // Not a well-formed on-screen command.
    ['ui:messageList.markRead|folder', true, [], [], false],
    ['ui:' + 'a'.repeat(90), true, [], [], false],
    // Catalogue commands keep the same rule, titled from the catalogue.
    ['message.delete', true, ['message.delete'], ['message.delete'], true],
    ['message.delete', false, ['message.delete'], [], false],
    ['app.contacts', false, [], ['app.contacts'], true],
  ];
  for (const [commande, answer, asked, ran, ok] of cases) {
    const paired = controller({}, 'ref-1', screen, answer);
    await paired.hub.start();
    await paired.hub.command({ id: 'c', commande, nature: 'executer', args: {} });
    const label = `${commande} (${answer ? 'yes' : 'no'})`;
    assert.deepEqual(paired.asked, asked, label);
    assert.deepEqual(paired.ran, ran, label);
    assert.deepEqual(paired.calls.at(-1), ['hubCommandResult', { id: 'c', ok }], label);
  }
});

test('the hub link is refreshed once after the page is used, never while it rests', async () => {
  const dom = makeDom();
  const win = dom.window as unknown as Window;
  const armed: number[] = [];
  const set = win.setTimeout.bind(win);
  win.setTimeout = ((fn: () => void, ms: number) => {
    armed.push(ms);
    return set(fn, ms);
  }) as typeof win.setTimeout;
  let refreshed!: () => void;
  const refresh = new Promise<void>((resolve) => (refreshed = resolve));
  let refreshes = 0;
  const stop = refreshOnUse(
    win,
    {
      refresh: async () => {
        refreshes += 1;
        refreshed();
      },
    },
    50,
  );
  assert.deepEqual(armed, [], 'nothing armed at rest');
  // A burst of keys is one refresh.
  for (const key of ['a', 'b', 'c']) dom.key(dom.app, key);
  await refresh;
  assert.equal(refreshes, 1);
  assert.deepEqual(armed, [50]);
  stop();
  await dom.close();
});
