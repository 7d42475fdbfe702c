// PRAVELON in the real workstation window (WebKitGTK under Xvfb, driven by
// WebDriver): the real local agent starts and supervises the real built
// PRAVELON process, hands it a Dovecot mailbox, and carries the frame's
// gestures back to Dovecot. The sender digest asked for from the reading pane
// reaches the frame after its first hello; a message trashed or moved from
// the frame is found where it went with doveadm; "Ouvrir dans la messagerie"
// switches to the message's mailbox and reveals it, with the way back. The
// sender digest shows that sender's own, never another's, and for a sender
// PRAVELON has none of it says so, in French and in English.
//
// Run it inside tools/testkit/session-run (session D-Bus and keyring: the
// PRAVELON store keeps its key there).

import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
  addAccountsInWindow,
  agentCall,
  holdFixedPort,
  missingWindow,
  SHOTS_DIR,
  startWindowWithMailbox,
  waitFor,
  writeMaildir,
  type BrowserSession,
  type RunningDovecot,
  type WindowWithMailbox,
} from '@voldrane/testkit';
import { builtPravelon } from '@pravelon/app-agent/test-process';
import { resize, shoot, speak } from './window-steps.ts';

const FRAME = '[data-kept-slot] iframe[data-role="addon-app"]';
const PANE = '[data-component="reading-pane"]';
const ROW = 'li[data-component="message-row"]';

const martin = { user: 'martin', password: 'secret-martin', email: 'dr.martin@cabinet.test' };
const accueil = { user: 'accueil', password: 'secret-accueil', email: 'accueil@cabinet.test' };

function source(from: string, to: string, subject: string, id: string, body: string, day: number) {
  const date = new Date(Date.now() - day * 86_400_000).toUTCString().replace('GMT', '+0000');
  return [
    `From: ${from}`,
    `To: ${to}`,
    `Subject: ${subject}`,
    `Date: ${date}`,
    `Message-ID: <${id}>`,
    'MIME-Version: 1.0',
    'Content-Type: text/plain; charset=utf-8',
    'Content-Transfer-Encoding: 8bit',
    '',
    body,
    '',
  ].join('\r\n');
}

const MARTIN_INBOX = [
  source(
    'Laboratoire des Alpes <labo@bio.test>',
    martin.email,
    'Résultats de biologie',
    'bio-1@bio.test',
    'Bonjour,\r\nGlycémie à jeun : 1,32 g/l.\r\nCordialement',
    1,
  ),
  source(
    'Service de cardiologie <cr@cardio.test>',
    martin.email,
    'Compte rendu de consultation',
    'cr-1@cardio.test',
    'Compte rendu de la consultation du 3 mars : ECG normal.',
    2,
  ),
  source(
    'Secrétariat Cardiologie <rdv@cardio.test>',
    martin.email,
    'Rendez-vous confirmé',
    'rdv-1@cardio.test',
    'Votre rendez-vous du 12 mars à 14 h 30 est confirmé.',
    3,
  ),
];

const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));

const running = (pid: number): boolean => {
  try {
    process.kill(pid, 0);
    return true;
  } catch {
    return false;
  }
};

/**
 * Waits for the PRAVELON process the agent supervised to end with its agent; one
 * still running 180 s after the window closed is named, then killed.
 */
async function pravelonEnded(pid: number): Promise<void> {
  for (const until = Date.now() + 180_000; Date.now() < until; await sleep(200))
    if (!running(pid)) return;
  let parent = '';
  try {
    const ppid = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1]!.split(' ')[1]!;
    parent = `${ppid} ${readFileSync(`/proc/${ppid}/cmdline`, 'utf8').replaceAll('\0', ' ')}`;
  } catch {
    // Gone meanwhile, or its parent is.
  }
  console.error(`PRAVELON ${pid} still runs 180 s after the window closed; parent: ${parent}`);
  try {
    process.kill(pid, 'SIGKILL');
  } catch {
    // It ended just now.
  }
}

