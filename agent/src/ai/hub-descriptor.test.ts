import assert from 'node:assert/strict';
import { test } from 'node:test';
import { channelOpensHere, hubDescriptorPath } from './hub-descriptor.ts';

test('the descriptor lives where each system keeps private runtime files', () => {
  const home = '/home/dr-martin';
  const cases: { platform: NodeJS.Platform; env: NodeJS.ProcessEnv; path: string | undefined }[] = [
    {
      platform: 'linux',
      env: { XDG_RUNTIME_DIR: '/run/user/1000' },
      path: '/run/user/1000/hestramo/hub.json',
    },
    { platform: 'linux', env: {}, path: undefined },
    { platform: 'linux', env: { XDG_RUNTIME_DIR: '' }, path: undefined },
    { platform: 'freebsd', env: { XDG_RUNTIME_DIR: '/tmp/rt' }, path: '/tmp/rt/hestramo/hub.json' },
    { platform: 'darwin', env: {}, path: `${home}/Library/Application Support/Hestramo/hub.json` },
  ];
  for (const c of cases)
    assert.equal(hubDescriptorPath(c.env, c.platform, home), c.path, JSON.stringify(c));
  // Windows: under LOCALAPPDATA, else AppData\Local of the home folder (joined with this system's separator).
  assert.match(
    hubDescriptorPath({ LOCALAPPDATA: 'C:/Users/m/AppData/Local' }, 'win32', home)!,
    /^C:\/Users\/m\/AppData\/Local.Hestramo.hub\.json$/,
  );
  assert.match(
    hubDescriptorPath({}, 'win32', home)!,
    /^\/home\/dr-martin.AppData.Local.Hestramo.hub\.json$/,
  );
});

test('each system opens only its own kind of local channel', () => {
  const cases: { canal: string; linux: boolean; win32: boolean }[] = [
    { canal: '/run/user/1000/hestramo/hub.sock', linux: true, win32: false },
    { canal: '\\\\.\\pipe\\hestramo-hub', linux: false, win32: true },
    { canal: '\\\\?\\pipe\\hestramo-hub', linux: false, win32: true },
    { canal: 'hub.sock', linux: false, win32: false },
  ];
  for (const c of cases) {
    assert.equal(channelOpensHere(c.canal, 'linux'), c.linux, c.canal);
    assert.equal(channelOpensHere(c.canal, 'win32'), c.win32, c.canal);
  }
});
