// The maker-account sign-in: restores the stored session at start, sends the
// user to the identity service and completes the login from its callback.
// The page keeps only the session record; the agent keeps the tokens.

import type {
  IdentityConfig,
  ReturnPage,
  ZortakCallback,
  ZortakLoginRequest,
  ZortakSession,
} from '../host/agent-client.ts';

export type AuthStatus =
  'checking' | 'redirecting' | 'exchanging' | 'signed-in' | 'signed-out' | 'error';

export interface AuthModel {
  status: AuthStatus;
  identity?: ZortakSession['identity'];
  redirectUrl?: string;
  errorMessageKey?: string;
  sessionExpired?: boolean;
}

export interface IdentityClient {
  beginLogin(config: IdentityConfig): Promise<ZortakLoginRequest>;
  awaitCallback(params: {
    redirectUri: string;
    state: string;
    returnPage: ReturnPage;
  }): Promise<ZortakCallback>;
  completeLogin(
    config: IdentityConfig,
    request: ZortakLoginRequest,
    callback: ZortakCallback,
  ): Promise<ZortakSession>;
  refreshSession(config: IdentityConfig, session: ZortakSession): Promise<ZortakSession>;
}

export interface SessionStore {
  load(): Promise<ZortakSession | null>;
  save(session: ZortakSession): Promise<void>;
  clear(): Promise<void>;
}

/** A token exchange the identity service refused, with its OAuth error code. */
export class TokenExchangeError extends Error {
  override name = 'TokenExchangeError';
  readonly code: string;
  constructor(code: string) {
    super(code);
    this.code = code;
  }
}

export const SESSION_LOAD_TRIES = 12;
export const SESSION_LOAD_PAUSE_MS = 700;

export interface SignInControllerOptions {
  identity: IdentityClient;
  /** Absent when the installation refuses the identity service. */
  config: IdentityConfig | null;
  sessions: SessionStore;
  now?: () => number;
  sleep?: (ms: number) => Promise<void>;
}

export interface SignInController {
  getModel(): AuthModel;
  subscribe(listener: (model: AuthModel) => void): () => void;
  load(): Promise<void>;
  login(): Promise<void>;
  register(): Promise<void>;
  completeLogin(callback: ZortakCallback): Promise<void>;
  failAuthorization(): void;
  logout(): Promise<void>;
}

export function createSignInController(options: SignInControllerOptions): SignInController {
  const { identity, config, sessions } = options;
  const now = options.now ?? Date.now;
  const sleep = options.sleep ?? ((ms: number) => new Promise((r) => setTimeout(r, ms)));
  let model: AuthModel = { status: 'checking' };
  let pending: ZortakLoginRequest | null = null;
  const listeners = new Set<(model: AuthModel) => void>();
  const set = (next: AuthModel) => {
    model = next;
    for (const listener of listeners) listener(model);
  };
  const fail = (key = 'auth.error.generic') => set({ status: 'error', errorMessageKey: key });

  async function readSession(): Promise<ZortakSession | null> {
    for (let attempt = 0; attempt < SESSION_LOAD_TRIES; attempt++) {
      try {
        return await sessions.load();
      } catch {
        if (attempt < SESSION_LOAD_TRIES - 1) await sleep(SESSION_LOAD_PAUSE_MS);
      }
    }
    return null;
  }

  async function start(register: boolean) {
    if (!config) return fail('auth.error.notConfigured');
    let request: ZortakLoginRequest;
    try {
      request = await identity.beginLogin(config);
    } catch {
      return fail();
    }
    pending = request;
    const issuer = config.issuerUrl.replace(/\/+$/, '');
    set({
      status: 'redirecting',
      redirectUrl: register
        ? `${issuer}/self-service/registration/browser?return_to=${encodeURIComponent(request.authorizationUrl)}`
        : request.authorizationUrl,
    });
  }

  return {
    getModel: () => model,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    async load() {
      set({ status: 'checking' });
      const session = await readSession();
      if (!session) return set({ status: 'signed-out' });
      if (session.expiresAt > now())
        return set({ status: 'signed-in', identity: session.identity });
      if (!config) {
        await sessions.clear().catch(() => undefined);
        return set({ status: 'signed-out' });
      }
      try {
        const renewed = await identity.refreshSession(config, session);
        await sessions.save(renewed).catch(() => undefined);
        set({ status: 'signed-in', identity: renewed.identity });
      } catch (error) {
        // Mail stays usable: a refused renewal only pauses the cross-device services.
        const expired = error instanceof TokenExchangeError && error.code === 'invalid_grant';
        set({
          status: 'signed-in',
          identity: session.identity,
          ...(expired ? { sessionExpired: true } : {}),
        });
      }
    },
    login: () => start(false),
    register: () => start(true),
    async completeLogin(callback) {
      const request = pending;
      pending = null;
      if (!config || !request) return fail();
      set({ status: 'exchanging' });
      let session: ZortakSession;
      try {
        session = await identity.completeLogin(config, request, callback);
      } catch {
        return fail();
      }
      await sessions.save(session).catch(() => undefined);
      set({ status: 'signed-in', identity: session.identity });
    },
    failAuthorization: () => {
      pending = null;
      fail();
    },
    async logout() {
      try {
        await sessions.clear();
      } catch {
        return fail();
      }
      set({ status: 'signed-out' });
    },
  };
}

/** The state the callback wait is armed with: the URL's own, else its return_to's. */
export function stateOfRedirect(url: string): string | null {
  try {
    const parsed = new URL(url);
    const own = parsed.searchParams.get('state');
    if (own) return own;
    const back = parsed.searchParams.get('return_to');
    return back ? new URL(back).searchParams.get('state') : null;
  } catch {
    return null;
  }
}
