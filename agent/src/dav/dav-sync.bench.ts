// Synchronising a large calendar and address book with Radicale over TLS:
// first sync, then an incremental one after 1 % of each changed on the server.
// Prints seconds, requests sent and the agent's peak memory, beside vdirsyncer
// syncing the same collections to a folder. Run by hand:
//   node agent/src/dav/dav-sync.bench.ts [items]
import { execFileSync } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { getCACertificates, setDefaultCACertificates } from 'node:tls';
import { makeTestCA, startRadicale, tempDir } from '@voldrane/testkit';
import { openAgentStores } from '../stores/index.ts';
import { CALDAV, CARDDAV, DavSession } from './dav-client.ts';
import { FullListingMemory } from './caldav.ts';
import { EVENT_KIND, syncCollection } from './caldav-sync.ts';
import { PushRefusals, syncAddressBook } from './carddav-sync.ts';

const COUNT = Number(process.argv[2] ?? 5_000);
const USER = { user: 'bench', password: 'bench-secret' };
const ca = makeTestCA('Voldrane Bench CA');
setDefaultCACertificates([...getCACertificates('default'), ca.cert]);
const radicale = await startRadicale({ ca, users: [USER] });
const work = tempDir('voldrane-dav-bench-');

const event = (i: number, summary: string) =>
  `BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//FR\r\nBEGIN:VEVENT\r\nUID:bench-event-${i}\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:2026${String((i % 12) + 1).padStart(2, '0')}10T${String(8 + (i % 10)).padStart(2, '0')}0000Z\r\nDURATION:PT30M\r\nSUMMARY:${summary} ${i}\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n`;
const vcard = (i: number, phone: string) =>
  `BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Patient ${i}\r\nN:Patient${i};Prénom;;;\r\nEMAIL:patient${i}@exemple.fr\r\nTEL;TYPE=CELL:${phone}\r\nUID:bench-card-${i}\r\nEND:VCARD\r\n`;

// The items are written straight into Radicale's folder: thousands of PUTs would time the loading, not the sync.
await radicale.makeCalendar(USER, '/bench/agenda/', 'Agenda', ['VEVENT']);
await radicale.makeAddressBook(USER, '/bench/carnet/', 'Carnet');
const root = join(radicale.server.dir, 'collections', 'collection-root', USER.user);
const fill = (changed: (i: number) => boolean, mark: string) => {
  for (let i = 0; i < COUNT; i++) {
    if (!changed(i)) continue;
    writeFileSync(join(root, 'agenda', `e${i}.ics`), event(i, `Consultation${mark}`));
    writeFileSync(
      join(root, 'carnet', `c${i}.vcf`),
      vcard(i, `06 00 00 ${mark ? '99' : '00'} ${String(i % 100).padStart(2, '0')}`),
    );
  }
};
fill(() => true, '');

const stores = openAgentStores(
  { dataDir: join(work.path, 'agent'), encryptionKey: 'ab'.repeat(32) },
  () => {},
);
const auth = () => `Basic ${Buffer.from(`${USER.user}:${USER.password}`).toString('base64')}`;
let peak = 0;
const sampler = setInterval(() => (peak = Math.max(peak, process.memoryUsage().rss)), 20);

async function agentRound(): Promise<{ seconds: number; requests: number; peakMiB: number }> {
  peak = process.memoryUsage().rss;
  const calendar = new DavSession(CALDAV, new URL(`${radicale.origin}/bench/agenda/`), auth);
  const book = new DavSession(CARDDAV, new URL(`${radicale.origin}/bench/carnet/`), auth);
  const started = performance.now();
  await syncCollection(
    {
      session: calendar,
      collection: calendar.configured,
      collectionId: 'agenda',
      store: stores.calendars,
      kind: EVENT_KIND,
      memory: new FullListingMemory(null),
      log: () => {},
      lastSeen: new Map(),
    },
    false,
  );
  await syncAddressBook({
    session: book,
    book: book.configured,
    store: stores.contacts,
    refusals: new PushRefusals(),
    log: () => {},
  });
  return {
    seconds: (performance.now() - started) / 1000,
    requests: calendar.requests + book.requests,
    peakMiB: Math.round(peak / 1048576),
  };
}

const vdir = join(work.path, 'vdirsyncer');
mkdirSync(join(vdir, 'status'), { recursive: true });
writeFileSync(
  join(vdir, 'config'),
  `[general]\nstatus_path = "${vdir}/status"\n\n` +
    ['agenda:caldav:calendars', 'carnet:carddav:contacts']
      .map((spec) => {
        const [name, type] = spec.split(':');
        return `[pair ${name}]\na = "${name}_local"\nb = "${name}_remote"\ncollections = null\n\n[storage ${name}_local]\ntype = "filesystem"\npath = "${vdir}/${name}"\nfileext = ".${type === 'caldav' ? 'ics' : 'vcf'}"\n\n[storage ${name}_remote]\ntype = "${type}"\nurl = "${radicale.origin}/bench/${name}/"\nusername = "${USER.user}"\npassword = "${USER.password}"\nverify = "${ca.certFile}"\n\n`;
      })
      .join(''),
);
mkdirSync(join(vdir, 'agenda'));
mkdirSync(join(vdir, 'carnet'));

function vdirsyncer(): { seconds: number; peakMiB: number } {
  const started = performance.now();
  const result = execFileSync(
    'sh',
    [
      '-c',
      `/usr/bin/time -f 'maxrss=%M' vdirsyncer -c '${join(vdir, 'config')}' sync 2>&1 >/dev/null | tail -1`,
    ],
    { encoding: 'utf8' },
  );
  const kib = Number(/maxrss=(\d+)/.exec(result)?.[1] ?? NaN);
  return { seconds: (performance.now() - started) / 1000, peakMiB: Math.round(kib / 1024) };
}

try {
  execFileSync('sh', [
    '-c',
    `yes | vdirsyncer -c '${join(vdir, 'config')}' discover >/dev/null 2>&1`,
  ]);
  const first = { agent: await agentRound(), vdirsyncer: vdirsyncer() };
  fill((i) => i % 100 === 0, ' modifiée');
  const second = { agent: await agentRound(), vdirsyncer: vdirsyncer() };
  const agentItems =
    (await stores.contacts.listContacts()).length + stores.calendars.listItems('agenda').length;
  console.log(`${COUNT} évènements et ${COUNT} fiches ; éléments côté agent : ${agentItems}`);
  console.table({
    'agent, première': first.agent,
    'vdirsyncer, première': { ...first.vdirsyncer, requests: '—' },
    'agent, 1 % changé': second.agent,
    'vdirsyncer, 1 % changé': { ...second.vdirsyncer, requests: '—' },
  });
} finally {
  clearInterval(sampler);
  stores.close();
  await radicale.stop();
  work.remove();
  ca.remove();
}
