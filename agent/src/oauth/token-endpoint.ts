import { strictHttpsRequest } from '../net/strict-https.ts';

/** The provider refused the grant: the account must sign in again (a login failure). */
export class OAuthGrantRejectedError extends Error {
  override name = 'OAuthGrantRejectedError';
  /** Read by the mail sessions: the server-side equivalent of a refused login. */
  readonly authenticationFailed = true;
  readonly status: number;
  readonly error: string;
  constructor(status: number, error: string) {
    super(`Connexion OAuth refusée par le fournisseur (${status}, ${error}) : auth à refaire.`);
    this.status = status;
    this.error = error;
  }
}

export class OAuthProviderUnreachableError extends Error {
  override name = 'OAuthProviderUnreachableError';
  readonly errorKind = 'oauth-provider-unreachable';
  readonly code?: string;
  constructor(code?: string) {
    super(`Fournisseur OAuth injoignable${code ? ` (${code})` : ''}.`);
    if (code) this.code = code;
  }
}

export class OAuthProviderUnavailableError extends Error {
  override name = 'OAuthProviderUnavailableError';
  readonly errorKind = 'oauth-provider-unavailable';
  constructor(status: number) {
    super(`Fournisseur OAuth indisponible (${status}).`);
  }
}

export class CalwendSessionRequiredError extends Error {
  override name = 'CalwendSessionRequiredError';
  constructor() {
    super(
      'Reconnectez votre compte CALWEND : il est nécessaire pour ouvrir une boîte par Pro Santé Connect.',
    );
  }
}

export class OAuthContractError extends Error {
  override name = 'OAuthContractError';
}

/** The token-exchange service in front of a confidential client's token endpoint. */
export interface TokenExchange {
  url: string;
  correlationId: string;
  /** The user's identity-service access token; null when signed out. */
  sessionToken: () => Promise<string | null>;
}

const ERROR_CODE = /^[A-Za-z0-9_.-]{1,64}$/;

/**
 * Posts a form to the token endpoint (or to the exchange service) and answers
 * its JSON. Failures are the errors above; no parameter value ever reaches a
 * message.
 */
export async function postTokenRequest(
  tokenUrl: string,
  form: Record<string, string>,
  exchange?: TokenExchange,
): Promise<Record<string, unknown>> {
  const headers: Record<string, string> = {
    accept: 'application/json',
    'content-type': 'application/x-www-form-urlencoded',
  };
  if (exchange) {
    const session = await exchange.sessionToken();
    if (!session) throw new CalwendSessionRequiredError();
    headers.authorization = `Bearer ${session}`;
    headers['x-correlation-id'] = exchange.correlationId;
  }
  let answer;
  try {
    answer = await strictHttpsRequest({
      method: 'POST',
      url: exchange ? exchange.url : tokenUrl,
      headers,
      body: new URLSearchParams(form).toString(),
      timeoutMs: 30_000,
      maxBytes: 256 * 1024,
      allowLoopbackHttp: !exchange,
    });
  } catch (error) {
    const code = (error as NodeJS.ErrnoException).code;
    throw new OAuthProviderUnreachableError(typeof code === 'string' ? code : undefined);
  }
  let body: Record<string, unknown> = {};
  try {
    const parsed: unknown = JSON.parse(answer.body?.toString('utf8') ?? '');
    if (typeof parsed === 'object' && parsed !== null) body = parsed as Record<string, unknown>;
  } catch {
    body = {};
  }
  if (answer.status >= 200 && answer.status < 300) return body;
  const error =
    typeof body.error === 'string' && ERROR_CODE.test(body.error) ? body.error : 'inconnue';
  if (exchange && answer.status === 401 && error === 'invalid_token')
    throw new CalwendSessionRequiredError();
  if (answer.status === 400 || answer.status === 401)
    throw new OAuthGrantRejectedError(answer.status, error);
  throw new OAuthProviderUnavailableError(answer.status);
}
