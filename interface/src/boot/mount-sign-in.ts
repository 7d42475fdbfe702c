// The maker-account gate: the sign-in screen before the application, and the
// browser round trip through the agent's loopback listener.

import { mountAuthScreen } from '../auth/auth-screen.ts';
import {
  createSignInController,
  stateOfRedirect,
  type SignInController,
} from '../auth/sign-in-controller.ts';
import type { AgentClient, IdentityConfig, ReturnPage } from '../host/agent-client.ts';
import type { ShellBridge } from '../host/shell-bridge.ts';
import { catalogues, createPageLocale, socleTranslate } from '../i18n/index.ts';
import { translate } from '../i18n/catalogues.ts';
import { identityClient, sessionStore } from '../auth/agent-port.ts';
import { mountWindowTitleBar } from '../app-shell/frame.ts';

/** What the application needs to know of the sign-in. */
export interface SignInOutcome {
  /** The identity service refused the renewal: mail works, cross-device services pause. */
  sessionExpired: boolean;
  controller: SignInController;
}

/** The page the browser shows after the redirect, in the user's language. */
async function returnPage(agent: AgentClient, config: IdentityConfig): Promise<ReturnPage> {
  const settings = (await agent.getSettings({}).catch(() => null)) as {
    language?: { locale?: unknown };
  } | null;
  const language = typeof settings?.language?.locale === 'string' ? settings.language.locale : 'fr';
  const t = (key: string) => translate(catalogues, language, key);
  return {
    title: t('settings.accounts.oauth.returnPage.title'),
    message: t('settings.accounts.oauth.returnPage.message'),
    dashboard: {
      url: `${config.issuerUrl.replace(/\/+$/, '')}/account`,
      label: t('settings.accounts.oauth.returnPage.dashboard'),
    },
  };
}

/**
 * Arms the callback wait before the browser opens, then completes the login
 * with what the identity service sends back; any failure ends in "error".
 */
async function followRedirect(
  url: string,
  agent: AgentClient,
  config: IdentityConfig,
  controller: SignInController,
): Promise<void> {
  try {
    const state = stateOfRedirect(url);
    if (!state) throw new Error("URL d'autorisation sans state : aucun guet ne peut être posé");
    const waiting = agent.zortakAwaitCallback({
      redirectUri: config.redirectUri,
      state,
      returnPage: await returnPage(agent, config),
    });
    waiting.catch(() => undefined);
    await agent.openExternalLink({ url });
    await controller.completeLogin(await waiting);
  } catch {
    controller.failAuthorization();
  }
}

/**
 * Shows the sign-in screen until a session is signed in. Without the agent
 * (the demonstration mode) there is no maker account: the application mounts.
 */
export async function mountSignIn(context: {
  app: HTMLElement;
  identity: IdentityConfig;
  agent: AgentClient | null;
  bridge: ShellBridge | null;
}): Promise<SignInOutcome | null> {
  const { app, identity, agent, bridge } = context;
  if (!agent) return null;
  const controller = createSignInController({
    identity: identityClient(agent),
    config: identity,
    sessions: sessionStore(agent),
  });
  const doc = app.ownerDocument;
  const titleBarHost = doc.createElement('header');
  const host = doc.createElement('div');
  app.replaceChildren(titleBarHost, host);
  app.setAttribute('data-layout', 'sign-in');
  // The window is frameless: its controls and drag area come with the screen.
  const frame = mountWindowTitleBar(app, titleBarHost, bridge, socleTranslate(createPageLocale()));
  return new Promise((resolve) => {
    const unmount = mountAuthScreen({
      host,
      controller,
      redirect: (url) => void followRedirect(url, agent, identity, controller),
    });
    const stop = controller.subscribe((model) => {
      if (model.status !== 'signed-in') return;
      stop();
      unmount();
      frame.destroy();
      resolve({ sessionExpired: model.sessionExpired === true, controller });
    });
    void controller.load();
  });
}
