// The AI assistant page: the local or remote assistant, its endpoint and the
// one secret it keeps, the maker's sign-in, and the desktop hub's state.

import type { GeneralServices } from './general-services.ts';
import { button, checkbox, esc, fieldset, form, input, note } from './page-markup.ts';
import { isObject } from './record.ts';
import {
  textField,
  ticked,
  type FormFields,
  type Json,
  type PageOps,
  type PageView,
  type SettingsPage,
} from './settings-page.ts';

type View = PageView<GeneralServices>;
type Ops = PageOps<GeneralServices>;

/** https anywhere, or http on the loopback (127.0.0.1, localhost, [::1]) with an optional port and path. */
export function isAssistantEndpoint(text: string): boolean {
  let url: URL;
  try {
    url = new URL(text.trim());
  } catch {
    return false;
  }
  if (url.username || url.password) return false;
  if (url.protocol === 'https:') return url.hostname !== '';
  return url.protocol === 'http:' && ['127.0.0.1', 'localhost', '[::1]'].includes(url.hostname);
}

/** The hub's French answer to a pairing attempt, as the page names the problem. */
export function pairingProblem(text: string): string {
  const lower = text.toLowerCase();
  if (lower.includes('mal form')) return 'malformed';
  if (lower.startsWith('aucun code affich')) return 'no-code';
  if (/trop d.essais/.test(lower)) return 'too-many';
  if (lower.includes('code incorrect')) return 'wrong-code';
  if (lower.includes('canal du hub injoignable') || lower.startsWith('hub absent'))
    return 'unreachable';
  return 'failed';
}

const remoteOf = (ai: Json): { endpoint: string; configSecretRef: string } | null =>
  isObject(ai.remote) &&
  typeof ai.remote.configSecretRef === 'string' &&
  typeof ai.remote.endpoint === 'string'
    ? { endpoint: ai.remote.endpoint, configSecretRef: ai.remote.configSecretRef }
    : null;

/**
 * Saves the assistant form. With a valid endpoint and a key, both go into one
 * new secret; the old secret is deleted once the settings hold the new one,
 * and the new one is deleted again when they cannot be written.
 */
export async function saveAssistant(fields: FormFields, page: Ops): Promise<void> {
  const boxes: Json = {
    enabled: ticked(fields, 'enabled'),
    captureExchanges: ticked(fields, 'captureExchanges'),
  };
  const endpoint = textField(fields, 'endpoint').trim();
  const apiKey = textField(fields, 'apiKey');
  const secrets = page.services.secrets;
  if (!secrets || apiKey === '' || !isAssistantEndpoint(endpoint)) {
    await page.save('aiAssistant', { aiAssistant: boxes });
    return;
  }
  const previous = remoteOf(page.section('aiAssistant'));
  let ref: string;
  try {
    ref = await secrets.setSecret(JSON.stringify({ endpoint, apiKey }));
  } catch {
    page.markFailed('aiAssistant');
    return;
  }
  const saved = await page.save('aiAssistant', {
    aiAssistant: { ...boxes, remote: { endpoint, configSecretRef: ref } },
  });
  if (!saved) await secrets.deleteSecret(ref).catch(() => undefined);
  else if (previous) await secrets.deleteSecret(previous.configSecretRef).catch(() => undefined);
}

/** The hub in the assistant panel's words; "unavailable" only where no hub link is made. */
function hubNote(v: View): string {
  const state = v.services.hubState?.();
  if (!state) return note(v.t('settings.ai.hub.unavailable'), 'info', 'ai-hub-unavailable');
  return note(
    v.t(`app.assistant.hub.${state.etat}`),
    state.etat === 'erreur' ? 'error' : 'info',
    'ai-hub-state',
  );
}

export const aiAssistantPage: SettingsPage<GeneralServices> = {
  id: 'aiAssistant',
  render(v) {
    const ai = v.section('aiAssistant');
    const remote = remoteOf(ai);
    const state = v.state('aiAssistant');
    return (
      form(
        'settings.ai',
        checkbox('enabled', ai.enabled === true, v.t('settings.ai.enabled')) +
          checkbox(
            'captureExchanges',
            ai.captureExchanges !== false,
            v.t('settings.ai.captureExchanges'),
          ) +
          fieldset(
            v.t('settings.ai.remote.title'),
            input(
              'endpoint',
              v.t('settings.ai.remote.endpoint'),
              remote?.endpoint ?? '',
              ' type="url" placeholder="https://"',
            ) +
              // The key is never shown again: an empty field keeps it.
              input(
                'apiKey',
                v.t('settings.ai.remote.apiKey'),
                '',
                ` type="password" autocomplete="off"${remote ? ` placeholder="${esc(v.t('settings.ai.remote.apiKey.kept'))}"` : ''}`,
              ),
          ),
        v.t('settings.save'),
        remote
          ? button(
              'settings.ai.remote.test',
              v.t('settings.ai.remote.test'),
              v.services.aiTest ? '' : ' disabled',
            ) + button('settings.ai.remote.remove', v.t('settings.ai.remote.remove'))
          : '',
      ) +
      (state.test
        ? note(
            v.t(`settings.ai.remote.test.${String(state.test)}`),
            state.test === 'ok' ? 'ok' : 'error',
            'ai-test',
          )
        : '') +
      (remote && !v.services.aiTest
        ? note(v.t('settings.ai.remote.test.unavailable'), 'info', 'ai-test-unavailable')
        : '') +
      `<div class="settings-row" data-role="ai-sign-in">` +
      (v.services.aiSignIn
        ? button(
            'settings.ai.signIn',
            v.t('settings.ai.signIn'),
            state.signIn === 'pending' ? ' disabled' : '',
          ) +
          (state.signIn
            ? note(
                v.t(`settings.ai.signIn.${String(state.signIn)}`),
                state.signIn === 'failed' ? 'error' : 'info',
              )
            : '')
        : note(v.t('settings.ai.signIn.unavailable'), 'info', 'ai-sign-in-unavailable')) +
      `</div>` +
      hubNote(v)
    );
  },
  forms: { 'settings.ai': saveAssistant },
  actions: {
    'settings.ai.remote.remove': async (_data, page) => {
      const previous = remoteOf(page.section('aiAssistant'));
      if (!previous) return;
      if (await page.save('aiAssistant', { aiAssistant: { remote: undefined } }))
        await page.services.secrets?.deleteSecret(previous.configSecretRef).catch(() => undefined);
    },
    'settings.ai.remote.test': async (_data, page) => {
      const remote = remoteOf(page.section('aiAssistant'));
      if (!remote || !page.services.aiTest) return;
      page.setState('aiAssistant', { test: null });
      const answer = await page.services.aiTest(remote.configSecretRef).catch(() => 'failed');
      page.setState('aiAssistant', { test: answer === 'ok' ? 'ok' : answer });
    },
    'settings.ai.signIn': async (_data, page) => {
      const signIn = page.services.aiSignIn;
      if (!signIn) return;
      page.setState('aiAssistant', { signIn: 'pending' });
      const previous = remoteOf(page.section('aiAssistant'));
      try {
        const remote = await signIn();
        if (!(await page.save('aiAssistant', { aiAssistant: { remote } }))) {
          await page.services.secrets?.deleteSecret(remote.configSecretRef).catch(() => undefined);
          throw new Error('not saved');
        }
        if (previous)
          await page.services.secrets
            ?.deleteSecret(previous.configSecretRef)
            .catch(() => undefined);
        page.setState('aiAssistant', { signIn: 'done' });
      } catch {
        page.setState('aiAssistant', { signIn: 'failed' });
      }
    },
  },
};
