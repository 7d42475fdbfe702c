import assert from 'node:assert/strict';
import { test } from 'node:test';
import { activityBarClick } from './activity-bar.ts';
import { bindSharedViews } from './shared-views.ts';
import { bindSideSections } from './side-sections.ts';
import { betaStatusItem, mountStatusBar } from './status-bar.ts';
import { createSessionRefresher } from './session-refresher.ts';
import { makeDom, showKey } from './test-dom.ts';

test('the activity bar toggles the current side column and opens the one of another view', () => {
  assert.deepEqual(activityBarClick({ current: 'mail', sideOpen: true }, 'mail'), {
    current: 'mail',
    sideOpen: false,
  });
  assert.deepEqual(activityBarClick({ current: 'mail', sideOpen: false }, 'agenda'), {
    current: 'agenda',
    sideOpen: true,
  });
});

test('side sections collapse their body and report', () => {
  const dom = makeDom(`<div id="app"><section data-role="side-section" data-section="favoris">
    <header data-role="side-section-header"><button data-role="side-section-toggle" aria-expanded="true">Favoris</button></header>
    <div data-role="side-section-body">…</div></section></div>`);
  const reports: unknown[] = [];
  bindSideSections(dom.app, (name, expanded) => reports.push([name, expanded]));
  const toggle = dom.app.querySelector('[data-role="side-section-toggle"]') as HTMLElement;
  toggle.click();
  assert.equal(
    (dom.app.querySelector('[data-role="side-section-body"]') as HTMLElement).hidden,
    true,
  );
  assert.equal(
    dom.app.querySelector('[data-role="side-section"]')?.getAttribute('data-collapsed'),
    'true',
  );
  toggle.click();
  assert.deepEqual(reports, [
    ['favoris', false],
    ['favoris', true],
  ]);
});

test('the status bar summarises activities, lists them in its panel, and closes it on Escape', () => {
  const dom = makeDom('<div id="app"><footer id="status"></footer></div>');
  const host = dom.document.getElementById('status') as HTMLElement;
  const bar = mountStatusBar(host, { translate: showKey });
  assert.equal(host.getAttribute('role'), 'contentinfo');
  const summary = () => host.querySelector('[data-role="status-summary"]')?.textContent;
  assert.equal(summary(), 'socle.status.idle');
  bar.setActivities([
    { label: 'Relève', state: 'running' },
    { label: 'Envoi', detail: '2 messages', state: 'failed' },
    { label: 'Index', state: 'running' },
  ]);
  assert.equal(summary(), 'socle.status.running{"count":2} · socle.status.failed{"count":1}');
  assert.equal(
    host.querySelector('[data-role="status-toggle"]')?.getAttribute('data-tone'),
    'warning',
  );
  (host.querySelector('[data-role="status-toggle"]') as HTMLElement).click();
  const panel = host.querySelector('#vd-status-panel') as HTMLElement;
  assert.equal(panel.hidden, false);
  assert.equal(panel.querySelectorAll('[data-role="failed-tag"]').length, 1);
  dom.key(dom.document.body, 'Escape');
  assert.equal((host.querySelector('#vd-status-panel') as HTMLElement).hidden, true);

  bar.setItem('beta', betaStatusItem('beta', showKey));
  bar.setItem('sync', { side: 'left', text: 'Hors ligne', tone: 'error' });
  const beta = host.querySelector('[data-vd-status-item="beta"]');
  assert.equal(beta?.tagName, 'BUTTON');
  assert.equal(beta?.getAttribute('data-action'), 'app.diagnostics.open');
  assert.equal(beta?.textContent, 'socle.status.beta · socle.status.beta.report');
  assert.equal(host.querySelector('[data-vd-status-item="sync"]')?.tagName, 'SPAN');
  assert.ok(host.hasAttribute('data-vd-beta-status'));
  assert.equal(betaStatusItem('stable', showKey), null);
});

test('shared views copy edits to their twins and a later view adopts the known values', async () => {
  const view = `<input data-vd-field="subject"><input name="urgent" type="checkbox"><input type="password" name="pin">
    <input type="radio" name="mode" value="a"><input type="radio" name="mode" value="b"><textarea data-vd-private></textarea>`;
  const dom = makeDom(
    `<div id="app"><div data-vd-shared-view="draft" id="one">${view}</div><div data-vd-shared-view="draft" id="two">${view}</div></div>`,
  );
  bindSharedViews(dom.app);
  const one = dom.document.getElementById('one') as HTMLElement;
  const field = (root: Element, selector: string) =>
    root.querySelector(selector) as HTMLInputElement;
  const subject = field(one, '[data-vd-field="subject"]');
  subject.value = 'Compte rendu';
  subject.dispatchEvent(new dom.window.Event('input', { bubbles: true }));
  field(one, '[name="urgent"]').click();
  field(one, '[value="b"]').click();
  const pin = field(one, '[name="pin"]');
  pin.value = '1234';
  pin.dispatchEvent(new dom.window.Event('input', { bubbles: true }));
  const two = dom.document.getElementById('two') as HTMLElement;
  assert.equal(field(two, '[data-vd-field="subject"]').value, 'Compte rendu');
  assert.equal(field(two, '[name="urgent"]').checked, true);
  assert.equal(field(two, '[value="b"]').checked, true);
  assert.equal(field(two, '[name="pin"]').value, '');

  dom.app.insertAdjacentHTML(
    'beforeend',
    `<div data-vd-shared-view="draft" id="three">${view}</div>`,
  );
  await dom.frames();
  const three = dom.document.getElementById('three') as HTMLElement;
  assert.equal(field(three, '[data-vd-field="subject"]').value, 'Compte rendu');
  assert.equal(field(three, '[name="urgent"]').checked, true);
});

test('the session refresher renews once for concurrent callers and only near expiry', async () => {
  let now = 1_000_000;
  let stored: { token: string; expiresAt: number } | null = {
    token: 'a',
    expiresAt: now + 120_000,
  };
  let refreshes = 0;
  const fresh = createSessionRefresher<string, { token: string; expiresAt: number }>({
    load: () => stored,
    refresh: async (config, session) => {
      refreshes++;
      await new Promise((r) => setTimeout(r, 5));
      return { token: `${session.token}+${config}`, expiresAt: now + 3_600_000 };
    },
    save: (session) => void (stored = session),
    now: () => now,
  });
  assert.equal((await fresh('cfg')).token, 'a');
  now += 70_000;
  const [x, y] = await Promise.all([fresh('cfg'), fresh('cfg')]);
  assert.equal(refreshes, 1);
  assert.equal(x.token, 'a+cfg');
  assert.equal(y, x);
  assert.equal(stored?.token, 'a+cfg');
  stored = null;
  await assert.rejects(
    createSessionRefresher({
      load: () => null,
      refresh: async (_c: null, s) => s,
      save: () => undefined,
    })(null),
    { message: 'Aucune session à renouveler.' },
  );
});
