// A keyring that prompts where nobody answers, or hangs on the bus, holds
// neither the window nor the agent: the shell's look-up of the store key goes
// on beside them, and past its wait the agent looks for the key itself.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';
import {
  agentLog,
  builtProgram,
  missingProgram,
  SILENT_SECRET_SERVICE,
  skipUnlessPresent,
  startSessionBus,
  startShellWindow,
  startSilentSecretService,
  waitForAgentLog,
  type SessionBus,
  type ShellWindow,
  type SilentSecretService,
} from '@voldrane/testkit';

const binary = builtProgram('shell/voldrane-desktop');
const scriptedAgent = join(import.meta.dirname, '..', 'testdata', 'scripted-agent.mjs');
const skip = skipUnlessPresent([missingProgram(binary), missingProgram(SILENT_SECRET_SERVICE)]);

test(
  'the window and its agent answer while the keyring still holds the look-up',
  { skip },
  async () => {
    let bus: SessionBus | undefined;
    let keyring: SilentSecretService | undefined;
    let shell: ShellWindow | undefined;
    try {
      bus = await startSessionBus({ secretService: false });
      keyring = await startSilentSecretService(bus.env);
      shell = await startShellWindow({
        homePrefix: 'voldrane-keyring-start-',
        agent: scriptedAgent,
        env: { DBUS_SESSION_BUS_ADDRESS: bus.env.DBUS_SESSION_BUS_ADDRESS },
      });
      // The shell asked the keyring, which has answered nothing since.
      await keyring.firstCall();
      const answer = await shell.session.run(
        `return window.__VOLDRANE__.invoke('agent_call', { method: 'echo', params: { texte: 'été' } });`,
      );
      assert.deepEqual(answer, { texte: 'été' });
      assert.ok(keyring.held().length > 0);
      // The agent was served without the shell's key, which it looks for itself.
      assert.equal(
        await shell.session.run(
          `return window.__VOLDRANE__.invoke('agent_call', { method: 'key', params: {} });`,
        ),
        null,
      );
      await waitForAgentLog(shell.home, 'trousseau sans réponse en', 180_000);
      assert.match(agentLog(shell.home), /la fenêtre n'attend pas/);
    } finally {
      await shell?.stop();
      await keyring?.stop();
      await bus?.stop();
    }
  },
);
