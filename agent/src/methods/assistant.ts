import {
  checkExchangeRecord,
  hestramoComplete,
  hestramoDeposit,
  hestramoSignIn,
  hestramoTest,
  readHestramoConfig,
  type CompletionRequest,
} from '../ai/hestramo.ts';
import { HubLink } from '../ai/hub-link.ts';
import type { MethodModule } from '../catalogue/context.ts';
import { systemBrowserOpener } from '../oauth/external-link.ts';
import { keptTurns } from '../scam/assistant-history.ts';
import { requireObject, requireText } from './params.ts';

const CONVERSATION = 'conversation';

/** The assistant: its kept conversation, and the AI service it talks to. */
export const assistantMethods: MethodModule = (context, define) => {
  const history = context.stores.assistantHistory;
  define('assistantHistoryLoad', () => keptTurns(history.get(CONVERSATION)));
  define('assistantHistorySave', (params) => {
    history.put(CONVERSATION, keptTurns(params.turns));
  });

  const config = (params: Record<string, unknown>, method: string) =>
    readHestramoConfig(context.stores.secrets.get(requireText(params, 'configSecretRef', method)));
  const open = context.options.oauth?.openBrowser ?? systemBrowserOpener();

  define('hestramoSignIn', async (params) => {
    const page = (params.returnPage ?? {}) as Record<string, unknown>;
    const signed = await hestramoSignIn({
      endpoint: params.endpoint,
      returnPage: {
        title: typeof page.title === 'string' ? page.title : 'Hestramo',
        message: typeof page.message === 'string' ? page.message : '',
      },
      openBrowser: open,
      log: context.log,
    });
    const configSecretRef = context.stores.secrets.set(JSON.stringify(signed));
    context.log('[hestramo] connexion réussie, clé scellée');
    return { endpoint: signed.endpoint, configSecretRef };
  });
  define('hestramoComplete', (params) =>
    hestramoComplete(
      config(params, 'hestramoComplete'),
      requireObject(params.request, 'request', 'hestramoComplete') as unknown as CompletionRequest,
      context.log,
    ),
  );
  define('hestramoTest', (params) => hestramoTest(config(params, 'hestramoTest'), context.log));
  define('hestramoDeposit', async (params) => {
    // The record is checked before the configuration is even read.
    const record = checkExchangeRecord(params.body);
    await hestramoDeposit(config(params, 'hestramoDeposit'), record);
    return null;
  });

  // The desktop hub: one link per agent, closed without a word at shutdown.
  const hub = new HubLink({
    descriptorFile: context.options.hub?.descriptorFile,
    version: context.options.hub?.version ?? '0',
    secrets: context.stores.secrets,
    events: context.events,
    log: context.log,
  });
  context.onClose('rest', () => hub.close(true));
  define('hubDetect', () => hub.detect());
  define('hubPair', (params) => hub.pair(params.code));
  define('hubDeclare', (params) => hub.declare(params));
  define('hubContext', (params) => hub.context(params));
  define('hubOpen', (params) => hub.open(params));
  define('hubForget', (params) => hub.forget(params.tokenSecretRef));
  define('hubCommandResult', (params) => hub.commandResult(params.id, params.ok));
};
