// The little of the test provider's interface the test kit uses.
declare module 'oidc-provider' {
  import type { IncomingMessage, ServerResponse } from 'node:http';
  interface ProviderClient {
    grantTypeAllowed(type: string): boolean;
  }
  interface ProviderAccount {
    accountId: string;
    claims: () => Promise<Record<string, unknown>>;
  }
  interface ProviderConfiguration {
    clients?: Record<string, unknown>[];
    jwks?: { keys: Record<string, unknown>[] };
    pkce?: { required: () => boolean };
    cookies?: { keys: string[] };
    scopes?: string[];
    claims?: Record<string, string[]>;
    conformIdTokenClaims?: boolean;
    features?: Record<string, { enabled: boolean }>;
    issueRefreshToken?: (ctx: unknown, client: ProviderClient) => Promise<boolean>;
    rotateRefreshToken?: () => boolean;
    ttl?: Record<string, number>;
    findAccount?: (ctx: unknown, id: string) => Promise<ProviderAccount>;
  }
  export default class Provider {
    constructor(issuer: string, configuration: ProviderConfiguration);
    callback(): (req: IncomingMessage, res: ServerResponse) => void;
    AccessToken: {
      new (fields: { accountId: string; client: unknown; scope: string }): {
        save(): Promise<string>;
      };
      find(value: string): Promise<{ accountId?: string; isExpired: boolean } | undefined>;
    };
    Client: { find(id: string): Promise<unknown> };
    on(
      event: 'refresh_token.saved',
      listener: (token: { accountId?: string; destroy: () => Promise<void> }) => void,
    ): void;
  }
}