describe('PRAVELON in the workstation window', { skip: missingWindow() }, () => {
  let workstation: WindowWithMailbox | undefined;
  let session: BrowserSession;
  let dovecot: RunningDovecot;
  let releasePort: (() => void) | undefined;

  // Other tests listen on PRAVELON's fixed port: wait for them first.
  before(
    async () => {
      releasePort = await holdFixedPort(7845);
    },
    { timeout: 900_000 },
  );

  before(
    async () => {
      // The program folder as the installer lays it out; the agent finds PRAVELON there.
      const pravelon = await builtPravelon();
      workstation = await startWindowWithMailbox({
        users: [martin, accueil],
        prefix: 'voldrane-pravelon-window-mail-',
        fill: (home) => {
          writeMaildir(home, martin.user, '', MARTIN_INBOX.length, (i) => ({
            source: MARTIN_INBOX[i]!,
          }));
          writeMaildir(home, martin.user, 'Cardiologie');
          writeMaildir(home, accueil.user, '', 1, () => ({
            source: source(
              'Mairie <contact@mairie.test>',
              accueil.email,
              "Horaires d'été",
              'mairie-1@mairie.test',
              'La mairie ferme à 16 h en août.',
              1,
            ),
          }));
        },
        window: {
          homePrefix: 'voldrane-pravelon-window-',
          env: { VOLDRANE_PRAVELON_AGENT_ROOT: pravelon.root },
        },
      });
      ({ session, dovecot } = workstation);
    },
    { timeout: 600_000 },
  );

  after(async () => {
    // The PRAVELON process the agent started, read before the agent's stop deletes its file.
    let pravelonPid = 0;
    try {
      pravelonPid = Number(
        readFileSync(
          join(workstation!.shell.home, 'data/eu.voldrane.desktop/agent/pravelon/agent.pid'),
          'utf8',
        ),
      );
    } catch {
      // Never started, or already stopped.
    }
    await workstation?.stop();
    // The next test on the frame's port may only start once this one's PRAVELON has let go.
    if (pravelonPid > 0) await pravelonEnded(pravelonPid);
    releasePort?.();
  });

  const frame = async <T>(body: string, ...args: unknown[]): Promise<T> => {
    await session.frame(FRAME);
    try {
      return await session.run<T>(body, ...args);
    } finally {
      await session.frame(null);
    }
  };
  const waitInFrame = async (condition: string, ms = 60_000) => {
    const until = Date.now() + ms;
    let last = '';
    while (Date.now() < until) {
      try {
        if (await frame<boolean>(`return Boolean(${condition});`)) return;
      } catch (error) {
        last = String(error);
      }
      await sleep(250);
    }
    const text = await frame<string>('return document.body.innerText.slice(0, 2000);').catch(
      (error: unknown) => String(error),
    );
    throw new Error(`not reached in the frame within ${ms} ms: ${condition}\n${last}\n${text}`);
  };
  /** Shows an account's mailbox in the mail view (its section's head, unless shown already). */
  const showMailbox = async (id: string) => {
    const section = `[data-role="mailbox-section"][data-account-id="${id}"]`;
    await session.run(
      `document.querySelector('[data-action="app.panel"][data-panel="mail"]')?.click();`,
    );
    await waitFor(session, `document.querySelector('${section}')`);
    await session.run(
      `document.querySelector('${section}:not([aria-current]) [data-action="select-account"]')?.click();`,
    );
    await waitFor(session, `document.querySelector('${section}[aria-current="true"]')`);
  };
  /** The folder of a message, by its Message-ID, as Dovecot has it. */
  const whereIs = async (messageId: string): Promise<string[]> => {
    const out = await dovecot.doveadm([
      'search',
      '-u',
      martin.user,
      'mailbox',
      '*',
      'header',
      'Message-ID',
      messageId,
    ]);
    const guids = out
      .split('\n')
      .filter(Boolean)
      .map((line) => line.split(' ')[0]!);
    const boxes = await dovecot.doveadm(['mailbox', 'status', '-u', martin.user, 'guid', '*']);
    const names = new Map(
      boxes
        .split('\n')
        .filter(Boolean)
        .map((line) => {
          const [name, guid] = line.split(' guid=');
          return [guid!.trim(), name!.trim()] as const;
        }),
    );
    return guids.map((guid) => names.get(guid) ?? guid);
  };

  /** The message of that subject opened in the mailbox, then its sender's digest asked for. */
  const askDigest = async (account: string, subject: string) => {
    await showMailbox(account);
    await waitFor(
      session,
      `[...document.querySelectorAll('${ROW} [data-role="subject"]')].some((s) => s.textContent === ${JSON.stringify(subject)})`,
      60_000,
    );
    await session.run(
      `[...document.querySelectorAll('${ROW} [data-role="subject"]')].find((s) => s.textContent === args[0]).click();`,
      subject,
    );
    // The message may be open already: until the page has drawn the opening this click
    // began, the pane shown is the earlier one, whose actions no longer act (a click on
    // its digest button is dropped while the message opens anew).
    await session.run(
      'return new Promise((drawn) => requestAnimationFrame(() => requestAnimationFrame(drawn)));',
    );
    await waitFor(
      session,
      `document.querySelector('${PANE}')?.innerText.includes(${JSON.stringify(subject)})`,
    );
    await waitFor(
      session,
      `document.querySelector('${PANE} [data-action="message.senderDigest"]')`,
    );
    await session.run(
      `document.querySelector('${PANE} [data-action="message.senderDigest"]').click();`,
    );
    // The click was taken: PRAVELON's entry is shown (its frame may have been kept from before).
    await waitFor(
      session,
      `document.querySelector('[data-action="app.panel"][aria-current]')?.getAttribute('data-panel') === 'addons'`,
    );
    await waitFor(session, `document.querySelector('${FRAME}')`);
  };

  test(
    'the frame shows the handed-over mailbox, carries its gestures to Dovecot and opens messages in the mail view',
    { timeout: 600_000 },
    async () => {
      mkdirSync(SHOTS_DIR, { recursive: true });
      const mailbox = (id: string, who: typeof martin, order: number) => ({
        id,
        user: who,
        displayName: who.email,
        email: who.email,
        includeInUnifiedInbox: false,
        order,
      });
      await addAccountsInWindow(
        workstation!,
        [mailbox('account_accueil', accueil, 0), mailbox('account_martin', martin, 1)],
        { setupMs: 60_000, reload: false },
      );

      // The agent started PRAVELON on its own; Dr Martin's mailbox is handed over to it.
      const pairing = await agentCall<{ baseUrl: string } | null>(session, 'pravelonPairing', {});
      assert.ok(pairing, 'the agent found the PRAVELON program folder');
      assert.equal(pairing.baseUrl, 'http://127.0.0.1:7845');
      await agentCall(session, 'pravelonProvisionAccount', { accountId: 'account_martin' });
      // The store is filled from Dovecot, and the laboratory's sender digest is made.
      // Asked as the front's own page asks: with the session it trades the agent's entry for.
      const entry = await agentCall<{ url?: string }>(session, 'pravelonEntry', {});
      assert.ok(entry.url, `no entry: ${JSON.stringify(entry)}`);
      const traded = await fetch(`${pairing.baseUrl}/auth/entree`, {
        method: 'POST',
        headers: { origin: pairing.baseUrl, 'content-type': 'application/json' },
        body: JSON.stringify({ ticket: entry.url.split('#entree=')[1] }),
      });
      const { session: pageSession } = (await traded.json()) as { session: string };
      const api = async <T>(path: string): Promise<T> => {
        const response = await fetch(`${pairing.baseUrl}/api/${path}`, {
          headers: { 'x-pravelon-session': pageSession },
        });
        assert.equal(response.status, 200, `${path}: ${response.status}`);
        return (await response.json()) as T;
      };
      let account = '';
      const until = Date.now() + 180_000;
      for (;;) {
        const accounts = await api<Array<{ id: string; address: string }>>('accounts');
        account = accounts.find((a) => a.address === martin.email)?.id ?? '';
        if (account) {
          const review = await api<{
            items: Array<{ digest: { sources: Array<{ from: { address: string } }> } }>;
          }>(`review?account=${encodeURIComponent(account)}`);
          if (
            review.items.some((item) =>
              item.digest.sources.some((s) => s.from.address === 'labo@bio.test'),
            )
          )
            break;
        }
        assert.ok(Date.now() < until, 'PRAVELON made no digest of the laboratory');
        await sleep(1000);
      }

      // Dr Martin's mailbox in the workstation; the laboratory's message in the reading pane.
      await session.navigate('voldrane-app://localhost/');
      await showMailbox('account_martin');
      await waitFor(session, `document.querySelectorAll('${ROW}').length === 3`);
      await session.run(
        `[...document.querySelectorAll('${ROW} [data-role="subject"]')].find((s) => s.textContent === 'Résultats de biologie').click();`,
      );
      // Its sender's digest, asked for before PRAVELON's page was ever loaded: it is shown
      // once the frame has said hello.
      const digestAction = `${PANE} [data-action="message.senderDigest"]`;
      await waitFor(session, `document.querySelector('${digestAction}')`);
      // The button clicked is marked, so that a failure can tell whether the pane was drawn
      // again after the click (a click met by a pane that had begun to open the message anew);
      // what the click met is kept: whether the pane was opening, whether the pane's actions
      // took the click (they cancel its default), and the panel just after it.
      const atClick = await session.run<unknown>(
        `const b = document.querySelector('${digestAction}');
        b.dataset.clickedByTest = String(performance.now());
        const seen = { paneBusy: document.querySelector('${PANE}')?.getAttribute('aria-busy') ?? null,
          panes: document.querySelectorAll('${PANE}').length, buttons: document.querySelectorAll('${digestAction}').length };
        document.addEventListener('click', (e) => {
          seen.taken = e.defaultPrevented;
          seen.inPane = Boolean(b.closest('${PANE}'));
          seen.path = e.composedPath().slice(0, 14).map((n) => n.nodeName + (n.getAttribute?.('data-component') ? '[' + n.getAttribute('data-component') + ']' : '') + (n.id ? '#' + n.id : '') + (n.getAttribute?.('data-role') ? '(' + n.getAttribute('data-role') + ')' : '')).join(' < ');
        }, { once: true });
        b.click();
        seen.panel = document.querySelector('[data-action="app.panel"][aria-current]')?.getAttribute('data-panel') ?? null;
        return seen;`,
      );
      try {
        await waitFor(session, `document.querySelector('${FRAME}')`);
      } catch (error) {
        // What the click met: a click lost, a panel that did not open, or a frame not drawn.
        const seen = await session.run<unknown>(
          `return { action: document.querySelector('${digestAction}')?.getAttribute('data-message-id') ?? null,
              sameButton: Boolean(document.querySelector('${digestAction}')?.dataset.clickedByTest),
              paneBusy: document.querySelector('${PANE}')?.getAttribute('aria-busy') ?? null,
              back: document.querySelector('${PANE} [data-action="message.backToList"]')?.getAttribute('data-message-id') ?? null,
              selected: document.querySelector('${ROW}[aria-selected="true"]')?.getAttribute('data-message-id') ?? null,
              panel: document.querySelector('[data-action="app.panel"][aria-current]')?.getAttribute('data-panel') ?? null,
              entry: document.querySelector('.addon-entry-view')?.innerText.slice(0, 300) ?? null };`,
        );
        throw new Error(
          `the sender digest did not show PRAVELON's frame: ${JSON.stringify({ atClick, seen })}`,
          {
            cause: error,
          },
        );
      }
      await waitInFrame(`document.documentElement.lang === 'fr'`);
      await waitInFrame(
        `document.getElementById('reader')?.innerText.includes('Glycémie à jeun')`,
        60_000,
      );
      await waitInFrame(
        `document.getElementById('reader')?.innerText.includes('Laboratoire des Alpes')`,
      );
      await sleep(500);
      writeFileSync(
        join(SHOTS_DIR, 'pravelon-window-sender-digest.png'),
        await session.screenshot(),
      );
      // In the default window the Sources dock leaves the sender's name alone,
      // and the synthesis keeps a readable width (not a word per line).
      const layout = await frame<{ overName: boolean; pointWidth: number; where: string }>(
        `const text = document.createRange();
         text.selectNodeContents(document.querySelector('#reader .digest h1'));
         const name = text.getBoundingClientRect();
         const dock = document.querySelector('#reader .dock').getBoundingClientRect();
         const point = document.querySelector('#reader .synthesis li').getBoundingClientRect();
         const overName = dock.left < name.right && name.left < dock.right && dock.top < name.bottom && name.top < dock.bottom;
         return { overName, pointWidth: point.width, where: JSON.stringify({ name, dock, point }) };`,
      );
      assert.ok(
        !layout.overName && layout.pointWidth >= 300,
        `the digest reads apart from its sources: ${layout.where}`,
      );

      // The messages view of the frame: a message trashed there goes to Dovecot's Trash.
      await frame(`document.getElementById('tab-messages').click();`);
      const openRow = (subject: string) =>
        waitInFrame(
          `(() => { const row = [...document.querySelectorAll('#rows .row')].find((r) => r.innerText.includes(${JSON.stringify(subject)})); row?.click(); return Boolean(row); })()`,
        ).then(() =>
          waitInFrame(
            `document.getElementById('reader')?.querySelector('.message-actions') && document.getElementById('reader').innerText.includes(${JSON.stringify(subject)})`,
          ),
        );
      const clickAction = (label: string) =>
        frame(
          `[...document.querySelectorAll('#reader .message-actions button')].find((b) => b.textContent === args[0]).click();`,
          label,
        );
      await openRow('Résultats de biologie');
      assert.deepEqual(await whereIs('<bio-1@bio.test>'), ['INBOX']);
      await clickAction('Supprimer');
      for (let i = 0; ; i++) {
        const boxes = await whereIs('<bio-1@bio.test>');
        if (boxes.length === 1 && boxes[0] === 'Trash') break;
        assert.ok(i < 360, `still in ${boxes.join(', ')}`);
        await sleep(500);
      }
      await waitInFrame(
        `![...document.querySelectorAll('#rows .row')].some((r) => r.innerText.includes('Résultats de biologie'))`,
      );

      // A message moved from the frame goes to the folder chosen among the workstation's.
      await openRow('Compte rendu de consultation');
      await waitInFrame(
        `[...document.querySelectorAll('#reader .message-actions select option')].some((o) => o.value === 'Cardiologie')`,
      );
      await frame(
        `const select = document.querySelector('#reader .message-actions select');
        select.value = 'Cardiologie';
        select.dispatchEvent(new Event('change', { bubbles: true }));`,
      );
      for (let i = 0; ; i++) {
        const boxes = await whereIs('<cr-1@cardio.test>');
        if (boxes.length === 1 && boxes[0] === 'Cardiologie') break;
        assert.ok(i < 360, `still in ${boxes.join(', ')}`);
        await sleep(500);
      }

      // The front desk's mailbox is shown; a message of Dr Martin's opened from the frame
      // switches to his mailbox and reveals it, with the bar back to PRAVELON.
      await showMailbox('account_accueil');
      await waitFor(
        session,
        `[...document.querySelectorAll('${ROW} [data-role="subject"]')].some((s) => s.textContent === "Horaires d'été")`,
        60_000,
      );
      await session.run(
        `document.querySelector('[data-action="app.panel"][data-panel="addons"]').click();`,
      );
      await waitFor(session, `document.querySelector('${FRAME}')`);
      await openRow('Rendez-vous confirmé');
      await clickAction('Ouvrir dans la messagerie');
      await waitFor(
        session,
        `!document.querySelector('[data-role="back-to-addon-bar"]').hidden`,
        30_000,
      );
      await waitFor(
        session,
        `document.querySelector('${PANE}')?.innerText.includes('Rendez-vous confirmé')`,
        30_000,
      );
      assert.ok(
        await session.run(
          `return [...document.querySelectorAll('${ROW} [data-role="subject"]')].some((s) => s.textContent === 'Rendez-vous confirmé');`,
        ),
        "Dr Martin's mailbox is shown",
      );
      writeFileSync(join(SHOTS_DIR, 'pravelon-window-opened.png'), await session.screenshot());
      await session.run(`document.querySelector('[data-role="back-to-addon"]').click();`);
      await waitFor(session, `document.querySelector('${FRAME}')`);
      await waitInFrame(
        `document.getElementById('tab-messages')?.getAttribute('aria-selected') === 'true'`,
      );
    },
  );

  test(
    "the sender digest shows that sender's own digest, and says so of a sender without one, in French and English",
    { timeout: 600_000 },
    async () => {
      const NO_DIGEST = '[data-role="no-sender-digest"]';

      // A sender of Dr Martin's mailbox, handed to PRAVELON: its own digest, no other's.
      await askDigest('account_martin', 'Rendez-vous confirmé');
      await waitInFrame(
        `document.querySelector('#reader .digest h1')?.textContent.includes('Secrétariat Cardiologie')`,
        180_000,
      );
      const shown = await frame<string>(`return document.getElementById('reader').innerText;`);
      assert.match(shown, /12 mars à 14 h 30/);
      assert.doesNotMatch(shown, /Laboratoire des Alpes|Glycémie|Service de cardiologie|ECG/);
      await frame(`document.getElementById('reader').scrollTop = 0;`);
      writeFileSync(
        join(SHOTS_DIR, 'pravelon-window-own-sender-digest.png'),
        await session.screenshot(),
      );

      // The front desk's mailbox is not PRAVELON's: its sender has no digest, and the
      // reader says so rather than show the one just read.
      await askDigest('account_accueil', "Horaires d'été");
      await waitInFrame(`document.querySelector('#reader ${NO_DIGEST}')`);
      assert.deepEqual(
        await frame<{ text: string; digest: boolean; selected: number }>(
          `return { text: document.querySelector('#reader ${NO_DIGEST}').textContent,
             digest: Boolean(document.querySelector('#reader .digest')),
             selected: document.querySelectorAll('#rows [aria-selected="true"]').length };`,
        ),
        {
          text: 'Aucun condensé de contact@mairie.test pour l’instant.',
          digest: false,
          selected: 0,
        },
      );
      writeFileSync(
        join(SHOTS_DIR, 'pravelon-window-no-sender-digest-fr.png'),
        await session.screenshot(),
      );

      // In English, in the small window and in the default one.
      await speak(session, 'en', `document.querySelector('[data-role="mailbox-section"]')`);
      try {
        await resize(session, 800, 600);
        await askDigest('account_accueil', "Horaires d'été");
        await waitInFrame(`document.documentElement.lang === 'en'`);
        await waitInFrame(
          `document.querySelector('#reader ${NO_DIGEST}')?.textContent === 'No digest of contact@mairie.test yet.'`,
        );
        await shoot(session, 'pravelon-window-no-sender-digest-800-en.png');
        // The small window leaves the reader a column the words are read in, not one per line.
        const column = await frame<{ width: number; whole: boolean }>(
          `const line = document.querySelector('#reader ${NO_DIGEST}');
           return { width: document.getElementById('reader').getBoundingClientRect().width,
             whole: line.scrollWidth <= line.clientWidth };`,
        );
        assert.ok(column.width >= 200 && column.whole, JSON.stringify(column));
        await resize(session, 1200, 800);
        await shoot(session, 'pravelon-window-no-sender-digest-1200-en.png');
      } finally {
        await resize(session, 1200, 800);
        await speak(session, 'fr', `document.querySelector('[data-role="mailbox-section"]')`);
      }
    },
  );

  test(
    "at 800×600 a sender's digest shows its synthesis whole above its decisions, with nothing to scroll sideways, in French and English",
    { timeout: 600_000 },
    async () => {
      try {
        for (const locale of ['fr', 'en']) {
          await speak(session, locale, `document.querySelector('[data-role="mailbox-section"]')`);
          await resize(session, 800, 600);
          await askDigest('account_martin', 'Rendez-vous confirmé');
          await waitInFrame(`document.documentElement.lang === '${locale}'`);
          await waitInFrame(
            `document.querySelector('#reader .digest h1')?.textContent.includes('Secrétariat Cardiologie') && document.querySelector('#reader .synthesis li') && document.querySelector('#reader .decisions button')`,
            180_000,
          );
          await frame(
            `document.getElementById('reader').scrollTop = 0;
             await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));`,
          );
          await shoot(session, `pravelon-window-digest-800-${locale}.png`);
          const seen = await frame<{
            hidden: string[];
            sideways: string[];
            addressWhole: boolean;
            decisions: string[];
            where: string;
          }>(
            `const reader = document.getElementById('reader');
             const view = reader.getBoundingClientRect();
             const bar = reader.querySelector('.decisions').getBoundingClientRect();
             // Each point of the synthesis, its heading and its note: inside the reader's view,
             // above the decisions, and what a person points at there is that text.
             const parts = [...reader.querySelectorAll('.synthesis h2, .synthesis li, .synthesis > p')];
             const hidden = parts.filter((e) => {
               const r = e.getBoundingClientRect();
               if (r.top < view.top - 0.5 || r.bottom > Math.min(view.bottom, innerHeight) + 0.5 || r.bottom > bar.top + 0.5) return true;
               if (r.left < view.left - 0.5 || r.right > Math.min(view.right, innerWidth) + 0.5) return true;
               return [[r.left + 2, r.top + 2], [r.right - 2, r.bottom - 2]].some(([x, y]) => !e.contains(document.elementFromPoint(x, y)));
             }).map((e) => e.textContent.trim().slice(0, 60));
             const sideways = [document.scrollingElement, reader, ...reader.querySelectorAll('*')]
               .filter((e) => e.scrollWidth > e.clientWidth + 1 && (e === document.scrollingElement || ['auto', 'scroll'].includes(getComputedStyle(e).overflowX)))
               .map((e) => e.id || e.className || e.nodeName);
             const address = reader.querySelector('.digest header .muted');
             const a = address.getBoundingClientRect();
             const addressWhole = address.scrollWidth <= address.clientWidth + 1 && a.right <= view.right + 0.5;
             const decisions = [...reader.querySelectorAll('.decisions button')].filter((b) => {
               const r = b.getBoundingClientRect();
               return r.right > Math.min(view.right, innerWidth) + 0.5 || r.bottom > Math.min(view.bottom, innerHeight) + 0.5;
             }).map((b) => b.textContent);
             return { hidden, sideways, addressWhole, decisions,
               where: JSON.stringify({ view, bar, inner: [innerWidth, innerHeight], parts: parts.map((e) => e.getBoundingClientRect()) }) };`,
          );
          assert.deepEqual(seen.hidden, [], `${locale}: the synthesis shows whole: ${seen.where}`);
          assert.deepEqual(seen.sideways, [], `${locale}: nothing scrolls sideways`);
          assert.ok(seen.addressWhole, `${locale}: the sender's address shows whole`);
          assert.deepEqual(seen.decisions, [], `${locale}: the decisions show whole`);
        }
      } finally {
        await resize(session, 1200, 800);
        await speak(session, 'fr', `document.querySelector('[data-role="mailbox-section"]')`);
      }
    },
  );
});
